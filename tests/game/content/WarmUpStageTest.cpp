#include "game/content/WarmUpStage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "engine/render/WorldFrontEnd.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/content/GameLighting.h"

namespace {

// A way of drawing as the world renderer picks its program: blended or not, with a picture or
// not, and without the shadow, or with one, two or a shared tap (1, 2, 3).
using Way = std::tuple<bool, bool, int>;

std::string Name(const Way& way) {
    const auto [blended, textured, taps] = way;
    return std::string(blended ? "blended" : "opaque") + (textured ? " picture" : "") + " with " +
           (taps == 3 ? std::string("a shared shadow tap") : std::to_string(taps) + " shadow taps");
}

// The stage, drawn piece by piece in the game's light, plans every way that play draws a piece of
// the world: what the loading screen leaves out would be made at the first countdown.
TEST(WarmUpStage, EachPieceAloneFromEveryViewPlansEveryWayPlayDraws) {
    tf::Scene scene("WarmUp");
    WarmUpStage stage = WarmUpStage::Build(scene);
    tf::WorldFrontEnd frontEnd;
    const tf::WorldLighting lighting = GameLighting();
    const tf::ShadowSettings shadows;
    std::set<Way> planned;
    int steps = 0;
    while (const tf::Camera* view = stage.Next()) {
        ++steps;
        int shown = 0;
        for (const tf::GameObject* piece : stage.pieces)
            shown += piece->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1) << "step " << steps;
        const tf::FramePlan& plan =
            frontEnd.Plan(scene, {glm::ivec2(WarmUpStage::kViewPixels), view}, lighting, shadows);
        const auto taps = [&](const tf::DrawBatch& b) {
            return b.shadowed ? 1 + static_cast<int>(plan.shadowTaps) : 0;
        };
        for (const tf::DrawBatch& b : plan.opaque)
            planned.insert({false, false, taps(b)});
        for (const tf::DrawBatch& b : plan.transparent)
            planned.insert({true, b.texture != nullptr, taps(b)});
    }
    EXPECT_EQ(steps, 3 * static_cast<int>(stage.pieces.size()));
    EXPECT_EQ(stage.Next(), nullptr);
    for (bool blended : {false, true})
        for (bool textured : {false, true})
            for (int taps : {0, 1, 2, 3})
                if (blended || !textured) {
                    EXPECT_TRUE(planned.count({blended, textured, taps})) << Name({blended, textured, taps});
                }
}

}  // namespace
