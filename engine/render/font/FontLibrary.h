#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MipLevels.h"
#include "engine/ui/GlyphMetrics.h"

namespace tf {

/// A picture in memory: premultiplied RGBA, 8 bits a channel, top row first.
struct Bitmap {
    /// Size, pixels.
    int width = 0;
    int height = 0;
    /// width * height * 4 bytes.
    std::vector<unsigned char> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
};

/// One character in a glyph atlas, measured at the atlas size (FontLibrary::kAtlasPixelSize).
struct Glyph {
    /// Atlas page the glyph lives on.
    int page = 0;
    /// Texture coordinates of the glyph's box in its page, 0..1, top-left and bottom-right.
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    /// Box size, atlas pixels.
    glm::vec2 size{0.0f};
    /// Offset of the box's top-left corner from the pen on the baseline, atlas pixels (y up).
    glm::vec2 bearing{0.0f};
    /// Pen advance, atlas pixels.
    float advance = 0.0f;
};

/// The game's fonts (FreeType): M+ 1 Black for headlines and numbers, Noto Sans Bold for body
/// text, Noto Color Emoji for pictures. Glyphs live in alpha atlases made once at start (ASCII at
/// kAtlasPixelSize, drawn scaled) and grown on demand; outlined glyphs come from FreeType's
/// stroker. A missing font logs one clear error and falls back to whichever font exists; with no
/// font at all nothing is drawn, never a crash. Its glyph measures are what text is laid out by.
class FontLibrary : public GlyphMetrics {
  public:
    /// Font file paths; each is tried first, then a search of the usual system folders.
    struct Paths {
        std::string headline = "/usr/share/fonts/opentype/mplus/Mplus1-Black.otf";
        std::string body = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
        std::string emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    };

    /// Size glyphs are rasterised at in the atlases, pixels.
    static constexpr int kAtlasPixelSize = 96;
    /// Width and height of one atlas page, pixels.
    static constexpr int kAtlasPageSize = 1024;

    FontLibrary();
    explicit FontLibrary(const Paths& paths);
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// True when the face of this style (or its fallback) opened.
    bool HasFont(FontStyle style) const override;
    /// True when the colour emoji face opened.
    bool HasEmoji() const;
    /// The file a style was opened from, empty when none.
    std::string FontPath(FontStyle style) const;

    /// The glyph of a code point in the atlas; `outlinePixels` > 0 gives the stroked outline of
    /// that radius (atlas pixels, rounded to whole pixels). Null when the font lacks it.
    const Glyph* GetGlyph(FontStyle style, char32_t codepoint, int outlinePixels = 0);
    /// Horizontal kerning between two code points, atlas pixels.
    float Kerning(FontStyle style, char32_t left, char32_t right) const override;
    /// Distance from the baseline to the top of tall letters, and the line spacing, atlas pixels.
    float Ascender(FontStyle style) const override;
    float LineHeight(FontStyle style) const override;
    /// kAtlasPixelSize: glyphs are measured as the atlas holds them.
    float PixelSize() const override { return kAtlasPixelSize; }
    /// The box of a code point's glyph in the atlas (GetGlyph without outline).
    bool Measure(FontStyle style, char32_t codepoint, GlyphBox& out) override;

    /// True when a code point is drawn from the emoji face (outside the text fonts' ranges).
    bool IsEmoji(char32_t codepoint) const override;
    /// The colour bitmap of an emoji (one character or a sequence, UTF-8), premultiplied RGBA
    /// from the face's single strike; false when there is no emoji face or no such glyph.
    bool RasterizeEmoji(std::string_view emoji, Bitmap& out) const;
    /// A white, premultiplied glyph of one code point at `pixelSize`; false when missing.
    bool RasterizeGlyph(FontStyle style, char32_t codepoint, int pixelSize, Bitmap& out) const;

    /// Number of atlas pages so far.
    int PageCount() const;
    /// The alpha pixels of a page, kAtlasPageSize squared bytes, top row first.
    const std::vector<unsigned char>& PagePixels(int page) const;
    /// Hands `use` the texels of a page that changed since the last call, level by level (as
    /// MipChain::Update), for a texture of the page to catch up; false when nothing changed.
    bool TakePageChanges(int page, const MipChain::Use& use);
    /// Mip levels of every page.
    int PageLevelCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tf
