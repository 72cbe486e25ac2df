#include "engine/render/MipLevels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace tf {

namespace {

int Half(int side) {
    return std::max(1, side / 2);
}

// Makes the texels of `box` on the level below `above` (aw x ah), each the rounded mean of the
// 2x2 texels over it; a side of one texel repeats it. The common channel counts are fixed at
// compile time, which lets the compiler unroll the inner loop.
template <int Fixed>
void HalveBox(int channels, const unsigned char* above, int aw, int ah, unsigned char* below, int bw,
              const MipChain::Box& box) {
    const int n = Fixed > 0 ? Fixed : channels;
    for (int y = box.y0; y < box.y1; ++y) {
        const unsigned char* row0 = above + static_cast<std::size_t>(std::min(2 * y, ah - 1)) * aw * n;
        const unsigned char* row1 = above + static_cast<std::size_t>(std::min(2 * y + 1, ah - 1)) * aw * n;
        unsigned char* out = below + (static_cast<std::size_t>(y) * bw + box.x0) * n;
        for (int x = box.x0; x < box.x1; ++x) {
            const int x0 = std::min(2 * x, aw - 1) * n, x1 = std::min(2 * x + 1, aw - 1) * n;
            for (int k = 0; k < n; ++k)
                *out++ = static_cast<unsigned char>(
                    (row0[x0 + k] + row0[x1 + k] + row1[x0 + k] + row1[x1 + k] + 2) / 4);
        }
    }
}

void Halve(int channels, const unsigned char* above, int aw, int ah, unsigned char* below, int bw,
           const MipChain::Box& box) {
    if (channels == 1) return HalveBox<1>(channels, above, aw, ah, below, bw, box);
    if (channels == 4) return HalveBox<4>(channels, above, aw, ah, below, bw, box);
    HalveBox<0>(channels, above, aw, ah, below, bw, box);
}

// The texels one level down that read any texel of `box` (on a level w x h).
MipChain::Box BoxBelow(const MipChain::Box& box, int w, int h) {
    return {box.x0 / 2, box.y0 / 2, std::min((box.x1 + 1) / 2, Half(w)), std::min((box.y1 + 1) / 2, Half(h))};
}

}  // namespace

int MipLevelCount(int width, int height) {
    int levels = 1;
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
        const int w = Half(width), h = Half(height);
        std::vector<unsigned char>& level = buffers[i % 2];
        level.resize(static_cast<std::size_t>(w) * h * channels);
        Halve(channels, above, width, height, level.data(), w, {0, 0, w, h});
        use(i, w, h, level.data());
        above = level.data();
        width = w;
        height = h;
    }
}

MipChain::MipChain(int width, int height, int channels) : channels_(std::max(1, channels)) {
    width = std::max(1, width);
    height = std::max(1, height);
    for (int i = 0, count = MipLevelCount(width, height); i < count; ++i) {
        levels_.push_back({width, height,
                           std::vector<unsigned char>(static_cast<std::size_t>(width) * height * channels_)});
        width = Half(width);
        height = Half(height);
    }
    changed_ = {0, 0, levels_[0].width, levels_[0].height};
}

void MipChain::Write(int x, int y, int w, int h, const unsigned char* rows, int pitch) {
    Level& top = levels_[0];
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > top.width || y + h > top.height) return;
    for (int r = 0; r < h; ++r)
        std::memcpy(&top.pixels[(static_cast<std::size_t>(y + r) * top.width + x) * channels_],
                    rows + static_cast<std::ptrdiff_t>(r) * pitch, static_cast<std::size_t>(w) * channels_);
    const Box box{x, y, x + w, y + h};
    changed_ = changed() ? Box{std::min(changed_.x0, box.x0), std::min(changed_.y0, box.y0),
                               std::max(changed_.x1, box.x1), std::max(changed_.y1, box.y1)}
                         : box;
}

void MipChain::Update(const Use& use) {
    if (!changed()) return;
    Box box = changed_;
    use(0, box, *this);
    for (int i = 1; i < levelCount(); ++i) {
        const Level& above = levels_[i - 1];
        box = BoxBelow(box, above.width, above.height);
        // Texels that no texel below reads (the odd last column or row) change nothing further.
        if (box.x1 <= box.x0 || box.y1 <= box.y0) break;
        Level& level = levels_[i];
        Halve(channels_, above.pixels.data(), above.width, above.height, level.pixels.data(), level.width,
              box);
        use(i, box, *this);
    }
    changed_ = {};
}

}  // namespace tf
