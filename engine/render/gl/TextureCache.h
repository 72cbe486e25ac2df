#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace tf {

struct Bitmap;
class FontLibrary;

/// GL textures for the game's picture names, made once and kept:
/// - "emoji:<UTF-8 emoji>": rasterised from the colour emoji face, premultiplied RGBA;
/// - "ui:<shape>": procedural pictures (ring, knob, button, card, pill, field, banner, circle,
///   ribbon, backdrop, ...), white and premultiplied so a tint colours them;
/// - "white": one opaque white pixel;
/// - "render:NAME": the picture a target camera draws (see SetRenderTexture), transparent until
///   it is drawn;
/// - names with a picture maker's prefix: what that maker makes (see SetPictureMaker);
/// - anything else: a neutral placeholder, with one warning per name.
/// Every call needs a current GL context; textures are premultiplied alpha, linear filtered.
class TextureCache {
  public:
    /// Makes the pixels of a picture name (premultiplied RGBA, top row first); false when it
    /// cannot, and the name then gets the placeholder with one warning.
    using PictureMaker = std::function<bool(const std::string& name, Bitmap& out)>;

    explicit TextureCache(FontLibrary& fonts);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The GL texture (GLuint) of a picture.
    unsigned Get(const Sprite& sprite);
    /// The GL texture of a picture name.
    unsigned Get(const std::string& name);
    /// The GL texture of a picture drawn `shown` screen pixels wide and high (`turned`: at an
    /// angle to the screen's axes). The levels of its mipmap chain that a draw that size never
    /// reads (those with more than twice the texels of the next smaller level that is read) are
    /// left out: what is drawn is the same, in a quarter of the memory for each level left out.
    /// Drawn larger later, the picture is made again with the levels that size reads.
    unsigned Get(const std::string& name, glm::vec2 shown, bool turned = false);
    /// Levels left out of the picture named `name` (see Get with a size); 0 for one not made.
    int LevelsLeftOut(const std::string& name) const;
    /// How many levels at the top of a `size` picture's mipmap chain a draw `shown` pixels big
    /// never reads: the levels above the one whose texels are at most twice the pixels, or half a
    /// level fewer for a `turned` draw, whose level of detail the rasteriser may take lower.
    static int UnreadLevels(glm::ivec2 size, glm::vec2 shown, bool turned);
    /// True when the name resolved to the placeholder.
    bool IsPlaceholder(const std::string& name);

    /// Lets `maker` make every picture whose name starts with `prefix` ("skin:"), once, on first
    /// use; the longest matching prefix wins. Pictures of that prefix already drawn as the
    /// placeholder are made again. An empty maker removes the prefix.
    void SetPictureMaker(const std::string& prefix, PictureMaker maker);
    /// Hands out `texture` (owned by the caller) for the picture name `name` ("render:NAME");
    /// 0 forgets it.
    void SetRenderTexture(const std::string& name, unsigned texture);

    /// A GL_TEXTURE_2D_ARRAY holding these pictures' emoji, one kEmojiLayerSize-square layer each
    /// in the order given (a non-emoji name gets a placeholder layer). The same list of names
    /// returns the same texture.
    unsigned EmojiArray(const std::vector<TextureRef>& pictures);
    /// The layer of a picture in the most recent EmojiArray, or -1.
    int EmojiLayer(const Sprite& sprite) const;

    /// Width and height of one emoji array layer, pixels.
    static constexpr int kEmojiLayerSize = 128;

    /// The GL texture of a page of the fonts' glyph atlas (single channel, alpha in red), with the
    /// glyphs added since the last call uploaded first.
    unsigned GlyphPage(int page);

    /// The fonts the emoji come from.
    FontLibrary& fonts() { return fonts_; }

  private:
    struct Made {
        unsigned texture = 0;
        /// Levels of the chain left out (see Get with a size), and the size of the whole chain's
        /// top level, pixels.
        int leftOut = 0;
        glm::ivec2 size{0};
    };
    Made Make(const std::string& name, glm::vec2 shown, bool turned);
    unsigned Upload(int width, int height, const unsigned char* rgba, int leftOut = 0);
    const PictureMaker* FindMaker(const std::string& name) const;

    FontLibrary& fonts_;
    std::map<std::string, Made> textures_;
    std::set<std::string> placeholders_;
    std::map<std::string, unsigned> arrays_;
    std::map<std::string, int> layers_;
    std::map<std::string, PictureMaker> makers_;
    std::map<std::string, unsigned> renderTextures_;
    std::vector<unsigned> glyphPages_;
    unsigned clear_ = 0;
};

}  // namespace tf
