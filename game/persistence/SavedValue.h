#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/PreferenceStore.h"

/// One value of the save data as Utils::LoadData reads it: what the shared store holds under a key,
/// whether it must be kept aside before loading replaces it, and the log lines that say what loading
/// makes of it. A number key holds an integer, a name key text.
class SavedValue {
  public:
    enum class Kind { Number, Name };
    explicit SavedValue(const char* key, Kind kind = Kind::Number);

    /// False when the key is missing.
    bool present() const { return saved_.present; }
    /// The whole number saved (an integer, or text or a real that reads as one); empty when the key is
    /// missing or holds none ('NaN', 3150.5, a blob).
    std::optional<int64_t> number() const { return saved_.number; }
    /// The saved text; "" when the value is not text.
    const std::string& text() const { return saved_.text; }
    bool isText() const { return saved_.type == "text"; }
    /// A value loading must keep aside before it replaces it: for a number key no whole number or one
    /// beyond 32 bits, for a name key anything but text.
    bool mustKeep() const;

    /// Keeps the value in the save's table prefs_unreadable when it must be kept, before anything
    /// replaces it. When that fails the key is left as saved until loading ends (LeftAsSaved), and
    /// false is returned.
    bool Keep();
    /// Logs that loading uses `loading` instead of what is saved because of `problem` (a value that
    /// must be kept has a problem of its own), keeping the value first if Keep has not run.
    void Replace(std::string problem, const std::string& loading);
    /// Logs that a number saved as text or as a real loads as the integer it reads as, when it is one.
    void NoteConverted() const;

    /// True when loading could not keep the value under `key` aside, so nothing may overwrite it.
    static bool LeftAsSaved(std::string_view key);
    /// Ends the load: every key may be written again.
    static void ForgetLeftAsSaved();

  private:
    enum class KeepState { Unasked, NotNeeded, Kept, Failed };

    std::string Said() const;

    std::string key_;
    Kind kind_;
    tf::PreferenceStore::Reading saved_;
    KeepState keep_ = KeepState::Unasked;
};
