#include "engine/render/gl/CameraTargets.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "engine/render/gl/BackgroundFill.h"
#include "engine/render/gl/OffscreenTarget.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/WorldRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

namespace tf {

// The world is drawn into `drawn` and copied upside down into `shown`: GL's rows run bottom-up,
// while the UI samples every picture top row first.
struct CameraTargets::Target {
    OffscreenTarget drawn;
    OffscreenTarget shown;
};

CameraTargets::CameraTargets(WorldRenderer& world, TextureCache& textures)
    : world_(world), textures_(textures), fill_(std::make_unique<BackgroundFill>()) {}

CameraTargets::~CameraTargets() {
    for (auto& [name, target] : targets_)
        textures_.SetRenderTexture(name, 0);
}

unsigned CameraTargets::TextureOf(const std::string& name) const {
    auto it = targets_.find(name);
    return it == targets_.end() ? 0 : it->second->shown.texture();
}

int CameraTargets::Draw(Scene& scene) {
    int drawn = 0;
    for (Camera* camera : scene.FindAll<Camera>()) {
        if (camera->targetTexture.empty() || !camera->isActiveAndEnabled()) continue;
        const glm::ivec2 size = glm::clamp(camera->targetSize, glm::ivec2(1), glm::ivec2(4096));
        std::unique_ptr<Target>& target = targets_[camera->targetTexture];
        if (!target) target = std::make_unique<Target>();
        if (!target->drawn.Resize(size) || !target->shown.Resize(size)) continue;
        target->drawn.Bind();
        world_.Draw(scene, size, camera);
        const glm::vec4 c = glm::clamp(camera->backgroundColor, glm::vec4(0.0f), glm::vec4(1.0f));
        fill_->Draw({glm::vec3(c) * c.a, c.a});
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target->drawn.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->shown.framebuffer());
        glBlitFramebuffer(0, 0, size.x, size.y, 0, size.y, size.x, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        textures_.SetRenderTexture(camera->targetTexture, target->shown.texture());
        ++drawn;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return drawn;
}

}  // namespace tf
