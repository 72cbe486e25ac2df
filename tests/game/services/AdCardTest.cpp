/*
 * Runs the simulated ads inside the real Gameplay scene and checks their countdown, close rules,
 * rewards, pacing, input blocking and sound. Launch builds the services first and the scene
 * second, and Frame then advances the scene, the clock and the services in that order. Presses are
 * queued and take effect with the next Frame, so a test runs one before looking at the result.
 * Times are counted in frames at 60 a second: a rewarded video lasts 300 and an interstitial 180.
 * What the reward callback was told gathers in `answers`, which shows both the outcome and how
 * often it came.
 */
#include "game/content/AdCard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/characters/EnemyBase.h"
#include "game/content/GameplayScene.h"
#include "game/content/ShopScreen.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/feedback/SoundManager.h"
#include "game/screens/BackKey.h"
#include "game/screens/MessagePopup.h"
#include "game/screens/MessageUI.h"
#include "game/screens/UiController.h"
#include "game/services/AdCardNetwork.h"
#include "game/services/MasterControl.h"
#include "game/services/Vibrator.h"

namespace {

// One second is 60 of these steps, which is how the frame counts in the tests translate into ad
// seconds.
constexpr float kFrame = 1.0f / 60.0f;
// Where a thumb goes down on the joystick's area of the 1080 x 1920 screen.
const glm::vec2 kStickPoint{540.0f, 560.0f};

/// The real Gameplay scene with the service facade over the card network, ads paced on engine time.
class AdCardTest : public ServicesTest {
  protected:
    // The turn counter, the sound switch, the vibration counts and the random state are global and
    // outlive a scene, so they are put back here. The fixed seed makes random draws repeat from
    // run to run.
    void SetUp() override {
        ServicesTest::SetUp();
        tf::Resources::SetRoot(TILEFALL_SOURCE_DIR "/data");
        GameManager::countingTurn = 0;
        EnemyBase::IsOnSound = true;
        Vibrator::ResetCounts();
        tf::Random::InitState(7);
    }
    // The scene goes before the services it was built over, and the static events are cleared once
    // the objects that may have subscribed are gone. `network` points into the services, so it is
    // dropped with them.
    void TearDown() override {
        scene.reset();
        services.reset();
        network = nullptr;
        answers.clear();
        GameMaster::OnResetLevel.Clear();
        GameMaster::OnNotifyEnemyNewStep.Clear();
        GameMaster::OnNotifyEnemyMove.Clear();
        ServicesTest::TearDown();
    }

    /// Services (in test mode or not), the save at `level`, the scene built and its first frame run.
    void Launch(bool testMode = false, int level = 5) {
        auto cards = std::make_unique<AdCardNetwork>();
        // The raw pointer is taken before ownership moves into MasterControl. It stays usable for
        // as long as `services` lives.
        network = cards.get();
        services = std::make_unique<MasterControl>(std::move(cards), testMode);
        // The pacing reads the fixture's own time instead of the system clock, so saved times can
        // be compared exactly with the frames that were run.
        services->SetClock([this] { return engineSeconds; });
        services->SetDataFolder(folder);
        services->Init();
        Utils::set_pLevel(level);
        scene = std::make_unique<tf::Scene>("Gameplay");
        refs = BuildGameplayScene(*scene);
        Frame();
    }
    /// One frame of the program: the scene, then the services on real time.
    void Frame() {
        scene->Frame(kFrame);
        // Time moves on before the services tick, so an ad that closes in this tick is stamped
        // with the end of the frame.
        engineSeconds += kFrame;
        // The services get the full frame length whatever the scene's time scale is, which lets an
        // ad count down while the game stands still.
        services->Tick(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    /// A tap on the screen, delivered with the next frame.
    void Click(const glm::vec2& screen) {
        tf::UiInput& input = scene->System<tf::UiInput>();
        input.PointerMove(screen);
        input.PointerDown(screen);
        input.PointerUp(screen);
    }
    void Click(const tf::GameObject& element) { Click(ScreenCentre(element)); }
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 200) and (300,
    // 260) give (200, 230). The rectangle can also be read for a hidden element, which the tests
    // use to press where a button is going to appear.
    static glm::vec2 ScreenCentre(const tf::GameObject& element) {
        const auto corners = element.GetComponent<tf::RectTransform>()->GetScreenCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    // A missing object is recorded as a failure and replaced by a new empty one, so callers get a
    // valid reference and the test can run on to its other checks.
    tf::GameObject& Named(const std::string& name) {
        tf::GameObject* o = scene->FindObject(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? *o : scene->CreateObject(name);
    }
    std::vector<AdCard*> Cards() const { return scene->FindAll<AdCard>(true); }
    // The network hands out a card only while an ad is open, so this is empty between ads. The
    // card object itself stays in the scene and is reused, which is why tests may still ask a
    // closed one whether it is open.
    std::string Countdown() const { return network->card() ? network->card()->countdown->text : ""; }
    /// The rewarded ad through the facade; `answers` collects what its callback is told.
    void AskRewarded() {
        services->ShowRewardedAd([this](bool rewarded) { answers.push_back(rewarded); });
    }
    bool ShopOpen() { return Named("ShopScreen").activeInHierarchy(); }

    // Not reset by SetUp, so in tests that launch several times the clock keeps running forward
    // from case to case.
    double engineSeconds = 0.0;
    AdCardNetwork* network = nullptr;
    std::unique_ptr<MasterControl> services;
    std::unique_ptr<tf::Scene> scene;
    GameplayRefs refs;
    std::vector<bool> answers;
};

}  // namespace

TEST_F(AdCardTest, RewardedCardCountsDownOnRealTimeOverEverythingAndPaysOnceAtTheEnd) {
    Launch();
    AskRewarded();
    AdCard* card = network->card();
    ASSERT_NE(card, nullptr) << "the card is built into the active scene at the first ad";
    ASSERT_EQ(Cards().size(), 1u);
    EXPECT_TRUE(card->isOpen());
    EXPECT_TRUE(card->gameObject().activeInHierarchy());
    EXPECT_EQ(card->title->text, "Rewarded video");
    EXPECT_EQ(card->countdown->text, "5");
    EXPECT_FLOAT_EQ(card->timerRing->fillAmount, 1.0f);
    EXPECT_FALSE(card->closeButton->gameObject().activeInHierarchy()) << "the close comes after 3 s";
    EXPECT_EQ(card->canvas->screenSize(), refs.canvas->screenSize());
    // Only root canvases are compared with the card's own. The card must sort strictly above each
    // of them, since an equal order would not guarantee that it covers them.
    for (tf::Canvas* other : scene->FindAll<tf::Canvas>(true)) {
        if (other != card->canvas && other->isRootCanvas()) {
            EXPECT_GT(card->canvas->sortingOrder(), other->sortingOrder()) << other->gameObject().name();
        }
    }

    // The game's clock stops under the card; the ad counts on real seconds.
    scene->clock().SetTimeScale(0.0f);
    std::vector<std::string> shown{Countdown()};
    float lastFill = card->timerRing->fillAmount;
    // Runs 299 of the 300 frames, so the card must still be open with one frame left. The ring may
    // stand still but never refill, and only changes of the label are collected.
    for (int frame = 1; frame < 300; ++frame) {
        Frame();
        ASSERT_TRUE(card->isOpen()) << "frame " << frame;
        ASSERT_LE(card->timerRing->fillAmount, lastFill);
        lastFill = card->timerRing->fillAmount;
        if (Countdown() != shown.back()) shown.push_back(Countdown());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_TRUE(answers.empty()) << "nothing is paid before the end";
    EXPECT_NEAR(network->secondsLeft(), kFrame, 1e-4f);

    Frame();  // the fifth second ends
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(card->isOpen());
    EXPECT_FALSE(network->rewardedOpen());
    // Two more seconds give a repeated callback the chance to show up as a second entry.
    Frames(120);
    EXPECT_EQ(answers, std::vector<bool>{true}) << "paid exactly once";

    // The next ad reuses the same card.
    AskRewarded();
    EXPECT_EQ(network->card(), card);
    EXPECT_EQ(Cards().size(), 1u);
    EXPECT_EQ(Countdown(), "5");
}

TEST_F(AdCardTest, PressesOnTheCardNeverReachTheGameBelow) {
    Launch();
    AskRewarded();
    const AdCard* card = network->card();
    ASSERT_NE(card, nullptr);

    // The menu's shop button and the joystick's area lie under the backdrop.
    Click(Named("ShopButton"));
    Frame();
    tf::UiInput& input = scene->System<tf::UiInput>();
    // Holds the press for half a second instead of tapping, because a joystick could react to a
    // touch that stays down even if it ignored a short one.
    input.PointerMove(kStickPoint);
    input.PointerDown(kStickPoint);
    Frames(30);
    input.PointerUp(kStickPoint);
    Frame();
    EXPECT_FALSE(ShopOpen());
    EXPECT_EQ(refs.gameManager->state, GameState::WAIT) << "the tap to play did not start the level";
    EXPECT_TRUE(card->isOpen());
    EXPECT_EQ(network->rewardedShown(), 1);
    EXPECT_TRUE(answers.empty());

    // Once the card is gone the same presses reach the game again.
    Frames(300);
    ASSERT_EQ(answers, std::vector<bool>{true});
    Click(Named("ShopButton"));
    Frame();
    EXPECT_TRUE(ShopOpen());
}

// A rewarded video's close asks first (ARewardedVideosCloseComesLate...); an interstitial's
// closes it at once, or is not there yet.
TEST_F(AdCardTest, CloseButtonEndsTheAdEarly) {
    struct Case {
        const char* name;
        bool rewarded;
        // The rewarded case presses at frame 290, when the close has long been offered but 10
        // frames remain, enough for the question and the answer. The interstitial cases lie on
        // either side of its close, which appears at frame 60.
        int pressAfterFrames;
        bool closeOffered;
        // For the early press, 30 frames, the press frame and 149 more make the 180 of an
        // interstitial, so the press neither shortens nor lengthens it.
        int framesToClose;  // after the press frame; 0: closes with the press
    };
    const Case cases[] = {
        {"rewarded in its last second, asked and left", true, 290, true, 0},
        {"interstitial before its close appears", false, 30, false, 149},
        {"interstitial after its close appears", false, 90, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch();
        // The pacing's saved time, taken before the ad. An early exit must leave it untouched,
        // whereas a paid ad would move it.
        const std::string stamp = Stamp();
        if (c.rewarded) {
            AskRewarded();
        } else {
            // With the counter at 5 the facade accepts the request. The counter goes back to 0
            // when the ad reports its end, so the tests also use it to see that the report
            // arrived.
            MasterAdsController::countGame = 5;
            ASSERT_TRUE(services->ShowInterstitialAd());
        }
        AdCard* card = network->card();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->title->text, c.rewarded ? "Rewarded video" : "Advertisement");
        Frames(c.pressAfterFrames);
        // Worked out even when the button is still hidden, so the early case presses exactly where
        // the close will be.
        const glm::vec2 closeSpot = ScreenCentre(card->closeButton->gameObject());
        EXPECT_EQ(card->closeButton->gameObject().activeInHierarchy(), c.closeOffered);
        Click(closeSpot);
        Frame();
        if (c.rewarded) {
            ASSERT_TRUE(card->isOpen()) << "it asks";
            Click(*scene->FindObject("Leave"));
            Frame();
        }
        if (c.framesToClose > 0) {
            EXPECT_TRUE(card->isOpen()) << "the press landed on the card";
            Frames(c.framesToClose - 1);
            EXPECT_TRUE(card->isOpen());
            Frame();
        }
        EXPECT_FALSE(card->isOpen());
        EXPECT_EQ(network->card(), nullptr);
        if (c.rewarded) {
            EXPECT_EQ(answers, std::vector<bool>{false}) << "closed early: no reward";
            EXPECT_EQ(Stamp(), stamp) << "nor the pacing's extra seconds after a paid ad";
        } else {
            EXPECT_EQ(MasterAdsController::countGame, 0) << "the interstitial closed";
        }
        // Longer than either kind of ad, so a timer left running after the close would have fired
        // by now.
        Frames(400);
        if (c.rewarded) {
            EXPECT_EQ(answers, std::vector<bool>{false}) << "and no late reward either";
        }
        // Rebuilds the fixture by hand so that the next case starts with new services, a new scene
        // and no answers. Ending on SetUp leaves something for the framework's own TearDown to
        // undo.
        TearDown();
        SetUp();
    }
}

TEST_F(AdCardTest, BackUnderAnAdBelongsToTheCardAndNeverClosesTheShopBelow) {
    Launch();
    Click(Named("ShopButton"));
    Frame();
    ASSERT_TRUE(ShopOpen());

    // An interstitial offers no close in its first second: Back does nothing at all.
    MasterAdsController::countGame = 5;
    ASSERT_TRUE(services->ShowInterstitialAd());
    AdCard* card = network->card();
    ASSERT_NE(card, nullptr);
    Frame();
    PressBack();
    Frame();
    EXPECT_TRUE(card->isOpen());
    EXPECT_TRUE(ShopOpen()) << "the shop under the card stays";
    // Once the close is offered, Back is that close, and closes only the card.
    Frames(90);
    PressBack();
    Frame();
    EXPECT_FALSE(card->isOpen());
    EXPECT_TRUE(ShopOpen());

    // The shop's free coins closed by Back pay nothing, as the card's close button would: once
    // the close is offered, Back asks, and Back again leaves. The message saying so is next for
    // Back, and then the shop.
    const int coins = Utils::Coin();
    Click(Named("FreeCoins"));
    Frame();
    ASSERT_NE(network->card(), nullptr);
    // About half a second into the video, so this Back comes before a close is offered and must
    // not even open the question.
    Frames(30);
    PressBack();
    Frame();
    EXPECT_NE(network->card(), nullptr) << "no close offered yet";
    // Brings the video to about 192 frames, or 3.2 s: the close is there and nearly two seconds
    // remain.
    Frames(160);
    PressBack();
    Frame();
    ASSERT_NE(network->card(), nullptr);
    EXPECT_TRUE(network->asking());
    PressBack();
    Frame();
    EXPECT_EQ(network->card(), nullptr);
    Frames(60);
    EXPECT_EQ(Utils::Coin(), coins);
    // The instance may be missing, so it is tested before use; a missing popup then fails the
    // assertion below instead of crashing the test.
    MessagePopup* popup = MessageUI::Instance() ? MessageUI::Instance()->message : nullptr;
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->gameObject().activeInHierarchy());
    EXPECT_EQ(popup->header->text, "Error!");
    // The message lies above the shop, so one press must close the message alone and leave the
    // shop for the next press. The waits give each time to finish closing.
    PressBack();
    Frames(60);
    EXPECT_FALSE(popup->gameObject().activeInHierarchy());
    EXPECT_TRUE(ShopOpen());
    PressBack();
    Frames(60);
    EXPECT_FALSE(ShopOpen());
}

TEST_F(AdCardTest, InterstitialClosesItselfAfterItsSecondsAndOffersCloseAfterOne) {
    Launch();
    MasterAdsController::countGame = 5;
    ASSERT_TRUE(services->ShowInterstitialAd());
    AdCard* card = network->card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->countdown->text, "3");
    EXPECT_FALSE(card->closeButton->gameObject().activeInHierarchy());
    // Stops one frame short of the first second, so together with the next frame this pins the
    // close to frame 60.
    Frames(59);
    EXPECT_FALSE(card->closeButton->gameObject().activeInHierarchy());
    Frame();
    EXPECT_TRUE(card->closeButton->gameObject().activeInHierarchy()) << "after 1 s";
    EXPECT_EQ(card->countdown->text, "2");

    // Taken with 1 of the 3 seconds gone, so the remaining two give the time the close should be
    // stamped with.
    const double closedAt = engineSeconds + 2.0;
    Frames(119);
    EXPECT_TRUE(card->isOpen());
    EXPECT_EQ(MasterAdsController::countGame, 5);
    Frame();
    EXPECT_FALSE(card->isOpen());
    EXPECT_EQ(network->interstitialsShown(), 1);
    EXPECT_EQ(MasterAdsController::countGame, 0) << "the pacing hears the close";
    EXPECT_NEAR(std::stod(Stamp()), closedAt, 1e-3);

    // A rewarded request takes the card from an open interstitial, which counts as closed.
    MasterAdsController::countGame = 5;
    ASSERT_TRUE(services->ShowInterstitialAd());
    // The card changes over within this call, but the interstitial's end is looked for only after
    // a frame, when the services have ticked.
    AskRewarded();
    EXPECT_EQ(card->title->text, "Rewarded video");
    EXPECT_EQ(Countdown(), "5");
    Frame();
    EXPECT_EQ(MasterAdsController::countGame, 0);
    EXPECT_TRUE(network->rewardedOpen());
    // And an interstitial asked for under a rewarded video is not shown.
    MasterAdsController::countGame = 5;
    // True means that the request was accepted, not that an ad appeared. The counter still returns
    // to 0, while the number of interstitials shown stays at the two from before.
    EXPECT_TRUE(services->ShowInterstitialAd());
    EXPECT_EQ(card->title->text, "Rewarded video");
    Frame();
    EXPECT_EQ(MasterAdsController::countGame, 0) << "answered as not shown";
    EXPECT_EQ(network->interstitialsShown(), 2);
    EXPECT_TRUE(network->rewardedOpen());
}

TEST_F(AdCardTest, ShopFreeCoinsComeOnlyAfterTheWholeAd) {
    struct Case {
        const char* name;
        bool closeEarly;
        int coinsGained;
        const char* message;
    };
    for (const Case& c : {Case{"watched to the end", false, kShopFreeCoins, "Congrats!"},
                          Case{"closed early", true, 0, "Error!"}}) {
        SCOPED_TRACE(c.name);
        Launch();
        Click(Named("ShopButton"));
        Frame();
        ASSERT_TRUE(ShopOpen());
        // Read before the ad so that the result is a difference and does not depend on what the
        // save starts with.
        const int coins = Utils::Coin();
        tf::GameObject& freeCoins = Named("FreeCoins");
        Click(freeCoins);
        Frame();
        AdCard* card = network->card();
        ASSERT_NE(card, nullptr);
        // Pressed again under the card: no second ad, the countdown runs on.
        Frames(60);
        // Both presses land in the same frame: one would ask for another ad, the other would leave
        // the shop. The card has to swallow both.
        Click(freeCoins);
        Click(Named("Home"));
        Frame();
        EXPECT_EQ(network->rewardedShown(), 1);
        // About 61 frames have passed, leaving just under 4 s. The label rounds up to 4, and a
        // restarted countdown would read 5.
        EXPECT_EQ(Countdown(), "4");
        EXPECT_TRUE(ShopOpen());
        if (c.closeEarly) {
            Frames(150);  // the close comes after 3 s
            Click(card->closeButton->gameObject());
            Frame();
            Click(*scene->FindObject("Leave"));
            Frame();
        } else {
            // With the 62 frames before, this makes 301, just past the 300 of the whole video.
            Frames(239);
        }
        EXPECT_FALSE(card->isOpen());
        // Leaves a second for the reward and its message to arrive after the card has gone.
        Frames(60);
        EXPECT_EQ(Utils::Coin(), coins + c.coinsGained);
        MessagePopup* popup = MessageUI::Instance() ? MessageUI::Instance()->message : nullptr;
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->gameObject().activeInHierarchy());
        EXPECT_EQ(popup->header->text, c.message);
        TearDown();
        SetUp();
    }
}

TEST_F(AdCardTest, TestModeShowsNothingAndPaysAtOnce) {
    Launch(/*testMode=*/true);
    AskRewarded();
    // Checked before any frame has run, so the answer must come from within the request itself.
    EXPECT_EQ(answers, std::vector<bool>{true});
    services->ShowBanner();
    MasterAdsController::countGame = 5;
    EXPECT_FALSE(services->ShowInterstitialAd());
    Frames(400);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(Cards().empty()) << "no card is ever built";
    // The card network is still created and owned by the services in test mode, so its counters
    // can be read. Zeros show that the facade answered without passing the requests on.
    EXPECT_EQ(network->rewardedShown(), 0);
    EXPECT_EQ(network->interstitialsShown(), 0);
    EXPECT_FALSE(network->bannerVisible());
}

TEST_F(AdCardTest, AdFailsWhenItsSceneGoesWithNoOtherToShowIn) {
    Launch();
    AskRewarded();
    ASSERT_NE(network->card(), nullptr);
    Frames(30);
    // Destroys the card together with its scene while the video is running, so the network must
    // notice the loss and not touch the old card.
    scene.reset();
    ASSERT_EQ(tf::Scene::Active(), nullptr);
    EXPECT_TRUE(answers.empty());
    // Frame needs a scene, so the services are ticked directly from here on. The failure is
    // reported by this tick and not by the scene's destruction.
    services->Tick(kFrame);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(network->card(), nullptr);
    // With no scene to build a card in, the request still gets an answer. A caller waiting for its
    // callback is not left hanging.
    AskRewarded();
    services->Tick(kFrame);
    EXPECT_EQ(answers, (std::vector<bool>{false, false})) << "no scene, no ad";
}

// Music and effects hold while a full-screen ad plays, and go on where they were when it ends.
TEST_F(AdCardTest, SoundHoldsWhileAnAdPlays) {
    struct Case {
        const char* name;
        bool rewarded;
        // Half of this, taken twice, plus the first frame and 2 spare ones gives 303 frames for
        // the video and 183 for the interstitial, each just past its end.
        int adFrames;  // the ad's length in frames
    };
    for (const Case& c : {Case{"rewarded", true, 300}, Case{"interstitial", false, 180}}) {
        SCOPED_TRACE(c.name);
        Launch();
        Frames(10);
        tf::AudioSystem* audio = scene->FindSystem<tf::AudioSystem>();
        ASSERT_NE(audio, nullptr);
        ASSERT_TRUE(refs.sound->bgSound->isPlaying()) << "the music plays on the menu";
        EXPECT_FALSE(audio->mixer().paused());
        if (c.rewarded) {
            AskRewarded();
        } else {
            MasterAdsController::countGame = 5;
            ASSERT_TRUE(services->ShowInterstitialAd());
        }
        Frame();
        EXPECT_TRUE(audio->mixer().paused()) << "the ad's first frame is silent";
        // An effect asked for in the middle of the ad must not wake the mixer, which the next
        // check confirms halfway through.
        refs.sound->PlaySFX(refs.sound->coin);
        Frames(c.adFrames / 2);
        EXPECT_TRUE(audio->mixer().paused());
        Frames(c.adFrames / 2 + 2);
        ASSERT_EQ(network->card(), nullptr) << "the ad is over";
        EXPECT_FALSE(audio->mixer().paused());
        // The pause belongs to the mixer and not to the source, so the music was never stopped and
        // does not have to be started again.
        EXPECT_TRUE(refs.sound->bgSound->isPlaying()) << "the music goes on";
        TearDown();
        SetUp();
    }
}

// A rewarded video offers its close only after a few seconds; a close before the end asks first,
// saying that the reward needs the whole video, and the video waits for the answer.
TEST_F(AdCardTest, ARewardedVideosCloseComesLateAndAsksBeforeItForfeitsTheReward) {
    struct Case {
        const char* name;
        // The text is also the name of the object to press, except for "Close", which stands for
        // the card's own button. Pressing that one while the question is open counts as leaving.
        const char* answer;  // "Resume", "Leave", or "Close" (the X again)
        std::vector<bool> answers;
    };
    const Case cases[] = {
        {"resumed", "Resume", {true}},
        {"left", "Leave", {false}},
        {"closed again", "Close", {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch();
        const std::string stamp = Stamp();
        AskRewarded();
        AdCard* card = network->card();
        ASSERT_NE(card, nullptr);
        tf::GameObject& close = card->closeButton->gameObject();
        EXPECT_FALSE(close.activeInHierarchy()) << "no close at the start";
        Frames(170);
        EXPECT_FALSE(close.activeInHierarchy()) << "nor just before 3 s";
        PressBack();
        Frame();
        EXPECT_TRUE(card->isOpen()) << "Back is the close button, and there is none yet";
        // Reaches 186 frames, or 3.1 s. The 1.9 s left are shown rounded up as 2.
        Frames(15);
        ASSERT_TRUE(close.activeInHierarchy()) << "offered after 3 s";
        EXPECT_EQ(Countdown(), "2");

        Click(close);
        Frame();
        EXPECT_TRUE(card->isOpen()) << "an early close asks first";
        tf::GameObject* ask = scene->FindObject("CloseAsk");
        ASSERT_NE(ask, nullptr);
        ASSERT_TRUE(ask->activeInHierarchy());
        bool says = false;
        // Any one text under the question may carry the words, so the check does not depend on how
        // the message is split into labels.
        for (const tf::Text* t : ask->GetComponentsInChildren<tf::Text>())
            says = says || t->text.find("whole video") != std::string::npos;
        EXPECT_TRUE(says) << "it says the reward needs the whole video";
        const float left = network->secondsLeft();
        // Two seconds is longer than what is left of the video, so a countdown that kept running
        // would have ended it and paid here.
        Frames(120);
        EXPECT_FLOAT_EQ(network->secondsLeft(), left) << "the video waits for the answer";
        EXPECT_TRUE(answers.empty());

        // The answer is turned into a string so that the comparison is by content and not by
        // pointer.
        tf::GameObject* button = std::string(c.answer) == "Close" ? &close : scene->FindObject(c.answer);
        ASSERT_NE(button, nullptr) << c.answer;
        Click(*button);
        Frame();
        if (c.answers.front()) {
            EXPECT_FALSE(ask->activeInHierarchy());
            EXPECT_TRUE(card->isOpen()) << "the video goes on";
            EXPECT_TRUE(answers.empty());
            // The cast drops a part of a frame, so 2 are added to get past the end: 1.9 s left
            // gives 114 + 2 = 116 frames.
            Frames(static_cast<int>(left * 60.0f) + 2);
        }
        EXPECT_FALSE(card->isOpen());
        EXPECT_EQ(answers, c.answers);
        if (!c.answers.front()) {
            EXPECT_EQ(Stamp(), stamp) << "left early: nor the pacing's extra seconds after a paid ad";
        }
        Frames(400);
        EXPECT_EQ(answers, c.answers) << "and no late answer";
        TearDown();
        SetUp();
    }
}

// The strip at the bottom of the screen is the banner's: the simulated ads show a card there that
// says what it is; a test build asks for no banner and the strip stays empty.
TEST_F(AdCardTest, TheBannerStripShowsASimulatedBannerOnlyWhenAdsAreOn) {
    // The strip itself must be active in both modes; only what it contains may differ.
    for (const bool testBuild : {false, true}) {
        SCOPED_TRACE(testBuild ? "test build" : "simulated ads");
        Launch(testBuild);
        Frames(2);
        tf::GameObject* strip = refs.ui->adPanel;
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(strip->activeInHierarchy()) << "online";
        tf::GameObject* banner = scene->FindObject("BannerCard");
        if (!testBuild) {
            ASSERT_NE(banner, nullptr);
            EXPECT_TRUE(banner->activeInHierarchy());
            EXPECT_TRUE(banner->transform().IsChildOf(strip->transform())) << "in the strip";
            bool says = false;
            for (const tf::Text* t : banner->GetComponentsInChildren<tf::Text>())
                says = says || t->text.find("SIMULATED") != std::string::npos;
            EXPECT_TRUE(says) << "plainly a simulated banner";
        } else {
            // Both a banner that was never built and one that is built but hidden count as absent.
            EXPECT_TRUE(banner == nullptr || !banner->activeInHierarchy());
            int drawn = 0;
            // An image counts as drawn only if it is active, enabled and not fully transparent, so
            // an invisible placeholder in the strip is allowed.
            for (const tf::Image* image : strip->GetComponentsInChildren<tf::Image>())
                drawn += image->isActiveAndEnabled() && image->color.a > 0.0f ? 1 : 0;
            EXPECT_EQ(drawn, 0) << "nothing at all is drawn in the strip";
        }
        TearDown();
        SetUp();
    }
}
