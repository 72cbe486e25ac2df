#include "engine/scene/Camera.h"

#include "engine/scene/Scene.h"

namespace tf {

Camera* Camera::main() {
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    for (Camera* c : scene->FindAll<Camera>())
        if (c->isActiveAndEnabled() && c->targetTexture.empty() && c->gameObject().CompareTag("MainCamera"))
            return c;
    return nullptr;
}

}  // namespace tf
