/*
 * Tests the strip of five points that shows the position in the level cycle. On becoming active
 * the strip takes the position from Utils, colours the points reached, sets its fill and pulses
 * the current point. Position n fills (n - 1) / 4 of the strip, so 3 gives 0.5. A test therefore
 * stores the position first and then builds or reactivates the strip.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ResultScreenKit.h"

using screenstest::ResultScreenKit;

class ProgressPanelTest : public ResultScreenKit {
  protected:
    // Kept out of SetUp because the position has to be stored before the strip is built, in some
    // tests several times over.
    void Build() {
        canvas = &MakeCanvas();
        tf::Scene::BuildScope build(scene);
        tf::GameObject& root = MakeObject("ProgressPanel", canvas->gameObject());
        strip = &root.AddComponent<ProgressPanel>();
        strip->progressFilled = &MakeImage("progressFilled", root);
        for (int i = 0; i < 5; ++i)
            strip->progressPoints.push_back(
                &MakeImage("point", root, {-200.0f + 100.0f * i, 0.0f}, {50, 50}));
        strip->imageBoss = &MakeImage("boss", root, {300, 0});
        strip->deactiveColor = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
        strip->activeColor = glm::vec4(1.0f, 0.8f, 0.2f, 1.0f);
    }
    /// Points whose pulse is running.
    int Pulsing() {
        int n = 0;
        for (tf::Image* p : strip->progressPoints)
            n += tweens().IsTweening(&p->transform()) ? 1 : 0;
        return n;
    }

    tf::Canvas* canvas = nullptr;
    ProgressPanel* strip = nullptr;
};

TEST_F(ProgressPanelTest, ColoursFillAndPulseFollowThePositionInTheCycle) {
    const struct {
        int levelProgress;
        float fill;
    } cases[] = {{1, 0.0f}, {2, 0.25f}, {3, 0.5f}, {5, 1.0f}};
    for (const auto& c : cases) {
        Utils::set_LevelProgress(c.levelProgress);
        Build();
        Step();
        EXPECT_EQ(strip->currentPoint(), c.levelProgress);
        // LevelProgress counts from 1 and i from 0: at position 3 the indices 0, 1 and 2 are
        // active and 3 and 4 are not.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(strip->progressPoints[i]->color,
                      i < c.levelProgress ? strip->activeColor : strip->deactiveColor)
                << "point " << i + 1 << " at position " << c.levelProgress;
        EXPECT_FLOAT_EQ(strip->progressFilled->fillAmount, c.fill);
        EXPECT_EQ(Pulsing(), 1);
        tf::Image* current = strip->progressPoints[c.levelProgress - 1];
        EXPECT_TRUE(tweens().IsTweening(&current->transform()));
        StepSeconds(0.5f);
        EXPECT_NEAR(current->transform().localScale().x, 1.3f, 0.03f) << "up to 1.3 in half a second";
        StepSeconds(0.5f);
        EXPECT_NEAR(current->transform().localScale().x, 1.0f, 0.03f) << "and back: yo-yo";
        // The next round builds a new canvas and strip, so the old ones go at once and do not keep
        // running beside them.
        scene.DestroyImmediate(&canvas->gameObject());
    }
}

TEST_F(ProgressPanelTest, ShowingTheStripAgainNeverStacksPulses) {
    Utils::set_LevelProgress(2);
    Build();
    Step();
    // 0.3 s leaves point 2 enlarged in mid-pulse, so the checks below also show that its scale is
    // put back to 1.
    StepSeconds(0.3f);
    // The sequence covers the same position twice, a step forward and the return to the first
    // point.
    for (int level : {3, 3, 4, 1}) {
        strip->gameObject().SetActive(false);
        Utils::set_LevelProgress(level);
        strip->gameObject().SetActive(true);
        StepSeconds(0.2f);
        EXPECT_EQ(Pulsing(), 1);
        EXPECT_TRUE(tweens().IsTweening(&strip->progressPoints[level - 1]->transform()));
        for (int i = 0; i < 5; ++i) {
            if (i != level - 1) {
                EXPECT_FLOAT_EQ(strip->progressPoints[i]->transform().localScale().x, 1.0f);
            }
        }
    }
    // Counting the tweens of the whole scene also catches a pulse left on something other than the
    // five points.
    EXPECT_EQ(tweens().ActiveCount(), 1);
}

// A strip position below its first point (an edited save, or a change gone wrong) is the first point.
TEST_F(ProgressPanelTest, APositionBelowTheFirstPointShowsTheFirstPoint) {
    // The smallest int32 is included because subtracting 1 from it overflows, which -1 and 0 would
    // not reveal.
    for (int32_t position : {std::numeric_limits<int32_t>::min(), -1, 0}) {
        SCOPED_TRACE(position);
        Utils::set_LevelProgress(position);
        EXPECT_EQ(Utils::LevelProgress(), 1);
        Build();
        Step();
        EXPECT_EQ(strip->currentPoint(), 1);
        EXPECT_FLOAT_EQ(strip->progressFilled->fillAmount, 0.0f);
        EXPECT_EQ(Pulsing(), 1);
        scene.DestroyImmediate(&canvas->gameObject());
    }
}
