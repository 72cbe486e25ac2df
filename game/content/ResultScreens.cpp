/*
 * Fills the win, lose and menu objects of an already built interface with the widgets and
 * components of a finished round, and adds the layer of flying coins. Each builder creates objects
 * under a parent, hands their pointers to the component that runs them and binds the buttons to
 * that component's methods. The win builder also notes the rectangles between which coins fly; the
 * coin layer is made after it, takes those points over and is then linked back into the win panel
 * and the wheel. Objects shown on demand are switched off as soon as they are wired.
 */
#include "game/content/ResultScreens.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/CharacterFactory.h"
#include "game/content/ContentStore.h"
#include "game/content/UiParts.h"
#include "game/screens/AnimationButton1.h"
#include "game/screens/CoinAnimFloat.h"
#include "game/screens/GetNewSkinUI.h"
#include "game/screens/LosePanel.h"
#include "game/screens/MessagePopup.h"
#include "game/screens/ProgressPanel.h"
#include "game/screens/RandomSpinWheel.h"
#include "game/screens/SpinWheelSweep.h"
#include "game/screens/UiController.h"
#include "game/screens/WinPanel.h"
#include "game/shop/PreviewTurntable.h"

using tf::GameObject;
using tf::RectTransform;
using tf::Scene;
using tf::Transform;

namespace {

// Positions are reference pixels of the 1080x1920 canvas, from the centre, y up.
constexpr glm::vec2 kCentre{0.5f, 0.5f};
// Serves both as the size asked for when a skin picture is made and as the size of the widget that
// shows it, so a change here keeps the two in step.
constexpr glm::vec2 kPreviewSize{220.0f, 220.0f};
constexpr int kFlyingCoins = 8;
// One unit of the coins' scatter, reference pixels.
constexpr float kScatterUnitPixels = 120.0f;
// Drawn over the game's canvas (sorting order 0).
constexpr int kCoinFlightSortingOrder = 100;
// Where the reward panel's figure stands, far from the board and out of the main camera's view.
constexpr glm::vec3 kPreviewStage{400.0f, 0.0f, 0.0f};

// The same navy as 0x1B1B3A in the pills below: 27 / 255 = 0.106 and 58 / 255 = 0.227.
const glm::vec4 kNavy{0.106f, 0.106f, 0.227f, 1.0f};

GameObject& Panel(Scene& scene, const std::string& name, Transform* parent) {
    GameObject& o = scene.CreateObject(name, parent);
    Rect(o, {0, 0}, {1, 1}, kCentre, {0, 0}, {0, 0});
    return o;
}

// Both anchors are the same point, so the widget keeps `size` when its parent changes size and
// only moves with that point; `position` is measured from it to the pivot.
GameObject& Widget(Scene& scene, const std::string& name, Transform* parent, glm::vec2 position,
                   glm::vec2 size, glm::vec2 anchor = kCentre, glm::vec2 pivot = kCentre) {
    GameObject& o = scene.CreateObject(name, parent);
    Rect(o, anchor, anchor, pivot, position, size);
    return o;
}

// A rounded button with a press pop; its caption label is returned through `caption`.
tf::Button& MakeButton(Scene& scene, const std::string& name, Transform* parent, glm::vec2 position,
                       glm::vec2 size, const std::string& text, const glm::vec4& color,
                       tf::Text** caption = nullptr) {
    GameObject& o = Widget(scene, name, parent, position, size);
    auto& image = Picture(o, tf::MakeTexture("ui:button"), color, true);
    auto& button = o.AddComponent<tf::Button>();
    button.targetGraphic = &image;
    o.AddComponent<AnimationButton1>();
    GameObject& label = Panel(scene, "Text", &o.transform());
    // The font follows the button's height: 170 pixels gives 76.5, 140 gives 63.
    tf::Text& t = Label(label, text, size.y * 0.45f);
    if (caption) *caption = &t;
    return button;
}

// A message card of its own: title, text, picture and an OK button that closes it.
MessagePopup& MakePopup(Scene& scene, const std::string& name, Transform* parent) {
    GameObject& root = Panel(scene, name, parent);
    Picture(root, nullptr, Rgb(0x000000, 0.5f), true);
    GameObject& content = Widget(scene, "MainContent", &root.transform(), {0, 0}, {860, 900});
    Picture(content, tf::MakeTexture("ui:card"), glm::vec4(1.0f), true);
    GameObject& title = Widget(scene, "Header", &content.transform(), {0, -90}, {760, 140}, {0.5f, 1.0f});
    auto& header = Label(title, "", 96.0f);
    GameObject& body = Widget(scene, "MainText", &content.transform(), {0, -120}, {760, 220});
    auto& text = Label(body, "", 56.0f, "body", 0.0f);
    text.color = kNavy;
    GameObject& picture = Widget(scene, "MainImage", &content.transform(), {0, 140}, {200, 200});
    auto& image = Picture(picture, nullptr, glm::vec4(1.0f));
    auto& popup = root.AddComponent<MessagePopup>();
    popup.mainContent = content.GetComponent<RectTransform>();
    popup.header = &header;
    popup.mainText = &text;
    popup.mainImage = &image;
    auto& ok = MakeButton(scene, "Ok", &content.transform(), {0, 150}, {420, 170}, "OK", Rgb(0x2EBF5A));
    // MakeButton places its button from the parent's centre, so the anchor is moved to the card's
    // bottom edge and the position set again: the button's middle is then 150 above that edge, and
    // its lower side 65.
    ok.GetComponent<RectTransform>()->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    ok.GetComponent<RectTransform>()->SetAnchoredPosition({0, 150});
    ok.onClick.AddPersistentListener([&popup] { popup.ClosePopup(); });
    root.SetActive(false);
    return popup;
}

// The win screen's skins, in the catalogue's reward order, with the previews and 3D figures.
struct RewardSkins {
    std::vector<DataGetSkin> bar;
    std::vector<DataGetSkin> models;
};

RewardSkins CollectRewardSkins(const ContentStore& store) {
    RewardSkins skins;
    for (const std::string& name : store.catalog.winRewards) {
        const SkinName* skinName = store.FindName(name);
        const SkinEntry* entry = store.catalog.Find(name);
        // A reward without a name record or a catalogue entry is left out of both lists, which
        // keeps their indexes matched; the remaining rewards close up, so an index here need not
        // be the index in winRewards.
        if (!skinName || !entry) continue;
        const tf::TextureRef preview = tf::MakeTexture("skin:" + name, kPreviewSize);
        const tf::TextureRef silhouette = tf::MakeTexture("skin-ghost:" + name, kPreviewSize);
        skins.bar.push_back(DataGetSkin{skinName, {}, preview, silhouette});
        skins.models.push_back(
            DataGetSkin{skinName, CharacterFactory::FigureTemplate(entry->look), preview, {}});
    }
    return skins;
}

// Builds the face, the arrow and the claim button, then gives the wheel and its sweep the same
// animator and the same arrow. `claimRect` is an output, set to the claim button's rectangle for
// the coins that start there.
RandomSpinWheel& BuildWheel(Scene& scene, Transform* parent, RectTransform*& claimRect) {
    GameObject& wheelObject = Widget(scene, "SpinWheel", parent, {0, 180}, {700, 420});
    auto& anim = wheelObject.AddComponent<tf::Animator>();
    anim.SetCycleLength(2.4f);
    auto& wheel = wheelObject.AddComponent<RandomSpinWheel>();
    auto& sweep = wheelObject.AddComponent<SpinWheelSweep>();

    // The face: a fan of four coloured slices of one disc, each a radial fill turned to its zone.
    GameObject& face = Widget(scene, "SpinWheelFace", &wheelObject.transform(), {0, -110}, {640, 640});
    // With its centre 110 below the wheel object's and a radius of 320, the disc reaches 210 up,
    // exactly the top of the 420-high object; below, it runs past the bottom and behind the claim
    // button.
    wheel.spinWheel = face.GetComponent<RectTransform>();
    const glm::vec4 zoneColours[] = {Rgb(0x3D8BFD), Rgb(0x3DDC97), Rgb(0xFF5A5F), Rgb(0xFFC93C)};
    for (std::size_t i = 0; i < sweep.zones.size(); ++i) {
        const SpinWheelSweep::Zone& zone = sweep.zones[i];
        const int multiplier = zone.multiplier;
        GameObject& slice =
            Widget(scene, "Zone" + std::to_string(multiplier), &face.transform(), {0, 0}, {640, 640});
        // Colours go by multiplier: x2 takes the first, x5 the fourth and x6 the first again.
        // Multipliers must be 2 or more, as a lower one would index before the array.
        auto& image =
            Picture(slice, tf::MakeTexture("ui:disc", {512, 512}), zoneColours[(multiplier - 2) % 4]);
        image.type = tf::Image::Type::Filled;
        image.fillMethod = tf::Image::FillMethod::Radial360;
        image.fillOrigin = 2;
        image.fillClockwise = true;
        // Zone angles run clockwise from the top. A zone from 90 to 180 degrees fills 90 / 360 =
        // 0.25 of the disc, and the slice is turned by -90 so that the fill, which begins at the
        // top, begins at 90.
        image.fillAmount = (zone.toDegrees - zone.fromDegrees) / 360.0f;
        slice.transform().SetLocalRotation(tf::EulerDegrees({0.0f, 0.0f, -zone.fromDegrees}));
        // Sine for x and cosine for y put 0 degrees at the top. For the same 90 to 180 zone the
        // middle is 135 degrees, so the label goes to about (163, -163) and is turned by -135, its
        // head pointing outwards.
        const float middle = glm::radians(0.5f * (zone.fromDegrees + zone.toDegrees));
        GameObject& mark = Widget(scene, "Label", &face.transform(),
                                  {230.0f * std::sin(middle), 230.0f * std::cos(middle)}, {140, 90});
        mark.transform().SetLocalRotation(tf::EulerDegrees({0.0f, 0.0f, -glm::degrees(middle)}));
        Label(mark, "x" + std::to_string(multiplier), 64.0f);
    }
    // The pivot is at the arrow's foot and sits on the face's centre, so turning the rectangle
    // swings the tip round; at 290 long it stays inside the 320 radius.
    GameObject& arrow =
        Widget(scene, "ArrowSpin", &face.transform(), {0, 0}, {34, 290}, kCentre, {0.5f, 0.0f});
    Picture(arrow, tf::MakeTexture("ui:arrow"), kNavy);
    GameObject& hub = Widget(scene, "Hub", &face.transform(), {0, 0}, {70, 70});
    Picture(hub, tf::MakeTexture("ui:disc", {512, 512}), kNavy);
    wheel.arrowSpin = arrow.GetComponent<RectTransform>();

    // The claim button carries the offered amount: "📺 +270".
    tf::Text* amount = nullptr;
    auto& claim = MakeButton(scene, "SpinButton", &wheelObject.transform(), {0, -200}, {520, 160}, "+180",
                             Rgb(0xFF8A1F), &amount);
    amount->GetComponent<RectTransform>()->SetAnchoredPosition({50, 0});
    GameObject& tv = Widget(scene, "AdIcon", &claim.transform(), {-150, 0}, {100, 100});
    Picture(tv, Emoji("📺"), glm::vec4(1.0f));
    claim.onClick.AddPersistentListener([&wheel] { wheel.ClickGetCoinAds(); });
    claimRect = claim.GetComponent<RectTransform>();

    wheel.coinCollect = amount;
    wheel.anim = &anim;
    wheel.spinButton = &claim;
    sweep.wheel = &wheel;
    sweep.anim = &anim;
    sweep.pointer = wheel.arrowSpin;
    return wheel;
}

// `models` is taken by value and moved into the panel, which then holds the list. The figure is
// shown live: a separate stage with its own camera draws into a named texture, and the panel's
// picture displays that texture.
GetNewSkinUI& BuildNewSkinPanel(Scene& scene, Transform* parent, std::vector<DataGetSkin> models) {
    GameObject& root = Panel(scene, "GetNewSkinUI", parent);
    Picture(root, nullptr, Rgb(0x000000, 0.6f), true);
    GameObject& card = Widget(scene, "Card", &root.transform(), {0, 0}, {900, 1240});
    Picture(card, tf::MakeTexture("ui:card"), glm::vec4(1.0f), true);
    GameObject& ribbon = Widget(scene, "Ribbon", &card.transform(), {0, -40}, {760, 170}, {0.5f, 1.0f});
    Picture(ribbon, tf::MakeTexture("ui:button"), Rgb(0x9B7BFF));
    GameObject& title = Panel(scene, "Title", &ribbon.transform());
    Label(title, "NEW SKIN!", 100.0f);
    GameObject& picture = Widget(scene, "Render3DUI", &card.transform(), {0, 120}, {640, 640});
    auto& render = picture.AddComponent<tf::RawImage>();
    render.texture = "render:View3D";
    render.raycastTarget = false;

    auto& panel = root.AddComponent<GetNewSkinUI>();
    // Two thumb-sized targets with room between them, also while one pops under a press.
    auto& claim =
        MakeButton(scene, "ClaimButton", &card.transform(), {0, -310}, {600, 180}, "CLAIM", Rgb(0xFF8A1F));
    GameObject& tv = Widget(scene, "AdIcon", &claim.transform(), {-210, 0}, {100, 100});
    Picture(tv, Emoji("📺"), glm::vec4(1.0f));
    claim.onClick.AddPersistentListener([&panel] { panel.ClaimIt(); });
    auto& decline = MakeButton(scene, "LoseButton", &card.transform(), {0, -520}, {440, 140}, "NO, THANKS",
                               Rgb(0x3D8BFD));
    decline.onClick.AddPersistentListener([&panel] { panel.LoseIt(); });

    // The live figure stands on its own stage with its own camera; the picture above shows it.
    GameObject& stage = scene.CreateObject("View3D");
    // The stage has no parent, so hiding the panel does not hide it; the panel gets it as view3D,
    // and it has to be switched separately.
    stage.transform().SetPosition(kPreviewStage);
    GameObject& figureSpot = scene.CreateObject("ParentCharacter", &stage.transform());
    figureSpot.transform().SetLocalRotation(tf::YawDegrees(180.0f));
    GameObject& eye = scene.CreateObject("View3DCamera", &stage.transform());
    // Level with the figure's middle, with room above its head for hats and halos.
    eye.transform().SetLocalPosition({0.0f, 0.95f, -5.5f});
    // Looks straight along +z from 5.5 units away. With 30 degrees of view the visible height at
    // the figure is 2 * 5.5 * tan(15) = 2.95, from about -0.52 to 2.42 around the eye's 0.95.
    eye.transform().SetLocalRotation(tf::LookRotation({0.0f, 0.0f, 1.0f}));
    auto& camera = eye.AddComponent<tf::Camera>();
    camera.fieldOfView = 30.0f;
    camera.aspect = 1.0f;
    // Drawn into the panel's picture while the stage is shown, on the card's white.
    camera.targetTexture = render.texture;
    // Square, like the aspect of 1 and the 640x640 picture; another shape in one of the three
    // would stretch the figure.
    camera.targetSize = {540, 540};
    stage.AddComponent<PreviewTurntable>();
    stage.SetActive(false);

    panel.threeDModelObjects = std::move(models);
    panel.parentCharacter = &figureSpot.transform();
    panel.view3D = &stage;
    panel.render3DUI = &render;
    root.SetActive(false);
    return panel;
}

// The win screen's places the coin layer reads: the reward label and the flights' ends.
struct CoinPoints {
    // Each pointer stays null when there is no win object to build on.
    tf::Text* label = nullptr;
    RectTransform* begin = nullptr;
    RectTransform* rwBegin = nullptr;
    RectTransform* rwTarget = nullptr;
};

// Adds the WinPanel to an existing object and fills it from the back to the front; the new-skin
// panel and the popup come last so that they cover the rest. Results go out two ways: the screens'
// pointers through `refs`, the flight ends through `points`. The caller sets `refs.win` itself.
WinPanel& BuildWin(Scene& scene, GameObject& root, const ContentStore& store, ResultScreensRefs& refs,
                   CoinPoints& points) {
    Transform* parent = &root.transform();
    auto& win = root.AddComponent<WinPanel>();

    GameObject& caption = Widget(scene, "TextWinCongrats", parent, {0, 720}, {900, 200});
    win.textWinCongrats = &Label(caption, "LEVEL 01", 150.0f, "headline", 12.0f);
    GameObject& complete = Widget(scene, "Complete", parent, {0, 590}, {900, 110});
    Label(complete, "COMPLETE!", 84.0f).color = Rgb(0xFFE066);
    win.rectsToScale = {caption.GetComponent<RectTransform>(), complete.GetComponent<RectTransform>()};

    RectTransform* claimRect = nullptr;
    win.SpinWheel = &BuildWheel(scene, parent, claimRect);

    // The coin reward: the coin and "+90"; the win flight starts at its coin.
    GameObject& holder = Widget(scene, "CoinHolder", parent, {0, -300}, {420, 130});
    Picture(holder, tf::MakeTexture("ui:pill"), Rgb(0x1B1B3A, 0.55f));
    GameObject& coinIcon = Widget(scene, "CoinIcon", &holder.transform(), {-130, 0}, {100, 100});
    Picture(coinIcon, Emoji("🪙"), glm::vec4(1.0f));
    GameObject& reward = Widget(scene, "Coin", &holder.transform(), {50, 0}, {260, 120});
    points.label = &Label(reward, "+90", 84.0f);
    win.coinHolder = holder.GetComponent<RectTransform>();
    points.begin = coinIcon.GetComponent<RectTransform>();
    points.rwBegin = claimRect;
    // The same coin is the start of the win flight and the end of the flight from the claim
    // button, so the extra coins arrive where the reward is shown.
    points.rwTarget = coinIcon.GetComponent<RectTransform>();

    // The skin bar: the next skin's figure filling with colour from the bottom, over its pale,
    // outlined silhouette in a spot of light, so that it reads on the darkest scene.
    GameObject& progress = Widget(scene, "ProgressObject", parent, {0, -500}, {600, 240});
    GameObject& spot = Widget(scene, "Spotlight", &progress.transform(), {-60, 0}, kPreviewSize * 1.35f);
    Picture(spot, tf::MakeTexture("ui:glow"), Rgb(0xFFF4D6, 0.45f));
    GameObject& back = Widget(scene, "FilledBackImage", &progress.transform(), {-60, 0}, kPreviewSize);
    win.filledBackImage = &Picture(back, nullptr, glm::vec4(1.0f));
    // Same place and size as the picture behind it, and made after it, so the filled part covers
    // the silhouette exactly and the rest leaves it visible.
    GameObject& main = Widget(scene, "FilledMainImage", &progress.transform(), {-60, 0}, kPreviewSize);
    tf::Image& fill = Picture(main, nullptr, glm::vec4(1.0f));
    fill.type = tf::Image::Type::Filled;
    fill.fillMethod = tf::Image::FillMethod::Vertical;
    fill.fillOrigin = 0;
    fill.fillAmount = 0.0f;
    win.filledMainImage = &fill;
    GameObject& percent = Widget(scene, "ProgressText", &progress.transform(), {170, 0}, {240, 120});
    win.progressText = &Label(percent, "00%", 88.0f);
    win.progressObject = &progress;

    auto& next = MakeButton(scene, "NextButton", parent, {0, -720}, {560, 170}, "NEXT", Rgb(0x2EBF5A));
    next.onClick.AddPersistentListener([&win] { win.NextLevel(); });
    win.nextBtn = &next.gameObject();

    RewardSkins skins = CollectRewardSkins(store);
    win.skinNames = std::move(skins.bar);
    win.getNewSkinUI = &BuildNewSkinPanel(scene, parent, std::move(skins.models));
    win.comingSoon = &MakePopup(scene, "ComingSoon", parent);

    refs.wheel = win.SpinWheel;
    refs.newSkin = win.getNewSkinUI;
    refs.comingSoon = win.comingSoon;
    return win;
}

// Adds the LosePanel to an existing object. Here the button is among the rectangles to scale,
// while the win screen lists only its two captions.
LosePanel& BuildLose(Scene& scene, GameObject& root) {
    Transform* parent = &root.transform();
    auto& lose = root.AddComponent<LosePanel>();
    GameObject& caption = Widget(scene, "TextLose", parent, {0, 720}, {900, 200});
    lose.textLose = &Label(caption, "LEVEL 01", 150.0f, "headline", 12.0f);
    GameObject& face = Widget(scene, "SadEmoji", parent, {0, 380}, {340, 340});
    Picture(face, Emoji("😢", {340, 320}), glm::vec4(1.0f));
    GameObject& fell = Widget(scene, "YouFell", parent, {0, 110}, {900, 140});
    Label(fell, "YOU FELL!", 110.0f).color = Rgb(0xFF8A80);
    auto& retry = MakeButton(scene, "Retry", parent, {0, -300}, {600, 200}, "RETRY", Rgb(0x2EBF5A));
    retry.onClick.AddPersistentListener([&lose] { lose.ResetLevel(); });
    lose.rectsToScale = {caption.GetComponent<RectTransform>(), face.GetComponent<RectTransform>(),
                         fell.GetComponent<RectTransform>(), retry.GetComponent<RectTransform>()};
    return lose;
}

ProgressPanel& BuildStrip(Scene& scene, GameObject& menu) {
    GameObject& root =
        Widget(scene, "ProgressPanel", &menu.transform(), {60, -330}, {720, 130}, {0.5f, 1.0f});
    auto& strip = root.AddComponent<ProgressPanel>();
    // The colours are set first because the filled line and the points are painted from them as
    // they are made.
    strip.deactiveColor = Rgb(0xC9CDE0);
    strip.activeColor = Rgb(0xFFC93C);
    // The line runs from the first point to the fifth; the boss waits after it.
    constexpr float kFirstX = -280.0f, kGap = 110.0f;
    // The centre is the third of five points, -280 + 220 = -60, and the length is four gaps, 440,
    // so the line reaches from -280 to 160, the first point to the fifth.
    const glm::vec2 lineCentre{kFirstX + 2.0f * kGap, 0.0f}, lineSize{4.0f * kGap, 18.0f};
    GameObject& line = Widget(scene, "ProgressLine", &root.transform(), lineCentre, lineSize);
    Picture(line, tf::MakeTexture("ui:bar"), Rgb(0xFFFFFF, 0.45f));
    GameObject& filled = Widget(scene, "ProgressFilled", &root.transform(), lineCentre, lineSize);
    tf::Image& fill = Picture(filled, tf::MakeTexture("ui:bar"), strip.activeColor);
    fill.type = tf::Image::Type::Filled;
    fill.fillMethod = tf::Image::FillMethod::Horizontal;
    fill.fillOrigin = 0;
    strip.progressFilled = &fill;
    for (int i = 0; i < 5; ++i) {
        GameObject& point = Widget(scene, "Point" + std::to_string(i + 1), &root.transform(),
                                   {kFirstX + kGap * i, 0.0f}, {64, 64});
        strip.progressPoints.push_back(&Picture(point, tf::MakeTexture("ui:dot"), strip.deactiveColor));
    }
    // At x = 280, the mirror of the first point; 120 wide, it ends at 340, inside the strip's half
    // width of 360.
    GameObject& boss =
        Widget(scene, "ImageBoss", &root.transform(), {kFirstX + 5.0f * kGap + 10.0f, 0.0f}, {120, 120});
    strip.imageBoss = &Picture(boss, Emoji("👹", {120, 120}), glm::vec4(1.0f));
    return strip;
}

// The flying coins get a root canvas of their own, drawn over the game's canvas, so they pass
// over every screen, also those built after this one (the shop). Both canvases are overlays,
// so a world position means the same screen point in each.
CoinAnimFloat& BuildCoinLayer(Scene& scene, tf::Canvas& canvas, UiController& ui) {
    GameObject& flightCanvasObject = scene.CreateObject("CoinFlightCanvas");
    auto& flightCanvas = flightCanvasObject.AddComponent<tf::Canvas>();
    // With the same reference size, match and screen size both canvases get the same scale, so a
    // coin of 90 reference pixels is as large here as on the game's canvas. The values are copied
    // once, at build time.
    flightCanvas.SetReferenceResolution(canvas.referenceResolution());
    flightCanvas.SetMatchWidthOrHeight(canvas.matchWidthOrHeight());
    flightCanvas.SetScreenSize(canvas.screenSize());
    flightCanvas.SetSortingOrder(kCoinFlightSortingOrder);
    GameObject& layer = Panel(scene, "CoinAnimFloat", &flightCanvasObject.transform());
    auto& coins = layer.AddComponent<CoinAnimFloat>();
    // Turns reference pixels into screen pixels: at a scale factor of 0.5 the 120 becomes 60.
    coins.scatterUnit = kScatterUnitPixels * canvas.scaleFactor();
    for (int i = 0; i < kFlyingCoins; ++i) {
        GameObject& coin = Widget(scene, "FlyingCoin", &layer.transform(), {0, 0}, {90, 90});
        Picture(coin, Emoji("🪙", {90, 90}), glm::vec4(1.0f));
        coin.SetActive(false);
        coins.listCoins.push_back(coin.GetComponent<RectTransform>());
    }
    // The win flight lands on the counter's coin.
    RectTransform* counter = ui.coinHolder ? ui.coinHolder->GetComponent<RectTransform>() : nullptr;
    // The counter's coin is found by its object name among the holder's direct children, and the
    // last match counts. Without one the target is the holder itself; without a holder `counter`
    // is null, and no burst is made.
    if (ui.coinHolder)
        for (Transform* child : ui.coinHolder->transform().children())
            if (child->gameObject().name() == "CoinIcon")
                counter = child->gameObject().GetComponent<RectTransform>();
    coins.targetCoins = counter;
    if (counter) {
        GameObject& burst = Widget(scene, "DollarEffect", &counter->transform(), {0, 0}, {10, 10});
        auto& ps = burst.AddComponent<tf::ParticleSystem>();
        ps.duration = 0.2f;
        ps.burstCount = 14;
        // Speed times lifetime gives the reach: from about 250 * 0.35 = 88 to 520 * 0.6 = 312,
        // with no gravity to bend the paths.
        ps.lifetimeMin = 0.35f;
        ps.lifetimeMax = 0.6f;
        ps.speedMin = 250.0f;
        ps.speedMax = 520.0f;
        ps.spreadDegrees = 180.0f;
        ps.gravity = 0.0f;
        ps.sizeMin = 14.0f;
        ps.sizeMax = 26.0f;
        ps.colorA = Rgb(0xFFD23F);
        ps.colorB = Rgb(0xFFF3B0);
        coins.dollarEffect = &ps;
    }
    return coins;
}

}  // namespace

// Expects `ui` to be filled in already: its win, lose and menu objects and its coin holder are
// read here. A missing object skips its screen, while the coin layer is built in every case.
ResultScreensRefs BuildResultScreens(Scene& scene, tf::Canvas& canvas, ContentStore& store,
                                     UiController& ui) {
    ResultScreensRefs refs;
    CoinPoints points;
    if (ui.WinPanel) {
        refs.win = &BuildWin(scene, *ui.WinPanel, store, refs, points);
    }
    if (ui.LosePanel) {
        refs.lose = &BuildLose(scene, *ui.LosePanel);
    }
    if (ui.UiMenu) refs.strip = &BuildStrip(scene, *ui.UiMenu);

    CoinAnimFloat& coins = BuildCoinLayer(scene, canvas, ui);
    coins.coin = points.label;
    coins.beginCoins = points.begin;
    coins.rw_beginCoins = points.rwBegin;
    coins.rw_targetCoins = points.rwTarget;
    // These links can only be made now, as the panel and the wheel were built before the coins.
    if (refs.win) refs.win->coinAnimFloat = &coins;
    if (refs.wheel) refs.wheel->coinAnimFloat = &coins;
    refs.coins = &coins;
    return refs;
}
