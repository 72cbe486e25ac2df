// The desktop: the game owns its loop and its window's size (a wide one shows a portrait column),
// the save file lives on disk, threads are there for the asking, and a game controller's rumble
// is the vibration.
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/platform/Platform.h"
#include "engine/platform/SdlVibration.h"

namespace tf::platform {

void Start() {
#ifdef __GLIBC__
    // One heap for every thread: the software rasteriser's threads and the sound worker would
    // otherwise each get an arena of their own, whose pages stay with the process after use.
    mallopt(M_ARENA_MAX, 1);
#endif
}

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

// A game controller plugged in at any time rumbles; without one a vibration does nothing.
std::function<void(std::int64_t)> Vibration() {
    auto device = std::make_shared<SdlVibration>();
    if (!device->started()) return {};
    return [device](std::int64_t milliseconds) { device->Vibrate(milliseconds); };
}

}  // namespace tf::platform
