/*
 * Builds a full-screen ad card out of UI objects and lets a caller run it through a countdown. In
 * returns the card already in the scene or has Build make one, which lays out the canvas, wires
 * its buttons and leaves it inactive. Open sets the texts and activates the canvas, Show redraws
 * it from the times and flags passed in, and Close deactivates it. The card keeps no clock of its
 * own, and presses only go out through the onClose, onResume and onLeave callbacks, so the caller
 * has to act on them.
 */
#include "game/content/AdCard.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/UiParts.h"
#include "game/screens/AnimationButton1.h"

using tf::GameObject;
using tf::Scene;
using tf::Transform;

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};
const glm::vec4 kNavy{0.106f, 0.106f, 0.227f, 1.0f};

// Both anchors are the same point, so the widget keeps its given size and `position` is the offset
// of its centre from that point of the parent.
GameObject& Widget(Scene& scene, const std::string& name, Transform* parent, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size) {
    GameObject& o = scene.CreateObject(name, parent);
    Rect(o, anchor, anchor, kCentre, position, size);
    return o;
}

// The anchors span the parent from corner to corner with no extra size, so the object takes on its
// parent's size.
GameObject& Fill(Scene& scene, const std::string& name, Transform* parent) {
    GameObject& o = scene.CreateObject(name, parent);
    Rect(o, {0, 0}, {1, 1}, kCentre, {0, 0}, {0, 0});
    return o;
}

// Overshoots a little and settles, as the game's panels grow in. 0..1 → 0..1.
float EaseOutBack(float t) {
    // At t = 0, u is -1 and the terms give 1 - 2.70158 + 1.70158 = 0; at t = 1 both fall away and
    // leave 1. In between the curve peaks at about 1.10 near t = 0.58.
    constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

// One of the two answers to the close question.
tf::Button& AskButton(Scene& scene, const std::string& name, Transform& parent, glm::vec2 position,
                      const std::string& caption, const glm::vec4& color) {
    GameObject& o = Widget(scene, name, &parent, kCentre, position, {360, 150});
    tf::Image& image = Picture(o, tf::MakeTexture("ui:button"), color, true);
    auto& button = o.AddComponent<tf::Button>();
    button.targetGraphic = &image;
    o.AddComponent<AnimationButton1>();
    Label(Fill(scene, "Text", &o.transform()), caption, 52.0f, "headline", 6.0f);
    return button;
}

}  // namespace

AdCard& AdCard::In(Scene& scene) {
    // A closed card sits on an inactive object, so the search has to reach inactive ones too; a
    // card it missed would be built a second time.
    const std::vector<AdCard*> cards = scene.FindAll<AdCard>(true);
    return cards.empty() ? Build(scene) : *cards.front();
}

AdCard& AdCard::Build(Scene& scene) {
    GameObject& canvasObject = scene.CreateObject("AdCanvas");
    auto& canvas = canvasObject.AddComponent<tf::Canvas>();
    // Laid out like the game's own screens, so it scales the same in the window.
    for (tf::Canvas* other : scene.FindAll<tf::Canvas>(true))
        if (other != &canvas && other->isRootCanvas()) {
            // The first other root canvas found sets the layout; without one the new canvas keeps
            // its defaults.
            canvas.SetReferenceResolution(other->referenceResolution());
            canvas.SetMatchWidthOrHeight(other->matchWidthOrHeight());
            canvas.SetScreenSize(other->screenSize());
            break;
        }
    canvas.SetSortingOrder(kSortingOrder);
    Transform* root = &canvasObject.transform();

    GameObject& backdropObject = Fill(scene, "Backdrop", root);
    tf::Image& dim = Picture(backdropObject, tf::MakeTexture("ui:backdrop"), Rgb(0x0B0B1E, 0.86f), true);

    GameObject& cardObject = Widget(scene, "Card", root, kCentre, {0, 0}, {880, 1180});
    Picture(cardObject, tf::MakeTexture("ui:card"), glm::vec4(1.0f), true);
    Transform* inCard = &cardObject.transform();

    // Centred 10 above the card's top edge and 160 tall, the ribbon sticks out by 90 and overlaps
    // the card by 70.
    GameObject& ribbon = Widget(scene, "Ribbon", inCard, {0.5f, 1.0f}, {0, 10}, {600, 160});
    Picture(ribbon, tf::MakeTexture("ui:ribbon"), Rgb(0xFF8A1F));
    tf::Text& titleText = Label(Fill(scene, "Title", &ribbon.transform()), "", 68.0f, "headline", 7.0f);

    GameObject& badge = Widget(scene, "AdBadge", inCard, {0.0f, 1.0f}, {130, -190}, {140, 72});
    Picture(badge, tf::MakeTexture("ui:pill"), Rgb(0xFFC93C));
    Label(Fill(scene, "Text", &badge.transform()), "AD", 44.0f, "body", 0.0f).color = kNavy;

    GameObject& tv = Widget(scene, "Screen", inCard, kCentre, {0, 250}, {240, 226});
    Picture(tv, Emoji("📺", {240, 226}), glm::vec4(1.0f));

    GameObject& timer = Widget(scene, "Timer", inCard, kCentre, {0, -150}, {440, 440});
    Picture(timer, tf::MakeTexture("ui:ring"), Rgb(0x1B1B3A, 0.12f));
    GameObject& ringObject = Fill(scene, "TimerRing", &timer.transform());
    tf::Image& ring = Picture(ringObject, tf::MakeTexture("ui:ring"), Rgb(0xFF8A1F));
    // A filled image draws only the share in `fillAmount`, which Show lowers as time runs out, so
    // the pale ring behind comes into view.
    ring.type = tf::Image::Type::Filled;
    ring.fillMethod = tf::Image::FillMethod::Radial360;
    ring.fillOrigin = 2;
    ring.fillClockwise = false;
    tf::Text& number = Label(Fill(scene, "Countdown", &timer.transform()), "", 230.0f, "headline", 16.0f);

    GameObject& captionObject = Widget(scene, "Caption", inCard, {0.5f, 0.0f}, {0, 120}, {780, 140});
    tf::Text& captionText = Label(captionObject, "", 44.0f, "body", 0.0f);
    captionText.color = kNavy;

    // Round and red in the card's top right corner, inside it, so it stays on the narrowest screens.
    GameObject& closeObject = Widget(scene, "Close", inCard, {1.0f, 1.0f}, {-90, -90}, {140, 140});
    tf::Image& closeImage = Picture(closeObject, tf::MakeTexture("ui:round"), Rgb(0xFF4D4D), true);
    auto& close = closeObject.AddComponent<tf::Button>();
    close.targetGraphic = &closeImage;
    closeObject.AddComponent<AnimationButton1>();
    Label(Fill(scene, "Text", &closeObject.transform()), "X", 80.0f, "headline", 7.0f);

    // The question a rewarded video's early close asks, over the timer: leaving forfeits the reward.
    GameObject& askObject = Widget(scene, "CloseAsk", inCard, kCentre, {0, -170}, {800, 560});
    // The panel reaches from 110 above the card's centre to 450 below it, and the timer from 70 to
    // -370, so the question covers the whole ring.
    Picture(askObject, tf::MakeTexture("ui:card"), glm::vec4(1.0f), true);
    GameObject& askTitle = Widget(scene, "Title", &askObject.transform(), kCentre, {0, 185}, {720, 110});
    Label(askTitle, "Close the video?", 72.0f, "headline", 7.0f);
    GameObject& askText = Widget(scene, "Text", &askObject.transform(), kCentre, {0, 70}, {760, 100});
    Label(askText, "The reward needs the whole video.", 42.0f, "body", 0.0f).color = kNavy;
    tf::Button& resume =
        AskButton(scene, "Resume", askObject.transform(), {-195, -150}, "RESUME", Rgb(0x2EBF5A));
    tf::Button& leave = AskButton(scene, "Leave", askObject.transform(), {195, -150}, "CLOSE", Rgb(0xFF4D4D));
    askObject.SetActive(false);

    auto& ad = canvasObject.AddComponent<AdCard>();
    // The callbacks are looked up at each press, so they may be set or replaced after the build,
    // and an empty one is skipped. The listeners hold a reference to the card, which lives on the
    // canvas above these buttons.
    close.onClick.AddPersistentListener([&ad] {
        if (ad.onClose) ad.onClose();
    });
    resume.onClick.AddPersistentListener([&ad] {
        if (ad.onResume) ad.onResume();
    });
    leave.onClick.AddPersistentListener([&ad] {
        if (ad.onLeave) ad.onLeave();
    });
    ad.closeAsk = &askObject;
    ad.resumeButton = &resume;
    ad.leaveButton = &leave;
    ad.canvas = &canvas;
    ad.backdrop = &dim;
    ad.card = cardObject.GetComponent<tf::RectTransform>();
    ad.title = &titleText;
    ad.countdown = &number;
    ad.caption = &captionText;
    ad.timerRing = &ring;
    ad.closeButton = &close;
    canvasObject.SetActive(false);
    return ad;
}

void AdCard::Open(const std::string& titleText, const std::string& captionText) {
    // Only the texts change here: the countdown, ring, scale and close question keep their last
    // state until Show runs.
    if (title) title->text = titleText;
    if (caption) caption->text = captionText;
    gameObject().SetActive(true);
}

void AdCard::Show(float secondsLeft, float totalSeconds, float openSeconds, bool closable, bool asking) {
    const float left = std::max(0.0f, secondsLeft);
    // Rounds up, so 2.3 seconds read as 3 and 0 appears only at the end. The small subtraction
    // keeps a rounding error such as 3.00005 from showing as 4.
    if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(left - 1e-4f)));
    // With 5 of 20 seconds left the ring is a quarter full; a total of zero gives an empty ring
    // instead of a division by zero.
    if (timerRing)
        timerRing->fillAmount = totalSeconds > 0.0f ? std::clamp(left / totalSeconds, 0.0f, 1.0f) : 0.0f;
    if (card) {
        // The scale starts at 0.6, swells to about 1.04 at the curve's peak and settles at 1 once
        // `openSeconds` reaches kGrowSeconds.
        const float grow = EaseOutBack(std::clamp(openSeconds / kGrowSeconds, 0.0f, 1.0f));
        card->transform().SetLocalScale(glm::vec3(0.6f + 0.4f * grow));
    }
    // The active flags are set only when they differ, so calling Show repeatedly does not switch
    // the objects again.
    if (closeButton && closeButton->gameObject().activeSelf() != closable)
        closeButton->gameObject().SetActive(closable);
    if (closeAsk && closeAsk->activeSelf() != asking) closeAsk->SetActive(asking);
}

void AdCard::Close() {
    gameObject().SetActive(false);
}

bool AdCard::isOpen() const {
    return gameObject().activeSelf();
}
