/*
 * Tests the message popup. OnShow fills in title, text, picture and callback and grows the card
 * from scale 0 to 1 in about 0.2 s; closing shrinks it again before the object is switched off. A
 * new OnShow replaces what the one before left behind, including its callback and a closing tween
 * that is still running. The tests step scene time and tap the OK and close buttons, of which the
 * close button alone has a close action bound by the scene.
 */
#include <gtest/gtest.h>

#include "GameScreenKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using screenstest::GameScreenKit;
using screenstest::Popup;

namespace {
// Reading x is enough to follow the animation; the first test compares the whole scale vector once
// the growth has ended.
float ContentScale(const Popup& p) {
    return p.popup->mainContent->transform().localScale().x;
}
}  // namespace

class MessagePopupTest : public GameScreenKit {
  protected:
    void SetUp() override {
        GameScreenKit::SetUp();
        p = MakePopup(MakeCanvas());
        Step();
    }
    Popup p;
};

TEST_F(MessagePopupTest, GrowsInWithTitleTextAndPictureAtItsOwnSize) {
    // The picture is not square, so swapped sides or a fixed square size would show in sizeDelta.
    const tf::TextureRef wide = tf::MakeTexture("emoji:🎯", {64, 48});
    p.popup->OnShow("Congrats!", "You've got new skin!", wide, nullptr);
    EXPECT_TRUE(p.popup->gameObject().activeSelf());
    EXPECT_EQ(p.popup->header->text, "Congrats!");
    EXPECT_EQ(p.popup->mainText->text, "You've got new skin!");
    EXPECT_EQ(ContentScale(p), 0.0f) << "the card starts from nothing";
    EXPECT_TRUE(p.popup->mainImage->gameObject().activeSelf());
    EXPECT_EQ(p.popup->mainImage->sprite, wide);
    EXPECT_EQ(p.popup->mainImage->rectTransform()->sizeDelta(), glm::vec2(64, 48));

    StepSeconds(0.1f);
    EXPECT_GT(ContentScale(p), 0.0f);
    EXPECT_LT(ContentScale(p), 1.0f);
    // Together with the 0.1 s above this makes 0.22 s, just past the end of the growth.
    StepSeconds(0.12f);
    EXPECT_EQ(p.popup->mainContent->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(MessagePopupTest, NoPictureHidesTheImageAndTheNextPictureShowsAgainAtNativeSize) {
    // A null picture switches the image object off, so the next message with a picture has to
    // switch it on again as well as set the sprite.
    p.popup->OnShow("Error!", "Input is not correctly!", nullptr, nullptr);
    EXPECT_FALSE(p.popup->mainImage->gameObject().activeSelf());

    const tf::TextureRef tall = tf::MakeTexture("emoji:🦒", {40, 120});
    p.popup->OnShow("Congrats!", "You unlocked new skin!", tall, nullptr);
    EXPECT_TRUE(p.popup->mainImage->gameObject().activeSelf());
    EXPECT_EQ(p.popup->mainImage->sprite, tall);
    EXPECT_EQ(p.popup->mainImage->rectTransform()->sizeDelta(), glm::vec2(40, 120));
}

TEST_F(MessagePopupTest, SecondMessageReplacesEverythingAndRegrows) {
    int first = 0, second = 0;
    p.popup->OnShow("One", "first", emoji.happy, [&] { ++first; });
    // 0.3 s lets the first growth finish, so the 0 seen after the second OnShow comes from a
    // restart and not from a card that had hardly grown.
    StepSeconds(0.3f);
    ASSERT_EQ(ContentScale(p), 1.0f);

    p.popup->OnShow("Two", "second", emoji.sad, [&] { ++second; });
    EXPECT_EQ(ContentScale(p), 0.0f) << "snaps back to nothing";
    EXPECT_EQ(p.popup->header->text, "Two");
    EXPECT_EQ(p.popup->mainText->text, "second");
    EXPECT_EQ(p.popup->mainImage->sprite, emoji.sad);
    StepSeconds(0.1f);
    EXPECT_GT(ContentScale(p), 0.0f);
    EXPECT_LT(ContentScale(p), 1.0f);
    StepSeconds(0.12f);
    EXPECT_EQ(ContentScale(p), 1.0f);

    TapOn(*p.okButton);
    EXPECT_EQ(first, 0) << "only the latest message's callback is attached";
    EXPECT_EQ(second, 1);
}

TEST_F(MessagePopupTest, CallbackRunsOncePerPressOfAnyButtonAndTheCloseButtonAlsoCloses) {
    int pressed = 0;
    p.popup->OnShow("COMING SOON", "More levels are coming soon\nYou can still replay old levels",
                    emoji.happy, [&] { ++pressed; });
    StepSeconds(0.3f);
    // The callback stays attached after a press, so three presses of OK give three calls.
    for (int i = 0; i < 3; ++i)
        TapOn(*p.okButton);
    EXPECT_EQ(pressed, 3);
    EXPECT_TRUE(p.popup->gameObject().activeSelf()) << "the popup does not close itself";

    TapOn(*p.closeButton);
    EXPECT_EQ(pressed, 4) << "the close button carries the same listener";
    StepSeconds(0.1f);
    EXPECT_TRUE(p.popup->gameObject().activeSelf()) << "still shrinking";
    StepSeconds(0.12f);
    EXPECT_FALSE(p.popup->gameObject().activeSelf());
    EXPECT_EQ(ContentScale(p), 0.0f);
}

TEST_F(MessagePopupTest, WithoutCallbackAButtonOnlyDoesWhatTheSceneBoundToIt) {
    int pressed = 0;
    p.popup->OnShow("Congrats!", "You got 300 coins", emoji.happy, [&] { ++pressed; });
    StepSeconds(0.3f);
    // Passing nullptr still removes the callback of the message before, while the binding made by
    // the scene stays.
    p.popup->OnShow("Warning!", "This feature is coming soon..!", emoji.happy, nullptr);
    StepSeconds(0.3f);

    TapOn(*p.okButton);
    EXPECT_EQ(pressed, 0) << "the earlier callback was removed";
    EXPECT_TRUE(p.popup->gameObject().activeSelf()) << "the OK button has no binding of its own";

    TapOn(*p.closeButton);
    StepSeconds(0.25f);
    EXPECT_FALSE(p.popup->gameObject().activeSelf()) << "the scene-bound close action survived";
    EXPECT_EQ(pressed, 0);
    // Two messages have been shown by now, so a listener left over from the first would raise the
    // listener count to 2.
    EXPECT_EQ(p.closeButton->GetComponent<tf::Button>()->onClick.persistentListenerCount(), 1);
    EXPECT_EQ(p.closeButton->GetComponent<tf::Button>()->onClick.listenerCount(), 1)
        << "one runtime listener per message, not one per message ever shown";
}

TEST_F(MessagePopupTest, ButtonsAreCollectedOnceAtFirstActivation) {
    p.popup->OnShow("Hello", "first", nullptr, nullptr);
    // The first OnShow activates the popup, which is when it gathers its buttons, here OK and
    // close.
    ASSERT_EQ(p.popup->buttons().size(), 2u);
    StepSeconds(0.3f);

    // The late button is a child of the card, so a fresh search on the second OnShow would find it
    // and the size would become 3.
    tf::Button& late = MakeButton("late", p.popup->mainContent->gameObject(), {0, -150});
    int pressed = 0;
    p.popup->OnShow("Hello", "second", nullptr, [&] { ++pressed; });
    StepSeconds(0.3f);
    EXPECT_EQ(p.popup->buttons().size(), 2u);

    TapOn(late.gameObject());
    EXPECT_EQ(pressed, 0) << "a button added after the first activation gets no callback";
    TapOn(*p.okButton);
    EXPECT_EQ(pressed, 1);
}

TEST_F(MessagePopupTest, MessageShownWhileClosingStaysVisible) {
    p.popup->OnShow("One", "first", nullptr, nullptr);
    StepSeconds(0.3f);
    p.popup->ClosePopup();
    // 0.1 s is about half the shrinking time: the popup is still active, but the closing tween
    // would switch it off if left to run.
    StepSeconds(0.1f);
    ASSERT_TRUE(p.popup->gameObject().activeSelf());

    p.popup->OnShow("Two", "second", emoji.sad, nullptr);
    // Half a second goes well past the moment at which the old closing tween would have ended.
    StepSeconds(0.5f);
    EXPECT_TRUE(p.popup->gameObject().activeSelf()) << "the closing tween no longer hides the popup";
    EXPECT_EQ(ContentScale(p), 1.0f);
    EXPECT_EQ(p.popup->header->text, "Two");
}

TEST_F(MessagePopupTest, MessageUiForwardsToItsPopup) {
    int pressed = 0;
    // The call goes through the singleton while the checks read the fixture's popup, so the two
    // have to be connected for the test to pass.
    MessageUI::Instance()->OpenMessage("Oops!", "You've unlocked all skins before!", emoji.sad,
                                       [&] { ++pressed; });
    EXPECT_TRUE(p.popup->gameObject().activeSelf());
    EXPECT_EQ(p.popup->header->text, "Oops!");
    EXPECT_EQ(p.popup->mainText->text, "You've unlocked all skins before!");
    EXPECT_EQ(p.popup->mainImage->sprite, emoji.sad);
    StepSeconds(0.3f);
    TapOn(*p.okButton);
    EXPECT_EQ(pressed, 1);
}
