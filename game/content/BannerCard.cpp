/*
 * Builds a placeholder banner inside a strip of the UI and switches it on and off. Build lays out
 * the background picture, badge and two lines of text, then leaves the whole object inactive; In
 * finds it again later, and Show and Hide flip the object's own active flag, which is the only
 * shown state there is.
 */
#include "game/content/BannerCard.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/UiParts.h"

using tf::GameObject;

// Build leaves the card inactive, so the search passes true to take in inactive objects. A scene
// without a card gives null, which callers must check.
BannerCard* BannerCard::In(tf::Scene& scene) {
    const std::vector<BannerCard*> cards = scene.FindAll<BannerCard>(true);
    return cards.empty() ? nullptr : cards.front();
}

BannerCard& BannerCard::Build(tf::Scene& scene, tf::Transform& strip) {
    const glm::vec4 navy = Rgb(0x1B1B3A);
    GameObject& card = scene.CreateObject("BannerCard", &strip);
    // A margin inside the strip, so it reads as a card laid over the game.
    Rect(card, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20});
    Picture(card, tf::MakeTexture("ui:banner"), Rgb(0xFFFFFF, 0.92f), false);
    GameObject& badge = scene.CreateObject("AdBadge", &card.transform());
    Rect(badge, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {80, 0}, {100, 60});
    Picture(badge, tf::MakeTexture("ui:pill"), Rgb(0xFFC93C), false);
    GameObject& badgeText = scene.CreateObject("Text", &badge.transform());
    Rect(badgeText, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Label(badgeText, "AD", 38.0f, "body", 0.0f).color = navy;
    GameObject& title = scene.CreateObject("Title", &card.transform());
    // The badge spans 30 to 130 from the left edge. Shifting by 70 and shrinking by 180 starts the
    // title at 70 + 90 = 160 and ends it 20 short of the right edge, clear of the badge.
    Rect(title, {0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {70, -2}, {-180, -8});
    Label(title, "SIMULATED BANNER AD", 40.0f, "body", 0.0f).color = navy;
    GameObject& line = scene.CreateObject("Line", &card.transform());
    Rect(line, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {70, 4}, {-180, -8});
    Label(line, "A real ad network fills this strip on a phone", 30.0f, "body", 0.0f).color = Rgb(0x5A5C7A);
    auto& banner = card.AddComponent<BannerCard>();
    card.SetActive(false);
    return banner;
}

void BannerCard::Show() {
    gameObject().SetActive(true);
}

void BannerCard::Hide() {
    gameObject().SetActive(false);
}

// Reads the object's own flag, so a shown card in an inactive strip still answers true.
bool BannerCard::isShown() const {
    return gameObject().activeSelf();
}
