/*
 * Reads one stored value at construction and settles what loading may do with it. Keep sets an
 * unusable value aside at most once and remembers the outcome, which Replace needs for its log
 * line. Keys that could not be set aside go into a set shared by all instances; LeftAsSaved
 * queries it and ForgetLeftAsSaved empties it.
 */
#include "game/persistence/SavedValue.h"

#include <functional>
#include <limits>
#include <set>

#include "engine/log/Log.h"

namespace {

tf::PreferenceStore& Store() {
    return tf::PreferenceStore::Shared();
}

std::set<std::string, std::less<>>& KeysLeftAsSaved() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}

}  // namespace

SavedValue::SavedValue(const char* key, Kind kind) : key_(key), kind_(kind), saved_(Store().Read(key)) {}

bool SavedValue::mustKeep() const {
    if (!present()) return false;
    if (kind_ == Kind::Name) return !isText();
    // The empty case is tested first, so the dereferences are valid. 2147483647 passes; 2147483648
    // must be kept.
    return !number() || *number() > std::numeric_limits<int32_t>::max() ||
           *number() < std::numeric_limits<int32_t>::min();
}

bool SavedValue::Keep() {
    if (keep_ == KeepState::Unasked) {
        if (!mustKeep()) {
            keep_ = KeepState::NotNeeded;
        } else if (Store().KeepUnreadable(key_)) {
            keep_ = KeepState::Kept;
        } else {
            keep_ = KeepState::Failed;
            KeysLeftAsSaved().insert(key_);
        }
    }
    return keep_ != KeepState::Failed;
}

void SavedValue::Replace(std::string problem, const std::string& loading) {
    // Settles keep_ before the switch below reads it; an earlier outcome is reused.
    Keep();
    // These cases override the caller's wording. A number below the 32-bit range keeps it: a coin
    // count of -3000000000 is still logged as "below 0".
    if (kind_ == Kind::Name && !isText()) {
        problem = "which is not a skin name";
    } else if (kind_ == Kind::Number && !number()) {
        problem = "which is not a whole number";
    } else if (kind_ == Kind::Number && *number() > std::numeric_limits<int32_t>::max()) {
        problem = "more than a count holds";
    }
    const std::string line = Said() + ", " + problem + "; ";
    switch (keep_) {
        case KeepState::Kept:
            tf::Log::Warning(line + "kept it in " + std::string(tf::PreferenceStore::kUnreadableTable) +
                             " and loading " + loading);
            break;
        case KeepState::Failed:
            tf::Log::Warning(
                line + "could not keep it aside, so the file keeps it and this run starts from " + loading);
            break;
        default:
            tf::Log::Warning(line + "loading " + loading);
            break;
    }
}

void SavedValue::NoteConverted() const {
    // For a number key, mustKeep being false guarantees that number() holds a value to
    // dereference.
    if (present() && !mustKeep() && saved_.type != "integer")
        tf::Log::Warning(Said() + "; loading it as the integer " + std::to_string(*number()));
}

bool SavedValue::LeftAsSaved(std::string_view key) {
    return KeysLeftAsSaved().count(key) > 0;
}

void SavedValue::ForgetLeftAsSaved() {
    KeysLeftAsSaved().clear();
}

// The value as saved, with its type when it is not the type the key holds.
std::string SavedValue::Said() const {
    const char* expected = kind_ == Kind::Name ? "text" : "integer";
    std::string said = "Saved \"" + key_ + "\" holds " + saved_.shown;
    if (saved_.type != expected) said += " (" + saved_.type + ")";
    return said;
}
