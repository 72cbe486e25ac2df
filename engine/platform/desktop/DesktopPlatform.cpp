// The desktop: the game owns its loop and its window's size, the save file lives on disk, and
// threads are there for the asking.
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

void BeginFrame(SDL_Window*) {}

void FrameShown(long, double) {}

void SceneShown(const std::string&) {}

std::function<void(std::int64_t)> Vibration() {
    return {};
}

}  // namespace tf::platform
