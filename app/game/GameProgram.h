#pragma once

#include <memory>
#include <string>

#include "GameOptions.h"

/// The game in a window: the save, the services, the window and renderer, the scenes and the frame
/// loop, alive from `Start` until `Finish`. The platform's loop calls `Frame` once per shown frame,
/// so everything lives here rather than on main's stack (a browser returns from main at once).
class GameProgram {
  public:
    /// Opens the save and the window and shows the loading screen; null with `error` filled when
    /// the window or the script cannot be had (`exitCode` then says how to end).
    static std::unique_ptr<GameProgram> Start(GameOptions options, std::string* error, int* exitCode);
    ~GameProgram();
    GameProgram(const GameProgram&) = delete;
    GameProgram& operator=(const GameProgram&) = delete;

    /// One frame; false once the game is to end (window closed, `--quit-after` reached).
    bool Frame();
    /// Reports what was asked for (frame times, missed screenshots), closes the window and the
    /// save; returns the program's exit code.
    int Finish();

  private:
    struct Impl;
    explicit GameProgram(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
