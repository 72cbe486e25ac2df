/*
 * Computes mipmap chains on the CPU, halving the picture until both sides are 1 and handing each
 * level to a callback. Each level is averaged from the one before.
 */
#include "engine/render/gl/MipLevels.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tf {

int MipLevelCount(int width, int height) {
    int levels = 1;
    // The longer side decides: 300x200 goes 300, 150, 75, 37, 18, 9, 4, 2, 1, which is 9 levels.
    for (int side = std::max(width, height); side > 1; side /= 2)
        ++levels;
    return levels;
}

void ForEachMipLevel(
    int width, int height, int channels, const unsigned char* pixels,
    const std::function<void(int level, int width, int height, const unsigned char* pixels)>& use) {
    if (width <= 0 || height <= 0 || channels <= 0 || !pixels) return;
    use(0, width, height, pixels);
    // Level 0 is read where it lies; the smaller levels take turns in two buffers.
    const unsigned char* above = pixels;
    std::vector<unsigned char> buffers[2];
    for (int i = 1; width > 1 || height > 1; ++i) {
        const int w = std::max(1, width / 2), h = std::max(1, height / 2);
        // Alternating by i keeps the level being read apart from the one being written. The
        // callback's pixels are overwritten two levels on, so it must use or copy them before
        // then.
        std::vector<unsigned char>& level = buffers[i % 2];
        level.resize(static_cast<std::size_t>(w) * h * channels);
        for (int y = 0; y < h; ++y) {
            const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
            for (int x = 0; x < w; ++x) {
                const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
                const auto at = [&](int px, int py) {
                    return above + (static_cast<std::size_t>(py) * width + px) * channels;
                };
                const unsigned char *a = at(x0, y0), *b = at(x1, y0), *c = at(x0, y1), *d = at(x1, y1);
                unsigned char* out = &level[(static_cast<std::size_t>(y) * w + x) * channels];
                // Adding 2 rounds to nearest: 1, 1, 1, 0 gives 5 / 4 = 1 instead of 0.
                for (int k = 0; k < channels; ++k)
                    out[k] = static_cast<unsigned char>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        }
        use(i, w, h, level.data());
        // The pointer and the size move on together, since the lookup steps rows by width.
        above = level.data();
        width = w;
        height = h;
    }
}

}  // namespace tf
