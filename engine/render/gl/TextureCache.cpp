/*
 * Turns names into GL textures, making each on first request and keeping it for later ones. Get
 * sends "render:" names to a table of textures owned elsewhere; other names go through Make, which
 * asks a registered maker, then the built-in kinds, then falls back on a placeholder, and Upload
 * stores the result with its mip levels. A texture first shown small may lack its largest levels
 * and is replaced when shown larger, so an id from Get holds only until a later call for that
 * name. Glyph pages and emoji arrays are kept apart from the named pictures.
 */
#include "engine/render/gl/TextureCache.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/MipLevels.h"
#include "engine/render/font/FontLibrary.h"

namespace tf {

namespace {

// Signed distance from `p` to the edge of a rounded box centred on the origin, negative inside.
// With half = (63.5, 31.5) and radius 31.5, the point (63.5, 0) gives q = (31.5, 0) and so 31.5 +
// 0 - 31.5 = 0, right on the edge.
float RoundedBoxDistance(glm::vec2 p, glm::vec2 half, float radius) {
    glm::vec2 q = glm::abs(p) - half + radius;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A white shape of the named kind, premultiplied, antialiased over one pixel.
bool ShapePixels(const std::string& shape, Bitmap& out) {
    int w = 128, h = 128;
    if (shape == "pill" || shape == "field" || shape == "banner" || shape == "ribbon" || shape == "bar")
        h = 64;
    float radius;
    float ring = 0.0f;
    bool glow = shape == "glow", arrow = shape == "arrow";
    if (shape == "ring") {
        radius = 64.0f;
        ring = 12.0f;
    } else if (shape == "knob" || shape == "circle" || shape == "round" || shape == "disc" ||
               shape == "dot" || glow || arrow) {
        radius = 64.0f;
    } else if (shape == "pill" || shape == "bar") {
        radius = 32.0f;
    } else if (shape == "button" || shape == "field" || shape == "ribbon" || shape == "tab" ||
               shape == "tab-selected") {
        radius = h * 0.25f;
    } else if (shape == "card" || shape == "panel") {
        radius = 24.0f;
    } else if (shape == "banner" || shape == "backdrop" || shape == "white") {
        radius = 0.0f;
    } else {
        // An unknown shape leaves `out` untouched, and Make then draws the placeholder.
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    glm::vec2 half(w * 0.5f, h * 0.5f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The pixel's centre, measured from the middle of the picture.
            glm::vec2 p(x + 0.5f - half.x, y + 0.5f - half.y);
            // The box is half a pixel smaller on each side, so the outermost pixel centres lie on
            // its edge and get half coverage. The radius is held to the shorter half side: the 64
            // of a circle becomes 63.5.
            float d = RoundedBoxDistance(p, half - 0.5f, std::min(radius, std::min(half.x, half.y) - 0.5f));
            // Folds the distance around the middle of the band: at d = 0 and d = -12 the result is
            // 0, at d = -6 it is -6, so only a 12 pixel rim counts as inside.
            if (ring > 0.0f) d = std::abs(d + ring * 0.5f) - ring * 0.5f;
            // The arrow narrows from its base (bottom) to a tip on the top edge.
            if (arrow) d = std::abs(p.x) - half.x * (half.y - p.y) / (2.0f * half.y);
            // The glow ignores the distance and fades in a straight line from 1 at the centre to 0
            // at 64 pixels out. The other shapes go from full to none as d runs from -0.5 to 0.5.
            float a = glow ? std::clamp(1.0f - glm::length(p) / half.x, 0.0f, 1.0f)
                           : std::clamp(0.5f - d, 0.0f, 1.0f);
            auto v = static_cast<unsigned char>(std::lround(a * 255.0f));
            // One value in all four bytes is white already multiplied by its alpha.
            std::fill_n(&out.rgba[(static_cast<size_t>(y) * w + x) * 4], 4, v);
        }
    return true;
}

// A soft grey square with a darker cross: clearly "missing", never mistaken for art.
Bitmap PlaceholderPixels() {
    Bitmap b;
    b.width = b.height = 32;
    b.rgba.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The two diagonals, each three pixels wide in a row.
            bool mark = std::abs(x - y) < 2 || std::abs(31 - x - y) < 2;
            unsigned char v = mark ? 110 : 190;
            unsigned char* p = &b.rgba[(static_cast<size_t>(y) * 32 + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return b;
}

// Fits a bitmap into a square layer, keeping its aspect, centred, bilinear.
std::vector<unsigned char> FitSquare(const Bitmap& src, int size) {
    // Starts fully transparent, so whatever the picture does not reach stays clear; an empty
    // source gives a wholly clear layer.
    std::vector<unsigned char> dst(static_cast<size_t>(size) * size * 4, 0);
    if (src.empty()) return dst;
    // The smaller ratio lets the longer side fill the square. A 64x32 picture in a 128 square gets
    // scale 2, becomes 128x64 and sits 32 pixels from the top.
    float scale = std::min(static_cast<float>(size) / src.width, static_cast<float>(size) / src.height);
    float w = src.width * scale, h = src.height * scale;
    float ox = (size - w) * 0.5f, oy = (size - h) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Maps the centre of a target pixel back to source texels, where whole numbers are
            // texel centres. In that example pixel (0, 32) lands at (-0.25, -0.25).
            float sx = (x + 0.5f - ox) / scale - 0.5f, sy = (y + 0.5f - oy) / scale - 0.5f;
            if (sx < -0.5f || sy < -0.5f || sx > src.width - 0.5f || sy > src.height - 0.5f) continue;
            // Up to half a texel outside the outer centres is still picture, so the indices and
            // weights are clamped to repeat the edge texel there.
            int x0 = std::clamp(static_cast<int>(std::floor(sx)), 0, src.width - 1);
            int y0 = std::clamp(static_cast<int>(std::floor(sy)), 0, src.height - 1);
            int x1 = std::min(x0 + 1, src.width - 1), y1 = std::min(y0 + 1, src.height - 1);
            float fx = std::clamp(sx - x0, 0.0f, 1.0f), fy = std::clamp(sy - y0, 0.0f, 1.0f);
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int px, int py) {
                    return static_cast<float>(src.rgba[(static_cast<size_t>(py) * src.width + px) * 4 + c]);
                };
                // The four weights add up to 1, so the result stays within 0..255 and fits the
                // byte.
                float v = (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
                          (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
                dst[(static_cast<size_t>(y) * size + x) * 4 + c] = static_cast<unsigned char>(std::lround(v));
            }
        }
    return dst;
}

// Acts on the texture bound to `target` at the time, so it has to follow the bind. Clamping keeps
// the filter from mixing in texels of the opposite edge.
void SetSampling(GLenum target) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// The font library is held by reference and must outlive the cache.
TextureCache::TextureCache(FontLibrary& fonts) : fonts_(fonts) {}

// The textures in renderTextures_ are left alone: they were only registered here, not made here.
TextureCache::~TextureCache() {
    for (auto& [name, made] : textures_)
        glDeleteTextures(1, &made.texture);
    for (auto& [names, texture] : arrays_)
        glDeleteTextures(1, &texture);
    if (clear_) glDeleteTextures(1, &clear_);
    for (unsigned texture : glyphPages_)
        if (texture) glDeleteTextures(1, &texture);
}

// Returns the texture of one atlas page, made on first use, after uploading what changed in the
// page since the last call. A page the library does not have gives 0.
unsigned TextureCache::GlyphPage(int page) {
    if (page < 0 || page >= fonts_.PageCount()) return 0;
    // A slot of 0 stands for a page whose texture is not made yet.
    if (glyphPages_.size() < static_cast<std::size_t>(page) + 1) glyphPages_.resize(page + 1, 0);
    GLuint& texture = glyphPages_[page];
    if (!texture) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexStorage2D(GL_TEXTURE_2D, fonts_.PageLevelCount(), GL_R8, FontLibrary::kAtlasPageSize,
                       FontLibrary::kAtlasPageSize);
    }
    // The callback may run several times or not at all, so the bind waits for the first change.
    bool bound = false;
    fonts_.TakePageChanges(page, [&](int level, const MipChain::Box& box, const MipChain& chain) {
        if (!bound) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            bound = true;
        }
        // The box is a cut-out of a level stored at full width, so GL must step a whole level row
        // from one line of it to the next.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, chain.width(level));
        glTexSubImage2D(
            GL_TEXTURE_2D, level, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0, GL_RED, GL_UNSIGNED_BYTE,
            chain.pixels(level).data() + static_cast<size_t>(box.y0) * chain.width(level) + box.x0);
    });
    // The other uploads here pass tightly packed rows and count on a row length of 0.
    if (bound) glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return texture;
}

unsigned TextureCache::Get(const Sprite& sprite) {
    return Get(sprite.name);
}

// A shown size of zero means unknown, so no levels are left out, and a texture made earlier
// without its largest ones is made again in full.
unsigned TextureCache::Get(const std::string& name) {
    return Get(name, glm::vec2(0.0f));
}

// Counts the largest mip levels that a draw at this size would not read. A 512x512 picture shown
// at 100x100 gives log2(5.12), about 2.36, so 2 levels; turned, about 1.86, so 1. A zero size
// gives 0, which keeps the whole chain.
int TextureCache::UnreadLevels(glm::ivec2 size, glm::vec2 shown, bool turned) {
    if (shown.x <= 0.0f || shown.y <= 0.0f || size.x <= 0 || size.y <= 0) return 0;
    // The rasteriser's level of detail: log2 of the texels a pixel steps over, the larger of the
    // two directions.
    const float detail = std::log2(std::max(size.x / shown.x, size.y / shown.y)) - (turned ? 0.5f : 0.0f);
    // Written as a negation so that a NaN also ends here with 0.
    if (!(detail >= 1.0f)) return 0;
    // The cap keeps at least the smallest level.
    return std::min(static_cast<int>(std::floor(detail)), MipLevelCount(size.x, size.y) - 1);
}

// A name that has not been made gives 0 as well, the same as one made in full.
int TextureCache::LevelsLeftOut(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? 0 : it->second.leftOut;
}

unsigned TextureCache::Get(const std::string& name, glm::vec2 shown, bool turned) {
    // A target camera's picture is owned by the renderer and may be remade at another size, so it
    // is looked up each time and never kept here.
    if (name.rfind("render:", 0) == 0) {
        if (auto found = renderTextures_.find(name); found != renderTextures_.end()) return found->second;
        // A single clear pixel, shared by the render names that have no texture registered yet.
        if (!clear_) {
            const unsigned char transparent[4] = {0, 0, 0, 0};
            clear_ = Upload(1, 1, transparent);
        }
        return clear_;
    }
    auto it = textures_.find(name);
    if (it != textures_.end()) {
        Made& made = it->second;
        // A smaller draw keeps what is there. With 2 levels left out, a draw that needs only 1
        // left out fails this test and the picture is made again.
        if (made.leftOut == 0 || UnreadLevels(made.size, shown, turned) >= made.leftOut) return made.texture;
        // Shown larger than the levels kept can draw it: made again with more of them.
        Log::Info("TextureCache: \"" + name + "\" is shown larger than when it was made; made again");
        glDeleteTextures(1, &made.texture);
        made = Make(name, shown, turned);
        return made.texture;
    }
    return (textures_[name] = Make(name, shown, turned)).texture;
}

// Whether a name has a picture shows only in making it, so this call creates the texture in full
// if need be.
bool TextureCache::IsPlaceholder(const std::string& name) {
    Get(name);
    return placeholders_.count(name) > 0;
}

// An empty maker takes the prefix out. Placeholders under the prefix are then dropped, so the next
// Get tries the new maker, while pictures that were really made stay as they are.
void TextureCache::SetPictureMaker(const std::string& prefix, PictureMaker maker) {
    if (maker)
        makers_[prefix] = std::move(maker);
    else
        makers_.erase(prefix);
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->first.rfind(prefix, 0) == 0 && placeholders_.count(it->first)) {
            glDeleteTextures(1, &it->second.texture);
            // Comes before the erase below, which destroys the key that `it` refers to.
            placeholders_.erase(it->first);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// A texture of 0 removes the name, after which Get hands out the clear pixel for it.
void TextureCache::SetRenderTexture(const std::string& name, unsigned texture) {
    if (texture)
        renderTextures_[name] = texture;
    else
        renderTextures_.erase(name);
}

// The longest matching prefix wins: with makers for "a:" and "a:b:", the name "a:b:c" goes to the
// second. Null when none matches.
const TextureCache::PictureMaker* TextureCache::FindMaker(const std::string& name) const {
    const PictureMaker* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [prefix, maker] : makers_)
        if (name.rfind(prefix, 0) == 0 && (!best || prefix.size() > bestLength)) {
            best = &maker;
            bestLength = prefix.size();
        }
    return best;
}

TextureCache::Made TextureCache::Make(const std::string& name, glm::vec2 shown, bool turned) {
    Bitmap bitmap;
    bool made = false;
    // A matching maker shuts out the built-in kinds below, so if it fails the result is the
    // placeholder, not a built-in picture.
    if (const PictureMaker* maker = FindMaker(name)) {
        // The byte count must match the size, because Upload reads width * height * 4 bytes
        // without checking.
        made = (*maker)(name, bitmap) && !bitmap.empty() &&
               bitmap.rgba.size() == static_cast<size_t>(bitmap.width) * bitmap.height * 4;
    } else if (name.rfind("emoji:", 0) == 0) {
        made = fonts_.RasterizeEmoji(std::string_view(name).substr(6), bitmap);
    } else if (name.rfind("ui:", 0) == 0) {
        made = ShapePixels(name.substr(3), bitmap);
    } else if (name == "white") {
        bitmap.width = bitmap.height = 1;
        bitmap.rgba = {255, 255, 255, 255};
        made = true;
    }
    if (!made) {
        // Once a name: a placeholder made again for a larger draw says nothing new.
        if (!placeholders_.count(name))
            Log::Warning("TextureCache: no picture named \"" + name + "\"; drawing a placeholder");
        placeholders_.insert(name);
        bitmap = PlaceholderPixels();
    }
    Made out;
    out.size = {bitmap.width, bitmap.height};
    // Worked out from the final bitmap, so a placeholder follows its own 32x32 size.
    out.leftOut = UnreadLevels(out.size, shown, turned);
    out.texture = Upload(bitmap.width, bitmap.height, bitmap.rgba.data(), out.leftOut);
    return out;
}

// Creates a texture from tightly packed RGBA and leaves it bound. With `leftOut` = 2, a 256x128
// picture is stored from its 64x32 level down.
unsigned TextureCache::Upload(int width, int height, const unsigned char* rgba, int leftOut) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Storage for the whole chain at once, so the driver never reallocates it level by level. The
    // levels kept are the whole chain's from `leftOut` on, so they sample as the whole chain did.
    int levels = MipLevelCount(width, height);
    // At least one level has to remain, since GL refuses storage with none.
    leftOut = std::clamp(leftOut, 0, levels - 1);
    glTexStorage2D(GL_TEXTURE_2D, levels - leftOut, GL_RGBA8, std::max(1, width >> leftOut),
                   std::max(1, height >> leftOut));
    // The chain is walked from the full picture even when levels are left out; those are skipped,
    // and the first one kept becomes the texture's level 0.
    ForEachMipLevel(width, height, 4, rgba, [leftOut](int level, int w, int h, const unsigned char* pixels) {
        if (level >= leftOut)
            glTexSubImage2D(GL_TEXTURE_2D, level - leftOut, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    });
    SetSampling(GL_TEXTURE_2D);
    return texture;
}

// Returns an array texture with one layer per entry, in order, and reuses it for the same list of
// names. A null entry counts as an empty name and gets a placeholder layer.
unsigned TextureCache::EmojiArray(const std::vector<TextureRef>& pictures) {
    std::string key;
    std::vector<std::string> names;
    for (const auto& p : pictures) {
        names.push_back(p ? p->name : std::string());
        key += names.back();
        // The line break keeps the lists "ab", "c" and "a", "bc" from sharing a key.
        key += '\n';
    }
    // Rebuilt on each call, also when the array exists already, so EmojiLayer answers for the
    // latest list passed in.
    layers_.clear();
    // A name listed twice maps to its first layer, though both layers are filled.
    for (size_t i = 0; i < names.size(); ++i)
        if (!layers_.count(names[i])) layers_[names[i]] = static_cast<int>(i);
    auto it = arrays_.find(key);
    if (it != arrays_.end()) return it->second;

    const int size = kEmojiLayerSize;
    // An empty list still gets one layer, as GL does not accept an array of depth zero.
    const int count = std::max<int>(1, static_cast<int>(names.size()));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, MipLevelCount(size, size), GL_RGBA8, size, size, count);
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        Bitmap bitmap;
        const std::string& name = names[i];
        bool made =
            name.rfind("emoji:", 0) == 0 && fonts_.RasterizeEmoji(std::string_view(name).substr(6), bitmap);
        if (!made) {
            if (!placeholders_.count(name))
                Log::Warning("TextureCache: no emoji picture named \"" + name + "\"; drawing a placeholder");
            placeholders_.insert(name);
            bitmap = PlaceholderPixels();
        }
        // The layers of an array share one size, so each picture is fitted into the same square.
        auto layer = FitSquare(bitmap, size);
        ForEachMipLevel(size, size, 4, layer.data(),
                        [i](int level, int w, int h, const unsigned char* pixels) {
                            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, i, w, h, 1, GL_RGBA,
                                            GL_UNSIGNED_BYTE, pixels);
                        });
    }
    SetSampling(GL_TEXTURE_2D_ARRAY);
    arrays_[key] = texture;
    return texture;
}

// Gives -1 for a sprite that was not in that list.
int TextureCache::EmojiLayer(const Sprite& sprite) const {
    auto it = layers_.find(sprite.name);
    return it == layers_.end() ? -1 : it->second;
}

}  // namespace tf
