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
#include "game/content/PreviewTurntable.h"
#include "game/content/UiParts.h"
#include "game/screens/AnimationButton.h"
#include "game/screens/AnimationButton1.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SkinButton.h"
#include "game/shop/SkinContent.h"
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
                       glm::vec2 position, glm::vec2 size, const std::string& caption, const glm::vec4& color,
                       bool pop = true) {
    GameObject& o = Widget(scene, name, parent, anchor, position, size);
    auto& image = Picture(o, tf::MakeTexture("ui:button"), color, true);
    auto& button = o.AddComponent<tf::Button>();
    button.targetGraphic = &image;
    // A tab button tweens its own size, which the pop's kill of its node's tweens would cut short.
    if (pop)
        o.AddComponent<AnimationButton1>();
    else
        o.AddComponent<AnimationButton>();
    GameObject& text = Fill(scene, "Text", &o.transform());
    Label(text, caption, size.y * 0.38f);
    return button;
}

// One skin's button: background, picture, lock mark, tick and highlight frame.
tf::Template SkinButtonTemplate() {
    return tf::Template([](Scene& scene) -> GameObject& {
        GameObject& root = scene.CreateObject("SkinButton");
        Rect(root, {0, 1}, {0, 1}, {0, 0}, {290, 290});
        auto& background = Picture(root, tf::MakeTexture("ui:card"), glm::vec4(1.0f), true);
        auto& button = root.AddComponent<tf::Button>();
        button.targetGraphic = &background;
        root.AddComponent<AnimationButton1>();

        GameObject& highlight =
            Widget(scene, "Highlight", &root.transform(), {0.5f, 0.5f}, {0, 0}, {310, 310});
        Picture(highlight, tf::MakeTexture("ui:ring"), Rgb(0xFFD23F), false);
        highlight.SetActive(false);
        GameObject& picture = Widget(scene, "Picture", &root.transform(), {0.5f, 0.5f}, {0, 0}, {200, 200});
        auto& skinPicture = Picture(picture, nullptr, glm::vec4(1.0f), false);
        GameObject& lock = Widget(scene, "Locked", &root.transform(), {1.0f, 0.0f}, {-50, 50}, {80, 80});
        Picture(lock, tf::MakeTexture("emoji:🔒", {80, 80}), glm::vec4(1.0f), false);
        GameObject& tick = Widget(scene, "Tick", &root.transform(), {1.0f, 1.0f}, {-50, -50}, {80, 80});
        Picture(tick, tf::MakeTexture("emoji:✅", {80, 80}), glm::vec4(1.0f), false);
        tick.SetActive(false);

        auto& skin = root.AddComponent<SkinButton>();
        skin.background = &background;
        skin.mainSkin = &skinPicture;
        skin.disactiveBg = tf::MakeTexture("ui:card-locked", {290, 290});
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
    camera.aspect = 440.0f / 600.0f;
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
    shop.bgActives = {tf::MakeTexture("ui:card-mint", {290, 290}), tf::MakeTexture("ui:card-sky", {290, 290}),
                      tf::MakeTexture("ui:card-peach", {290, 290}),
                      tf::MakeTexture("ui:card-lilac", {290, 290})};

    GameObject& title = Widget(scene, "Title", &screen.transform(), {0.5f, 1.0f}, {0, -150}, {700, 140});
    Label(title, "SKINS", 110.0f);

    // The preview area: the chosen skin's picture on the left, the live figure on the right.
    GameObject& stage =
        Widget(scene, "PreviewArea", &screen.transform(), {0.5f, 1.0f}, {0, -560}, {1000, 620});
    Picture(stage, tf::MakeTexture("ui:card"), Rgb(0xFFFFFF, 0.15f), false);
    GameObject& preview = Widget(scene, "PreviewSkin", &stage.transform(), {0.25f, 0.5f}, {0, 0}, {420, 420});
    shop.previewSkin = &Picture(preview, shop.stickmanDefault, glm::vec4(1.0f), false);
    GameObject& display =
        Widget(scene, "View3DDisplay", &stage.transform(), {0.75f, 0.5f}, {0, 0}, {440, 600});
    auto& raw = display.AddComponent<tf::RawImage>();
    raw.texture = "render:shop-preview";
    raw.raycastTarget = false;
    refs.figureDisplay = &raw;

    // The tab bar.
    const char* tabNames[] = {"Common", "Rare", "Epic"};
    const glm::vec4 tabColours[] = {Rgb(0x3DDC97), Rgb(0x3D8BFD), Rgb(0xB26BFF)};
    for (int i = 0; i < 3; ++i) {
        tf::Button& b =
            MakeButton(scene, std::string("Tab") + tabNames[i], &screen.transform(), {0.5f, 1.0f},
                       {-330.0f + 330.0f * float(i), -960.0f}, {300, 120}, tabNames[i], tabColours[i], false);
        b.GetComponent<tf::Image>()->sprite = tf::MakeTexture("ui:tab", {300, 120});
        auto& tab = b.gameObject().AddComponent<SkinTabButton>();
        tab.button = &b;
        tab.tabShop = static_cast<TabShop>(i);
        tab.activeButton = tf::MakeTexture("ui:tab-selected", {300, 120});
        tab.text = b.gameObject().GetComponentsInChildren<tf::Text>(true).front();
        tab.textStart = Rgb(0xE8E8F0);
        tab.textSelected = Rgb(0xFFFFFF);
        shop.tabButtons[i] = &tab;
        refs.tabs[i] = &tab;
    }

    // One grid of skin buttons per tab; only the shown tab's is active.
    const tf::Template buttonTemplate = SkinButtonTemplate();
    for (int i = 0; i < 3; ++i) {
        GameObject& content = Widget(scene, std::string("Content") + tabNames[i], &screen.transform(),
                                     {0.5f, 0.0f}, {0, 620}, {960, 620});
        auto& grid = content.AddComponent<tf::GridLayoutGroup>();
        grid.cellSize = {290, 290};
        grid.spacing = {45, 30};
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

    // The action row: random unlock with its price, free coins, back to the default skin.
    tf::Button& random = MakeButton(scene, "RandomUnlock", &screen.transform(), {0.5f, 0.0f}, {-300, 200},
                                    {420, 180}, "🎲 UNLOCK", Rgb(0xFF9F1C));
    GameObject& price = Widget(scene, "Price", &random.transform(), {0.5f, 0.0f}, {0, -40}, {360, 70});
    shop.coinBuyText = &Label(price, std::to_string(kFallbackPrice), 56.0f);
    random.onClick.AddPersistentListener([&shop] { shop.UnlockRandom(kFallbackPrice); });
    shop.getRandomSkinBtn = &random;
    refs.randomUnlock = &random;

    tf::Button& coins = MakeButton(scene, "FreeCoins", &screen.transform(), {0.5f, 0.0f}, {150, 200},
                                   {380, 180}, "📺 +" + std::to_string(kShopFreeCoins), Rgb(0x2EBF5A));
    coins.onClick.AddPersistentListener([&shop] { shop.WatchAdsToGetCoins(kShopFreeCoins); });
    shop.watchAds = &coins;
    refs.freeCoins = &coins;

    tf::Button& reset = MakeButton(scene, "ResetSkin", &screen.transform(), {0.5f, 0.0f}, {430, 200},
                                   {160, 180}, "🔄", Rgb(0x8A8FA8));
    reset.onClick.AddPersistentListener([&shop] { shop.ResetToDefault(); });
    shop.resetSkinBtn = &reset;
    refs.resetSkin = &reset;

    tf::Button& home = MakeButton(scene, "Home", &screen.transform(), {0.0f, 1.0f}, {120, -150}, {160, 160},
                                  "🏠", Rgb(0x3D8BFD));
    home.onClick.AddPersistentListener([&screen] { screen.SetActive(false); });
    shop.home = &home;
    refs.home = &home;

    screen.SetActive(false);

    if (GameObject* open = scene.FindObject("ShopButton"))
        if (auto* button = open->GetComponent<tf::Button>())
            button->onClick.AddPersistentListener([&screen] { screen.SetActive(true); });
    // The coin counter and the messages stay visible over the shop.
    for (const char* above : {"CoinHolder", "MessagePopup"})
        if (GameObject* o = scene.FindObject(above))
            if (o->transform().parent() == root) o->transform().SetAsLastSibling();
    return refs;
}
