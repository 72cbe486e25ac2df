#pragma once

#include <string>
#include <vector>

namespace tf {

/// Writes RGBA pixels (8 bits a channel, top row first) as a PNG file; false when it cannot.
bool WritePng(const std::string& path, const unsigned char* rgba, int width, int height);
bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height);

}  // namespace tf
