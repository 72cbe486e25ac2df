#pragma once

#include <string>
#include <vector>

namespace tf {

/// Writes RGBA pixels (8 bits a channel, top row first) as a PNG file, checked to its last byte and
/// its close; false, with `error` saying why, when it cannot.
bool WritePng(const std::string& path, const unsigned char* rgba, int width, int height,
              std::string* error = nullptr);
bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height,
              std::string* error = nullptr);

}  // namespace tf
