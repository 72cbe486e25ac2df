/*
 * Builds two modal cards from the same parts, a settings card opened from the menu and a pause
 * card opened from the play screen, and wires their buttons to the panel components. Each
 * component sits on a holder that stays active, and only the panel under it is switched off. Both
 * cards get their own row of switches for the same three settings. The two opening buttons are
 * children of their screens rather than of the canvas, so they are made only if the controller
 * holds those screens. Pointers to the main pieces are returned in the refs.
 */
#include "game/content/SettingsScreens.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/HudBands.h"
#include "game/content/UiParts.h"
#include "game/screens/AnimationButton1.h"
#include "game/screens/PausePanel.h"
#include "game/screens/SettingsPanel.h"
#include "game/screens/SettingsToggle.h"
#include "game/screens/UiController.h"

using tf::GameObject;
using tf::Scene;
using tf::Transform;

namespace {

// Reference pixels of the 1080 x 1920 canvas.
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kToggleSize{760.0f, 170.0f};
// From middle to middle: rows 170 high leave 30 pixels between them.
constexpr float kToggleGap = 200.0f;
constexpr glm::vec2 kTrackSize{180.0f, 96.0f};
constexpr glm::vec2 kKnobSize{80.0f, 80.0f};
// The play screen's pause button: a 48 dp target in the top band's left corner, under the rivals
// left (whose pill starts at 0.835 of the screen's height).
constexpr float kPauseButtonSize = 150.0f;
// This and the margin below are fractions of the parent used as anchors, not reference pixels.
constexpr float kRivalsPillBottom = 0.835f;
constexpr float kCornerMargin = 0.03f;

const glm::vec4 kNavy = Rgb(0x1B1B3A);
const glm::vec4 kGreen = Rgb(0x2EBF5A);
const glm::vec4 kBlue = Rgb(0x3D8BFD);
const glm::vec4 kRed = Rgb(0xFF4D4D);
const glm::vec4 kRowColour = Rgb(0xEEF1FB);
const glm::vec4 kSwitchOff = Rgb(0xC9CDE0);

// Anchors on opposite corners with no offset and no extra size make the object cover its parent
// and follow its size.
GameObject& Fill(Scene& scene, const std::string& name, Transform* parent) {
    GameObject& o = scene.CreateObject(name, parent);
    Rect(o, {0, 0}, {1, 1}, kCentre, {0, 0}, {0, 0});
    return o;
}

// Both anchors share one point, so `size` is the real size and `position` runs from that point of
// the parent to the object's pivot.
GameObject& Widget(Scene& scene, const std::string& name, Transform* parent, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size, glm::vec2 pivot = kCentre) {
    GameObject& o = scene.CreateObject(name, parent);
    Rect(o, anchor, anchor, pivot, position, size);
    return o;
}

// A rounded button with a press pop and its caption, if any.
tf::Button& MakeButton(Scene& scene, const std::string& name, Transform* parent, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, const std::string& caption, const glm::vec4& color,
                       const std::string& shape = "ui:button", float captionScale = 0.42f) {
    GameObject& o = Widget(scene, name, parent, anchor, position, size);
    auto& image = Picture(o, tf::MakeTexture(shape), color, true);
    auto& button = o.AddComponent<tf::Button>();
    button.targetGraphic = &image;
    o.AddComponent<AnimationButton1>();
    // Toggle rows and the pause button pass no caption because they add their own children.
    // Otherwise the text scales with the height: 170 high at 0.42 gives a text size of 71.4.
    if (!caption.empty())
        Label(Fill(scene, "Text", &o.transform()), caption, size.y * captionScale, "headline",
              size.y * 0.045f);
    return button;
}

// A white card on a dimmed backdrop that takes every press, the title on a ribbon across its top.
struct Card {
    // The backdrop and the card's parent, so switching it off hides the whole dialog.
    GameObject* panel = nullptr;
    GameObject* card = nullptr;
};
Card MakeCard(Scene& scene, Transform* parent, const std::string& title, const glm::vec4& ribbon,
              glm::vec2 size) {
    Card c;
    c.panel = &Fill(scene, "Panel", parent);
    Picture(*c.panel, nullptr, Rgb(0x0B0B20, 0.6f), true);
    c.card = &Widget(scene, "Card", &c.panel->transform(), kCentre, {0, 0}, size);
    Picture(*c.card, tf::MakeTexture("ui:card"), glm::vec4(1.0f), true);
    // Hung from the card's top edge: with its middle 10 below the edge and a height of 170, it
    // stands 75 above the card and covers the top 95 pixels of it.
    GameObject& band = Widget(scene, "Ribbon", &c.card->transform(), {0.5f, 1.0f}, {0, -10}, {620, 170});
    Picture(band, tf::MakeTexture("ui:ribbon"), ribbon);
    Label(Fill(scene, "Title", &band.transform()), title, 88.0f, "headline", 9.0f);
    return c;
}

struct ToggleLook {
    SettingsToggle::Setting setting;
    const char* name;
    const char* iconOn;
    const char* iconOff;
};
// The order must match the one promised for the toggle arrays in the refs, since both builders
// index them alike. Music has the same picture for on and off, so only its switch tells the states
// apart. A fourth entry also needs larger arrays, longer loops and taller cards.
const ToggleLook kToggles[] = {{SettingsToggle::Setting::Sound, "SOUND", "🔊", "🔇"},
                               {SettingsToggle::Setting::Music, "MUSIC", "🎵", "🎵"},
                               {SettingsToggle::Setting::Vibration, "VIBRATION", "📳", "📴"}};

// One setting's row: its icon, its name and a switch; the whole row is the button.
SettingsToggle& MakeToggle(Scene& scene, Transform* card, const ToggleLook& look, float y) {
    // Both cards hold rows with the same object names, such as "ToggleSOUND", so a lookup by name
    // can't tell them apart; use the refs.
    tf::Button& row = MakeButton(scene, std::string("Toggle") + look.name, card, kCentre, {0, y}, kToggleSize,
                                 "", kRowColour);
    Transform* at = &row.transform();
    auto& toggle = row.gameObject().AddComponent<SettingsToggle>();
    toggle.setting = look.setting;
    toggle.iconOn = Emoji(look.iconOn, {120, 120});
    toggle.iconOff = Emoji(look.iconOff, {120, 120});
    GameObject& icon = Widget(scene, "Icon", at, {0.0f, 0.5f}, {100, 6}, {116, 116});
    toggle.icon = &Picture(icon, toggle.iconOn, glm::vec4(1.0f));
    toggle.icon->preserveAspect = true;
    // Pivoted at its left edge, the name runs from 190 to 520 of the row's 760 pixels; the switch
    // starts at 540.
    GameObject& name = Widget(scene, "Name", at, {0.0f, 0.5f}, {190, 6}, {330, 110}, {0.0f, 0.5f});
    tf::Text& text = Label(name, look.name, 60.0f, "headline", 0.0f);
    text.color = kNavy;
    text.alignment = tf::TextAnchor::MiddleLeft;
    GameObject& track = Widget(scene, "Switch", at, {1.0f, 0.5f}, {-130, 6}, kTrackSize);
    toggle.track = &Picture(track, tf::MakeTexture("ui:pill"), kGreen);
    toggle.trackOn = kGreen;
    toggle.trackOff = kSwitchOff;
    GameObject& knob = Widget(scene, "Knob", &track.transform(), kCentre, {0, 0}, kKnobSize);
    Picture(knob, tf::MakeTexture("ui:disc", {80, 80}), glm::vec4(1.0f));
    toggle.knob = knob.GetComponent<tf::RectTransform>();
    // How far the knob's middle may move from the track's middle, keeping 8 pixels free at the
    // end: (180 - 80) / 2 - 8 = 42.
    toggle.knobTravel = (kTrackSize.x - kKnobSize.x) * 0.5f - 8.0f;
    // Captures the component itself, not the local reference, so the handler is good after this
    // function returns, for as long as the component exists.
    row.onClick.AddPersistentListener([&toggle] { toggle.Toggle(); });
    return toggle;
}

void BuildSettings(Scene& scene, Transform* root, UiController& ui, SettingsScreensRefs& refs) {
    GameObject& holder = Fill(scene, "Settings", root);
    auto& settings = holder.AddComponent<SettingsPanel>();
    const Card c = MakeCard(scene, &holder.transform(), "SETTINGS", kBlue, {860, 860});
    Transform* card = &c.card->transform();
    // Rows at 130, -70 and -270 from the card's middle. The lowest ends at -355, inside the card's
    // lower edge at -430.
    for (int i = 0; i < 3; ++i)
        refs.settingsToggles[i] = &MakeToggle(scene, card, kToggles[i], 130.0f - kToggleGap * float(i));
    tf::Button& close =
        MakeButton(scene, "Close", card, {1.0f, 1.0f}, {-20, -20}, {140, 140}, "X", kRed, "ui:round", 0.57f);
    close.onClick.AddPersistentListener([&settings] { settings.Close(); });
    settings.panel = c.panel;
    settings.card = c.card->GetComponent<tf::RectTransform>();
    // Hides the panel, not the holder that carries the component, so the component's own object
    // stays active while the dialog is closed.
    c.panel->SetActive(false);
    refs.settings = &settings;
    refs.close = &close;

    // The gear in the menu's top left corner, across from the coin counter.
    if (!ui.UiMenu) return;
    tf::Button& gear = MakeButton(scene, "SettingsButton", &ui.UiMenu->transform(), {0.0f, 1.0f}, {100, -100},
                                  {150, 150}, "⚙️", kBlue, "ui:button", 0.6f);
    gear.onClick.AddPersistentListener([&settings] { settings.Open(); });
    refs.gear = &gear;
}

void BuildPause(Scene& scene, Transform* root, UiController& ui, SettingsScreensRefs& refs) {
    GameObject& holder = Fill(scene, "Pause", root);
    auto& pause = holder.AddComponent<PausePanel>();
    const Card c = MakeCard(scene, &holder.transform(), "PAUSED", Rgb(0xFF6B4A), {860, 1100});
    Transform* card = &c.card->transform();
    // Rows at 250, 50 and -150; the last ends at -235, which leaves 70 pixels above the two
    // buttons.
    for (int i = 0; i < 3; ++i)
        refs.pauseToggles[i] = &MakeToggle(scene, card, kToggles[i], 250.0f - kToggleGap * float(i));
    // Home spans -370 to -50 and Resume -30 to 370 across the card, so the pair is centred with a
    // gap of 20.
    tf::Button& home =
        MakeButton(scene, "HomeButton", card, {0.5f, 0.0f}, {-210, 160}, {320, 170}, "🏠 HOME", kBlue);
    home.onClick.AddPersistentListener([&pause] { pause.Home(); });
    tf::Button& resume =
        MakeButton(scene, "ResumeButton", card, {0.5f, 0.0f}, {170, 160}, {400, 170}, "RESUME", kGreen);
    resume.onClick.AddPersistentListener([&pause] { pause.Resume(); });
    pause.panel = c.panel;
    pause.card = c.card->GetComponent<tf::RectTransform>();
    c.panel->SetActive(false);
    refs.pause = &pause;
    refs.home = &home;
    refs.resume = &resume;

    // Without a play screen the panel still exists, but `refs.pauseButton` stays null, as
    // `refs.gear` does without a menu.
    if (!ui.UiGameplay) return;
    // Halfway between the top band's lower edge and the pill, as a fraction of the height. A band
    // of 0.1, for example, would give 0.5 * (0.9 + 0.835) = 0.8675.
    const float y = 0.5f * ((1.0f - HudBands::top) + kRivalsPillBottom);
    tf::Button& button = MakeButton(scene, "PlayPauseButton", &ui.UiGameplay->transform(), {kCornerMargin, y},
                                    {0, 0}, {kPauseButtonSize, kPauseButtonSize}, "", kBlue);
    // Moves the pivot from the centre to the left edge, so the margin is measured to the button's
    // side and not to its middle.
    button.GetComponent<tf::RectTransform>()->SetPivot({0.0f, 0.5f});
    // The pause sign: two white bars.
    for (const float x : {-22.0f, 22.0f})
        Picture(Widget(scene, "Bar", &button.transform(), kCentre, {x, 6}, {30, 76}),
                tf::MakeTexture("ui:pill"), glm::vec4(1.0f));
    button.onClick.AddPersistentListener([&pause] { pause.Pause(); });
    // The panel component also gets the button's object, besides the handler that calls it.
    pause.pauseButton = &button.gameObject();
    refs.pauseButton = &button;
}

}  // namespace

SettingsScreensRefs BuildSettingsScreens(Scene& scene, tf::Canvas& canvas, UiController& ui) {
    SettingsScreensRefs refs;
    Transform* root = &canvas.transform();
    // Both holders go directly under the canvas after the screens already there, which is what
    // draws them on top; building a screen later would put it over the panels.
    BuildSettings(scene, root, ui, refs);
    BuildPause(scene, root, ui, refs);
    // Messages stay over the panels.
    if (GameObject* popup = scene.FindObject("MessagePopup"))
        if (popup->transform().parent() == root) popup->transform().SetAsLastSibling();
    return refs;
}
