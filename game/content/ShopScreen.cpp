#include "game/content/ShopScreen.h"

#include <string>

#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/CharacterFactory.h"
#include "game/content/ContentStore.h"
#include "game/content/UiParts.h"
#include "game/screens/AnimationButton.h"
#include "game/screens/AnimationButton1.h"
#include "game/shop/PreviewTurntable.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SkinButton.h"
#include "game/shop/SkinContent.h"
#include "game/shop/SkinHint.h"
#include "game/shop/SkinTabButton.h"

using tf::GameObject;
using tf::RectTransform;
using tf::Scene;
using tf::Transform;

namespace {

// Where the preview figure stands: far above the arena, out of the main camera's view.
const glm::vec3 kPreviewStage{0.0f, 200.0f, 0.0f};
// Price shown while no tab has been shown yet; the tabs' own prices replace it.
constexpr int kFallbackPrice = ShopManager::kCommonPrice;

// The layout, reference pixels of the canvas. Everything keeps to a centred column that fits a
// 9:21 phone, whose canvas is about 940 reference pixels wide. The tabs, the grid and the action
// row stand on the banner strip at the bottom; the preview card takes the height left above them,
// which grows on taller phones.
constexpr float kColumnWidth = 860.0f;
// The preview card: its top edge below the screen's top, its bottom edge above the screen's
// bottom; the figure's display.
constexpr float kPreviewTop = 230.0f;
constexpr float kPreviewBottom = 1150.0f;
constexpr glm::vec2 kFigureSize{264.0f, 360.0f};
// The tabs: their middle above the screen's bottom, their size and the step between their middles.
constexpr float kTabsMiddle = 1055.0f;
constexpr glm::vec2 kTabSize{260.0f, 130.0f};
constexpr float kTabStep = 290.0f;
// The grid of skin cards: its bottom edge above the screen's bottom, its height (its top stays
// below the shown tab at 1.2 times its size), the cards' size.
constexpr float kGridBottom = 400.0f;
constexpr float kGridHeight = 570.0f;
constexpr glm::vec2 kCardSize{250.0f, 250.0f};
// The action row: its middle above the screen's bottom (clear of the banner strip, also while a
// button pops), its height, the buttons' widths and the gap between them.
constexpr float kActionMiddle = 250.0f;
constexpr float kActionHeight = 170.0f;
constexpr float kUnlockWidth = 330.0f;
constexpr float kCoinsWidth = 250.0f;
constexpr float kResetWidth = 210.0f;
constexpr float kActionGap = 35.0f;

// A rectangle pivoted at its centre.
RectTransform& Rect(GameObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                    glm::vec2 size) {
    return ::Rect(o, anchorMin, anchorMax, {0.5f, 0.5f}, position, size);
}

GameObject& Fill(Scene& scene, const std::string& name, Transform* parent) {
    GameObject& o = scene.CreateObject(name, parent);
    Rect(o, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    return o;
}

GameObject& Widget(Scene& scene, const std::string& name, Transform* parent, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size) {
    GameObject& o = scene.CreateObject(name, parent);
    Rect(o, anchor, anchor, position, size);
    return o;
}

tf::Button& MakeButton(Scene& scene, const std::string& name, Transform* parent, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, const glm::vec4& color, bool pop = true) {
    GameObject& o = Widget(scene, name, parent, anchor, position, size);
    auto& image = Picture(o, tf::MakeTexture("ui:button"), color, true);
    auto& button = o.AddComponent<tf::Button>();
    button.targetGraphic = &image;
    // A tab button tweens its own size, which the pop's kill of its node's tweens would cut short.
    if (pop)
        o.AddComponent<AnimationButton1>();
    else
        o.AddComponent<AnimationButton>();
    return button;
}

// A line of text on a button: centred, at `y` from the button's middle.
tf::Text& ButtonLine(Scene& scene, tf::Button& button, const std::string& text, float y, glm::vec2 size,
                     float fontSize) {
    GameObject& o = Widget(scene, "Text", &button.transform(), {0.5f, 0.5f}, {0, y}, size);
    return Label(o, text, fontSize);
}

// An amount with the coin after it, on the lower line of an action button: "999 🪙".
tf::Text& CoinLine(Scene& scene, tf::Button& button, const std::string& amount) {
    GameObject& o = Widget(scene, "Price", &button.transform(), {0.5f, 0.5f}, {-28, -36}, {180, 64});
    tf::Text& text = Label(o, amount, 52.0f);
    text.alignment = tf::TextAnchor::MiddleRight;
    GameObject& coin = Widget(scene, "Coin", &button.transform(), {0.5f, 0.5f}, {92, -36}, {60, 60});
    Picture(coin, Emoji("🪙", {60, 60}), glm::vec4(1.0f), false).preserveAspect = true;
    return text;
}

// One skin's button: background, picture, lock mark, tick and highlight frame.
tf::Template SkinButtonTemplate() {
    return tf::Template([](Scene& scene) -> GameObject& {
        GameObject& root = scene.CreateObject("SkinButton");
        Rect(root, {0, 1}, {0, 1}, {0, 0}, kCardSize);
        auto& background = Picture(root, tf::MakeTexture("ui:card"), glm::vec4(1.0f), true);
        auto& button = root.AddComponent<tf::Button>();
        button.targetGraphic = &background;
        root.AddComponent<AnimationButton1>();

        GameObject& highlight =
            Widget(scene, "Highlight", &root.transform(), {0.5f, 0.5f}, {0, 0}, kCardSize + 20.0f);
        Picture(highlight, tf::MakeTexture("ui:ring"), Rgb(0xFFD23F), false);
        highlight.SetActive(false);
        GameObject& picture = Widget(scene, "Picture", &root.transform(), {0.5f, 0.5f}, {0, 0}, {200, 200});
        auto& skinPicture = Picture(picture, nullptr, glm::vec4(1.0f), false);
        GameObject& lock = Widget(scene, "Locked", &root.transform(), {1.0f, 0.0f}, {-44, 44}, {70, 70});
        Picture(lock, tf::MakeTexture("emoji:🔒", {70, 70}), glm::vec4(1.0f), false);
        GameObject& tick = Widget(scene, "Tick", &root.transform(), {1.0f, 1.0f}, {-44, -44}, {70, 70});
        Picture(tick, tf::MakeTexture("emoji:✅", {70, 70}), glm::vec4(1.0f), false);
        tick.SetActive(false);

        auto& skin = root.AddComponent<SkinButton>();
        skin.background = &background;
        skin.mainSkin = &skinPicture;
        skin.disactiveBg = tf::MakeTexture("ui:card-locked", kCardSize);
        skin.tickCurrentSkin = &tick;
        skin.lockedObject = &lock;
        skin.highLight = &highlight;
        return root;
    });
}

}  // namespace

ShopScreenRefs BuildShopScreen(Scene& scene, tf::Canvas& canvas, ContentStore& store) {
    ShopScreenRefs refs;
    Scene::BuildScope build(scene);
    Transform* root = &canvas.transform();

    // The world node of the live figure, with the screen rectangle the preview camera fills.
    GameObject& view3D = scene.CreateObject("View3DUI");
    view3D.transform().SetPosition(kPreviewStage);
    // Turned so the figure (which faces its node's +z) faces the sun, which shines from -z.
    view3D.transform().SetRotation(tf::YawDegrees(180.0f));
    view3D.AddComponent<PreviewTurntable>();
    // The preview's own camera, in front of the figure; untagged, so the main view never uses it.
    // The renderer draws it into the screen's figure display while the shop is open.
    GameObject& previewCamera = scene.CreateObject("PreviewCamera", &view3D.transform());
    previewCamera.transform().SetLocalPosition({0.0f, 1.0f, 4.5f});
    previewCamera.transform().SetLocalRotation(tf::LookRotation(glm::vec3(0.0f, -0.1f, -4.5f)));
    auto& camera = previewCamera.AddComponent<tf::Camera>();
    camera.fieldOfView = 30.0f;
    camera.aspect = kFigureSize.x / kFigureSize.y;
    camera.targetTexture = "render:shop-preview";
    camera.targetSize = {330, 450};
    refs.previewCamera = &camera;
    view3D.SetActive(false);
    for (const SkinEntry& entry : store.catalog.skins) {
        if (entry.tab == TabShop::NONE) continue;
        store.shopFigures.push_back(DataGetSkin{store.FindName(entry.name),
                                                CharacterFactory::FigureTemplate(entry.look),
                                                tf::MakeTexture("skin:" + entry.name),
                                                {}});
    }

    GameObject& screen = Fill(scene, "ShopScreen", root);
    Picture(screen, tf::MakeTexture("ui:shop-bg"), Rgb(0x2B2D6E), true);
    auto& shop = screen.AddComponent<ShopManager>();
    refs.shop = &shop;
    refs.screen = &screen;
    shop.view3DUI = &view3D;
    for (const DataGetSkin& figure : store.shopFigures)
        shop.skinDatas.push_back(&figure);
    shop.stickmanDefault = tf::MakeTexture("skin:stickman", {420, 420});
    shop.bgActives = {tf::MakeTexture("ui:card-mint", kCardSize), tf::MakeTexture("ui:card-sky", kCardSize),
                      tf::MakeTexture("ui:card-peach", kCardSize),
                      tf::MakeTexture("ui:card-lilac", kCardSize)};

    tf::Button& home =
        MakeButton(scene, "Home", &screen.transform(), {0.0f, 1.0f}, {110, -105}, {150, 150}, Rgb(0x3D8BFD));
    ButtonLine(scene, home, "🏠", 0, {150, 150}, 84.0f);
    home.onClick.AddPersistentListener([&screen] { screen.SetActive(false); });
    shop.home = &home;
    refs.home = &home;

    // The preview: the live figure turning on a soft light, the skin's name and how it is won
    // under it, the title on a ribbon across the card's top.
    GameObject& stage = scene.CreateObject("PreviewArea", &screen.transform());
    ::Rect(stage, {0.5f, 0.0f}, {0.5f, 1.0f}, {0.5f, 0.5f}, {0, 0.5f * (kPreviewBottom - kPreviewTop)},
           {kColumnWidth, -(kPreviewTop + kPreviewBottom)});
    Picture(stage, tf::MakeTexture("ui:card"), Rgb(0xFFFFFF, 0.15f), false);
    GameObject& glow = Widget(scene, "Spotlight", &stage.transform(), {0.5f, 0.5f}, {0, 40}, {440, 440});
    Picture(glow, tf::MakeTexture("ui:glow"), Rgb(0xFFF4D6, 0.35f), false);
    GameObject& display =
        Widget(scene, "View3DDisplay", &stage.transform(), {0.5f, 0.5f}, {0, 60}, kFigureSize);
    auto& raw = display.AddComponent<tf::RawImage>();
    raw.texture = "render:shop-preview";
    raw.raycastTarget = false;
    refs.figureDisplay = &raw;
    // The shop keeps the chosen skin's picture up to date; the live figure already shows it, so it
    // is not drawn.
    GameObject& preview = Widget(scene, "PreviewSkin", &stage.transform(), {0.5f, 0.5f}, {0, 60}, {420, 420});
    shop.previewSkin = &Picture(preview, shop.stickmanDefault, glm::vec4(1.0f), false);
    shop.previewSkin->SetEnabled(false);
    GameObject& skinTitle = Widget(scene, "SkinTitle", &stage.transform(), {0.5f, 0.0f}, {0, 122}, {760, 62});
    GameObject& skinHint = Widget(scene, "SkinHint", &stage.transform(), {0.5f, 0.0f}, {0, 52}, {800, 84});
    auto& hint = screen.AddComponent<SkinHint>();
    hint.skinTitle = &Label(skinTitle, "", 56.0f);
    hint.hint = &Label(skinHint, "", 34.0f, "body", 0.0f);
    hint.hint->alignment = tf::TextAnchor::UpperCenter;
    hint.catalog = &store.catalog;
    GameObject& ribbon = Widget(scene, "Title", &stage.transform(), {0.5f, 1.0f}, {0, 0}, {440, 120});
    Picture(ribbon, tf::MakeTexture("ui:ribbon"), Rgb(0xFF6B4A), false);
    Label(Fill(scene, "Text", &ribbon.transform()), "SKINS", 80.0f);

    // The tab bar. The shown tab grows to 1.2 times its size; the gaps leave room for that.
    const char* tabNames[] = {"Common", "Rare", "Epic"};
    const glm::vec4 tabColours[] = {Rgb(0x3DDC97), Rgb(0x3D8BFD), Rgb(0xB26BFF)};
    for (int i = 0; i < 3; ++i) {
        tf::Button& b = MakeButton(scene, std::string("Tab") + tabNames[i], &screen.transform(), {0.5f, 0.0f},
                                   {kTabStep * float(i - 1), kTabsMiddle}, kTabSize, tabColours[i], false);
        b.GetComponent<tf::Image>()->sprite = tf::MakeTexture("ui:tab", kTabSize);
        Label(Fill(scene, "Text", &b.transform()), tabNames[i], kTabSize.y * 0.38f);
        auto& tab = b.gameObject().AddComponent<SkinTabButton>();
        tab.button = &b;
        tab.tabShop = static_cast<TabShop>(i);
        tab.activeButton = tf::MakeTexture("ui:tab-selected", kTabSize);
        tab.text = b.gameObject().GetComponentsInChildren<tf::Text>(true).front();
        tab.textStart = Rgb(0xE8E8F0);
        tab.textSelected = Rgb(0xFFFFFF);
        shop.tabButtons[i] = &tab;
        refs.tabs[i] = &tab;
    }

    // One grid of skin buttons per tab; only the shown tab's is active. It starts below the shown
    // tab's grown size, highlight rings and press pops included.
    const tf::Template buttonTemplate = SkinButtonTemplate();
    for (int i = 0; i < 3; ++i) {
        GameObject& content = scene.CreateObject(std::string("Content") + tabNames[i], &screen.transform());
        ::Rect(content, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0, kGridBottom},
               {kColumnWidth, kGridHeight});
        auto& grid = content.AddComponent<tf::GridLayoutGroup>();
        grid.cellSize = kCardSize;
        grid.spacing = {30, 30};
        grid.padding.top = 20;
        grid.constraint = tf::GridLayoutGroup::Constraint::FixedColumnCount;
        grid.constraintCount = 3;
        grid.childAlignment = tf::TextAnchor::UpperCenter;
        auto& tabContent = content.AddComponent<SkinContent>();
        tabContent.skinButtonPrefabs = buttonTemplate;
        tabContent.gridLayoutGroup = &grid;
        if (i < static_cast<int>(store.shopTabs.size()) && !store.shopTabs[i].listItems.empty())
            tabContent.dataShop = &store.shopTabs[i];
        content.SetActive(false);
        shop.tabContents[i] = &tabContent;
        refs.contents[i] = &tabContent;
    }

    // The action row: random unlock with its price, free coins for an ad, back to the default skin.
    const float left = -0.5f * kColumnWidth;
    const float unlockX = left + 0.5f * kUnlockWidth;
    const float coinsX = left + kUnlockWidth + kActionGap + 0.5f * kCoinsWidth;
    const float resetX = left + kUnlockWidth + kCoinsWidth + 2.0f * kActionGap + 0.5f * kResetWidth;
    tf::Button& random = MakeButton(scene, "RandomUnlock", &screen.transform(), {0.5f, 0.0f},
                                    {unlockX, kActionMiddle}, {kUnlockWidth, kActionHeight}, Rgb(0x2EBF5A));
    ButtonLine(scene, random, "🎲 UNLOCK", 32, {kUnlockWidth - 30, 70}, 58.0f);
    shop.coinBuyText = &CoinLine(scene, random, std::to_string(kFallbackPrice));
    random.onClick.AddPersistentListener([&shop] { shop.UnlockRandom(kFallbackPrice); });
    shop.getRandomSkinBtn = &random;
    refs.randomUnlock = &random;

    tf::Button& coins = MakeButton(scene, "FreeCoins", &screen.transform(), {0.5f, 0.0f},
                                   {coinsX, kActionMiddle}, {kCoinsWidth, kActionHeight}, Rgb(0xFF8A1F));
    ButtonLine(scene, coins, "📺 FREE", 32, {kCoinsWidth - 30, 70}, 58.0f);
    CoinLine(scene, coins, "+" + std::to_string(kShopFreeCoins));
    coins.onClick.AddPersistentListener([&shop] { shop.WatchAdsToGetCoins(kShopFreeCoins); });
    shop.watchAds = &coins;
    refs.freeCoins = &coins;

    tf::Button& reset = MakeButton(scene, "ResetSkin", &screen.transform(), {0.5f, 0.0f},
                                   {resetX, kActionMiddle}, {kResetWidth, kActionHeight}, Rgb(0x3D8BFD));
    ButtonLine(scene, reset, "🔄", 32, {kResetWidth - 30, 70}, 62.0f);
    ButtonLine(scene, reset, "DEFAULT", -36, {kResetWidth - 30, 64}, 44.0f);
    reset.onClick.AddPersistentListener([&shop] { shop.ResetToDefault(); });
    shop.resetSkinBtn = &reset;
    refs.resetSkin = &reset;

    screen.SetActive(false);

    if (GameObject* open = scene.FindObject("ShopButton"))
        if (auto* button = open->GetComponent<tf::Button>())
            button->onClick.AddPersistentListener([&screen] { screen.SetActive(true); });
    // The banner strip, the coin counter and the messages stay visible over the shop (and the
    // other screens, built before it).
    for (const char* above : {"AdPanel", "CoinHolder", "MessagePopup"})
        if (GameObject* o = scene.FindObject(above))
            if (o->transform().parent() == root) o->transform().SetAsLastSibling();
    return refs;
}
