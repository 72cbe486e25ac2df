/*
 * Makes the skins' pictures through the same chain of snapshot, picture maker and texture cache as
 * the game, and judges them by coverage and mean colour instead of comparing stored images. The
 * fixture keeps one GL context for the whole suite but builds a new chain for each test, with
 * every link holding on to the one before it. Pictures are either asked for directly through Make
 * or fetched by name through the cache, which calls Make itself. A separate test at the end needs
 * no GL and checks which picture names are wanted for a given set of owned skins.
 */
#include <gtest/gtest.h>
#include "TestFolder.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/gl/WorldGlContext.h"
#include "engine/log/Log.h"
#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/PngWriter.h"
#include "engine/render/gl/SceneSnapshot.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/WorldRenderer.h"
#include "game/content/GameLighting.h"
#include "game/content/SkinPictures.h"
#include "game/shop/SkinCatalog.h"

namespace {

// A picture reduced to a few numbers that can be compared between skins and between picture sizes.
struct Look {
    float coverage = 0.0f;    // share of pixels at least half covered
    glm::vec3 mean{0.0f};     // mean straight colour of those pixels, 0..1
    float brightness = 0.0f;  // mean of `mean`
};

Look Measure(const std::vector<unsigned char>& rgba) {
    Look look;
    int covered = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Half-covered edge pixels are left out, which also keeps a zero alpha from being a
        // divisor below.
        if (rgba[i + 3] < 128) continue;
        ++covered;
        // The colour bytes are premultiplied, so dividing by alpha gives the straight colour: a
        // red byte of 64 with alpha 128 counts as 0.5.
        look.mean += glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / float(rgba[i + 3]);
    }
    // A picture with no covered pixel keeps a black mean and a coverage of 0.
    if (covered) look.mean /= float(covered);
    look.coverage = float(covered) / float(rgba.size() / 4);
    look.brightness = (look.mean.r + look.mean.g + look.mean.b) / 3.0f;
    return look;
}

// The skins' pictures made as the windowed game makes them: the catalogue's figures on a scratch
// stage, drawn by the world renderer through a snapshot, handed to the texture cache.
class SkinPicturesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        context_ = new WorldGlContext();
        // The result is stored and not asserted here; each test's SetUp then fails with the SDL
        // error if the context could not be opened.
        ready_ = context_->Open(64, 64);
    }
    static void TearDownTestSuite() {
        context_->Close();
        delete context_;
        context_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(ready_) << "no offscreen GLES3 context: " << SDL_GetError();
        tf::Resources::SetRoot(TILEFALL_SOURCE_DIR "/data");
        // Built from the bottom up: the cache takes the fonts, the world renderer takes the cache
        // and the snapshot takes the renderer. TearDown releases them in the opposite order, while
        // the shared context is still open.
        fonts_ = std::make_unique<tf::FontLibrary>();
        cache_ = std::make_unique<tf::TextureCache>(*fonts_);
        world_ = std::make_unique<tf::WorldRenderer>(*cache_);
        world_->lighting() = GameLighting();
        snapshot_ = std::make_unique<tf::SceneSnapshot>(*world_);
        pictures_ = std::make_unique<SkinPictures>(
            SkinCatalog::Load(), [this](tf::Scene& scene, const tf::Camera& camera, glm::ivec2 size,
                                        std::vector<unsigned char>& rgba) {
                tf::Bitmap bitmap;
                // A failed capture is passed on as false and leaves rgba as it was.
                if (!snapshot_->Capture(scene, camera, size, bitmap)) return false;
                rgba = std::move(bitmap.rgba);
                return true;
            });
        for (const char* prefix : SkinPictures::kPrefixes)
            cache_->SetPictureMaker(prefix, [this](const std::string& name, tf::Bitmap& out) {
                // The cache gets its picture sizes and pixels straight from Make, so a false
                // result here tells it that there is no such picture.
                return pictures_->Make(name, out.width, out.height, out.rgba);
            });
    }
    void TearDown() override {
        pictures_.reset();
        snapshot_.reset();
        world_.reset();
        cache_.reset();
        fonts_.reset();
    }

    std::vector<unsigned char> Picture(const std::string& name, int expectedSize) {
        int w = 0, h = 0;
        std::vector<unsigned char> rgba;
        EXPECT_TRUE(pictures_->Make(name, w, h, rgba)) << name;
        EXPECT_EQ(w, expectedSize) << name;
        EXPECT_EQ(h, expectedSize) << name;
        std::string file = name;
        // The colon of a picture name is replaced for the file name: skin-locked:stickman is
        // written as skin-locked-stickman.png.
        std::replace(file.begin(), file.end(), ':', '-');
        tf::WritePng((TestPictureFolder() / (file + ".png")).string(), rgba, w, h);
        return rgba;
    }

    static WorldGlContext* context_;
    static bool ready_;
    std::unique_ptr<tf::FontLibrary> fonts_;
    std::unique_ptr<tf::TextureCache> cache_;
    std::unique_ptr<tf::WorldRenderer> world_;
    std::unique_ptr<tf::SceneSnapshot> snapshot_;
    std::unique_ptr<SkinPictures> pictures_;
};

WorldGlContext* SkinPicturesTest::context_ = nullptr;
bool SkinPicturesTest::ready_ = false;

TEST_F(SkinPicturesTest, PictureShowsTheSkinsOwnFigureOnATransparentBackground) {
    const int n = SkinPictures::kPictureSize;
    const std::vector<unsigned char> stickman = Picture("skin:stickman", n);
    const std::vector<unsigned char> ninja = Picture("skin:ninja", n);
    ASSERT_EQ(stickman.size(), size_t(n) * n * 4);
    // The four corner indices for n = 4 would be 0, 3, 12 and 15; their alpha must be exactly 0.
    for (const auto* px : {&stickman, &ninja})
        for (size_t corner : {size_t(0), size_t(n - 1), size_t(n) * (n - 1), size_t(n) * n - 1})
            EXPECT_EQ((*px)[corner * 4 + 3], 0) << "corner " << corner;
    const Look a = Measure(stickman), b = Measure(ninja);
    // A figure that fills a fair part of the picture, centred left to right.
    EXPECT_GT(a.coverage, 0.06f);
    EXPECT_LT(a.coverage, 0.6f);
    double column = 0;
    int covered = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (stickman[(size_t(y) * n + x) * 4 + 3] >= 128) column += x, ++covered;
    // Mean column of the covered pixels as a share of the width, so the figure's centre may lie
    // between 0.38 and 0.62.
    EXPECT_NEAR(column / covered / n, 0.5, 0.12);
    // The white stickman and the black ninja are told apart at a glance.
    EXPECT_GT(a.brightness - b.brightness, 0.25f);

    // The locked picture: the same outline, much darker.
    const Look locked = Measure(Picture("skin-locked:stickman", n));
    // Equal coverage within one percentage point stands for the same outline, as locking should
    // change the colour and not the shape.
    EXPECT_NEAR(locked.coverage, a.coverage, 0.01f);
    EXPECT_LT(locked.brightness, a.brightness * 0.6f);
    EXPECT_LT(locked.brightness, 0.3f);

    // Coverage is a share, so it can be compared although the preview has a size constant of its
    // own.
    const Look preview = Measure(Picture("skin-preview:stickman", SkinPictures::kPreviewSize));
    EXPECT_NEAR(preview.coverage, a.coverage, 0.02f);
}

TEST_F(SkinPicturesTest, CacheMakesSkinPicturesOnceAndUnknownSkinsAsPlaceholder) {
    tf::LogCapture log;
    const unsigned picture = cache_->Get("skin:stickman");
    EXPECT_NE(picture, 0u);
    EXPECT_FALSE(cache_->IsPlaceholder("skin:stickman"));
    EXPECT_FALSE(cache_->IsPlaceholder("skin-locked:ninja"));
    // The second request must return the same texture, not a newly made one.
    EXPECT_EQ(cache_->Get("skin:stickman"), picture);
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_TRUE(cache_->IsPlaceholder("skin:nobody"));
    cache_->Get("skin:nobody");
    // IsPlaceholder and Get both asked for the unknown skin, yet just one line may be logged.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("skin:nobody"), std::string::npos);

    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    // Make refuses a name that carries none of its skin prefixes.
    EXPECT_FALSE(pictures_->Make("emoji:🙂", w, h, rgba));
}

}  // namespace

namespace {

// The pictures made while the loading screen is up are the looks the buttons show now: both looks
// of every skin (and the ghosts of rewards already earned) held some fifteen megabytes of textures.
TEST(SkinPictureNames, WarmOnlyTheLookEachSkinShowsNow) {
    SkinCatalog catalog;
    for (const char* name : {"stickman", "ninja", "imposter", "comet"})
        catalog.skins.push_back(SkinEntry{name, TabShop::NONE, {}});
    catalog.winRewards = {"imposter", "comet"};
    // No drawing function is given, because this test only asks for names.
    const SkinPictures pictures(catalog, nullptr);
    struct Case {
        std::vector<std::string> owned;
        std::vector<std::string> names;
    };
    // The expected order is part of the check: one picture per skin in catalogue order, plain if
    // owned and locked if not, then a ghost for each win reward not yet owned. In the second case
    // imposter is owned, so only comet keeps its ghost.
    const Case cases[] = {
        {{"stickman"},
         {"skin:stickman", "skin-locked:ninja", "skin-locked:imposter", "skin-locked:comet",
          "skin-ghost:imposter", "skin-ghost:comet"}},
        {{"stickman", "ninja", "imposter"},
         {"skin:stickman", "skin:ninja", "skin:imposter", "skin-locked:comet", "skin-ghost:comet"}},
    };
    for (const Case& c : cases) {
        const auto owned = [&c](const std::string& name) {
            return std::find(c.owned.begin(), c.owned.end(), name) != c.owned.end();
        };
        EXPECT_EQ(pictures.ButtonPictureNames(owned), c.names) << "owning " << c.owned.size() << " skins";
    }
}

}  // namespace
