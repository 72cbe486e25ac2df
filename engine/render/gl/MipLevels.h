#pragma once

#include <functional>

namespace tf {

/// How many levels a full mipmap chain of this size has, down to 1x1 (for glTexStorage).
int MipLevelCount(int width, int height);

/// Walks a picture's mipmap chain: level 0 is `pixels`, each further level a 2x2 box filter of
/// the one before (a side of one texel repeats it), down to 1x1, with GL's sizes
/// (max(1, size / 2)). `use` gets each level's number, size and tightly packed pixels.
///
/// Made here rather than by glGenerateMipmap: on the software rasteriser the driver draws the
/// levels with blit shaders it compiles at first use, which held up the first frame with a
/// picture by about 170 ms.
void ForEachMipLevel(
    int width, int height, int channels, const unsigned char* pixels,
    const std::function<void(int level, int width, int height, const unsigned char* pixels)>& use);

}  // namespace tf
