#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace tf {

class FontLibrary;

/// GL textures for the game's picture names, made once and kept:
/// - "emoji:<UTF-8 emoji>": rasterised from the colour emoji face, premultiplied RGBA;
/// - "ui:<shape>": procedural pictures (ring, knob, button, card, pill, field, banner, circle,
///   ribbon, backdrop, ...), white and premultiplied so a tint colours them;
/// - "white": one opaque white pixel;
/// - anything else: a neutral placeholder, with one warning per name.
/// Every call needs a current GL context; textures are premultiplied alpha, linear filtered.
class TextureCache {
  public:
    explicit TextureCache(FontLibrary& fonts);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The GL texture (GLuint) of a picture.
    unsigned Get(const Sprite& sprite);
    /// The GL texture of a picture name.
    unsigned Get(const std::string& name);
    /// True when the name resolved to the placeholder.
    bool IsPlaceholder(const std::string& name);

    /// A GL_TEXTURE_2D_ARRAY holding these pictures' emoji, one kEmojiLayerSize-square layer each
    /// in the order given (a non-emoji name gets a placeholder layer). The same list of names
    /// returns the same texture.
    unsigned EmojiArray(const std::vector<TextureRef>& pictures);
    /// The layer of a picture in the most recent EmojiArray, or -1.
    int EmojiLayer(const Sprite& sprite) const;

    /// Width and height of one emoji array layer, pixels.
    static constexpr int kEmojiLayerSize = 128;

    /// The fonts the emoji come from.
    FontLibrary& fonts() { return fonts_; }

  private:
    unsigned Make(const std::string& name);
    unsigned Upload(int width, int height, const unsigned char* rgba);

    FontLibrary& fonts_;
    std::map<std::string, unsigned> textures_;
    std::set<std::string> placeholders_;
    std::map<std::string, unsigned> arrays_;
    std::map<std::string, int> layers_;
};

}  // namespace tf
