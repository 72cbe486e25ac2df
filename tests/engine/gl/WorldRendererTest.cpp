#include <gtest/gtest.h>
#include "TestFolder.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/gl/WorldGlContext.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/PngWriter.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/WorldRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransformUtility.h"

namespace {

constexpr int kSize = 256;

bool Reddish(const glm::vec4& c) {
    return c.r > 0.45f && c.g < 0.3f && c.b < 0.3f;
}
float Brightness(const glm::vec4& c) {
    return (c.r + c.g + c.b) / 3.0f;
}

class WorldRendererTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        context_ = new WorldGlContext();
        ready_ = context_->Open(kSize, kSize);
        if (ready_) {
            fonts_ = new tf::FontLibrary();
            textures_ = new tf::TextureCache(*fonts_);
        }
    }
    static void TearDownTestSuite() {
        delete textures_;
        delete fonts_;
        context_->Close();
        delete context_;
        textures_ = nullptr;
        fonts_ = nullptr;
        context_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(ready_) << "no offscreen GLES3 context: " << SDL_GetError();
        renderer_ = std::make_unique<tf::WorldRenderer>(*textures_);
        ASSERT_TRUE(renderer_->valid());
        // A bright day: a warm sun from the front left, a blue sky.
        tf::WorldLighting& light = renderer_->lighting();
        light.sunDirection = {0.45f, -1.0f, 0.55f};
        light.sunColor = {0.64f, 0.58f, 0.48f};
        light.skyAmbient = {0.40f, 0.47f, 0.54f};
        light.groundAmbient = {0.32f, 0.27f, 0.23f};
        light.skyTop = {0.62f, 0.90f, 0.97f};
        light.skyHorizon = {0.84f, 0.91f, 1.0f};
        scene_ = std::make_unique<tf::Scene>("World");
        tf::GameObject& cam = scene_->CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0.0f, 3.0f, -8.0f});
        cam.transform().LookAt({0.0f, 0.6f, 0.0f});
        camera_ = &cam.AddComponent<tf::Camera>();
        camera_->fieldOfView = 50.0f;
        camera_->aspect = 1.0f;
    }
    void TearDown() override {
        renderer_.reset();
        scene_.reset();
    }

    tf::MeshRenderer& Add(const std::string& name, tf::MeshKind kind, const glm::vec4& color,
                          const glm::vec3& at, const glm::vec3& scale = glm::vec3(1.0f)) {
        tf::GameObject& o = scene_->CreateObject(name);
        o.transform().SetPosition(at);
        return o.AddComponent<tf::MeshRenderer>(kind, color, scale);
    }
    void AddFloor() {
        Add("Floor", tf::MeshKind::Cube, glm::vec4(0.92f, 0.92f, 0.9f, 1.0f), {0, -0.1f, 0}, {12, 0.2f, 12});
    }

    void Render() {
        context_->Bind();
        renderer_->Draw(*scene_, context_->size());
        context_->Read();
    }
    // Pixel where a world point lands, as the engine's own screen conversion puts it.
    glm::vec4 Seen(const glm::vec3& world) {
        const glm::vec2 p = tf::RectTransformUtility::WorldToScreenPoint(camera_, world, glm::vec2(kSize));
        return context_->At(int(p.x), int(p.y));
    }
    int CountPixels(bool (*test)(const glm::vec4&)) {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                n += test(context_->At(x, y)) ? 1 : 0;
        return n;
    }
    void Save(const std::string& file) {
        tf::WritePng((TestPictureFolder() / file).string(), context_->TopRowFirst(), kSize, kSize);
    }

    static WorldGlContext* context_;
    static bool ready_;
    static tf::FontLibrary* fonts_;
    static tf::TextureCache* textures_;
    std::unique_ptr<tf::WorldRenderer> renderer_;
    std::unique_ptr<tf::Scene> scene_;
    tf::Camera* camera_ = nullptr;
};

WorldGlContext* WorldRendererTest::context_ = nullptr;
bool WorldRendererTest::ready_ = false;
tf::FontLibrary* WorldRendererTest::fonts_ = nullptr;
tf::TextureCache* WorldRendererTest::textures_ = nullptr;

}  // namespace

TEST_F(WorldRendererTest, SkyAtTheTopObjectsWhereTheEngineProjectsThemAndPlusXOnTheRight) {
    AddFloor();
    Add("Red", tf::MeshKind::Cube, glm::vec4(0.9f, 0.1f, 0.1f, 1.0f), {0, 0.5f, 0});
    Add("Green", tf::MeshKind::Sphere, glm::vec4(0.1f, 0.8f, 0.2f, 1.0f), {2.5f, 0.5f, 0});
    Render();
    Save("tilefall-world-basic.png");

    const glm::vec4 sky = context_->At(kSize / 2, kSize - 2);
    EXPECT_GT(sky.b, 0.8f);
    EXPECT_GT(sky.g, 0.75f);
    EXPECT_GT(sky.b, sky.r);

    EXPECT_TRUE(Reddish(Seen({0, 0.5f, -0.5f}))) << "front face of the red cube";
    const glm::vec4 green = Seen({2.5f, 0.5f, -0.45f});
    EXPECT_GT(green.g, 0.4f);
    EXPECT_LT(green.r, 0.35f);
    const glm::vec2 right =
        tf::RectTransformUtility::WorldToScreenPoint(camera_, {2.5f, 0.5f, 0}, glm::vec2(kSize));
    EXPECT_GT(right.x, kSize / 2 + 20) << "+x is on the screen's right";
}

TEST_F(WorldRendererTest, SphereCastsAShadowOnTheFloorThatTheShadowMapMakes) {
    AddFloor();
    const glm::vec3 ball(0.0f, 1.4f, 0.0f);
    Add("Ball", tf::MeshKind::Sphere, glm::vec4(0.9f, 0.8f, 0.3f, 1.0f), ball, glm::vec3(1.0f));
    const glm::vec3 sun = glm::normalize(renderer_->lighting().sunDirection);
    const glm::vec3 shadowSpot = ball + sun * (-ball.y / sun.y);
    const glm::vec3 litSpot = shadowSpot + glm::vec3(-2.2f, 0.0f, 0.0f);
    Render();
    Save("tilefall-world-shadow.png");
    const float shaded = Brightness(Seen(shadowSpot));
    const float lit = Brightness(Seen(litSpot));
    EXPECT_LT(shaded, 0.8f * lit) << shaded << " vs " << lit;

    renderer_->settings().shadowMapSize = 0;
    Render();
    EXPECT_NEAR(Brightness(Seen(shadowSpot)), Brightness(Seen(litSpot)), 0.06f)
        << "no shadow without the map";
}

// Each frame clears only the part of the shadow map its shadowed receivers read: a shadow drawn
// there last frame must not stay on a tile that still reads the map.
TEST_F(WorldRendererTest, AShadowDoesNotStayWhereItsCasterLeft) {
    const glm::vec4 tile(0.92f, 0.92f, 0.9f, 1.0f);
    const glm::vec4 yellow(0.9f, 0.8f, 0.3f, 1.0f);
    const glm::vec3 sun = glm::normalize(renderer_->lighting().sunDirection);
    const glm::vec3 ball(0.0f, 1.4f, 0.0f);
    const glm::vec3 under = ball + sun * (-ball.y / sun.y);
    const glm::vec3 step(3.0f, 0.0f, 0.0f);
    for (const glm::vec3& at : {under, under + step})
        Add("Tile", tf::MeshKind::Cube, tile, {at.x, -0.1f, at.z}, {2.0f, 0.2f, 2.0f}).castShadows = false;
    tf::MeshRenderer& ballMesh = Add("Ball", tf::MeshKind::Sphere, yellow, ball, glm::vec3(0.6f));
    ballMesh.receiveShadows = false;
    Render();
    const float lit = Brightness(Seen(under + step));
    ASSERT_LT(Brightness(Seen(under)), 0.8f * lit) << "the ball's shadow on the first tile";

    // The ball moves over the second tile; a marble keeps the first one reading the map, its small
    // shadow on that tile's corner.
    ballMesh.transform().SetPosition(ball + step);
    const glm::vec3 corner = under + glm::vec3(0.8f, 0.0f, 0.8f);
    Add("Marble", tf::MeshKind::Sphere, yellow, corner - sun * (1.0f / -sun.y), glm::vec3(0.2f))
        .receiveShadows = false;
    Render();
    EXPECT_LT(Brightness(Seen(under + step)), 0.8f * lit) << "the shadow moved with the ball";
    EXPECT_GT(Brightness(Seen(under)), 0.97f * lit) << "no shadow stays behind";
}

// Where the map's texels are finer than the pixels, one filtered compare a pixel draws the shadow
// that two do, but for a few pixels along its edge. The tile is small, so its nearest point is
// far enough for the texels to be finer than pixels on all of it.
TEST_F(WorldRendererTest, OneShadowTapOnFineTexelsLooksLikeTwo) {
    Add("Tile", tf::MeshKind::Cube, glm::vec4(0.92f, 0.92f, 0.9f, 1.0f), {0.6f, -0.1f, 0.8f}, {3, 0.2f, 3})
        .castShadows = false;
    Add("Ball", tf::MeshKind::Sphere, glm::vec4(0.9f, 0.8f, 0.3f, 1.0f), {0.0f, 1.4f, 0.0f}, glm::vec3(1.0f))
        .receiveShadows = false;
    renderer_->settings().shadowMapSize = 2048;
    renderer_->settings().oneTapTexelPixels = 0.0f;
    Render();
    const std::vector<unsigned char> two = context_->Read();
    renderer_->settings().oneTapTexelPixels = 1.0f;
    Render();
    const std::vector<unsigned char> one = context_->Read();
    int differ = 0, largest = 0;
    for (std::size_t i = 0; i < one.size(); ++i) {
        const int d = std::abs(int(one[i]) - int(two[i]));
        differ += d > 2 ? 1 : 0;
        largest = std::max(largest, d);
    }
    EXPECT_GT(largest, 0) << "the fine map took one tap";
    EXPECT_LT(differ, kSize * kSize / 100) << "channels that differ by more than 2 of 255";
    EXPECT_LT(largest, 40);
}

// Where the map's texels are several pixels, each pixel of a 2x2 block takes one of the tent's four
// compares and the block shares them: every block of one surface shows one shade of the shadow,
// close to the tent that two compares a pixel spread over the same block.
TEST_F(WorldRendererTest, ASharedTapGivesEachBlockOfPixelsTheWholeTent) {
    Add("Tile", tf::MeshKind::Cube, glm::vec4(0.92f, 0.92f, 0.9f, 1.0f), {0.0f, -0.1f, 0.0f}, {3, 0.2f, 3})
        .castShadows = false;
    Add("Ball", tf::MeshKind::Sphere, glm::vec4(0.9f, 0.8f, 0.3f, 1.0f), {0.0f, 1.4f, 0.0f}, glm::vec3(1.0f))
        .receiveShadows = false;
    // A coarse map, so the shadow's edge is a ramp many pixels wide.
    renderer_->settings().shadowMapSize = 128;
    renderer_->lighting().shadowStrength = 1.0f;
    renderer_->settings().sharedTapTexelPixels = 0.0f;
    Render();
    const std::vector<unsigned char> two = context_->Read();
    renderer_->settings().sharedTapTexelPixels = 0.5f;
    Render();
    const std::vector<unsigned char> shared = context_->Read();
    renderer_->settings().shadowMapSize = 0;
    Render();
    const std::vector<unsigned char> plain = context_->Read();
    const auto at = [](const std::vector<unsigned char>& px, int x, int y, int c) {
        return int(px[(size_t(y) * kSize + x) * 4 + c]);
    };
    // Blocks of one surface: one shade without shadows.
    const auto spread = [&](const std::vector<unsigned char>& px, int x, int y, int c) {
        int low = 255, high = 0;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                low = std::min(low, at(px, x + dx, y + dy, c));
                high = std::max(high, at(px, x + dx, y + dy, c));
            }
        return high - low;
    };
    int shadedBlocks = 0, widestInBlock = 0, farthestFromTwo = 0, deepest = 0;
    for (int y = 0; y < kSize; y += 2)
        for (int x = 0; x < kSize; x += 2)
            for (int c = 0; c < 3; ++c) {
                if (spread(plain, x, y, c) > 1) continue;
                int sumShared = 0, sumTwo = 0, sumPlain = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        sumShared += at(shared, x + dx, y + dy, c);
                        sumTwo += at(two, x + dx, y + dy, c);
                        sumPlain += at(plain, x + dx, y + dy, c);
                    }
                if (c == 0 && sumShared < sumPlain - 8) ++shadedBlocks;
                deepest = std::max(deepest, (sumPlain - sumTwo) / 4);
                const int widest = spread(shared, x, y, c);
                widestInBlock = std::max(widestInBlock, widest);
                farthestFromTwo = std::max(farthestFromTwo, std::abs(sumShared - sumTwo) / 4);
            }
    EXPECT_GT(shadedBlocks, 20) << "the shared tap drew the shadow";
    EXPECT_LE(widestInBlock, 3) << "shades within one block";
    // The four compares come from four pixels instead of two each: a pixel further along a ramp
    // some ten pixels wide at most.
    EXPECT_LE(farthestFromTwo, deepest / 8)
        << "a block's mean against two compares a pixel, for a shadow " << deepest << " deep";
}

// Tiles rest most of a round: while nothing that casts moves and the light stays, the last
// frame's shadow map is read again instead of being drawn, and the picture is the same.
TEST_F(WorldRendererTest, TheShadowMapIsDrawnAgainOnlyWhenSomethingThatCastsOrTheLightChanged) {
    Add("Floor", tf::MeshKind::Cube, glm::vec4(0.92f, 0.92f, 0.9f, 1.0f), {0, -0.1f, 0}, {12, 0.2f, 12})
        .castShadows = false;
    tf::MeshRenderer& ball = Add("Ball", tf::MeshKind::Sphere, glm::vec4(0.9f, 0.8f, 0.3f, 1.0f),
                                 {0.0f, 1.4f, 0.0f}, glm::vec3(0.8f));
    struct Case {
        const char* what;
        std::function<void()> change;
        bool drawn;
    } cases[] = {
        {"nothing changed", [] {}, false},
        {"the ball moved",
         [&] {
             ball.transform().SetPosition({0.3f, 1.4f, 0.0f});
         },
         true},
        {"the ball grew", [&] { ball.meshScale = glm::vec3(0.9f); }, true},
        {"the sun turned",
         [&] {
             renderer_->lighting().sunDirection = {0.3f, -1.0f, 0.5f};
         },
         true},
        {"the map is finer", [&] { renderer_->settings().shadowMapSize *= 2; }, true},
        {"and rests", [] {}, false},
        // Nothing shadowed leaves the map alone, so it still holds the ball.
        {"the ball stopped casting", [&] { ball.castShadows = false; }, false},
        {"and casts again where it was", [&] { ball.castShadows = true; }, false},
    };
    Render();
    ASSERT_GT(renderer_->stats().shadowDrawCalls, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Render();
        const std::vector<unsigned char> seen = context_->Read();
        EXPECT_EQ(renderer_->stats().shadowDrawCalls > 0, c.drawn) << "the shadow pass drew";
        // The same frame drawn by a renderer with no map of its own yet.
        tf::WorldRenderer fresh(*textures_);
        fresh.settings() = renderer_->settings();
        fresh.lighting() = renderer_->lighting();
        context_->Bind();
        fresh.Draw(*scene_, context_->size());
        EXPECT_TRUE(context_->Read() == seen) << "the kept map shows what a new one would";
    }
}

// Receivers beyond every caster's reach skip the shadowed shader (which the front end's tests pin);
// they must look exactly as they would with shadows off.
TEST_F(WorldRendererTest, TilesBeyondEveryShadowLookAsWithShadowsOff) {
    const glm::vec4 tile(0.92f, 0.92f, 0.9f, 1.0f);
    const glm::vec3 sun = glm::normalize(renderer_->lighting().sunDirection);
    const glm::vec3 ball(0.0f, 1.4f, 0.0f);
    const glm::vec3 under = ball + sun * (-ball.y / sun.y);
    const glm::vec3 farTile(under.x - 3.0f, -0.1f, under.z);
    // Tiles that cast would reach themselves; the board's tiles do not cast.
    Add("Under", tf::MeshKind::Cube, tile, {under.x, -0.1f, under.z}, {1.0f, 0.2f, 1.0f}).castShadows = false;
    Add("Far", tf::MeshKind::Cube, tile, farTile, {1.0f, 0.2f, 1.0f}).castShadows = false;
    tf::MeshRenderer& ballMesh =
        Add("Ball", tf::MeshKind::Sphere, glm::vec4(0.9f, 0.8f, 0.3f, 1.0f), ball, glm::vec3(0.6f));
    ballMesh.receiveShadows = false;
    // A body fallen below the far tile is behind it as the sun sees it: it shades nothing there.
    Add("Fallen", tf::MeshKind::Sphere, glm::vec4(0.9f, 0.8f, 0.3f, 1.0f), farTile + sun * 2.0f,
        glm::vec3(0.6f))
        .receiveShadows = false;
    Render();
    const glm::vec3 farTop = farTile + glm::vec3(0.0f, 0.1f, 0.0f);
    const glm::vec4 farLit = Seen(farTop);
    EXPECT_LT(Brightness(Seen({under.x, 0.0f, under.z})), 0.8f * Brightness(farLit));

    renderer_->settings().shadowMapSize = 0;
    Render();
    EXPECT_NEAR(Brightness(Seen(farTop)), Brightness(farLit), 0.01f);
}

TEST_F(WorldRendererTest, HiddenObjectsDrawNothing) {
    AddFloor();
    tf::MeshRenderer& red =
        Add("Red", tf::MeshKind::RoundedCube, glm::vec4(0.9f, 0.1f, 0.1f, 1.0f), {0, 0.5f, 0});
    tf::GameObject& parent = scene_->CreateObject("Parent");
    tf::GameObject& child = scene_->CreateObject("Child", &parent.transform());
    child.transform().SetPosition({-2.0f, 0.5f, 0.0f});
    child.AddComponent<tf::MeshRenderer>(tf::MeshKind::Capsule, glm::vec4(0.9f, 0.1f, 0.1f, 1.0f));
    Render();
    const int shown = CountPixels(Reddish);
    EXPECT_GT(shown, 400);

    struct Case {
        const char* what;
        std::function<void(bool)> hide;
    } cases[] = {
        {"object inactive", [&](bool h) { red.gameObject().SetActive(!h); }},
        {"renderer disabled", [&](bool h) { red.SetEnabled(!h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.hide(true);
        parent.SetActive(false);
        Render();
        EXPECT_EQ(CountPixels(Reddish), 0);
        c.hide(false);
        parent.SetActive(true);
        Render();
        EXPECT_EQ(CountPixels(Reddish), shown);
    }
}

TEST_F(WorldRendererTest, TransparentQuadsBlendOverWhatIsBehindThem) {
    Add("Red", tf::MeshKind::Cube, glm::vec4(0.9f, 0.1f, 0.1f, 1.0f), {0, 0.5f, 0},
        glm::vec3(3.0f, 3.0f, 1.0f));
    // A half-transparent blue glass in front, and a picture (a white disc) tinted green.
    Add("Glass", tf::MeshKind::Quad, glm::vec4(0.1f, 0.2f, 1.0f, 0.5f), {-0.7f, 0.5f, -1.0f},
        glm::vec3(1.0f));
    tf::MeshRenderer& disc =
        Add("Disc", tf::MeshKind::Quad, glm::vec4(0.1f, 0.9f, 0.1f, 1.0f), {0.8f, 0.5f, -1.0f});
    disc.material().mainTexture = tf::MakeTexture("ui:circle");
    Render();
    Save("tilefall-world-blend.png");

    const glm::vec4 glass = Seen({-0.7f, 0.5f, -1.0f});
    EXPECT_GT(glass.r, 0.2f) << "red shows through";
    EXPECT_GT(glass.b, 0.3f) << "blue on top";
    const glm::vec4 middle = Seen({0.8f, 0.5f, -1.0f});
    EXPECT_GT(middle.g, 0.5f);
    EXPECT_LT(middle.r, 0.3f);
    const glm::vec4 corner = Seen({0.8f + 0.47f, 0.5f + 0.47f, -1.0f});
    EXPECT_TRUE(Reddish(corner)) << "outside the disc the cube shows";
}

TEST_F(WorldRendererTest, ParticlesDrawWhileAlive) {
    AddFloor();
    tf::GameObject& o = scene_->CreateObject("Blood");
    o.transform().SetPosition({0.0f, 1.0f, 0.0f});
    auto& ps = o.AddComponent<tf::ParticleSystem>();
    ps.shape = tf::ParticleSystem::Shape::Cube;
    ps.burstCount = 30;
    ps.speedMin = 0.5f;
    ps.speedMax = 1.0f;
    ps.sizeMin = ps.sizeMax = 0.25f;
    ps.lifetimeMin = ps.lifetimeMax = 0.5f;
    ps.gravity = 0.0f;
    ps.colorA = ps.colorB = glm::vec4(0.85f, 0.05f, 0.05f, 1.0f);
    o.AddComponent<tf::MeshRenderer>(tf::MeshKind::Quad, glm::vec4(1.0f));
    ps.Play();
    scene_->Frame(1.0f / 60.0f);
    Render();
    EXPECT_GT(CountPixels(Reddish), 50);
    for (int i = 0; i < 40; ++i)
        scene_->Frame(1.0f / 60.0f);
    Render();
    EXPECT_EQ(CountPixels(Reddish), 0);
}

TEST_F(WorldRendererTest, EveryMeshKindDrawsInItsColour) {
    const tf::MeshKind kinds[] = {tf::MeshKind::Cube,    tf::MeshKind::RoundedCube, tf::MeshKind::Sphere,
                                  tf::MeshKind::Capsule, tf::MeshKind::Cylinder,    tf::MeshKind::Plane,
                                  tf::MeshKind::Quad,    tf::MeshKind::Cone};
    tf::MeshRenderer& r =
        Add("Thing", tf::MeshKind::Cube, glm::vec4(0.9f, 0.1f, 0.1f, 1.0f), {0, 0.6f, 0}, glm::vec3(1.5f));
    for (tf::MeshKind kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        r.mesh = kind;
        Render();
        EXPECT_GT(CountPixels(Reddish), 150);
    }
}

// A wall at an angle to the shadow map's texels lays a straight shadow edge across the floor. Seen
// close, the edge must be one soft ramp along its whole length, not a row of stair-steps: the ramp
// from shadow to sunlight is more than a texel wide and gets lighter all the way, and the line
// where it is half dark stays close to straight next to that width. Shades are read over 2x2
// pixel blocks, the finest grain the filter's taps are spread over.
TEST_F(WorldRendererTest, AShadowEdgeAtAnAngleIsASmoothRampNotStairSteps) {
    for (const float yaw : {0.0f, 12.0f, 25.0f, -20.0f}) {
        SCOPED_TRACE(yaw);
        scene_ = std::make_unique<tf::Scene>("World");
        tf::GameObject& cam = scene_->CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        const glm::vec3 look(0.0f, 0.0f, 0.55f);
        cam.transform().SetPosition(look + glm::vec3(0.0f, 4.0f, -0.6f));
        cam.transform().LookAt(look);
        camera_ = &cam.AddComponent<tf::Camera>();
        camera_->fieldOfView = 18.0f;
        camera_->aspect = 1.0f;
        Add("Floor", tf::MeshKind::Cube, glm::vec4(0.92f, 0.92f, 0.9f, 1.0f), {0, -0.1f, 0}, {12, 0.2f, 12})
            .castShadows = false;
        tf::MeshRenderer& wall = Add("Wall", tf::MeshKind::Cube, glm::vec4(0.3f, 0.7f, 0.5f, 1.0f),
                                     {0, 0.5f, 0}, {8.0f, 1.0f, 0.1f});
        wall.receiveShadows = false;
        wall.transform().SetRotation(tf::YawDegrees(yaw));

        // The floor in full shadow, in sunlight and without sun, to read how much sun reaches it.
        tf::WorldRenderer::Settings& s = renderer_->settings();
        tf::WorldLighting& light = renderer_->lighting();
        const tf::WorldRenderer::Settings kept = s;
        const tf::WorldLighting keptLight = light;
        light.shadowStrength = 1.0f;
        Render();
        const std::vector<unsigned char> shaded = context_->Read();
        s.shadowMapSize = 0;
        Render();
        const std::vector<unsigned char> lit = context_->Read();
        light.sunDirection = {0.0f, 1.0f, 0.0f};
        Render();
        const std::vector<unsigned char> dark = context_->Read();
        s = kept;
        light = keptLight;
        const auto block = [&](const std::vector<unsigned char>& px, const glm::vec3& world) {
            const glm::vec2 p =
                tf::RectTransformUtility::WorldToScreenPoint(camera_, world, glm::vec2(kSize));
            const int x0 = std::clamp(int(p.x), 0, kSize - 2) & ~1,
                      y0 = std::clamp(int(p.y), 0, kSize - 2) & ~1;
            float sum = 0.0f;
            for (int y = y0; y < y0 + 2; ++y)
                for (int x = x0; x < x0 + 2; ++x)
                    for (int c = 0; c < 3; ++c)
                        sum += px[(size_t(y) * kSize + x) * 4 + c];
            return sum / 12.0f;
        };
        const auto sunlight = [&](const glm::vec3& world) {
            const float l = block(lit, world), d = block(dark, world);
            return (block(shaded, world) - d) / std::max(l - d, 1.0f);
        };

        // The edge is the shadow of the wall's top on its sunny side; `across` points into the light.
        const glm::vec3 sun = glm::normalize(keptLight.sunDirection);
        const glm::vec3 along = tf::YawDegrees(yaw) * glm::vec3(1, 0, 0);
        const glm::vec3 across = tf::YawDegrees(yaw) * glm::vec3(0, 0, 1);
        const glm::vec3 top = glm::vec3(0, 1.0f, 0) + across * 0.05f;
        const glm::vec3 edge = top + sun * (-top.y / sun.y);
        const float texel = 2.0f * kept.shadowRadius / float(kept.shadowMapSize);
        std::vector<glm::vec2> half;  // (along, across) where each line across is half lit
        float widths = 0.0f, darkening = 0.0f;
        for (float a = -0.25f; a <= 0.25f; a += 0.005f) {
            float at10 = 0.0f, at50 = 0.0f, at90 = 0.0f, last = 0.0f;
            for (float b = -0.25f; b <= 0.25f; b += 0.002f) {
                const float f = sunlight(edge + along * a + across * b);
                darkening = std::max(darkening, last - f);
                last = std::max(last, f);
                if (f < 0.1f) at10 = b;
                if (f < 0.5f) at50 = b;
                if (f < 0.9f) at90 = b;
            }
            widths += at90 - at10;
            half.push_back({a, at50});
        }
        EXPECT_LT(darkening, 0.08f) << "the most the shade darkens again towards the light";
        const float width = widths / float(half.size()) / texel;
        EXPECT_GT(width, 1.5f) << "texels from 10% to 90% sunlight";

        // Straight-line fit of the half-lit line; stair-steps show as its departures from it.
        double sa = 0, sb = 0, saa = 0, sab = 0;
        const double n = double(half.size());
        for (const glm::vec2& h : half) {
            sa += h.x;
            sb += h.y;
            saa += double(h.x) * h.x;
            sab += double(h.x) * h.y;
        }
        const double slope = (n * sab - sa * sb) / (n * saa - sa * sa), offset = (sb - slope * sa) / n;
        double worst = 0.0;
        for (const glm::vec2& h : half)
            worst = std::max(worst, std::abs(h.y - (slope * h.x + offset)));
        EXPECT_LT(worst / texel, 0.3 * width)
            << "texels off the straight edge, for a ramp " << width << " wide";
    }
}
