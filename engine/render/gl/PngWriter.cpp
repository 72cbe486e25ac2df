#include "engine/render/gl/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace tf {

bool WritePng(const std::string& path, const unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height) {
    if (rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    return WritePng(path, rgba.data(), width, height);
}

}  // namespace tf
