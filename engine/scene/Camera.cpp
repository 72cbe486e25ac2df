#include "engine/scene/Camera.h"

#include "engine/scene/Scene.h"

namespace tf {

namespace {
bool DrawsMainView(const Camera& c) {
    return c.isActiveAndEnabled() && c.gameObject().activeInHierarchy() && c.targetTexture.empty() &&
           c.gameObject().CompareTag("MainCamera");
}
}  // namespace

Camera* Camera::main() {
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    Camera* found = nullptr;
    int candidates = 0;
    for (Camera* c : scene->cameras())
        if (DrawsMainView(*c)) {
            found = c;
            ++candidates;
        }
    if (candidates <= 1) return found;
    // Several: the first in scene order, which creation order need not be.
    for (Camera* c : scene->FindAll<Camera>())
        if (DrawsMainView(*c)) return c;
    return nullptr;
}

}  // namespace tf
