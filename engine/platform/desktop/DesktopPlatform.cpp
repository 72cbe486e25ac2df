// The desktop: the game owns its loop and its window's size (a wide one shows a portrait column),
// the save file lives on disk, and threads are there for the asking.
#include "engine/platform/Platform.h"

namespace tf::platform {

void Start() {}

int RunFrames(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

bool PacesFrames() {
    return false;
}

bool HasThreads() {
    return true;
}

std::uint32_t WindowFlags(std::uint32_t asked) {
    return asked;
}

// The canvas's reference shape, 1080 x 1920: a column no wider keeps all 1920 reference pixels of
// the layout's height, so every screen fits and every button is in reach.
float WidestGameAspect() {
    return 9.0f / 16.0f;
}

void BeginFrame(SDL_Window*) {}

void FrameShown(long, double) {}

void SceneShown(const std::string&) {}

std::function<void(std::int64_t)> Vibration() {
    return {};
}

}  // namespace tf::platform
