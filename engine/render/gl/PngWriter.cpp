#include "engine/render/gl/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/assets/WriteFile.h"

namespace tf {

bool WritePng(const std::string& path, const unsigned char* rgba, int width, int height, std::string* error) {
    if (!rgba || width <= 0 || height <= 0) {
        if (error) *error = "no picture to write";
        return false;
    }
    // Made in memory and written whole, so that a full disk or a failed close is seen: the file
    // writer of the PNG library checks neither.
    std::string png;
    const auto append = [](void* to, void* bytes, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(bytes), static_cast<size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, width, height, 4, rgba, width * 4) == 0) {
        if (error) *error = "the picture could not be encoded";
        return false;
    }
    return WriteFile(path, png, error);
}

bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height,
              std::string* error) {
    if (rgba.size() < static_cast<size_t>(width) * height * 4) {
        if (error) *error = "no picture to write";
        return false;
    }
    return WritePng(path, rgba.data(), width, height, error);
}

}  // namespace tf
