#include "engine/render/WorldFrontEnd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kSize = 256;
const glm::vec4 kTile(0.92f, 0.92f, 0.9f, 1.0f);
const glm::vec4 kRed(0.9f, 0.1f, 0.1f, 1.0f);

// The frame a 256-pixel square view plans, from a camera in front of and above the origin, under
// a sun from the front left.
class WorldFrontEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tf::GameObject& cam = scene_.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0.0f, 3.0f, -8.0f});
        cam.transform().LookAt({0.0f, 0.6f, 0.0f});
        camera_ = &cam.AddComponent<tf::Camera>();
        camera_->fieldOfView = 50.0f;
        camera_->aspect = 1.0f;
        lighting_.sunDirection = {0.45f, -1.0f, 0.55f};
    }

    tf::MeshRenderer& Add(const std::string& name, tf::MeshKind kind, const glm::vec4& color,
                          const glm::vec3& at, const glm::vec3& scale = glm::vec3(1.0f)) {
        tf::GameObject& o = scene_.CreateObject(name);
        o.transform().SetPosition(at);
        return o.AddComponent<tf::MeshRenderer>(kind, color, scale);
    }
    const tf::FramePlan& Plan() { return frontEnd_.Plan(scene_, view_, lighting_, shadows_); }
    glm::vec3 Sun() const { return glm::normalize(lighting_.sunDirection); }
    // The world positions of a batch's instances, in the order they are drawn.
    static std::vector<glm::vec3> Positions(const tf::FramePlan& plan, const tf::DrawBatch& batch) {
        std::vector<glm::vec3> out;
        for (std::size_t i = batch.first; i < batch.first + batch.count; ++i)
            out.push_back(glm::vec3(plan.instances[i].m3));
        return out;
    }

    tf::Scene scene_{"World"};
    tf::Camera* camera_ = nullptr;
    tf::WorldFrontEnd frontEnd_;
    tf::WorldView view_{{kSize, kSize}};
    tf::WorldLighting lighting_;
    tf::ShadowSettings shadows_;
};

}  // namespace

// Outside the view a mesh is culled, yet it casts wherever its shadow reaches a receiver in view;
// a shadow that falls on nothing seen, or beyond the shadow map, is not drawn into the map.
TEST_F(WorldFrontEndTest, WhatIsOutsideTheViewIsCulledButStillCastsIntoIt) {
    const glm::vec3 seen(0.0f, 0.5f, 0.0f);
    struct Case {
        const char* name;
        glm::vec3 at;
        int shadowInstances;
    };
    const Case cases[] = {
        // Up the sunbeam from the seen cube, above the top of the view.
        {"shading the seen cube", seen - Sun() * 8.0f, 2},
        // Behind the camera, inside the ball the shadow map covers: its shadow lands behind too.
        {"shading nothing seen", {0.0f, 3.0f, -10.0f}, 1},
        {"beyond the shadow map", {0.0f, 3.0f, -60.0f}, 1},
    };
    Add("Seen", tf::MeshKind::Cube, kRed, seen);
    tf::MeshRenderer& outside = Add("Outside", tf::MeshKind::Cube, kRed, cases[0].at);
    for (const Case& c : cases) {
        outside.transform().SetPosition(c.at);
        const tf::FramePlan& plan = Plan();
        EXPECT_EQ(plan.stats.culled, 1) << c.name;
        EXPECT_EQ(plan.stats.opaqueInstances, 1) << c.name;
        EXPECT_EQ(plan.stats.shadowInstances, c.shadowInstances) << c.name;
    }
}

// The shadow map is cleared and drawn only around the receivers that read it: a lone shadowed
// tile takes a small part of it, and a frame where nothing is shadowed takes none.
TEST_F(WorldFrontEndTest, OnlyTheShadowMapAroundShadowedReceiversIsUsed) {
    const glm::vec3 ball(0.0f, 1.4f, 0.0f);
    const glm::vec3 under = ball + Sun() * (-ball.y / Sun().y);
    tf::MeshRenderer& tile =
        Add("Under", tf::MeshKind::Cube, kTile, {under.x, -0.1f, under.z}, {1.0f, 0.2f, 1.0f});
    tile.castShadows = false;
    Add("Ball", tf::MeshKind::Sphere, kRed, ball, glm::vec3(0.6f)).receiveShadows = false;
    const tf::FramePlan& plan = Plan();
    ASSERT_EQ(plan.stats.shadowedInstances, 1);
    const glm::ivec4 area = plan.shadowArea;
    EXPECT_GT(area.z, 0);
    EXPECT_LT(area.z * area.w, shadows_.shadowMapSize * shadows_.shadowMapSize / 16);
    // Every corner of the tile, pushed off it by the lookup's offset, lands inside the area.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 offset((corner & 1 ? 0.5f : -0.5f), (corner & 2 ? 0.1f : -0.1f),
                               (corner & 4 ? 0.5f : -0.5f));
        for (const glm::vec3& push :
             {glm::vec3(0.17f, 0.0f, 0.0f), glm::vec3(0.0f, 0.17f, 0.0f), glm::vec3(0.0f, 0.0f, -0.17f)}) {
            const glm::vec4 clip =
                plan.lightViewProj * glm::vec4(tile.transform().position() + offset + push, 1.0f);
            const glm::vec2 texel = (glm::vec2(clip) * 0.5f + 0.5f) * float(shadows_.shadowMapSize);
            EXPECT_GE(texel.x, float(area.x) + 1.0f) << corner;
            EXPECT_GE(texel.y, float(area.y) + 1.0f) << corner;
            EXPECT_LE(texel.x, float(area.x + area.z) - 1.0f) << corner;
            EXPECT_LE(texel.y, float(area.y + area.w) - 1.0f) << corner;
        }
    }

    tile.receiveShadows = false;
    EXPECT_EQ(Plan().shadowArea, glm::ivec4(0));
    EXPECT_EQ(Plan().stats.shadowInstances, 0) << "nothing reads what the ball would cast";
}

TEST_F(WorldFrontEndTest, OpaqueMeshesGoFrontToBackAndTransparentOnesBackToFront) {
    for (float z : {4.0f, -2.0f, 1.0f})
        Add("Cube", tf::MeshKind::Cube, kRed, {0.0f, 0.5f, z});
    for (float z : {-1.0f, 3.0f, 0.5f})
        Add("Glass", tf::MeshKind::Cube, glm::vec4(0.2f, 0.3f, 1.0f, 0.5f), {1.0f, 0.5f, z});
    shadows_.shadowMapSize = 0;
    const tf::FramePlan& plan = Plan();
    ASSERT_EQ(plan.opaque.size(), 1u);
    std::vector<float> zs;
    for (const glm::vec3& p : Positions(plan, plan.opaque[0]))
        zs.push_back(p.z);
    EXPECT_EQ(zs, (std::vector<float>{-2.0f, 1.0f, 4.0f}));
    zs.clear();
    for (const tf::DrawBatch& batch : plan.transparent)
        for (const glm::vec3& p : Positions(plan, batch))
            zs.push_back(p.z);
    EXPECT_EQ(zs, (std::vector<float>{3.0f, 0.5f, -1.0f}));
    ASSERT_EQ(plan.transparent.size(), 1u) << "neighbours with the same mesh and no picture share a batch";
    EXPECT_EQ(plan.stats.transparentInstances, 3);
}

// The detail follows the size on screen: the same ball moved away gets coarser; a rounded cube,
// curved only along its bevels, goes coarse sooner.
TEST_F(WorldFrontEndTest, DetailFollowsTheSizeOnScreen) {
    struct Case {
        tf::MeshKind kind;
        float scale;
        tf::MeshDetail expected;
    };
    const Case cases[] = {
        {tf::MeshKind::Sphere, 3.0f, tf::MeshDetail::Full},
        {tf::MeshKind::Sphere, 0.8f, tf::MeshDetail::Low},
        {tf::MeshKind::Sphere, 0.1f, tf::MeshDetail::Tiny},
        {tf::MeshKind::RoundedCube, 3.0f, tf::MeshDetail::Low},
        {tf::MeshKind::RoundedCube, 8.0f, tf::MeshDetail::Full},
    };
    shadows_.shadowMapSize = 0;
    tf::MeshRenderer& r = Add("Thing", tf::MeshKind::Sphere, kRed, {0.0f, 0.6f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " at " + std::to_string(c.scale));
        r.mesh = c.kind;
        r.meshScale = glm::vec3(c.scale);
        const tf::FramePlan& plan = Plan();
        ASSERT_EQ(plan.opaque.size(), 1u);
        EXPECT_EQ(plan.opaque[0].kind, c.kind);
        EXPECT_EQ(plan.opaque[0].detail, c.expected);
    }
}

// Opaque rounded cubes leave out the sides that face away from the camera, once the back end has
// given the sides' triangles: cubes seen from different places go in one batch for each set of
// sides, each front to back, and a blended one keeps every side.
TEST_F(WorldFrontEndTest, RoundedCubesLeaveOutTheSidesThatFaceAway) {
    constexpr std::uint8_t kRight = 1 << 0, kTop = 1 << 2, kNear = 1 << 5;
    // Each side as one flat triangle facing out, wound as the meshes wind theirs.
    const glm::vec3 axes[tf::kSideCount] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                            {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    tf::SideTriangles sides;
    for (int s = 0; s < tf::kSideCount; ++s) {
        const glm::vec3 n = axes[s], t1(n.y + n.z, n.z + n.x, n.x + n.y);
        const glm::vec3 t2 = glm::cross(n, t1);
        tf::SideTriangle t{};
        const glm::vec3 corners[3] = {0.5f * (n - t1 - t2), 0.5f * (n + t1 - t2), 0.5f * (n + t1 + t2)};
        for (int k = 0; k < 3; ++k) {
            t.corner[k] = corners[k];
            t.normal[k] = n;
        }
        sides[s].push_back(t);
    }
    shadows_.shadowMapSize = 0;
    Add("Ahead", tf::MeshKind::RoundedCube, kTile, {0.0f, 0.5f, 2.0f});
    Add("Near", tf::MeshKind::RoundedCube, kTile, {0.0f, 0.5f, 0.0f});
    Add("Left", tf::MeshKind::RoundedCube, kTile, {-4.0f, 0.5f, 0.0f});
    {
        const tf::FramePlan& plan = Plan();
        ASSERT_EQ(plan.opaque.size(), 1u);
        EXPECT_EQ(plan.opaque[0].sides, tf::kAllSides) << "without the triangles every side is drawn";
    }
    for (const tf::MeshDetail detail : {tf::MeshDetail::Full, tf::MeshDetail::Low, tf::MeshDetail::Tiny})
        frontEnd_.SetRoundedCubeSides(detail, sides);
    Add("Glass", tf::MeshKind::RoundedCube, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f), {1.5f, 0.5f, 0.0f});
    const tf::FramePlan& plan = Plan();
    ASSERT_EQ(plan.opaque.size(), 2u);
    EXPECT_EQ(plan.opaque[0].sides, kTop | kNear | kRight);
    EXPECT_EQ(Positions(plan, plan.opaque[0]), (std::vector<glm::vec3>{{-4.0f, 0.5f, 0.0f}}));
    EXPECT_EQ(plan.opaque[1].sides, kTop | kNear);
    EXPECT_EQ(Positions(plan, plan.opaque[1]),
              (std::vector<glm::vec3>{{0.0f, 0.5f, 0.0f}, {0.0f, 0.5f, 2.0f}}));
    ASSERT_EQ(plan.transparent.size(), 1u);
    EXPECT_EQ(plan.transparent[0].sides, tf::kAllSides);
}

// Only receivers within reach of a caster's shadow pay for the shadowed shader.
TEST_F(WorldFrontEndTest, OnlyTilesUnderAShadowGetTheShadowedShader) {
    const glm::vec3 ball(0.0f, 1.4f, 0.0f);
    const glm::vec3 under = ball + Sun() * (-ball.y / Sun().y);
    const glm::vec3 farTile(under.x - 3.0f, -0.1f, under.z);
    // Tiles that cast would reach themselves; the board's tiles do not cast.
    Add("Under", tf::MeshKind::Cube, kTile, {under.x, -0.1f, under.z}, {1.0f, 0.2f, 1.0f}).castShadows =
        false;
    Add("Far", tf::MeshKind::Cube, kTile, farTile, {1.0f, 0.2f, 1.0f}).castShadows = false;
    Add("Ball", tf::MeshKind::Sphere, kRed, ball, glm::vec3(0.6f)).receiveShadows = false;
    // A body fallen below the far tile is behind it as the sun sees it: it shades nothing there.
    Add("Fallen", tf::MeshKind::Sphere, kRed, farTile + Sun() * 2.0f, glm::vec3(0.6f)).receiveShadows = false;
    const tf::FramePlan& plan = Plan();
    EXPECT_EQ(plan.stats.shadowedInstances, 1);
    for (const tf::DrawBatch& batch : plan.opaque) {
        if (!batch.shadowed) continue;
        for (const glm::vec3& p : Positions(plan, batch))
            EXPECT_EQ(p, glm::vec3(under.x, -0.1f, under.z)) << "the tile under the ball only";
    }

    shadows_.shadowMapSize = 0;
    const tf::FramePlan& unshadowed = Plan();
    EXPECT_FALSE(unshadowed.shadows);
    EXPECT_EQ(unshadowed.stats.shadowedInstances, 0);
    EXPECT_EQ(unshadowed.stats.shadowInstances, 0);
}

// One filtered shadow compare a pixel is enough only where a shadow-map texel is no bigger than a
// pixel on the nearest shadowed receiver; one shared by each 2x2 block only where it is several
// pixels on the farthest. The camera here is about 8 units from the tile (its near edge about 6, its
// far edge about 10), 274 pixels per unit at unit distance on the 256-pixel view.
TEST_F(WorldFrontEndTest, ShadowTapsFollowTheMapsTexelsOnScreen) {
    Add("Tile", tf::MeshKind::Cube, kTile, {0.0f, -0.1f, 0.0f}, {3.0f, 0.2f, 3.0f}).castShadows = false;
    Add("Ball", tf::MeshKind::Sphere, kRed, {0.0f, 1.4f, 0.0f}, glm::vec3(0.6f)).receiveShadows = false;
    using Taps = tf::ShadowTaps;
    struct Case {
        int mapSize;
        int viewSize;
        float oneTapTexelPixels;
        float sharedTapTexelPixels;
        Taps taps;
    } cases[] = {
        {512, kSize, 1.0f, 3.0f, Taps::Two},                // 23 texels a unit: a texel is about 1.4 pixels
        {1024, kSize, 1.0f, 3.0f, Taps::One},               // about 0.7 pixels
        {2048, kSize, 1.0f, 3.0f, Taps::One},               // about 0.4 pixels
        {1024, 4 * kSize, 1.0f, 3.0f, Taps::Two},           // a screen four times as fine: about 2.8 pixels
        {512, 4 * kSize, 1.0f, 3.0f, Taps::SharedByBlock},  // about 5.6 pixels on its near edge
        {512, 4 * kSize, 1.0f, 0.0f, Taps::Two},            // asked never to share
        {512, 4 * kSize, 1.0f, 6.0f, Taps::Two},            // finer than that even on the near edge
        {2048, kSize, 0.0f, 3.0f, Taps::Two},               // asked for two always
        {1024, kSize, 0.5f, 3.0f, Taps::Two},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.mapSize << " map, " << c.viewSize << " view, " << c.oneTapTexelPixels << " and "
                     << c.sharedTapTexelPixels << " pixels");
        shadows_.shadowMapSize = c.mapSize;
        shadows_.oneTapTexelPixels = c.oneTapTexelPixels;
        shadows_.sharedTapTexelPixels = c.sharedTapTexelPixels;
        view_.size = glm::ivec2(c.viewSize);
        const tf::FramePlan& plan = Plan();
        ASSERT_EQ(plan.stats.shadowedInstances, 1);
        EXPECT_EQ(plan.shadowTaps, c.taps);
    }
}

// A long low wall has a bounding ball that covers the whole row beside it; only the tile its shadow
// really falls on may pay for the shadowed shader.
TEST_F(WorldFrontEndTest, ALongWallShadesOnlyTheTileItsShadowFallsOn) {
    const glm::vec3 tileSize(1.2f, 0.2f, 1.2f);
    for (int i = 0; i < 5; ++i)
        Add("Row", tf::MeshKind::Cube, kTile, {-4.0f + 2.0f * float(i), -0.1f, 0.0f}, tileSize).castShadows =
            false;
    // The sun travels towards +x and +z: the wall's shadow lands beyond it, away from the row.
    Add("Beyond", tf::MeshKind::Cube, kTile, {0.0f, -0.1f, 2.6f}, tileSize).castShadows = false;
    Add("Wall", tf::MeshKind::Cube, glm::vec4(0.3f, 0.7f, 0.5f, 1.0f), {0.0f, 0.5f, 1.8f},
        {12.0f, 0.4f, 0.4f})
        .receiveShadows = false;
    EXPECT_EQ(Plan().stats.shadowedInstances, 1) << "the tile beyond the wall only";
}

// Receivers too small on screen for a shadow to show, and those that ask for none, skip the lookup;
// casters too small for the shadow map cast nothing.
TEST_F(WorldFrontEndTest, SmallThingsNeitherReceiveNorCast) {
    const glm::vec3 ball(0.0f, 1.4f, 0.0f);
    const glm::vec3 under = ball + Sun() * (-ball.y / Sun().y);
    tf::MeshRenderer& tile =
        Add("Under", tf::MeshKind::Cube, kTile, {under.x, -0.1f, under.z}, {1.0f, 0.2f, 1.0f});
    tile.castShadows = false;
    tf::MeshRenderer& caster = Add("Ball", tf::MeshKind::Sphere, kRed, ball, glm::vec3(0.6f));
    caster.receiveShadows = false;
    ASSERT_EQ(Plan().stats.shadowedInstances, 1);

    tile.receiveShadows = false;
    EXPECT_EQ(Plan().stats.shadowedInstances, 0) << "asks for no shadows";
    tile.receiveShadows = true;
    tile.meshScale = glm::vec3(0.05f);
    EXPECT_EQ(Plan().stats.shadowedInstances, 0) << "a few pixels across";
    tile.meshScale = {1.0f, 0.2f, 1.0f};
    caster.meshScale = glm::vec3(0.05f);
    EXPECT_EQ(Plan().stats.shadowInstances, 0) << "under three shadow texels across";
}

TEST_F(WorldFrontEndTest, HiddenObjectsArePlannedNowhere) {
    Add("Floor", tf::MeshKind::Cube, kTile, {0, -0.1f, 0}, {12, 0.2f, 12});
    tf::MeshRenderer& red = Add("Red", tf::MeshKind::RoundedCube, kRed, {0, 0.5f, 0});
    tf::GameObject& parent = scene_.CreateObject("Parent");
    tf::GameObject& child = scene_.CreateObject("Child", &parent.transform());
    child.transform().SetPosition({-2.0f, 0.5f, 0.0f});
    child.AddComponent<tf::MeshRenderer>(tf::MeshKind::Capsule, kRed);
    ASSERT_EQ(Plan().stats.opaqueInstances, 3);
    ASSERT_EQ(Plan().stats.shadowInstances, 3);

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
        const tf::FramePlan& plan = Plan();
        EXPECT_EQ(plan.stats.opaqueInstances, 1) << "only the floor";
        EXPECT_EQ(plan.stats.shadowInstances, 1);
        c.hide(false);
        parent.SetActive(true);
        EXPECT_EQ(Plan().stats.opaqueInstances, 3);
    }
}

TEST_F(WorldFrontEndTest, AnEffectsRendererIsItsMaterialAndItsParticlesAreInstances) {
    tf::GameObject& o = scene_.CreateObject("Blood");
    o.transform().SetPosition({0.0f, 1.0f, 0.0f});
    auto& ps = o.AddComponent<tf::ParticleSystem>();
    ps.shape = tf::ParticleSystem::Shape::Cube;
    ps.burstCount = 30;
    ps.lifetimeMin = ps.lifetimeMax = 0.5f;
    ps.gravity = 0.0f;
    o.AddComponent<tf::MeshRenderer>(tf::MeshKind::Quad, glm::vec4(1.0f));
    ps.Play();
    scene_.Frame(1.0f / 60.0f);
    const tf::FramePlan& plan = Plan();
    EXPECT_EQ(plan.stats.transparentInstances, 30);
    EXPECT_EQ(plan.stats.opaqueInstances, 0);
    for (const tf::DrawBatch& batch : plan.transparent)
        EXPECT_EQ(batch.kind, tf::MeshKind::Cube) << "no quad of the material";

    // Puffs without a picture face the camera as soft discs.
    ps.shape = tf::ParticleSystem::Shape::Quad;
    const tf::FramePlan& puffs = Plan();
    ASSERT_FALSE(puffs.transparent.empty());
    EXPECT_EQ(puffs.transparent[0].kind, tf::MeshKind::Quad);
    const tf::FrameInstance& puff = puffs.instances[puffs.transparent[0].first];
    EXPECT_EQ(puff.round.w, tf::kInstanceUnlit + tf::kInstanceSoftDisc);
    const glm::vec3 facing = glm::normalize(glm::vec3(puff.m2));
    EXPECT_NEAR(glm::dot(facing, camera_->transform().forward()), 1.0f, 1e-4f);

    for (int i = 0; i < 40; ++i)
        scene_.Frame(1.0f / 60.0f);
    EXPECT_EQ(Plan().stats.transparentInstances, 0) << "dead particles draw nothing";
}

// The clear paints the whole background when nothing but the far void can be seen, and for a
// picture, whose background is its own; otherwise the sky pass draws it.
TEST_F(WorldFrontEndTest, TheBackgroundIsFlatLookingIntoTheVoidAndInPictures) {
    lighting_.skyHorizon = {0.8f, 0.9f, 1.0f};
    lighting_.voidFar = {0.0f, 0.0f, 0.1f};
    const tf::FramePlan& ahead = Plan();
    EXPECT_FALSE(ahead.flatBackground);
    EXPECT_FALSE(ahead.flipped);
    EXPECT_EQ(ahead.clearColor, glm::vec4(lighting_.skyHorizon, 1.0f));

    camera_->transform().LookAt(camera_->transform().position() + glm::vec3(0.0f, -1.0f, 0.01f));
    const tf::FramePlan& down = Plan();
    EXPECT_TRUE(down.flatBackground);
    EXPECT_EQ(down.clearColor, glm::vec4(lighting_.voidFar, 1.0f));

    view_.picture = true;
    view_.pictureBackground = {0.1f, 0.2f, 0.3f, 0.5f};
    const tf::FramePlan& picture = Plan();
    EXPECT_TRUE(picture.flatBackground);
    EXPECT_TRUE(picture.flipped);
    EXPECT_EQ(picture.clearColor, view_.pictureBackground);
}
