#include "game/screens/RandomSpinWheel.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/persistence/Utils.h"
#include "game/screens/CoinAnimFloat.h"
#include "game/screens/UiController.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/MasterControl.h"

void RandomSpinWheel::OnEnable() {
    if (anim) anim->SetEnabled(true);
    coin = kLevelReward;
    // A new show: whatever an earlier show's ad still owes stays with that show.
    claim_ = std::make_shared<Claim>();
    if (spinButton) spinButton->gameObject().SetActive(true);
}

void RandomSpinWheel::X2() {
    SetZone(2 * kLevelReward);
}
void RandomSpinWheel::X3() {
    SetZone(3 * kLevelReward);
}
void RandomSpinWheel::X4() {
    SetZone(4 * kLevelReward);
}
void RandomSpinWheel::X5() {
    SetZone(5 * kLevelReward);
}

void RandomSpinWheel::SetZone(int amount) {
    coin = amount;
    claim_->coin = amount;
    if (coinCollect) coinCollect->text = "+" + std::to_string(amount);
}

void RandomSpinWheel::ClickGetCoinAds() {
    // Without the service facade there is no ad to watch, so nothing is earned.
    MasterControl* services = MasterControl::Instance();
    if (!services) return;
    // The win screen has already moved the level on: the reward is for the level before.
    const int wonLevel = Utils::pLevel() - 1;
    std::shared_ptr<Claim> claim = claim_;
    const tf::Handle<RandomSpinWheel> self(this);
    services->ShowRewardedAd([self, claim, wonLevel](bool success) {
        if (!success || claim->paid) return;
        RandomSpinWheel* wheel = self.get();
        if (wheel && wheel->claim_ == claim && wheel->gameObject().activeInHierarchy()) {
            wheel->Pay(*claim, wonLevel);
            return;
        }
        // The screen closed before the ad ended: the coins are still owed, once.
        claim->paid = true;
        if (AnalyticsManager* analytics = AnalyticsManager::Instance())
            analytics->LogEvent("Coin_Level_0_" + ThreeDigitLevel(wonLevel) + "_Ads");
        Utils::AddCoin(claim->coin - kLevelReward);
        if (UiController* ui = UiController::Instance()) ui->SetCoinPlayer(Utils::Coin());
    });
}

void RandomSpinWheel::Pay(Claim& claim, int wonLevel) {
    claim.paid = true;
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->LogEvent("Coin_Level_0_" + ThreeDigitLevel(wonLevel) + "_Ads");
    if (coinAnimFloat) coinAnimFloat->SetCoin(coin);
    Utils::AddCoin(coin - kLevelReward);
    if (coinAnimFloat) coinAnimFloat->AnimCoinsRewardedADS();
    if (spinButton) spinButton->interactable = false;
    if (anim) anim->SetEnabled(false);
}
