// The browser: the page's animation frames drive the loop, the canvas takes the page's size, the
// save folder lives in memory and is copied into the browser's storage after every commit, and
// there are no threads. The JavaScript half is WebPlatform.js, linked in front of the program.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/SdlAudioDevice.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PreferenceStore.h"

// clang-format off
EM_JS(void, tf_web_keep_folder, (const char* folder), { TilefallWeb.keepFolder(UTF8ToString(folder)); });
EM_JS(int, tf_web_online, (), { return navigator.onLine === false ? 0 : 1; });
EM_JS(void, tf_web_vibrate, (int milliseconds), { if (navigator.vibrate) navigator.vibrate(milliseconds); });
EM_JS(void, tf_web_frame, (double frames, double seconds), { TilefallWeb.frame(frames, seconds); });
EM_JS(void, tf_web_scene, (const char* name), { TilefallWeb.scene(UTF8ToString(name)); });
EM_JS(void, tf_web_listen, (), { TilefallWeb.listen(); });
// clang-format on

namespace tf::platform {

namespace {

// Canvas pixels per page pixel at most: a phone's 3x screen drawn at 2x keeps the frame within
// budget and still looks sharp at arm's length.
constexpr double kMaxPixelRatio = 2.0;

struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
};

void RunOneFrame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    loop->finish();
    delete loop;
}

void Push(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

}  // namespace

void Start() {
    // Between commits the save is one file, which the page copies whole into IndexedDB.
    PreferenceStore::Storage storage;
    storage.journalMode = "DELETE";
    storage.onFileChanged = [](const std::filesystem::path& folder) { tf_web_keep_folder(folder.c_str()); };
    PreferenceStore::SetStorage(std::move(storage));
    NetworkReachability::SetReachable(tf_web_online() != 0);
    tf_web_listen();
}

// A WebAssembly module's code is not the page's memory to give back.
std::size_t ReleaseLoadingPages() {
    return 0;
}

int RunFrames(std::function<bool()> frame, std::function<int()> finish) {
    // One frame per animation frame; the loop's own accumulator keeps the game's 60 Hz tick.
    emscripten_set_main_loop_arg(RunOneFrame, new Loop{std::move(frame), std::move(finish)}, 0, 0);
    return 0;
}

bool PacesFrames() {
    return true;
}

bool HasThreads() {
    return false;
}

std::uint32_t WindowFlags(std::uint32_t asked) {
    return asked & ~static_cast<std::uint32_t>(SDL_WINDOW_RESIZABLE);
}

// The page's style keeps the canvas portrait (at most 9:16, a phone-shaped column on a wide
// screen), so the game takes the whole canvas.
float WidestGameAspect() {
    return 0.0f;
}

void BeginFrame(SDL_Window* window) {
    NetworkReachability::SetReachable(tf_web_online() != 0);
    if (!window) return;
    // SDL makes the canvas the window's size times the screen's pixel ratio; the window is sized
    // so that the canvas gets the page's size times the capped ratio.
    double cssWidth = 0.0, cssHeight = 0.0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    const double screenRatio = std::max(emscripten_get_device_pixel_ratio(), 0.25);
    const double scale = std::clamp(screenRatio, 1.0, kMaxPixelRatio) / screenRatio;
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * scale)));
    int shownWidth = 0, shownHeight = 0;
    SDL_GetWindowSize(window, &shownWidth, &shownHeight);
    if (shownWidth != width || shownHeight != height) SDL_SetWindowSize(window, width, height);
}

void FrameShown(long frames, double gameSeconds) {
    tf_web_frame(static_cast<double>(frames), gameSeconds);
}

void SceneShown(const std::string& name) {
    tf_web_scene(name.c_str());
}

std::function<void(std::int64_t)> Vibration() {
    return [](std::int64_t milliseconds) {
        tf_web_vibrate(static_cast<int>(std::clamp<std::int64_t>(milliseconds, 0, 10000)));
    };
}

}  // namespace tf::platform

// Called by the page (WebPlatform.js).
extern "C" {

/// The browser's Back (gesture, button or key) was used: the same as Escape.
EMSCRIPTEN_KEEPALIVE void tf_web_back() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    event.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    SDL_PushEvent(&event);
}

/// The tab was hidden or shown again: the phone's app going to the background and back. The
/// sound stops at once; the game pauses with the next frame.
EMSCRIPTEN_KEEPALIVE void tf_web_visibility(int hidden) {
    tf::SetSdlAudioPaused(hidden != 0);
    tf::platform::Push(hidden ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND);
}
}
