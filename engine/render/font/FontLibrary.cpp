/*
 * Opens two text faces and an emoji face through FreeType and packs glyphs onto alpha atlas pages
 * as they are asked for. GetGlyph looks in a cache first; on a miss Make loads the glyph, strokes
 * it if an outline is wanted, renders it and writes it where Place found room. Each page's mip
 * chain gathers those writes until TakePageChanges hands them on, so changes are taken after the
 * glyphs were asked for. RasterizeEmoji and RasterizeGlyph bypass the atlas and fill a bitmap of
 * their own. The pixel size is state of the shared text face, so code that loads or kerns sets it
 * first.
 */
#include "engine/render/font/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/log/Log.h"
#include "engine/render/MipLevels.h"

namespace tf {

namespace {

// Where a font may also live when its usual path is missing (other distributions, other packages).
const char* const kSearchFolders[] = {"/usr/share/fonts", "/usr/local/share/fonts", "/system/fonts"};

// Looks for the file by its name in the system font folders; a name from a family of
// `alternatives` also accepts the family's other file names.
std::string FindFile(const std::string& path, const std::vector<std::string>& alternatives) {
    std::error_code ec;
    // The error_code overloads keep an unreadable path from throwing; it then counts as missing.
    if (!path.empty() && std::filesystem::exists(path, ec)) return path;
    std::string file = std::filesystem::path(path).filename().string();
    if (file.empty()) return {};
    std::vector<std::string> names{file};
    // Asking for NotoSans-Bold.ttf also accepts DejaVuSans-Bold.ttf, while a name outside the list
    // matches only itself. The first match in directory order wins, not the first in the list.
    if (std::find(alternatives.begin(), alternatives.end(), file) != alternatives.end()) names = alternatives;
    for (const char* folder : kSearchFolders) {
        if (!std::filesystem::exists(folder, ec)) continue;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            // An error while walking ends this folder only; the next one is still searched.
            if (ec) break;
            std::string name = it->path().filename().string();
            if (std::find(names.begin(), names.end(), name) != names.end()) return it->path().string();
        }
    }
    return {};
}

// Empty pixels around each glyph, so smaller mip levels do not bleed neighbours in.
constexpr int kPad = 4;

// An atlas page filled in shelves: glyphs go left to right, and a shelf is as tall as its tallest
// glyph. shelfX and shelfY are the top-left corner of the next free spot.
struct Page {
    // The texture's levels as uploaded: a new glyph sends only the texels over its own box.
    MipChain mips{FontLibrary::kAtlasPageSize, FontLibrary::kAtlasPageSize, 1};
    int shelfX = kPad, shelfY = kPad, shelfHeight = 0;
};

}  // namespace

struct FontLibrary::Impl {
    FT_Library library = nullptr;
    FT_Face text[2] = {nullptr, nullptr};
    std::string textPath[2];
    // Marks the slots that opened their face themselves; a borrowed face sits in both slots but
    // must be closed once.
    bool ownsText[2] = {false, false};
    FT_Face emoji = nullptr;
    FT_Stroker stroker = nullptr;
    std::vector<Page> pages;
    // Keyed by style, code point and outline radius. An empty optional records a glyph that could
    // not be made, so it is not tried again.
    std::map<std::tuple<int, char32_t, int>, std::optional<Glyph>> glyphs;

    FT_Face Open(const std::string& path) {
        FT_Face face = nullptr;
        if (path.empty() || FT_New_Face(library, path.c_str(), 0, &face) != 0) return nullptr;
        return face;
    }

    // Finds room for a w x h box; a full page starts another.
    glm::ivec3 Place(int w, int h) {
        const int size = kAtlasPageSize;
        if (pages.empty()) NewPage();
        Page* p = &pages.back();
        // With 4 pixels of padding, a 30 wide box at shelfX 1000 would need 1034 of 1024 pixels,
        // so it starts a new shelf below the tallest glyph of this one.
        if (p->shelfX + w + kPad > size) {
            p->shelfY += p->shelfHeight + kPad;
            p->shelfX = kPad;
            p->shelfHeight = 0;
        }
        // Only the last page is filled; room left on earlier pages is not revisited. Adding a page
        // may move the vector's elements, so the pointer is fetched again.
        if (p->shelfY + h + kPad > size) {
            NewPage();
            p = &pages.back();
        }
        glm::ivec3 at{p->shelfX, p->shelfY, static_cast<int>(pages.size()) - 1};
        p->shelfX += w + kPad;
        p->shelfHeight = std::max(p->shelfHeight, h);
        return at;
    }
    void NewPage() { pages.emplace_back(); }

    std::optional<Glyph> Make(int style, char32_t cp, int outline) {
        FT_Face face = text[style];
        if (!face) return std::nullopt;
        FT_UInt index = FT_Get_Char_Index(face, cp);
        // Index 0 is the font's missing-glyph box. A space is let through even then, since only
        // its advance matters.
        if (index == 0 && cp != U' ') return std::nullopt;
        FT_Set_Pixel_Sizes(face, 0, kAtlasPixelSize);
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
        Glyph g;
        // FreeType counts in 1/64 pixel, so 3200 is 50 pixels. Taken before stroking, the advance
        // is the same for the plain and the outlined glyph.
        g.advance = face->glyph->advance.x / 64.0f;
        FT_Glyph glyph = nullptr;
        // This copy is separate from the face's glyph slot, so each path below has to free it.
        if (FT_Get_Glyph(face->glyph, &glyph) != 0) return std::nullopt;
        if (outline > 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            // The radius is in 1/64 pixel too: 3 pixels are 192. The border kept is the outer one,
            // so the result is the glyph's shape grown by the radius, not a hollow ring.
            FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            FT_Glyph_StrokeBorder(&glyph, stroker, false, true);
        }
        // On success the outline is freed and replaced by its bitmap; on failure the old glyph is
        // still there to free.
        if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
            FT_Done_Glyph(glyph);
            return std::nullopt;
        }
        auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const FT_Bitmap& bm = bitmapGlyph->bitmap;
        int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        g.size = {static_cast<float>(w), static_cast<float>(h)};
        g.bearing = {static_cast<float>(bitmapGlyph->left), static_cast<float>(bitmapGlyph->top)};
        // A space has no pixels and takes no atlas room; like a glyph too large for a page it gets
        // a zero size but keeps its advance.
        if (w > 0 && h > 0 && w < kAtlasPageSize - 2 && h < kAtlasPageSize - 2) {
            glm::ivec3 at = Place(w, h);
            // Fetched after Place, which may have grown the vector of pages.
            Page& page = pages[at.z];
            page.mips.Write(at.x, at.y, w, h, bm.buffer, bm.pitch);
            g.page = at.z;
            g.uvMin = glm::vec2(at.x, at.y) / static_cast<float>(kAtlasPageSize);
            g.uvMax = glm::vec2(at.x + w, at.y + h) / static_cast<float>(kAtlasPageSize);
        } else {
            g.size = glm::vec2(0.0f);
        }
        FT_Done_Glyph(glyph);
        return g;
    }
};

FontLibrary::FontLibrary() : FontLibrary(Paths{}) {}

FontLibrary::FontLibrary(const Paths& paths) : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        Log::Error("FontLibrary: FreeType did not start; no text will be drawn");
        // With no library every face stays null, and the lookups answer with nothing.
        impl_->library = nullptr;
        return;
    }
    FT_Stroker_New(impl_->library, &impl_->stroker);
    const std::string wanted[2] = {paths.headline, paths.body};
    const std::vector<std::string> alternatives[2] = {
        {"Mplus1-Black.otf", "MPLUS1-Black.ttf", "mplus-1p-black.ttf"},
        {"NotoSans-Bold.ttf", "DejaVuSans-Bold.ttf"}};
    for (int s = 0; s < 2; ++s) {
        std::string found = FindFile(wanted[s], alternatives[s]);
        impl_->text[s] = impl_->Open(found);
        if (impl_->text[s]) {
            impl_->textPath[s] = found;
            impl_->ownsText[s] = true;
        } else {
            Log::Error(std::string("FontLibrary: font not found: ") + wanted[s] +
                       (s == 0 ? " (install fonts-mplus)" : " (install fonts-noto-core)"));
        }
    }
    // A missing face borrows the other one.
    for (int s = 0; s < 2; ++s)
        if (!impl_->text[s] && impl_->text[1 - s]) {
            // ownsText stays false here, which leaves closing the face to the slot that opened it.
            impl_->text[s] = impl_->text[1 - s];
            impl_->textPath[s] = impl_->textPath[1 - s];
        }
    std::string emojiPath = FindFile(paths.emoji, {"NotoColorEmoji.ttf"});
    impl_->emoji = impl_->Open(emojiPath);
    if (impl_->emoji) {
        // A bitmap face has fixed sizes instead of scalable ones, and one must be selected before
        // its glyphs load.
        if (impl_->emoji->num_fixed_sizes > 0) FT_Select_Size(impl_->emoji, 0);
    } else {
        Log::Error("FontLibrary: emoji font not found: " + paths.emoji + " (install fonts-noto-color-emoji)");
    }
    // The atlases start with the printable ASCII of both faces.
    for (int s = 0; s < 2; ++s)
        for (char32_t c = 32; c < 127; ++c)
            GetGlyph(static_cast<FontStyle>(s), c);
}

FontLibrary::~FontLibrary() {
    // The stroker and faces belong to the library, so they go before it.
    if (impl_->stroker) FT_Stroker_Done(impl_->stroker);
    for (int s = 0; s < 2; ++s)
        if (impl_->ownsText[s]) FT_Done_Face(impl_->text[s]);
    if (impl_->emoji) FT_Done_Face(impl_->emoji);
    if (impl_->library) FT_Done_FreeType(impl_->library);
}

bool FontLibrary::HasFont(FontStyle style) const {
    return impl_->text[static_cast<int>(style)] != nullptr;
}
bool FontLibrary::HasEmoji() const {
    return impl_->emoji != nullptr;
}
std::string FontLibrary::FontPath(FontStyle style) const {
    return impl_->textPath[static_cast<int>(style)];
}

const Glyph* FontLibrary::GetGlyph(FontStyle style, char32_t codepoint, int outlinePixels) {
    // Clamping first lets radii of 32 and 40 share one entry, and negative ones count as no
    // outline.
    auto key = std::make_tuple(static_cast<int>(style), codepoint, std::clamp(outlinePixels, 0, 32));
    auto it = impl_->glyphs.find(key);
    if (it == impl_->glyphs.end())
        it = impl_->glyphs.emplace(key, impl_->Make(std::get<0>(key), codepoint, std::get<2>(key))).first;
    // The pointer stays valid as long as the library lives: map entries do not move and are not
    // erased.
    return it->second ? &*it->second : nullptr;
}

bool FontLibrary::Measure(FontStyle style, char32_t codepoint, GlyphBox& out) {
    // The first measure of a code point also rasterises it, so measuring can add a page.
    const Glyph* g = GetGlyph(style, codepoint);
    if (!g) return false;
    out = {g->size, g->bearing, g->advance};
    return true;
}

float FontLibrary::Kerning(FontStyle style, char32_t left, char32_t right) const {
    FT_Face face = impl_->text[static_cast<int>(style)];
    if (!face || !FT_HAS_KERNING(face)) return 0.0f;
    // Kerning is scaled to the face's current size, so the atlas size is set first.
    FT_Set_Pixel_Sizes(face, 0, kAtlasPixelSize);
    FT_Vector k{};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                   &k);
    return k.x / 64.0f;
}

float FontLibrary::Ascender(FontStyle style) const {
    FT_Face face = impl_->text[static_cast<int>(style)];
    if (!face) return kAtlasPixelSize * 0.8f;
    // Font units scaled to the atlas: 800 of 1000 units per em give 76.8 pixels.
    return static_cast<float>(face->ascender) / face->units_per_EM * kAtlasPixelSize;
}

float FontLibrary::LineHeight(FontStyle style) const {
    FT_Face face = impl_->text[static_cast<int>(style)];
    if (!face) return kAtlasPixelSize * 1.2f;
    // The descender is negative below the baseline, so subtracting it adds its depth: 900 and -300
    // of 1000 units give 115.2 pixels.
    return static_cast<float>(face->ascender - face->descender) / face->units_per_EM * kAtlasPixelSize;
}

bool FontLibrary::IsEmoji(char32_t cp) const {
    if (cp >= 0x1F000 || (cp >= 0x2300 && cp <= 0x23FF) || (cp >= 0x2600 && cp <= 0x27BF) ||
        (cp >= 0x2B00 && cp <= 0x2BFF))
        return true;
    return false;
}

bool FontLibrary::RasterizeEmoji(std::string_view emoji, Bitmap& out) const {
    out = Bitmap{};
    if (!impl_->emoji || emoji.empty()) return false;
    // The first character picks the glyph; variation selectors and joiners need no glyph of their own.
    auto c = static_cast<unsigned char>(emoji[0]);
    char32_t cp = c;
    // The lead byte tells the length in UTF-8, and its low bits start the code point; each further
    // byte adds six. F0 9F 98 80 becomes 0x1F600. The loop also stops at the end of a cut-off
    // string.
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (n > 1) {
        cp = c & (0xFF >> (n + 1));
        for (int i = 1; i < n && i < static_cast<int>(emoji.size()); ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(emoji[i]) & 0x3F);
    }
    FT_UInt index = FT_Get_Char_Index(impl_->emoji, cp);
    if (index == 0) return false;
    if (FT_Load_Glyph(impl_->emoji, index, FT_LOAD_COLOR) != 0) return false;
    const FT_Bitmap& bm = impl_->emoji->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) return false;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        unsigned char* dst = &out.rgba[static_cast<size_t>(y) * out.width * 4];
        for (int x = 0; x < out.width; ++x) {
            // FreeType gives BGRA, already premultiplied, so only red and blue swap places.
            dst[x * 4 + 0] = src[x * 4 + 2];
            dst[x * 4 + 1] = src[x * 4 + 1];
            dst[x * 4 + 2] = src[x * 4 + 0];
            dst[x * 4 + 3] = src[x * 4 + 3];
        }
    }
    return true;
}

bool FontLibrary::RasterizeGlyph(FontStyle style, char32_t codepoint, int pixelSize, Bitmap& out) const {
    out = Bitmap{};
    FT_Face face = impl_->text[static_cast<int>(style)];
    if (!face) return false;
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (index == 0) return false;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1, pixelSize)));
    bool ok = FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0;
    // Put back before the result is checked, so a failed load does not leave the face at the other
    // size.
    FT_Set_Pixel_Sizes(face, 0, kAtlasPixelSize);
    if (!ok) return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            unsigned char a = bm.buffer[static_cast<ptrdiff_t>(y) * bm.pitch + x];
            // Coverage goes into all four channels, which is white premultiplied by its alpha:
            // half coverage is 128, 128, 128, 128.
            std::memset(&out.rgba[(static_cast<size_t>(y) * out.width + x) * 4], a, 4);
        }
    return true;
}

int FontLibrary::PageCount() const {
    return static_cast<int>(impl_->pages.size());
}

const std::vector<unsigned char>& FontLibrary::PagePixels(int page) const {
    // A page number out of range throws here, while TakePageChanges returns false for it.
    return impl_->pages.at(page).mips.pixels(0);
}

bool FontLibrary::TakePageChanges(int page, const MipChain::Use& use) {
    if (page < 0 || page >= PageCount()) return false;
    MipChain& mips = impl_->pages[page].mips;
    if (!mips.changed()) return false;
    mips.Update(use);
    return true;
}

int FontLibrary::PageLevelCount() const {
    // Pages are all built with the same size, so the first one speaks for the rest.
    return impl_->pages.empty() ? 0 : impl_->pages.front().mips.levelCount();
}

}  // namespace tf
