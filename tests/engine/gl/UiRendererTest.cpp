#include "engine/render/gl/UiRenderer.h"

#include <gtest/gtest.h>
#include "TestFolder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/gl/GlTestContext.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/LabelCache.h"
#include "engine/render/gl/PngWriter.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiShapes.h"

namespace {

constexpr int kW = 270;
constexpr int kH = 480;

// A 1080x1920 reference canvas shown on a 270x480 framebuffer (a quarter scale), and the renderer.
class UiRendererTest : public ::testing::Test {
  protected:
    UiRendererTest() : gl(kW, kH) {}

    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        canvasObject = &scene.CreateObject("Canvas");
        auto& canvas = canvasObject->AddComponent<tf::Canvas>();
        canvas.SetReferenceResolution({1080.0f, 1920.0f});
        canvas.SetScreenSize({kW, kH});
        AddShapes();
    }

    // The test's own shapes, from one rounded layer each to a button-like stack.
    void AddShapes() {
        const auto minHalf = [](const tf::ShapeFrame& f) { return std::min(f.half.x, f.half.y); };
        const auto layer = [](glm::vec2 half, float radius, glm::vec4 color) {
            tf::ShapeLayer l;
            l.half = half;
            l.radius = radius;
            l.color = color;
            return l;
        };
        tf::UiShapes& shapes = ui.shapes();
        shapes.Add("test:panel", [=](const tf::ShapeFrame& f, std::vector<tf::ShapeLayer>& out) {
            out.push_back(layer(f.half, std::min(minHalf(f), 40.0f * f.scale), f.color));
        });
        shapes.Add("test:pill", [=](const tf::ShapeFrame& f, std::vector<tf::ShapeLayer>& out) {
            out.push_back(layer(f.half, minHalf(f), f.color));
        });
        shapes.Add("test:banner", [=](const tf::ShapeFrame& f, std::vector<tf::ShapeLayer>& out) {
            out.push_back(layer(f.half, std::min(minHalf(f), 12.0f * f.scale), f.color));
        });
        shapes.Add("test:circle", [=](const tf::ShapeFrame& f, std::vector<tf::ShapeLayer>& out) {
            out.push_back(layer(glm::vec2(minHalf(f)), minHalf(f), f.color));
        });
        shapes.Add("test:backdrop", [=](const tf::ShapeFrame& f, std::vector<tf::ShapeLayer>& out) {
            out.push_back(layer(f.half, 0.0f, f.color));
        });
        shapes.Add("test:ring", [=](const tf::ShapeFrame& f, std::vector<tf::ShapeLayer>& out) {
            tf::ShapeLayer band = layer(glm::vec2(minHalf(f)), minHalf(f), f.color);
            band.border = std::max(2.0f, minHalf(f) * 0.1f);
            out.push_back(band);
        });
        // A soft shadow the fill does not cut, a darker lip, then the face on top.
        const auto lipped = [=](const tf::ShapeFrame& f) {
            tf::ShapeLayer shadow = layer(f.half, f.half.y * 0.5f, {0, 0, 0.08f, 0.3f * f.color.a});
            shadow.offset = {0, -6};
            shadow.softness = 4;
            shadow.followsFill = false;
            tf::ShapeLayer lip = layer(f.half, f.half.y * 0.5f, {glm::vec3(f.color) * 0.7f, f.color.a});
            lip.offset = {0, -4};
            return std::vector<tf::ShapeLayer>{shadow, lip, layer(f.half, f.half.y * 0.5f, f.color)};
        };
        shapes.Add("test:lipped", [=](const tf::ShapeFrame& f, std::vector<tf::ShapeLayer>& out) {
            for (const tf::ShapeLayer& l : lipped(f))
                out.push_back(l);
        });
        // Each of its layers as a shape of its own.
        for (int i = 0; i < 3; ++i)
            shapes.Add("test:lipped-" + std::to_string(i),
                       [=](const tf::ShapeFrame& f, std::vector<tf::ShapeLayer>& out) {
                           out.push_back(lipped(f)[i]);
                       });
    }

    // An element of `size` reference pixels with its centre at `centre` (from the canvas's
    // lower-left corner), under `parent` (the canvas by default).
    tf::GameObject& Element(const char* name, glm::vec2 centre, glm::vec2 size,
                            tf::GameObject* parent = nullptr) {
        auto& o = scene.CreateObject(name, &(parent ? parent : canvasObject)->transform());
        auto& r = o.AddComponent<tf::RectTransform>();
        r.SetAnchors({0, 0}, {0, 0});
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(centre);
        return o;
    }
    // A label over an element of `size` reference pixels centred at `centre`.
    tf::Text& Label(const char* text, const char* font, float fontSize, float outline, glm::vec2 size,
                    glm::vec2 centre = {540, 960}) {
        auto& label = Element("Label", centre, size).AddComponent<tf::Text>();
        label.text = text;
        label.font = font;
        label.fontSize = fontSize;
        label.outlineWidth = outline;
        return label;
    }
    tf::Image& Fill(tf::GameObject& o, glm::vec4 color, const char* sprite = nullptr) {
        auto& i = o.AddComponent<tf::Image>();
        i.color = color;
        if (sprite) i.sprite = tf::MakeTexture(sprite);
        return i;
    }

    std::vector<unsigned char> Render(const char* png = nullptr) {
        gl.Clear();
        ui.Draw(scene, {kW, kH});
        auto pixels = gl.Read();
        if (png) tf::WritePng((TestPictureFolder() / png).string(), pixels, kW, kH);
        return pixels;
    }
    // Pixels whose alpha passes `minAlpha`, inside and outside a box given in framebuffer pixels
    // (x0, y0 top-left, exclusive x1, y1).
    static std::pair<int, int> Covered(const std::vector<unsigned char>& px, int x0, int y0, int x1, int y1,
                                       int minAlpha = 40) {
        int in = 0, out = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                bool on = PixelAt(px, kW, x, y)[3] >= minAlpha;
                bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                (inside ? in : out) += on;
            }
        return {in, out};
    }

    // Pixels where any channel differs by more than `tolerance`.
    static int Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                         int tolerance) {
        int n = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            for (size_t k = i; k < i + 4; ++k)
                if (std::abs(int(a[k]) - int(b[k])) > tolerance) {
                    ++n;
                    break;
                }
        return n;
    }

    GlTestContext gl;
    tf::Scene scene{"UiTest"};
    tf::FontLibrary fonts;
    tf::TextureCache textures{fonts};
    tf::UiRenderer ui{textures, fonts};
    tf::GameObject* canvasObject = nullptr;
};

TEST_F(UiRendererTest, FullScreenImageOfAColourFillsTheFrame) {
    Fill(Element("Back", {540, 960}, {1080, 1920}), {1.0f, 0.5f, 0.0f, 1.0f});
    auto px = Render();
    for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}, {kW / 2, kH / 2}}) {
        const unsigned char* p = PixelAt(px, kW, x, y);
        EXPECT_EQ(p[0], 255) << x << "," << y;
        EXPECT_NEAR(p[1], 128, 1) << x << "," << y;
        EXPECT_EQ(p[2], 0) << x << "," << y;
        EXPECT_EQ(p[3], 255) << x << "," << y;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(UiRendererTest, FilledImagesCoverTheirFillAmount) {
    struct Case {
        tf::Image::FillMethod method;
        int origin;
        float amount;
    };
    const Case cases[] = {
        {tf::Image::FillMethod::Horizontal, 0, 0.5f}, {tf::Image::FillMethod::Horizontal, 1, 0.25f},
        {tf::Image::FillMethod::Vertical, 0, 0.5f},   {tf::Image::FillMethod::Radial360, 0, 0.5f},
        {tf::Image::FillMethod::Radial360, 2, 0.75f}, {tf::Image::FillMethod::Radial180, 0, 0.5f},
        {tf::Image::FillMethod::Radial90, 0, 0.5f}};
    auto& image = Fill(Element("Bar", {540, 960}, {1080, 1920}), glm::vec4(1.0f));
    image.type = tf::Image::Type::Filled;
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = c.amount;
        auto px = Render();
        auto [in, out] = Covered(px, 0, 0, kW, kH, 128);
        EXPECT_NEAR(in / static_cast<float>(kW * kH), c.amount, 0.02f)
            << static_cast<int>(c.method) << " origin " << c.origin;
    }
    // A horizontal half from the left covers the left half only.
    image.fillMethod = tf::Image::FillMethod::Horizontal;
    image.fillOrigin = 0;
    image.fillAmount = 0.5f;
    auto px = Render();
    EXPECT_EQ(PixelAt(px, kW, 10, kH / 2)[3], 255);
    EXPECT_EQ(PixelAt(px, kW, kW - 10, kH / 2)[3], 0);
    image.fillAmount = 0.0f;
    px = Render();
    EXPECT_EQ(Covered(px, 0, 0, kW, kH).first, 0);
}

// A radially filled disc (a slice of the reward wheel) is drawn only around its wedge: every pixel
// well inside the slice is covered, and nothing shows outside it, whichever way and wherever it starts.
TEST_F(UiRendererTest, RadialFillsOfADiscShowExactlyTheirSlice) {
    struct Case {
        int origin;  // bottom, right, top, left
        bool clockwise;
        float amount;
    };
    const Case cases[] = {{0, false, 0.2f}, {1, true, 0.2f},  {2, false, 0.45f},
                          {3, true, 0.45f}, {0, true, 0.62f}, {3, false, 0.9f}};
    auto& image = Fill(Element("Wheel", {540, 960}, {800, 800}), glm::vec4(1.0f), "test:circle");
    image.type = tf::Image::Type::Filled;
    image.fillMethod = tf::Image::FillMethod::Radial360;
    const float pi = 3.14159265f, radius = 100.0f;
    for (const Case& c : cases) {
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.fillAmount = c.amount;
        auto px = Render();
        const float start[4] = {-pi / 2, 0.0f, pi / 2, pi};
        const float shown = 2.0f * pi * c.amount;
        // The slice runs anticlockwise from `from` through `shown`.
        const float from = c.clockwise ? start[c.origin] - shown : start[c.origin];
        int missing = 0, stray = 0, inside = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const glm::vec2 p(x + 0.5f - kW / 2.0f, kH / 2.0f - (y + 0.5f));
                const float r = glm::length(p);
                const float along = std::fmod(std::atan2(p.y, p.x) - from + 4.0f * pi, 2.0f * pi);
                // Pixels within a pixel and a half of the slice's edges or the rim could go either way.
                const auto nearEdge = [&](float angle) {
                    const float d = std::remainder(std::atan2(p.y, p.x) - angle, 2.0f * pi);
                    return std::abs(d) < pi / 2 && r * std::abs(std::sin(d)) < 1.5f;
                };
                if (r < 2.0f || std::abs(r - radius) < 1.5f || nearEdge(from) || nearEdge(from + shown))
                    continue;
                const bool in = along <= shown && r < radius;
                const int alpha = PixelAt(px, kW, x, y)[3];
                inside += in;
                missing += in && alpha != 255;
                stray += !in && alpha != 0;
            }
        EXPECT_GT(inside, 0.9f * c.amount * pi * radius * radius)
            << c.origin << (c.clockwise ? " cw" : " ccw");
        EXPECT_EQ(missing, 0) << c.origin << (c.clockwise ? " cw" : " ccw");
        EXPECT_EQ(stray, 0) << c.origin << (c.clockwise ? " cw" : " ccw");
    }
}

TEST_F(UiRendererTest, RoundedShapesLeaveTheirCornersClearAndFillTheirCentre) {
    // 800x400 reference pixels = 200x100 framebuffer pixels, centred.
    for (const char* shape : {"test:lipped", "test:pill", "test:panel"}) {
        scene.DestroyImmediate(scene.FindObject("Shape"));
        Fill(Element("Shape", {540, 960}, {800, 400}), {0.2f, 0.7f, 0.3f, 1.0f}, shape);
        auto px = Render();
        const int x0 = kW / 2 - 100, y0 = kH / 2 - 50;
        EXPECT_LT(PixelAt(px, kW, x0 + 1, y0 + 1)[3], 20) << shape << " top-left corner";
        EXPECT_LT(PixelAt(px, kW, x0 + 198, y0 + 1)[3], 20) << shape << " top-right corner";
        const unsigned char* centre = PixelAt(px, kW, kW / 2, kH / 2);
        EXPECT_EQ(centre[3], 255) << shape;
        EXPECT_GT(centre[1], centre[0]) << shape << " is tinted green";
        // The middle of the top edge is inside.
        EXPECT_GT(PixelAt(px, kW, kW / 2, y0 + 3)[3], 200) << shape;
    }
    // A ring is hollow.
    scene.DestroyImmediate(scene.FindObject("Shape"));
    Fill(Element("Shape", {540, 960}, {400, 400}), glm::vec4(1.0f), "test:ring");
    auto px = Render();
    EXPECT_LT(PixelAt(px, kW, kW / 2, kH / 2)[3], 128);
    // The band is closed all the way round and nothing spills beyond it.
    for (int i = 0; i < 72; ++i) {
        const float a = float(i) * 2.0f * 3.14159265f / 72.0f;
        const auto at = [&](float r) {
            return PixelAt(px, kW, int(std::lround(kW / 2 + r * std::cos(a))),
                           int(std::lround(kH / 2 + r * std::sin(a))))[3];
        };
        EXPECT_GT(at(48.0f), 200) << "ring at " << i * 5 << " degrees";
        EXPECT_LT(at(53.0f), 20) << "outside the ring at " << i * 5 << " degrees";
    }
}

// A fill cuts the layers of a shape that follow it; a shadow under them stays whole.
TEST_F(UiRendererTest, AFillCutsTheLayersThatFollowItAndLeavesTheShadow) {
    auto& image = Fill(Element("Shape", {540, 960}, {800, 400}), {0.2f, 0.7f, 0.3f, 1.0f}, "test:lipped");
    image.type = tf::Image::Type::Filled;
    image.fillMethod = tf::Image::FillMethod::Horizontal;
    image.fillAmount = 0.5f;
    auto px = Render();
    // 200x100 framebuffer pixels, centred: the face shows on the left half only.
    const int left = kW / 2 - 50, right = kW / 2 + 50;
    EXPECT_EQ(PixelAt(px, kW, left, kH / 2)[3], 255);
    EXPECT_GT(PixelAt(px, kW, left, kH / 2)[1], 150) << "the face, green";
    const int shadow = PixelAt(px, kW, right, kH / 2)[3];
    EXPECT_GT(shadow, 40) << "the shadow reaches past the fill";
    EXPECT_LT(shadow, 128) << "only the shadow shows past the fill";
}

// Big shapes are drawn in pieces (a plain middle, distance-shaded rims): every pixel must still be
// covered exactly once, as the rounded box's distance says.
TEST_F(UiRendererTest, BigTranslucentShapesCoverEachPixelOnceAsTheirOutlineSays) {
    struct Case {
        const char* shape;
        glm::vec2 size;      // reference pixels
        float cornerRadius;  // framebuffer pixels
    };
    const Case cases[] = {{"test:panel", {800, 400}, 10.0f},  // 40 reference pixels at a quarter scale
                          {"test:pill", {800, 400}, 50.0f},
                          {"test:banner", {1080, 140}, 3.0f},
                          {"test:circle", {800, 800}, 100.0f}};
    const glm::vec4 colour(0.2f, 0.7f, 0.3f, 0.6f);
    for (const Case& c : cases) {
        scene.DestroyImmediate(scene.FindObject("Shape"));
        Fill(Element("Shape", {540, 960}, c.size), colour, c.shape);
        auto px = Render();
        const glm::vec2 half = c.size / 8.0f;
        int wrong = 0, covered = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const glm::vec2 p(x + 0.5f - kW / 2.0f, kH / 2.0f - (y + 0.5f));
                const glm::vec2 q = glm::abs(p) - half + c.cornerRadius;
                const float d =
                    glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - c.cornerRadius;
                const float alpha = colour.a * std::clamp(0.5f - d, 0.0f, 1.0f);
                const unsigned char* got = PixelAt(px, kW, x, y);
                covered += got[3] > 0;
                if (std::abs(got[3] - 255.0f * alpha) > 2.0f ||
                    std::abs(got[1] - 255.0f * alpha * colour.g) > 2.0f)
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << c.shape;
        EXPECT_GT(covered, 0.75f * 4.0f * half.x * half.y) << c.shape;
    }
}

// A layer under an opaque face is left out where the face paints over it: the rasteriser shades far
// fewer pixels, and the shape looks as its layers drawn whole one over another do.
TEST_F(UiRendererTest, LayersUnderAnOpaqueFaceAreLeftOutAndTheShapeLooksTheSame) {
    struct Case {
        const char* name;
        glm::vec2 size;  // reference pixels
        glm::vec4 colour;
        float mostShaded;  // of the pixels its layers cover when each is drawn whole
    };
    const Case cases[] = {
        {"a wide opaque button", {800, 400}, {0.2f, 0.7f, 0.3f, 1.0f}, 0.6f},
        {"a small opaque button", {160, 160}, {0.9f, 0.4f, 0.2f, 1.0f}, 0.8f},
        {"a translucent button, whose face hides nothing", {800, 400}, {0.2f, 0.7f, 0.3f, 0.6f}, 1.0f}};
    for (const Case& c : cases) {
        Fill(Element("Shape", {540, 960}, c.size), c.colour, "test:lipped");
        const auto whole = Render();
        const double shaded = ui.stats().shadedPixels;
        scene.DestroyImmediate(scene.FindObject("Shape"));
        for (int i = 0; i < 3; ++i)
            Fill(Element("Layer", {540, 960}, c.size), c.colour,
                 ("test:lipped-" + std::to_string(i)).c_str());
        const auto layers = Render();
        const double layersShaded = ui.stats().shadedPixels;
        while (tf::GameObject* o = scene.FindObject("Layer"))
            scene.DestroyImmediate(o);
        EXPECT_EQ(Differing(whole, layers, 1), 0) << c.name;
        EXPECT_LE(shaded, c.mostShaded * layersShaded) << c.name;
        EXPECT_GT(shaded, 0.0) << c.name;
    }
}

TEST_F(UiRendererTest, TextDrawsInsideItsRectangleAndNowhereElse) {
    struct Case {
        const char* text;
        const char* font;
        float outline;
        tf::TextAnchor alignment;
    };
    const Case cases[] = {{"LEVEL 07", "headline", 8.0f, tf::TextAnchor::MiddleCenter},
                          {"Move onto the tile with the target!", "body", 0.0f, tf::TextAnchor::UpperLeft},
                          {"👆 TAP TO PLAY", "headline", 6.0f, tf::TextAnchor::LowerRight}};
    // 720x240 reference pixels centred at (540, 1200): framebuffer x 45..225, y 150..210.
    for (const Case& c : cases) {
        scene.DestroyImmediate(scene.FindObject("Label"));
        Label(c.text, c.font, 120.0f, c.outline, {720, 240}, {540, 1200}).alignment = c.alignment;
        auto px = Render(("uigl-text-" + std::to_string(&c - cases) + ".png").c_str());
        auto [in, out] = Covered(px, 45, 150, 225, 210, 1);
        EXPECT_GT(in, 600) << c.text;
        EXPECT_EQ(out, 0) << c.text;
    }
}

TEST_F(UiRendererTest, TextOutlinesAreDarkAndEmojiInTextAreColoured) {
    Label("🍎 AB", "headline", 200.0f, 16.0f, {1000, 400});
    auto px = Render("uigl-outline.png");
    int white = 0, navy = 0, red = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const unsigned char* p = PixelAt(px, kW, x, y);
            if (p[3] < 250) continue;
            white += p[0] > 240 && p[1] > 240 && p[2] > 240;
            navy += p[0] < 40 && p[1] < 40 && p[2] > 45 && p[2] < 80;
            red += p[0] > 150 && p[1] < 90 && p[2] < 90;
        }
    EXPECT_GT(white, 200);
    EXPECT_GT(navy, 200);
    EXPECT_GT(red, 100);
}

TEST_F(UiRendererTest, InactiveOrDisabledElementsDrawNothing) {
    auto& parent = Element("Parent", {540, 960}, {1080, 1920});
    Fill(Element("Child", {540, 960}, {400, 400}, &parent), glm::vec4(1.0f));
    parent.SetActive(false);
    EXPECT_EQ(Covered(Render(), 0, 0, kW, kH, 1).first, 0);
    parent.SetActive(true);
    scene.FindObject("Child")->GetComponent<tf::Image>()->SetEnabled(false);
    EXPECT_EQ(Covered(Render(), 0, 0, kW, kH, 1).first, 0);
    scene.FindObject("Child")->GetComponent<tf::Image>()->SetEnabled(true);
    EXPECT_GT(Covered(Render(), 0, 0, kW, kH, 1).first, 9000);
    canvasObject->SetActive(false);
    EXPECT_EQ(Covered(Render(), 0, 0, kW, kH, 1).first, 0);
}

// What a screen's opaque background covers is left out; a background that lets any of it show keeps it.
TEST_F(UiRendererTest, OnlyAnOpaqueBackgroundOverTheWholeFrameHidesWhatIsUnderIt) {
    struct Case {
        const char* why;
        float alpha, degrees;
        glm::vec2 size;  // reference pixels
        bool underShows;
    };
    const Case cases[] = {{"opaque, whole frame", 1.0f, 0.0f, {1080, 1920}, false},
                          {"see-through", 0.5f, 0.0f, {1080, 1920}, true},
                          {"turned a little one way, two corners uncovered", 1.0f, 3.0f, {1140, 2000}, true},
                          {"turned a little the other way", 1.0f, -3.0f, {1140, 2000}, true},
                          {"short of the edges", 1.0f, 0.0f, {1000, 1920}, true}};
    for (const Case& c : cases) {
        scene.DestroyImmediate(scene.FindObject("Under"));
        scene.DestroyImmediate(scene.FindObject("Background"));
        Fill(Element("Under", {540, 960}, {1080, 1920}), {1, 0, 0, 1});
        auto& background = Element("Background", {540, 960}, c.size);
        background.transform().SetLocalEulerAngles({0.0f, 0.0f, c.degrees});
        Fill(background, {0, 0, 1, c.alpha}, "test:backdrop");
        auto px = Render();
        bool underShows = false;
        for (const glm::ivec2 corner :
             {glm::ivec2(0, 0), glm::ivec2(kW - 1, 0), glm::ivec2(0, kH - 1), glm::ivec2(kW - 1, kH - 1)})
            underShows |= PixelAt(px, kW, corner.x, corner.y)[0] > 0;
        EXPECT_EQ(underShows, c.underShows) << c.why;
        EXPECT_EQ(PixelAt(px, kW, kW / 2, kH / 2)[0] > 0, c.alpha < 1.0f) << c.why;
    }
}

TEST_F(UiRendererTest, LaterSiblingsAndChildrenDrawOnTop) {
    auto& back = Element("Back", {540, 960}, {1080, 1920});
    Fill(back, {1, 0, 0, 1});
    Fill(Element("Child", {300, 960}, {200, 200}, &back), {0, 0, 1, 1});
    Fill(Element("Front", {540, 960}, {200, 200}), {0, 1, 0, 1});
    auto px = Render();
    const unsigned char* middle = PixelAt(px, kW, kW / 2, kH / 2);
    EXPECT_EQ(middle[1], 255);
    EXPECT_EQ(middle[0], 0);
    const unsigned char* child = PixelAt(px, kW, 75, kH / 2);
    EXPECT_EQ(child[2], 255);
    EXPECT_EQ(PixelAt(px, kW, 5, 5)[0], 255);
    // Canvases draw by sorting order whatever their creation order.
    auto& overObject = scene.CreateObject("Under");
    auto& under = overObject.AddComponent<tf::Canvas>();
    under.SetScreenSize({kW, kH});
    under.SetSortingOrder(-1);
    Fill(Element("Cover", {540, 960}, {1080, 1920}, &overObject), {1, 1, 1, 1});
    px = Render();
    EXPECT_EQ(PixelAt(px, kW, kW / 2, kH / 2)[1], 255);
    EXPECT_EQ(PixelAt(px, kW, kW / 2, kH / 2)[0], 0);
}

// Canvases of one sorting order draw as they are hit: the one enabled last on top, wherever it
// stands in the scene.
TEST_F(UiRendererTest, CanvasesOfOneOrderDrawAsTheyAreHitTheLastEnabledOnTop) {
    Fill(Element("Red", {540, 960}, {1080, 1920}), {1, 0, 0, 1});
    auto& laterObject = scene.CreateObject("Later");
    laterObject.AddComponent<tf::Canvas>().SetScreenSize({kW, kH});
    Fill(Element("Green", {540, 960}, {1080, 1920}, &laterObject), {0, 1, 0, 1});
    EXPECT_EQ(PixelAt(Render(), kW, kW / 2, kH / 2)[1], 255);
    // Enabled again, the first canvas in the scene is the last enabled.
    canvasObject->SetActive(false);
    canvasObject->SetActive(true);
    ASSERT_EQ(scene.System<tf::UiInput>().CanvasesInDrawOrder().back(),
              canvasObject->GetComponent<tf::Canvas>());
    const auto px = Render();
    const unsigned char* middle = PixelAt(px, kW, kW / 2, kH / 2);
    EXPECT_EQ(middle[0], 255);
    EXPECT_EQ(middle[1], 0);
}

TEST_F(UiRendererTest, ScaleAndButtonPressShrinkTheElement) {
    auto& o = Element("Box", {540, 960}, {400, 400});
    Fill(o, glm::vec4(1.0f));
    EXPECT_NEAR(Covered(Render(), 0, 0, kW, kH, 128).first, 100 * 100, 250);
    o.transform().SetLocalScale(glm::vec3(0.5f));
    EXPECT_NEAR(Covered(Render(), 0, 0, kW, kH, 128).first, 50 * 50, 150);
    o.transform().SetLocalScale(glm::vec3(0.0f));
    EXPECT_EQ(Covered(Render(), 0, 0, kW, kH, 1).first, 0);
    o.transform().SetLocalScale(glm::vec3(1.0f));
    auto& button = o.AddComponent<tf::Button>();
    button.transition = tf::Button::Transition::ColorTint;
    EXPECT_EQ(button.CurrentScale(), 1.0f);
    auto px = Render();
    glm::vec4 tint = button.CurrentTint();
    EXPECT_NEAR(PixelAt(px, kW, kW / 2, kH / 2)[0], std::round(255 * tint.r), 1);
}

TEST_F(UiRendererTest, ALabelShownAgainIsDrawnFromItsPictureAndLooksTheSame) {
    struct Case {
        const char* text;
        const char* font;
        float size;
        float outline;
        tf::TextAnchor alignment;
    };
    const Case cases[] = {
        // Shrunk to well under the atlas's size, so the picture is made at half resolution.
        {"LEVEL 07", "headline", 160.0f, 10.0f, tf::TextAnchor::MiddleCenter},
        {"🍎 Move onto the tile\nwith the target!", "body", 70.0f, 0.0f, tf::TextAnchor::UpperLeft},
        // Blown up past the atlas's size, as the countdown is.
        {"3", "headline", 800.0f, 30.0f, tf::TextAnchor::LowerRight},
    };
    for (const Case& c : cases) {
        scene.DestroyImmediate(scene.FindObject("Label"));
        tf::Text& label = Label(c.text, c.font, c.size, c.outline, {1000, 900});
        label.alignment = c.alignment;
        const std::size_t before = ui.cachedLabels();
        const auto glyphs = Render();
        EXPECT_EQ(ui.cachedLabels(), before) << c.text;
        Render();
        EXPECT_EQ(ui.cachedLabels(), before + 1) << c.text;
        const auto picture = Render();
        const int covered = Covered(glyphs, 0, 0, kW, kH, 1).first;
        EXPECT_GT(covered, 400) << c.text;
        EXPECT_LT(Differing(glyphs, picture, 40), covered / 50) << c.text;

        // Fading it dims its picture as a whole.
        label.color.a = 0.5f;
        const auto faded = Render();
        std::vector<unsigned char> half(picture.size());
        for (size_t i = 0; i < picture.size(); ++i)
            half[i] = static_cast<unsigned char>(std::lround(picture[i] * 0.5f));
        EXPECT_EQ(Differing(faded, half, 2), 0) << c.text;
        EXPECT_EQ(ui.cachedLabels(), before + 1) << c.text;
    }
}

// A label made on the screen's pixel grid is drawn on it: nudged by less than its picture's step
// (a 16th of a pixel), it shows the very same pixels, each its picture's texel, not a blend of two.
TEST_F(UiRendererTest, ALabelNudgedByLessThanItsPicturesStepShowsTheSamePixels) {
    struct Case {
        const char* text;
        float size;
        float outline;
    };
    const Case cases[] = {{"LEVEL 07", 160.0f, 10.0f}, {"Move onto the tile with the target!", 56.0f, 4.0f}};
    for (const Case& c : cases) {
        scene.DestroyImmediate(scene.FindObject("Label"));
        tf::Text& label = Label(c.text, "headline", c.size, c.outline, {1000, 300});
        auto* rect = label.gameObject().GetComponent<tf::RectTransform>();
        Render();
        Render();
        const std::size_t cached = ui.cachedLabels();
        const auto still = Render();
        // A 60th and a 40th of a framebuffer pixel across, at a quarter scale.
        for (const float nudge : {0.06f, 0.1f}) {
            rect->SetAnchoredPosition({540.0f + nudge, 960.0f});
            Render();
            const auto nudged = Render();
            EXPECT_EQ(ui.cachedLabels(), cached) << c.text << ": no new picture";
            EXPECT_EQ(Differing(still, nudged, 0), 0) << c.text << " nudged by " << nudge;
        }
        rect->SetAnchoredPosition({540.0f, 960.0f});
    }
}

TEST_F(UiRendererTest, LabelsMadeInOneFrameShowOnlyTheirOwnText) {
    struct Placed {
        const char* text;
        const char* font;
        float size;
        float outline;
        glm::vec2 box;
        glm::vec2 centre;
    };
    // Big, then small, then bigger than both: each picture is made where the one before it was.
    const Placed placed[] = {
        {"888", "headline", 500.0f, 20.0f, {1000, 500}, {540, 1500}},
        {"1", "body", 90.0f, 0.0f, {300, 200}, {300, 400}},
        {"WWWW", "headline", 260.0f, 14.0f, {1060, 400}, {540, 800}},
    };
    for (const Placed& p : placed)
        Label(p.text, p.font, p.size, p.outline, p.box, p.centre);
    const auto glyphs = Render();
    Render();
    ASSERT_EQ(ui.cachedLabels(), 3u);
    const auto pictures = Render();
    // Reference pixels (1080x1920, y up) to framebuffer pixels (top row first).
    const float toPixels = float(kW) / 1080.0f;
    for (const Placed& p : placed) {
        const glm::ivec2 lo(glm::vec2(p.centre.x - p.box.x / 2, 1920 - p.centre.y - p.box.y / 2) * toPixels);
        const glm::ivec2 hi(glm::vec2(p.centre.x + p.box.x / 2, 1920 - p.centre.y + p.box.y / 2) * toPixels);
        const int covered = Covered(glyphs, lo.x, lo.y, hi.x, hi.y, 1).first;
        int differing = 0;
        for (int y = lo.y; y < hi.y; ++y)
            for (int x = lo.x; x < hi.x; ++x)
                for (int k = 0; k < 4; ++k)
                    if (std::abs(int(PixelAt(glyphs, kW, x, y)[k]) - int(PixelAt(pictures, kW, x, y)[k])) >
                        40) {
                        ++differing;
                        break;
                    }
        EXPECT_GT(covered, 40) << p.text;
        EXPECT_LE(differing, covered / 50) << p.text;
    }
}

TEST_F(UiRendererTest, ChangedTextIsDrawnAtOnceAndTheOldPictureIsDroppedOnceIdle) {
    tf::Text& label = Label("12", "headline", 400.0f, 16.0f, {1000, 900});
    Render();
    Render();
    const auto twelve = Render();
    ASSERT_EQ(ui.cachedLabels(), 1u);

    label.text = "34";
    const auto thirtyFour = Render();
    tf::UiRenderer fresh{textures, fonts};
    gl.Clear();
    fresh.Draw(scene, {kW, kH});
    EXPECT_EQ(Differing(thirtyFour, gl.Read(), 0), 0);
    EXPECT_GT(Differing(thirtyFour, twelve, 40), 1000);

    for (long i = 0; i < tf::LabelCache::kIdleFrames; ++i)
        ui.Draw(scene, {kW, kH});
    EXPECT_EQ(ui.cachedLabels(), 1u);
    EXPECT_LT(Differing(Render(), thirtyFour, 40), 200) << "the picture is of the new text";
}

TEST_F(UiRendererTest, APictureDrawnFarSmallerThanItselfShowsItsColours) {
    // 24 reference pixels are 6 on screen: the apple is read from its small mipmap levels.
    Fill(Element("Apple", {540, 960}, {24, 24}), glm::vec4(1.0f), "emoji:🍎");
    const auto px = Render();
    const unsigned char* p = PixelAt(px, kW, kW / 2, kH / 2);
    EXPECT_GT(p[3], 100);
    EXPECT_GT(p[0], p[1] + 40) << "red, not the black of an unfinished mipmap chain";
}

}  // namespace

namespace {

// A 256-pixel picture with detail at every scale: fine stripes over a colour ramp.
bool StripedPicture(const std::string&, tf::Bitmap& out) {
    out.width = out.height = 256;
    out.rgba.resize(256 * 256 * 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            unsigned char* p = &out.rgba[(static_cast<size_t>(y) * 256 + x) * 4];
            const bool stripe = ((x / 3) + (y / 5)) % 2 == 0;
            p[0] = static_cast<unsigned char>(stripe ? 255 : x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = static_cast<unsigned char>(stripe ? 40 : 255 - x);
            p[3] = 255;
        }
    return true;
}

// A picture drawn smaller than itself keeps only the mipmap levels that size reads, and draws
// exactly as its whole chain would, turned too; drawn larger, it is made again with more levels.
TEST_F(UiRendererTest, APictureShownSmallKeepsOnlyTheLevelsItReadsAndLooksTheSame) {
    struct Case {
        float size;         // reference pixels; the canvas shows them at a quarter
        float turnDegrees;  // about the picture's centre
        int leftOut;        // levels of the 256-pixel chain left out
    };
    const Case cases[] = {{420, 0, 1}, {120, 0, 3}, {120, 30, 2}, {1000, 0, 0}};
    int calls = 0;
    const auto maker = [&calls](const std::string& name, tf::Bitmap& out) {
        ++calls;
        return StripedPicture(name, out);
    };
    textures.SetPictureMaker("striped:", maker);
    // The same picture made with its whole chain, drawn by a second renderer.
    tf::TextureCache whole{fonts};
    whole.SetPictureMaker("striped:", StripedPicture);
    tf::UiRenderer wholeUi{whole, fonts};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " turned " << c.turnDegrees);
        const std::string name = "striped:" + std::to_string(static_cast<int>(c.size)) + "-" +
                                 std::to_string(static_cast<int>(c.turnDegrees));
        whole.Get(name);
        ASSERT_EQ(whole.LevelsLeftOut(name), 0);
        tf::GameObject& o = Element("Striped", {540, 960}, {c.size, c.size});
        o.transform().SetLocalRotation(glm::angleAxis(glm::radians(c.turnDegrees), glm::vec3(0, 0, 1)));
        Fill(o, glm::vec4(1.0f), name.c_str());

        const auto shown = Render();
        EXPECT_EQ(textures.LevelsLeftOut(name), c.leftOut);
        gl.Clear();
        wholeUi.Draw(scene, {kW, kH});
        EXPECT_EQ(Differing(shown, gl.Read(), 0), 0) << "the same pixels as the whole chain gives";

        // Four times larger, the picture needs levels it left out: made again, and the same again.
        o.GetComponent<tf::RectTransform>()->SetSizeDelta({4 * c.size, 4 * c.size});
        const auto larger = Render();
        EXPECT_EQ(textures.LevelsLeftOut(name), std::max(0, c.leftOut - 2));
        gl.Clear();
        wholeUi.Draw(scene, {kW, kH});
        EXPECT_EQ(Differing(larger, gl.Read(), 0), 0);
        scene.DestroyImmediate(&o);
    }
    EXPECT_EQ(calls, 7) << "made once for each case, and again for each that needed more levels";
}

}  // namespace
