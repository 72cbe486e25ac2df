#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;

namespace tf::platform {

/// What differs between the platforms the windowed game runs on. Each platform is one file that
/// implements this header (desktop/DesktopPlatform.cpp, web/WebPlatform.cpp), chosen by the build;
/// nothing else in the code asks which platform it is on.

/// Sets up the platform's services before the save data opens: how the save file is kept, the
/// network's state, the Back gesture, the app going to the background. Called once by the game's main.
void Start();

/// Loading is over (the window and graphics driver open, the first screens' pictures made): the
/// platform gives back the pages of program and library files that loading read and play may
/// never read again, such as the relocation tables and start-up code of the driver's shader
/// compiler, and the free pages loading left in the heap. A file's page read again later comes back
/// from the file cache. Returns the bytes of file pages given back.
std::size_t ReleaseLoadingPages();

/// Shows a frame every time the display is ready for one, calling `frame` for it until `frame`
/// returns false; then calls `finish` once. On the desktop this returns what `finish` returns (the
/// program's exit code). In a browser it returns 0 at once and the page's animation frames call
/// `frame`, so whatever `frame` and `finish` use must be owned by them, not by the caller's stack.
int RunFrames(std::function<bool()> frame, std::function<int()> finish);

/// True when the platform paces the frames itself (the browser's animation frames): the loop then
/// neither sleeps between frames nor waits for events.
bool PacesFrames();

/// True when work may run on a thread of its own; otherwise it runs in the frames.
bool HasThreads();

/// The SDL window flags to open the game's window with, given those the game asks for. A browser's
/// page sizes the canvas itself (`BeginFrame`), so there SDL does not resize it.
std::uint32_t WindowFlags(std::uint32_t asked);

/// The widest shape the game is drawn in, width over height: a wider window shows the game in a
/// portrait column of this shape in its middle, with plain bars beside it. 0 draws on the whole
/// window (where the page keeps the canvas portrait itself).
float WidestGameAspect();

/// Called at the start of every frame, before the scene is fitted to the window: the platform
/// follows what may have changed outside the game (the page's canvas size at the screen's pixel
/// density, the network's state).
void BeginFrame(SDL_Window* window);

/// The frame loop showed a frame: the count so far and the game clock's seconds (the page takes
/// its loading bar away at the first and tells its tests the clock).
void FrameShown(long frames, double gameSeconds);

/// The scene being played changed (its name), for the page and its tests.
void SceneShown(const std::string& name);

/// Shakes the device for that many milliseconds; empty when the platform has no vibration.
std::function<void(std::int64_t)> Vibration();

}  // namespace tf::platform
