/*
 * Tests the skin offer that the win screen makes when its progress bar fills up. OpenOffer brings
 * the win screen to that point, and a test then answers through ClaimIt, which asks for a rewarded
 * ad, or through LoseIt. The outcome is read back from the saved state in Utils, the bar, the
 * popup and the captured log. Services have to be made before ClaimIt, since a claim without them
 * earns nothing.
 */
#include <gtest/gtest.h>

#include "ResultScreenKit.h"
#include "engine/log/Log.h"

using screenstest::WinScreenTest;

namespace {
bool Shown(const tf::GameObject* o) {
    return o->activeInHierarchy();
}
}  // namespace

class GetNewSkinUITest : public WinScreenTest {
  protected:
    /// Wins a fifth time in the cycle, so the panel offers "imposter".
    void OpenOffer() {
        // 80 is one win short of a full bar: the win adds the last 20, and RunBar plays the fill
        // up to 100, where the offer appears.
        Utils::set_Progress(80);
        OpenWin();
        RunBar();
        ASSERT_TRUE(Shown(&w.newSkin->gameObject()));
    }
};

TEST_F(GetNewSkinUITest, DecliningKeepsTheSkinLockedAndTheBarOnItsNewTarget) {
    OpenOffer();
    const std::string target = Stored(Utils::NEXTSKINGET);
    w.newSkin->LoseIt();
    EXPECT_FALSE(w.newSkin->gameObject().activeSelf());
    EXPECT_FALSE(w.view3D->activeSelf());
    EXPECT_FALSE(Utils::CheckUnlockSkin("imposter"));
    EXPECT_TRUE(w.panel->filledMainImage->enabled()) << "locked skins are left, the bar stays";
    EXPECT_EQ(Stored(Utils::NEXTSKINGET), target);
    EXPECT_FLOAT_EQ(w.panel->filledMainImage->fillAmount, 0.0f);
    ASSERT_NE(w.newSkin->model(), nullptr) << "the model stays until the next opening";
}

TEST_F(GetNewSkinUITest, ClaimingAfterAnAdWearsTheSkinAndTheLastOneSwitchesTheBarOff) {
    MakeServices(true);
    MakeAnalytics();
    // With phantom and comet owned, imposter is the last locked skin, so claiming it leaves the
    // bar nothing to count towards.
    Utils::UnlockSkin("phantom");
    Utils::UnlockSkin("comet");
    OpenOffer();
    tf::LogCapture log;
    w.newSkin->ClaimIt();
    EXPECT_TRUE(log.Contains("Analytics: EndGame_Skin"));
    EXPECT_TRUE(Utils::CheckUnlockSkin("imposter"));
    EXPECT_EQ(Utils::SKIN(), "imposter");
    EXPECT_FALSE(w.newSkin->gameObject().activeSelf());
    EXPECT_FALSE(w.view3D->activeSelf());
    ASSERT_TRUE(popup.popup->gameObject().activeSelf());
    EXPECT_EQ(popup.popup->header->text, "Congrats!");
    EXPECT_EQ(popup.popup->mainText->text, "You've got new skin!");
    EXPECT_EQ(popup.popup->mainImage->sprite, emoji.happy);
    EXPECT_FALSE(w.panel->filledMainImage->enabled());
    EXPECT_FALSE(w.panel->filledBackImage->enabled());
    EXPECT_FALSE(w.panel->progressText->enabled());
    EXPECT_TRUE(w.panel->filledMainImage->gameObject().activeSelf()) << "only the images are switched off";

    // A second success for the same opening pays nothing more.
    Utils::set_SKIN("stickman");
    // Another skin is worn first, so that a repeated reward would show as SKIN turning back to
    // imposter. The log capture spans both claims, hence the count of 1.
    w.newSkin->ClaimIt();
    EXPECT_EQ(Utils::SKIN(), "stickman");
    EXPECT_EQ(log.Count("Analytics: EndGame_Skin"), 1);
}

// The bar's percentage makes way for the offer at 100% and is back, at 0% of the new target,
// once the offer is claimed or declined with skins left to earn.
class OfferAnsweredTest : public GetNewSkinUITest, public testing::WithParamInterface<bool> {};

TEST_P(OfferAnsweredTest, ThePercentageShowsAgain) {
    MakeServices(true);
    OpenOffer();
    EXPECT_FALSE(Shown(&w.panel->progressText->gameObject())) << "hidden while the offer is up";
    if (GetParam())
        w.newSkin->ClaimIt();
    else
        w.newSkin->LoseIt();
    // MakeServices(true) finishes the ad inside ClaimIt, so either answer has closed the offer by
    // here without a tick.
    ASSERT_FALSE(w.newSkin->gameObject().activeSelf());
    EXPECT_TRUE(Shown(&w.panel->progressText->gameObject()));
    EXPECT_TRUE(w.panel->progressText->enabled());
    EXPECT_EQ(w.panel->progressText->text, "0%");
}

// Bool supplies false and true, and the lambda turns them into the name endings Declined and
// Claimed.
INSTANTIATE_TEST_SUITE_P(GetNewSkinUITest, OfferAnsweredTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Claimed") : std::string("Declined");
                         });

TEST_F(GetNewSkinUITest, AFailedAdLeavesThePanelOpenAndTheSkinLocked) {
    MakeServices(false);
    network->failRewarded = true;
    OpenOffer();
    w.newSkin->ClaimIt();
    // With MakeServices(false) the ad's result comes in through Tick and not during ClaimIt, so
    // the checks have to wait for it.
    services->Tick(0.1f);
    services->Tick(0.1f);
    EXPECT_TRUE(w.newSkin->gameObject().activeSelf());
    EXPECT_FALSE(Utils::CheckUnlockSkin("imposter"));
    EXPECT_NE(Utils::SKIN(), "imposter");
    EXPECT_FALSE(popup.popup->gameObject().activeSelf());

    // Without the service facade there is no ad, so nothing is earned either.
    services.reset();
    w.newSkin->ClaimIt();
    EXPECT_FALSE(Utils::CheckUnlockSkin("imposter"));
}

TEST_F(GetNewSkinUITest, ASecondOpeningShowsOnlyTheLatestModel) {
    OpenOffer();
    tf::GameObject* first = w.newSkin->model();
    ASSERT_NE(first, nullptr);
    // The second OnShow comes while the first offer is still open. A frame passes before the
    // children are counted, so a removal put off to the end of the frame would be done by then.
    w.newSkin->OnShow(SkinName{"comet"}, w.panel);
    Step();
    EXPECT_EQ(w.parentCharacter->children().size(), 1u);
    EXPECT_EQ(w.newSkin->model()->name(), "Model_comet");
    EXPECT_EQ(w.newSkin->offered().nameSkin, "comet");
}
