#pragma once

#include <functional>
#include <vector>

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

/// A picture's whole mipmap chain (as ForEachMipLevel makes it) kept in memory, for a picture that
/// changes a little at a time, such as a page of the glyph atlas: after some texels of level 0
/// change, only the texels over them in the smaller levels are made again and handed on, so a new
/// glyph costs what its own box costs rather than the whole page.
class MipChain {
  public:
    /// A chain of zero texels; all of it counts as changed until the first Update.
    MipChain(int width, int height, int channels);

    int levelCount() const { return static_cast<int>(levels_.size()); }
    int width(int level) const { return levels_[level].width; }
    int height(int level) const { return levels_[level].height; }
    /// A level's texels, rows top to bottom, tightly packed.
    const std::vector<unsigned char>& pixels(int level) const { return levels_[level].pixels; }

    /// Copies a `w` x `h` block into level 0 at (`x`, `y`) from rows `pitch` bytes apart; the block
    /// must lie inside the picture.
    void Write(int x, int y, int w, int h, const unsigned char* rows, int pitch);

    /// True when texels were written since the last Update.
    bool changed() const { return changed_.x1 > changed_.x0; }

    /// A box of texels on one level: columns x0..x1 and rows y0..y1, the ends excluded.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    /// Gets a level's number, the box of it that changed and the chain.
    using Use = std::function<void(int level, const Box& box, const MipChain& chain)>;
    /// Remakes the smaller levels over what changed since the last call and hands `use`, level by
    /// level from 0, the changed box and the level's texels; then nothing counts as changed.
    void Update(const Use& use);

  private:
    struct Level {
        int width = 0, height = 0;
        std::vector<unsigned char> pixels;
    };
    int channels_;
    std::vector<Level> levels_;
    Box changed_;
};

}  // namespace tf
