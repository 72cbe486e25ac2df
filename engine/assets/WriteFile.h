#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tf {

/// Writes `bytes` to `file`, replacing what it held, and checks that every byte reached it and that
/// it closed: a full disk often shows only when the last bytes leave the buffer or at the close.
/// False, with `error` saying why ("No space left on device", "Is a directory"), when it did not.
bool WriteFile(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);

}  // namespace tf
