#include "engine/render/gl/CameraTargets.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "engine/render/gl/OffscreenTarget.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/WorldRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

namespace tf {

// Drawn top row first, as the UI samples every picture, straight into the texture it shows.
struct CameraTargets::Target {
    OffscreenTarget picture;
};

CameraTargets::CameraTargets(WorldRenderer& world, TextureCache& textures)
    : world_(world), textures_(textures) {}

CameraTargets::~CameraTargets() {
    for (auto& [name, target] : targets_)
        textures_.SetRenderTexture(name, 0);
}

unsigned CameraTargets::TextureOf(const std::string& name) const {
    auto it = targets_.find(name);
    return it == targets_.end() ? 0 : it->second->picture.texture();
}

int CameraTargets::Draw(Scene& scene) {
    int drawn = 0;
    // The scene's own list of cameras: a search of the whole tree for them walked every tile and
    // limb each frame.
    for (Camera* camera : scene.cameras()) {
        if (camera->targetTexture.empty() || !camera->isActiveAndEnabled() ||
            !camera->gameObject().activeInHierarchy())
            continue;
        const glm::ivec2 size = glm::clamp(camera->targetSize, glm::ivec2(1), glm::ivec2(4096));
        std::unique_ptr<Target>& target = targets_[camera->targetTexture];
        if (!target) target = std::make_unique<Target>();
        if (!target->picture.Resize(size)) continue;
        target->picture.Bind();
        const glm::vec4 c = glm::clamp(camera->backgroundColor, glm::vec4(0.0f), glm::vec4(1.0f));
        world_.Draw(scene, size, camera, {glm::vec4(glm::vec3(c) * c.a, c.a)});
        textures_.SetRenderTexture(camera->targetTexture, target->picture.texture());
        ++drawn;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return drawn;
}

}  // namespace tf
