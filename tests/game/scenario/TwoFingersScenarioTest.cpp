// Two fingers on the game screen: the first one down steers until it lifts; the joystick ignores
// the others, which can still press buttons.
#include "ScenarioFixture.h"
#include "game/core/Joystick.h"
#include "game/screens/UiController.h"

using namespace scenario;

namespace {
constexpr int kFirst = 1;
constexpr int kSecond = 2;

class TwoFingersScenario : public ScenarioTest {
  protected:
    Joystick& Stick() { return *refs.joystick; }
    float Radius() const { return kRingRadius * refs.canvas->scaleFactor(); }
    /// Where a full deflection of a finger pressed at `press` goes, `direction` a unit vector.
    glm::vec2 Pushed(const glm::vec2& press, const glm::vec2& direction) const {
        return press + direction * 1.5f * Radius();
    }
    bool RingShown() { return Stick().background->gameObject().activeSelf(); }
    glm::vec2 RingAt() { return Stick().background->anchoredPosition(); }
    void ExpectSteers(const glm::vec2& input, const char* when) {
        EXPECT_NEAR(Stick().input().x, input.x, 1e-4f) << when;
        EXPECT_NEAR(Stick().input().y, input.y, 1e-4f) << when;
    }
};
}  // namespace

TEST_F(TwoFingersScenario, TheFirstFingerDownSteersUntilItLiftsAndOthersAreIgnored) {
    Launch(2, 7);
    const glm::vec2 first = kStickPoint;
    const glm::vec2 second = kStickPoint + glm::vec2(0.0f, 2.5f * Radius());
    const glm::vec2 right(1.0f, 0.0f), left(-1.0f, 0.0f);

    Input().PointerDown(first, kFirst);
    Frame();
    ASSERT_EQ(Game().state, GameState::FREE);
    Input().PointerMove(Pushed(first, right), kFirst);
    Frame();
    ExpectSteers(right, "the first finger steers");
    const glm::vec2 ring = RingAt();

    // A second finger lands on the play area and drags the other way.
    Input().PointerDown(second, kSecond);
    Frame();
    ExpectSteers(right, "a second finger down");
    EXPECT_EQ(RingAt(), ring) << "the ring stays under the first finger";
    Input().PointerMove(Pushed(second, left), kSecond);
    Frame();
    ExpectSteers(right, "a second finger dragging");

    // It lifts: the first finger still steers and the player runs on.
    Input().PointerUp(Pushed(second, left), kSecond);
    Frame();
    ExpectSteers(right, "a second finger lifted");
    EXPECT_TRUE(RingShown());
    const float x = Player().transform().position().x;
    RunFor(0.5f);
    EXPECT_GT(Player().transform().position().x, x + 1.0f) << "the player runs on";

    // A finger pressed while the first steers stays ignored after the first lifts, until it lifts.
    Input().PointerDown(second, kSecond);
    Frame();
    Input().PointerUp(Pushed(first, right), kFirst);
    Frame();
    ExpectSteers(glm::vec2(0.0f), "the first finger lifted");
    EXPECT_FALSE(RingShown());
    Input().PointerMove(Pushed(second, left), kSecond);
    Frame();
    ExpectSteers(glm::vec2(0.0f), "the second finger, down before the first lifted");
    EXPECT_FALSE(RingShown());
    Input().PointerUp(Pushed(second, left), kSecond);
    Frame();

    // Pressed anew, it is the first finger down and steers.
    Input().PointerDown(second, kSecond);
    Frame();
    Input().PointerMove(Pushed(second, left), kSecond);
    Frame();
    ExpectSteers(left, "the second finger pressed anew");
    Input().PointerUp(Pushed(second, left), kSecond);
    Frame();
    ExpectSteers(glm::vec2(0.0f), "all fingers lifted");
}

TEST_F(TwoFingersScenario, ASecondFingerPressesAButtonWhileTheFirstSteers) {
    Launch(2, 7);
    services->turnOffAdsForTest = true;  // the test build's pause button shows on the game screen
    Input().PointerDown(kStickPoint, kFirst);
    Frame();
    Input().PointerMove(Pushed(kStickPoint, {0.0f, 1.0f}), kFirst);
    Frame();
    ASSERT_TRUE(refs.ui->pauseButton->activeInHierarchy());
    ExpectSteers({0.0f, 1.0f}, "the first finger steers");

    const glm::vec2 pause = ScreenCentre(*refs.ui->pauseButton);
    Input().PointerDown(pause, kSecond);
    Input().PointerUp(pause, kSecond);
    Frame();
    EXPECT_EQ(scene->clock().timeScale(), 0.0f) << "the pause button took the second finger";
    ExpectSteers({0.0f, 1.0f}, "after the button");
    EXPECT_TRUE(Stick().background->gameObject().activeSelf());

    Input().PointerDown(pause, kSecond);
    Input().PointerUp(pause, kSecond);
    Frame();
    EXPECT_EQ(scene->clock().timeScale(), 1.0f);
    Input().PointerUp(Pushed(kStickPoint, {0.0f, 1.0f}), kFirst);
    Frame();
    ExpectSteers(glm::vec2(0.0f), "the first finger lifted");
}
