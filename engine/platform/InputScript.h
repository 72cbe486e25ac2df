#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace tf {

/// Input played from a text file, for reproducible windowed runs. One action a line:
///
///     SECONDS press|drag|release X Y    the left mouse button at window pixel (X, Y), top-left origin
///     SECONDS key NAME                  a key pressed and released
///     SECONDS keydown NAME              a key pressed and held ...
///     SECONDS keyup NAME                ... and released
///
/// SECONDS is game-clock time since start; NAME is one of space, enter, escape, back, left,
/// right, up, down, w, a, s, d. Blank lines and lines starting with '#' are skipped. Actions
/// play in time order (lines with the same time in file order).
class InputScript {
  public:
    enum class Action { Press, Drag, Release, Key, KeyDown, KeyUp };
    struct Step {
        double seconds = 0.0;
        Action action = Action::Press;
        /// Window pixel of a mouse action.
        glm::vec2 position{0.0f};
        /// SDL scancode of a key action.
        int scancode = 0;
        /// SDL key code of a key action.
        int keycode = 0;
        /// Line of the file, from 1.
        int line = 0;
    };

    /// Parses a script; nullopt with `error` naming the line when something is wrong.
    static std::optional<InputScript> Parse(std::string_view text, std::string* error = nullptr);
    /// Reads and parses a script file.
    static std::optional<InputScript> Load(const std::filesystem::path& file, std::string* error = nullptr);
    /// The key of a script NAME as (scancode, keycode); false for an unknown name.
    static bool KeyByName(std::string_view name, int& scancode, int& keycode);

    /// The SDL events of every step due at `gameSeconds` that has not been played yet, in order.
    std::vector<SDL_Event> TakeDue(double gameSeconds);
    /// True when every step has been played.
    bool finished() const { return next_ >= steps_.size(); }
    /// Time of the last step, seconds (0 for an empty script).
    double lastSeconds() const { return steps_.empty() ? 0.0 : steps_.back().seconds; }
    const std::vector<Step>& steps() const { return steps_; }

  private:
    std::vector<Step> steps_;
    size_t next_ = 0;
};

}  // namespace tf
