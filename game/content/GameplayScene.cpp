#include "game/content/GameplayScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/ArenaFit.h"
#include "game/board/CubeObject.h"
#include "game/board/GroundGenerate.h"
#include "game/board/HintBounce.h"
#include "game/board/HoldBoarder.h"
#include "game/board/LevelManager.h"
#include "game/board/RotateFollow.h"
#include "game/board/TileLook.h"
#include "game/characters/CameraFollow.h"
#include "game/characters/EnemySpawn.h"
#include "game/content/BannerCard.h"
#include "game/content/CharacterFactory.h"
#include "game/content/ContentStore.h"
#include "game/content/HudBands.h"
#include "game/content/ResultScreens.h"
#include "game/content/SettingsScreens.h"
#include "game/content/ShopScreen.h"
#include "game/content/SoundBank.h"
#include "game/content/UiParts.h"
#include "game/core/FloatingJoystick.h"
#include "game/core/GameManager.h"
#include "game/feedback/AdSoundHold.h"
#include "game/feedback/EmojiParticleSystem.h"
#include "game/feedback/EmojiPopupPool.h"
#include "game/feedback/ParticlesAutoDestroy.h"
#include "game/feedback/PlayerTileMarker.h"
#include "game/feedback/SoundManager.h"
#include "game/screens/AnimationButton1.h"
#include "game/screens/CaptionSpot.h"
#include "game/screens/MessagePopup.h"
#include "game/screens/MessageUI.h"
#include "game/screens/RivalsCounter.h"
#include "game/screens/TouchToPlay.h"
#include "game/screens/UiController.h"
#include "game/services/InApReview.h"
#include "game/shop/SkinManager.h"

using tf::GameObject;
using tf::MeshKind;
using tf::MeshRenderer;
using tf::RectTransform;
using tf::Scene;
using tf::Transform;

namespace {

// Board and arena measures, world units.
constexpr float kTileSize = 1.8f;
constexpr float kTilePadding = 0.2f;
constexpr float kStep = kTileSize + kTilePadding;
constexpr float kBoardY = -0.25f;
// The tiles sit a quarter step below the board generator; their top faces are at this height.
constexpr float kTileTop = kBoardY - 0.25f * kStep + 0.5f * kTileSize;
// Sinks a tile its 7 units in about 1.2 s, well inside the 3 s the tiles stay down.
constexpr float kTileSpeed = 6.0f;
// The abyss: the death zone's top lies below a sunken tile's bottom (about -8.7).
constexpr float kDeathZoneTop = -10.0f;
// The hint arrow: how high the middle of its bob lies over the tile's top, its length and its
// width, world units. Low enough that all of it is drawn over its own tile; its point stays clear
// of the picture (0.85 - half the length - half the 0.3 bob leaves 0.25).
constexpr float kHintHover = 0.85f;
constexpr float kHintLength = 0.9f;
constexpr float kHintWidth = 0.45f;
// Height of the banner strip along the screen's bottom, reference pixels.
constexpr float kBannerHeight = 140.0f;

const char* const kBoardEmoji[] = {"🍎", "🐶", "⭐", "🍕", "🚀", "🌈", "🎈", "🍩", "🐸", "⚽", "🍉", "🦄", "🎁", "🌵"};
const char* const kKnockEmoji[] = {"😵", "💥", "😂", "🤣", "😜", "😱", "🤕", "💫"};

GameObject& Child(Scene& scene, const std::string& name, Transform* parent,
                  const glm::vec3& local = glm::vec3(0.0f)) {
    GameObject& o = scene.CreateObject(name, parent);
    o.transform().SetLocalPosition(local);
    return o;
}

MeshRenderer& Mesh(GameObject& o, MeshKind kind, const glm::vec4& color, const glm::vec3& scale) {
    auto& r = o.AddComponent<MeshRenderer>(kind, color, scale);
    return r;
}

// ---- UI helpers: rectangles in reference pixels of the 1080x1920 canvas --------------------

GameObject& Panel(Scene& scene, const std::string& name, Transform* parent) {
    GameObject& o = scene.CreateObject(name, parent);
    Rect(o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    return o;
}

GameObject& Widget(Scene& scene, const std::string& name, Transform* parent, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size) {
    GameObject& o = scene.CreateObject(name, parent);
    Rect(o, anchor, anchor, {0.5f, 0.5f}, position, size);
    return o;
}

// A rectangle spanning a part of the screen, from `min` to `max` in fractions of it.
GameObject& Span(Scene& scene, const std::string& name, Transform* parent, glm::vec2 min, glm::vec2 max) {
    GameObject& o = scene.CreateObject(name, parent);
    Rect(o, min, max, {0.5f, 0.5f}, {0, 0}, {0, 0});
    return o;
}

// Headlines: white with a thick navy outline (a tenth of the glyph size unless given).
tf::Text& Label(GameObject& o, const std::string& text, float size, const std::string& font = "headline",
                float outline = -1.0f) {
    auto& t = o.AddComponent<tf::Text>();
    t.text = text;
    t.fontSize = size;
    t.font = font;
    t.outlineWidth = outline >= 0.0f ? outline : (font == "headline" ? size * 0.1f : 0.0f);
    t.raycastTarget = false;
    return t;
}

tf::Button& MakeButton(Scene& scene, const std::string& name, Transform* parent, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, const std::string& caption,
                       const glm::vec4& color) {
    GameObject& o = Widget(scene, name, parent, anchor, position, size);
    auto& image = Picture(o, tf::MakeTexture("ui:button"), color, true);
    auto& button = o.AddComponent<tf::Button>();
    button.targetGraphic = &image;
    o.AddComponent<AnimationButton1>();
    GameObject& text = Panel(scene, "Text", &o.transform());
    // An icon caption (one emoji) fills more of the button than a word does.
    const bool icon =
        !caption.empty() && static_cast<unsigned char>(caption[0]) >= 0xE0 && caption.size() <= 8;
    Label(text, caption, size.y * (icon ? 0.6f : 0.42f));
    return button;
}

// ---- Pieces of the world --------------------------------------------------------------------

tf::Template TileTemplate() {
    return tf::Template([](Scene& scene) -> GameObject& {
        GameObject& root = scene.CreateObject("Cube");
        root.SetTag("Block");
        root.AddComponent<tf::RigidBody>(1.0f, true);
        root.AddComponent<tf::BoxCollider>(glm::vec3(kTileSize));
        auto& body = Mesh(root, MeshKind::RoundedCube, Rgb(0xFAF0D6), glm::vec3(kTileSize));
        // Tiles receive the figures' shadows; their own would only fall into the void.
        body.castShadows = false;
        auto& look = root.AddComponent<TileLook>();
        look.body = &body;
        look.step = kStep;

        // A thin sensor on the top face: the tutorial win is a touch of the target tile.
        GameObject& sensor = Child(scene, "TopSensor", &root.transform(), {0, kTileSize * 0.5f + 0.15f, 0});
        sensor.SetTag("Block");
        sensor.AddComponent<tf::RigidBody>(1.0f, true);
        sensor.AddComponent<tf::BoxCollider>(glm::vec3(kTileSize * 0.8f, 0.3f, kTileSize * 0.8f))
            .SetTrigger(true);

        GameObject& surface = Child(scene, "Surface", &root.transform(), {0, kTileSize * 0.5f + 0.01f, 0});
        surface.transform().SetLocalRotation(tf::EulerDegrees({90.0f, 0.0f, 0.0f}));
        auto& picture = Mesh(surface, MeshKind::Quad, glm::vec4(1.0f), glm::vec3(kTileSize * 0.8f));
        picture.castShadows = false;
        surface.SetActive(false);

        // The hint: an arrow whose point hovers above the top face and bobs, kept over the tile as
        // the camera sees it.
        const glm::vec3 top(0.0f, kTileSize * 0.5f, 0.0f);
        GameObject& hint = Child(scene, "Hint", &root.transform(), top + glm::vec3(0.0f, kHintHover, 0.0f));
        GameObject& arrow = Child(scene, "Arrow", &hint.transform());
        arrow.transform().SetLocalRotation(tf::EulerDegrees({180.0f, 0.0f, 0.0f}));
        // Its shadow would fall on the picture it points out.
        Mesh(arrow, MeshKind::Cone, Rgb(0xFF5A5F), glm::vec3(kHintWidth, kHintLength, kHintWidth))
            .castShadows = false;
        auto& bounce = hint.AddComponent<HintBounce>();
        bounce.arrow = &arrow.transform();
        bounce.aim = top;
        hint.SetActive(false);

        auto& cube = root.AddComponent<CubeObject>();
        cube.surfaceObject = &surface;
        cube.surfaceTextureObject = &picture;
        cube.hint = &hint;
        cube.topSensor = &sensor;
        cube.speedMove = kTileSpeed;
        return root;
    });
}

HoldBoarder& ArenaFrame(Scene& scene, Transform* parent, const std::string& name, const glm::vec4& color) {
    GameObject& frame = Child(scene, name, parent);
    // Low rounded walls around the board, centred one step towards -z; ArenaFit sizes them to each level.
    const float half = 3.0f * kStep + 0.6f;
    const glm::vec3 centre(0.0f, kBoardY - 0.3f, -kStep);
    auto& fit = frame.AddComponent<ArenaFit>();
    fit.step = kStep;
    fit.centreZ = centre.z;
    fit.height = centre.y;
    fit.tileTop = kTileTop;
    // The walls stop whoever walks into them; ragdolls pass (see CharacterFactory's layers).
    const int frameLayer =
        scene.System<tf::PhysicsWorld>().layers().NameToLayer(CharacterFactory::kFrameLayerName);
    for (int side = 0; side < 4; ++side) {
        const bool alongX = side < 2;
        const float sign = side % 2 == 0 ? 1.0f : -1.0f;
        GameObject& wall =
            Child(scene, "Wall", &frame.transform(),
                  centre + (alongX ? glm::vec3(0, 0, sign * half) : glm::vec3(sign * half, 0, 0)));
        wall.SetLayer(frameLayer);
        fit.blockers[side] = &wall.AddComponent<tf::BoxCollider>();
        fit.walls[side] =
            &Mesh(wall, MeshKind::RoundedCube, color,
                  alongX ? glm::vec3(2 * half + 0.8f, 0.8f, 0.8f) : glm::vec3(0.8f, 0.8f, 2 * half));
        // The walls' tops lie below the tiles' tops: their shadow would only darken the foot of the
        // outer tiles' sides, yet it would make every outer tile pay for shadow lookups.
        fit.walls[side]->castShadows = false;
    }
    // The header: a post at the back with a big white board. The header turns its +z side to the
    // player, so the target picture sits on that side, facing out.
    GameObject& header =
        Child(scene, "Header", &frame.transform(), centre + glm::vec3(0.0f, 0.3f, half + 1.6f));
    fit.header = &header.transform();
    GameObject& post = Child(scene, "Post", &header.transform(), {0, 2.0f, 0});
    auto& postMesh = Mesh(post, MeshKind::Cylinder, color, {0.35f, 4.0f, 0.35f});
    GameObject& board = Child(scene, "Board", &header.transform(), {0, 5.0f, 0});
    auto& boardMesh = Mesh(board, MeshKind::RoundedCube, glm::vec4(1.0f), {3.6f, 3.6f, 0.4f});
    // The sun is in front of the board, so the header's shadow falls behind it, out of sight.
    for (MeshRenderer* r : {&postMesh, &boardMesh})
        r->castShadows = r->receiveShadows = false;
    GameObject& target = Child(scene, "TargetEmoji", &board.transform(), {0, 0, 0.22f});
    target.transform().SetLocalRotation(tf::YawDegrees(180.0f));
    auto& targetRenderer = Mesh(target, MeshKind::Quad, glm::vec4(1.0f), glm::vec3(3.0f));
    target.SetActive(false);
    auto& rotate = header.AddComponent<RotateFollow>();
    rotate.speedRotate = 3.0f;

    auto& holder = frame.AddComponent<HoldBoarder>();
    holder.header = &rotate;
    holder.targetEmoji = &targetRenderer;
    return holder;
}

// The ring on the player's tile: the skin's colour over a slightly wider dark rim, so it reads on
// either colour of tile, around the tile's picture.
PlayerTileMarker& TileMarker(Scene& scene, const SkinCatalog& catalog) {
    GameObject& o = scene.CreateObject("PlayerTileMarker");
    GameObject& ring = Child(scene, "Ring", &o.transform());
    auto flat = [&](const char* name, float height, const glm::vec4& color, float across) -> MeshRenderer& {
        GameObject& part = Child(scene, name, &ring.transform(), {0.0f, height, 0.0f});
        part.transform().SetLocalRotation(tf::EulerDegrees({90.0f, 0.0f, 0.0f}));
        auto& r = Mesh(part, MeshKind::Quad, color, glm::vec3(across));
        r.material().mainTexture = tf::MakeTexture("ui:ring");
        r.castShadows = false;
        return r;
    };
    flat("Rim", 0.0f, Rgb(0x1B1B3A, 0.6f), kTileSize * 0.82f);
    MeshRenderer& tint = flat("Colour", 0.005f, glm::vec4(1.0f), kTileSize * 0.76f);
    ring.SetActive(false);
    auto& marker = o.AddComponent<PlayerTileMarker>();
    marker.ring = &ring;
    marker.tint = &tint;
    marker.catalog = &catalog;
    return marker;
}

tf::Template BloodTemplate() {
    return tf::Template([](Scene& scene) -> GameObject& {
        GameObject& o = scene.CreateObject("BloodBurst");
        auto& ps = o.AddComponent<tf::ParticleSystem>();
        ps.duration = 0.3f;
        ps.burstCount = 24;
        ps.lifetimeMin = 0.5f;
        ps.lifetimeMax = 0.9f;
        ps.speedMin = 2.0f;
        ps.speedMax = 5.0f;
        ps.spreadDegrees = 70.0f;
        ps.sizeMin = 0.08f;
        ps.sizeMax = 0.18f;
        ps.colorA = Rgb(0xC81E1E);
        ps.colorB = Rgb(0x8B0000);
        ps.shape = tf::ParticleSystem::Shape::Cube;
        return o;
    });
}

tf::Template EmojiPopupTemplate() {
    return tf::Template([](Scene& scene) -> GameObject& {
        GameObject& o = scene.CreateObject("EmojiPopup");
        auto& ps = o.AddComponent<tf::ParticleSystem>();
        ps.duration = 0.9f;
        ps.burstCount = 1;
        ps.lifetimeMin = ps.lifetimeMax = 1.0f;
        ps.speedMin = ps.speedMax = 0.0f;
        ps.gravity = 0.0f;
        ps.sizeMin = ps.sizeMax = 0.9f;
        auto& quad = Mesh(o, MeshKind::Quad, glm::vec4(1.0f), glm::vec3(0.9f));
        quad.castShadows = false;
        auto& popup = o.AddComponent<EmojiParticleSystem>();
        popup.mainParticle = &ps;
        return o;
    });
}

tf::Template DustTemplate() {
    return tf::Template([](Scene& scene) -> GameObject& {
        GameObject& o = scene.CreateObject("Dust");
        auto& ps = o.AddComponent<tf::ParticleSystem>();
        ps.duration = 0.2f;
        ps.burstCount = 12;
        ps.lifetimeMin = 0.4f;
        ps.lifetimeMax = 0.8f;
        ps.speedMin = 0.5f;
        ps.speedMax = 1.5f;
        ps.spreadDegrees = 85.0f;
        ps.gravity = -0.05f;
        ps.sizeMin = 0.2f;
        ps.sizeMax = 0.4f;
        ps.colorA = Rgb(0xDDDDDD, 0.8f);
        ps.colorB = Rgb(0xBBBBBB, 0.6f);
        ps.playOnAwake = true;
        o.AddComponent<ParticlesAutoDestroy>();
        return o;
    });
}

// The sound player, its five sources and the synthesised clips of the sound bank.
void BuildSound(Scene& scene, ContentStore& store, GameplayRefs& refs) {
    GameObject& o = scene.CreateObject("SoundManager");
    auto& sound = o.AddComponent<SoundManager>();
    auto source = [&](const char* name, float volume) {
        GameObject& s = Child(scene, name, &o.transform());
        auto& a = s.AddComponent<tf::AudioSource>();
        a.SetVolume(volume);
        return &a;
    };
    sound.sfxSound = source("SfxSound", 1.0f);
    sound.sfxWalking = source("SfxWalking", 0.5f);
    sound.bgSound = source("BgSound", 0.35f);
    sound.clockSound = source("ClockSound", 1.0f);
    sound.uiSound = source("UiSound", 1.0f);
    const SoundBank& bank = SoundBank::Shared();
    for (const auto& c : bank.All())
        store.clips.push_back(c);
    sound.walking = bank.walking;
    sound.impact = bank.impact;
    sound.win = bank.win;
    sound.lose = bank.lose;
    sound.tick = bank.tick;
    sound.coin = bank.coin;
    sound.button = bank.button;
    sound.rewardSkin = bank.rewardSkin;
    sound.endClock = bank.endClock;
    sound.progressRunning = bank.progressRunning;
    // The music plays on its own from the start and loops for as long as the scene lives.
    sound.bgSound->SetClip(bank.music);
    sound.bgSound->SetLoop(true);
    sound.bgSound->SetPlayOnAwake(true);
    refs.sound = &sound;
    o.AddComponent<AdSoundHold>();
}

void BuildSkins(Scene& scene, ContentStore& store, GameplayRefs& refs, EnemySpawn& spawn) {
    store.catalog = SkinCatalog::Load();
    GameObject& o = scene.CreateObject("SkinManager");
    auto& manager = o.AddComponent<SkinManager>();
    const int count = static_cast<int>(store.catalog.skins.size());
    for (int i = 0; i < count; ++i) {
        const SkinEntry& entry = store.catalog.skins[i];
        store.skinNames.push_back(SkinName{entry.name});
        const SkinName* name = &store.skinNames.back();
        store.skinDatas.push_back(
            SkinData{CharacterFactory::PlayerTemplate(entry.name, entry.look, DustTemplate()), name});
        manager.skins.push_back(&store.skinDatas.back());

        // Each rival skin starts on its own spot of a ring around the board's centre.
        const float angle = 6.2831853f * float(i) / float(std::max(count, 1));
        const glm::vec3 spot(1.6f * std::cos(angle), 0.0f, 1.6f * std::sin(angle));
        tf::Template figure = CharacterFactory::RivalTemplate(entry.name, entry.look);
        tf::Template placed([figure, spot](Scene& s) -> GameObject& {
            GameObject& rival = figure.Instantiate(s);
            rival.transform().SetLocalPosition(spot);
            return rival;
        });
        store.figures.push_back(DataGetSkin{name, placed, tf::MakeTexture("skin:" + entry.name), {}});
        spawn.enemyPrefabs.push_back(&store.figures.back());
    }
    for (TabShop tab : {TabShop::Common, TabShop::Rare, TabShop::Epic}) {
        DataShop shop;
        for (const SkinEntry& entry : store.catalog.skins)
            if (entry.tab == tab)
                // Sized for the shop's 250-pixel cards and its 420-pixel preview.
                shop.listItems.push_back(ShopItem{tf::MakeTexture("skin:" + entry.name, {210, 210}),
                                                  tf::MakeTexture("skin-locked:" + entry.name, {210, 210}),
                                                  tf::MakeTexture("skin-preview:" + entry.name, {420, 420}),
                                                  store.FindName(entry.name)});
        store.shopTabs.push_back(std::move(shop));
    }
    refs.skins = &manager;
}

// ---- The screens ------------------------------------------------------------------------------

void BuildScreens(Scene& scene, const GameplayOptions& options, ContentStore& store, GameplayRefs& refs) {
    // The palette of the screens.
    const glm::vec4 navy = Rgb(0x1B1B3A);
    const glm::vec4 green = Rgb(0x2EBF5A);
    const glm::vec4 blue = Rgb(0x3D8BFD);
    const glm::vec4 ribbon = Rgb(0xFF6B4A);

    GameObject& canvasObject = scene.CreateObject("Canvas");
    auto& canvas = canvasObject.AddComponent<tf::Canvas>();
    canvas.SetReferenceResolution({1080.0f, 1920.0f});
    canvas.SetScreenSize(options.screenSize);
    Transform* root = &canvasObject.transform();
    refs.canvas = &canvas;

    GameObject& controllerObject = Panel(scene, "UiController", root);
    auto& ui = controllerObject.AddComponent<UiController>();
    refs.ui = &ui;

    // Below everything that takes presses: the tap-to-play prompt (the joystick takes the press).
    GameObject& menu = Panel(scene, "UiMenu", root);
    GameObject& touch = Widget(scene, "TouchToPlay", &menu.transform(), {0.5f, 0.0f}, {0, 380}, {900, 220});
    touch.AddComponent<TouchToPlay>();
    Picture(touch, nullptr, glm::vec4(1, 1, 1, 0), true);
    GameObject& tapText = Panel(scene, "Text", &touch.transform());
    Label(tapText, "👆 TAP TO PLAY", 100.0f);
    // The shop on the left, under the top bar, clear of the joystick's area.
    GameObject& shopButton = MakeButton(scene, "ShopButton", &menu.transform(), {0.0f, 1.0f}, {140, -430},
                                        {190, 190}, "🛒", blue)
                                 .gameObject();
    GameObject& shopLabel =
        Widget(scene, "ShopLabel", &shopButton.transform(), {0.5f, 0.0f}, {0, -42}, {220, 70});
    Label(shopLabel, "SHOP", 52.0f);

    // The play HUD keeps to its bands (HudBands): the caption and the rivals left in the top
    // band's left corner, the countdown number in its right one, the target sign between them;
    // the level-1 hints in the bottom band, under the board. Rectangles in fractions of the screen,
    // so they stay in their bands at any portrait size; labels fit their glyphs to them.
    const float corner = (1.0f - HudBands::signColumn) * 0.5f;  // width of a top corner
    const float margin = 0.015f;
    GameObject& gameplay = Panel(scene, "UiGameplay", root);
    // Sized so that its pop still fits the corner.
    const glm::vec2 numberCentre(1.0f - corner * 0.5f, 1.0f - HudBands::top * 0.5f);
    const glm::vec2 numberHalf = (glm::vec2(corner, HudBands::top) * 0.5f - margin) / HudBands::pop;
    GameObject& countdown =
        Span(scene, "CountDown", &gameplay.transform(), numberCentre - numberHalf, numberCentre + numberHalf);
    auto& countText = Label(countdown, "3", 300.0f, "headline", 27.0f);
    countdown.SetActive(false);
    GameObject& tutorial = Span(scene, "MoveToTargetCell", &gameplay.transform(),
                                {0.04f, HudBands::bottom - 0.065f}, {0.96f, HudBands::bottom - 0.005f});
    Label(tutorial, "Move onto the tile with the target!", 56.0f);
    tutorial.SetActive(false);
    GameObject& drag = Span(scene, "DragToMove", &gameplay.transform(), {0.1f, HudBands::bottom - 0.12f},
                            {0.9f, HudBands::bottom - 0.07f});
    Label(drag, "👉 DRAG TO MOVE", 84.0f);
    drag.SetActive(false);
    // Rivals left, under the caption: a figure and the number still standing.
    GameObject& rivals = Panel(scene, "RivalsLeft", &gameplay.transform());
    GameObject& rivalsPill =
        Span(scene, "Pill", &rivals.transform(), {0.03f, 0.835f}, {corner - 0.09f, 0.895f});
    Picture(rivalsPill, tf::MakeTexture("ui:pill"), Rgb(0x1B1B3A, 0.5f), false);
    GameObject& rivalsIcon =
        Span(scene, "RivalIcon", &rivalsPill.transform(), {0.04f, 0.06f}, {0.46f, 0.94f});
    Picture(rivalsIcon, Emoji("🧍"), glm::vec4(1.0f), false).preserveAspect = true;
    GameObject& rivalsCount =
        Span(scene, "RivalsCount", &rivalsPill.transform(), {0.46f, 0.0f}, {0.94f, 1.0f});
    auto& rivalsCounter = rivals.AddComponent<RivalsCounter>();
    rivalsCounter.countText = &Label(rivalsCount, "0", 72.0f);
    rivalsCounter.content = &rivalsPill;
    gameplay.SetActive(false);

    GameObject& levelCaption = Widget(scene, "LevelText", root, {0.5f, 1.0f}, {0, -250}, {760, 170});
    auto& levelText = Label(levelCaption, "LEVEL 01", 136.0f);
    auto& captionSpot = levelCaption.AddComponent<CaptionSpot>();
    captionSpot.gameplay = &gameplay;
    captionSpot.menuSpot = {{0.5f, 1.0f}, {0.5f, 1.0f}, {0, -250}, {760, 170}, 136.0f};
    // In play: one line in the top left corner, over the rivals left, small enough for "LEVEL 100"
    // to fit on a tall 9:20 screen.
    captionSpot.playSpot = {{0.02f, 0.905f}, {corner - 0.005f, 0.97f}, {0, 0}, {0, 0}, 46.0f};

    // The coin pill in the top-right corner: coin, then the count, which starts clear of the coin
    // and shrinks to its space when it grows past four digits.
    GameObject& coins = Widget(scene, "CoinHolder", root, {1.0f, 1.0f}, {-200, -95}, {340, 112});
    Picture(coins, tf::MakeTexture("ui:pill"), Rgb(0x1B1B3A, 0.5f), false);
    GameObject& coinIcon = Widget(scene, "CoinIcon", &coins.transform(), {0.0f, 0.5f}, {56, 0}, {112, 112});
    Picture(coinIcon, Emoji("🪙"), glm::vec4(1.0f), false).preserveAspect = true;
    GameObject& coinCount =
        Widget(scene, "CoinPlayer", &coins.transform(), {0.0f, 0.5f}, {233, 0}, {194, 100});
    auto& coinText = Label(coinCount, "0", 66.0f);

    // The joystick covers the play area; its ring appears where the finger goes down.
    GameObject& stickArea = scene.CreateObject("Joystick", root);
    Rect(stickArea, {0, 0}, {1, 0.72f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Picture(stickArea, nullptr, glm::vec4(1, 1, 1, 0), true);
    GameObject& ring = Widget(scene, "Background", &stickArea.transform(), {0.5f, 0.5f}, {0, 0}, {360, 360});
    Picture(ring, tf::MakeTexture("ui:ring"), glm::vec4(1, 1, 1, 0.55f), false);
    GameObject& knob = Widget(scene, "Handle", &ring.transform(), {0.5f, 0.5f}, {0, 0}, {160, 160});
    Picture(knob, tf::MakeTexture("ui:knob"), glm::vec4(1, 1, 1, 0.8f), false);
    auto& joystick = stickArea.AddComponent<FloatingJoystick>();
    joystick.background = ring.GetComponent<RectTransform>();
    joystick.handle = knob.GetComponent<RectTransform>();
    refs.joystick = &joystick;

    // The banner strip: empty unless an ad network shows its banner in it (the simulated one
    // shows its card); the screens keep their buttons above it.
    GameObject& adPanel = scene.CreateObject("AdPanel", root);
    Rect(adPanel, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0, 0}, {0, kBannerHeight});
    BannerCard::Build(scene, adPanel.transform());

    // Test-build tools: pause and the level selector.
    GameObject& pause =
        MakeButton(scene, "PauseButton", root, {1.0f, 1.0f}, {-110, -330}, {150, 150}, "⏸", blue)
            .gameObject();
    pause.GetComponent<tf::Button>()->onClick.AddPersistentListener([&ui] { ui.PauseGame(); });
    GameObject& selector = Widget(scene, "LevelSelected", root, {0.0f, 1.0f}, {260, -640}, {480, 140});
    GameObject& field =
        Widget(scene, "InputField", &selector.transform(), {0.0f, 0.5f}, {130, 0}, {240, 120});
    Picture(field, tf::MakeTexture("ui:field"), glm::vec4(1.0f), true);
    auto& input = field.AddComponent<tf::InputField>();
    input.contentType = tf::InputField::ContentType::IntegerNumber;
    input.characterLimit = 4;
    GameObject& fieldText = Panel(scene, "Text", &field.transform());
    auto& fieldLabel = Label(fieldText, "", 64.0f, "body");
    fieldLabel.color = navy;
    input.textComponent = &fieldLabel;
    auto& go =
        MakeButton(scene, "Go", &selector.transform(), {1.0f, 0.5f}, {-110, 0}, {200, 120}, "GO", green);
    go.onClick.AddPersistentListener([&ui] { ui.LoadLevelFromTextField(); });

    // The win and lose screens' roots; BuildResultScreens fills them.
    GameObject& win = Panel(scene, "WinPanel", root);
    Picture(win, nullptr, Rgb(0x0B0B20, 0.45f), true);
    win.SetActive(false);
    GameObject& lose = Panel(scene, "LosePanel", root);
    Picture(lose, nullptr, Rgb(0x0B0B20, 0.55f), true);
    lose.SetActive(false);

    // The shared message popup, above everything: a white card on a dimmed backdrop, the title on a
    // ribbon across its top, the picture in a glow, the text, the button at the bottom.
    GameObject& popupRoot = Panel(scene, "MessagePopup", root);
    Picture(popupRoot, nullptr, Rgb(0x0B0B20, 0.6f), true);
    GameObject& content =
        Widget(scene, "MainContent", &popupRoot.transform(), {0.5f, 0.5f}, {0, 0}, {860, 940});
    Picture(content, tf::MakeTexture("ui:card"), glm::vec4(1.0f), true);
    GameObject& headerRibbon =
        Widget(scene, "HeaderRibbon", &content.transform(), {0.5f, 1.0f}, {0, -10}, {780, 170});
    Picture(headerRibbon, tf::MakeTexture("ui:ribbon"), ribbon, false);
    GameObject& title = Widget(scene, "Header", &content.transform(), {0.5f, 1.0f}, {0, -4}, {700, 150});
    auto& titleText = Label(title, "", 88.0f);
    GameObject& body = Widget(scene, "MainText", &content.transform(), {0.5f, 0.5f}, {0, -110}, {760, 220});
    auto& bodyText = Label(body, "", 56.0f, "body");
    bodyText.color = navy;
    GameObject& imageGlow =
        Widget(scene, "ImageGlow", &content.transform(), {0.5f, 0.5f}, {0, 150}, {420, 420});
    Picture(imageGlow, tf::MakeTexture("ui:glow"), Rgb(0xFFD23F, 0.5f), false);
    GameObject& picture =
        Widget(scene, "MainImage", &content.transform(), {0.5f, 0.5f}, {0, 150}, {220, 220});
    auto& image = Picture(picture, nullptr, glm::vec4(1.0f), false);
    image.preserveAspect = true;
    auto& popup = popupRoot.AddComponent<MessagePopup>();
    popup.mainContent = content.GetComponent<RectTransform>();
    popup.header = &titleText;
    popup.mainText = &bodyText;
    popup.mainImage = &image;
    auto& ok = MakeButton(scene, "Ok", &content.transform(), {0.5f, 0.0f}, {0, 150}, {440, 170}, "OK", green);
    ok.onClick.AddPersistentListener([&popup] { popup.ClosePopup(); });
    popupRoot.SetActive(false);
    GameObject& messageObject = scene.CreateObject("MessageUI", root);
    auto& messageUI = messageObject.AddComponent<MessageUI>();
    messageUI.message = &popup;
    refs.messageUI = &messageUI;

    ui.countDownText = &countText;
    ui.levelText = &levelText;
    ui.WinPanel = &win;
    ui.LosePanel = &lose;
    ui.touchToPlay = &touch;
    ui.adPanel = &adPanel;
    ui.UiMenu = &menu;
    ui.UiGameplay = &gameplay;
    ui.coinHolder = &coins;
    ui.coinPlayer = &coinText;
    ui.levelSelected = &selector;
    ui.inputField = &input;
    ui.MoveToTargetCellText = &tutorial;
    ui.dragToMove = &drag;
    ui.pauseButton = &pause;
    (void)store;
}

}  // namespace

GameplayRefs BuildGameplayScene(Scene& scene, const GameplayOptions& options) {
    GameplayRefs refs;
    Scene::BuildScope build(scene);

    CharacterFactory::ConfigureLayers(scene.System<tf::PhysicsWorld>().layers());

    GameObject& storeObject = scene.CreateObject("Content");
    auto& store = storeObject.AddComponent<ContentStore>();
    store.emojiData = EmojiData{Emoji("😀"), Emoji("😢")};
    refs.store = &store;

    // Services that are scene singletons.
    scene.CreateObject("InApReview").AddComponent<InApReview>();
    BuildSound(scene, store, refs);

    // The camera rig: looks at the board from the front and above, the characters face it.
    GameObject& rig = scene.CreateObject("CameraRig");
    auto& follow = rig.AddComponent<CameraFollow>();
    follow.camTransform = &rig.transform();
    follow.Offset = glm::vec3(0.0f, 19.0f, -15.0f);
    rig.transform().SetPosition(follow.Offset + glm::vec3(0.0f, 0.0f, -kStep));
    GameObject& cameraObject = Child(scene, "Main Camera", &rig.transform());
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetLocalRotation(tf::LookRotation(-follow.Offset));
    auto& camera = cameraObject.AddComponent<tf::Camera>();
    camera.fieldOfView = 20.0f;
    camera.aspect = options.screenSize.x / options.screenSize.y;
    camera.farClipPlane = 300.0f;
    refs.cameraRig = &follow;
    refs.camera = &camera;

    // The arena: prepared frames, one shown per level.
    GameObject& arena = scene.CreateObject("LevelManager");
    auto& levels = arena.AddComponent<LevelManager>();
    const glm::vec4 frameColours[] = {Rgb(0xFF7F6E), Rgb(0x5ED6A8), Rgb(0x9B7BFF), Rgb(0xFFC93C)};
    const char* frameNames[] = {"FrameCoral", "FrameMint", "FrameViolet", "FrameSunflower"};
    for (int i = 0; i < 4; ++i)
        levels.listHolder.push_back(&ArenaFrame(scene, &arena.transform(), frameNames[i], frameColours[i]));
    for (int i = 1; i < 4; ++i)
        levels.listHolder[i]->gameObject().SetActive(false);
    levels.currentHoldBoarder = levels.listHolder[0];
    refs.levelManager = &levels;

    // The board generator.
    GameObject& groundObject = scene.CreateObject("GroundGenerate");
    groundObject.transform().SetPosition({0.0f, kBoardY, 0.0f});
    auto& ground = groundObject.AddComponent<GroundGenerate>();
    ground.startY = kBoardY;
    ground.size = kTileSize;
    ground.padding = kTilePadding;
    ground.cubePrefab = TileTemplate();
    for (const char* e : kBoardEmoji)
        ground.listTextures.push_back(Emoji(e));
    refs.ground = &ground;

    // Below the board: the death zone and, deeper, a floor the ragdolls come to rest on.
    GameObject& dead = scene.CreateObject("DeadArea");
    dead.SetTag("DeadArea");
    dead.transform().SetPosition({0.0f, kDeathZoneTop - 3.0f, -kStep});
    auto& deathZone = dead.AddComponent<tf::BoxCollider>(glm::vec3(200.0f, 6.0f, 200.0f));
    deathZone.SetTrigger(true);
    refs.deathZone = &deathZone;
    GameObject& abyss = scene.CreateObject("AbyssFloor");
    abyss.transform().SetPosition({0.0f, kDeathZoneTop - 8.0f, -kStep});
    abyss.AddComponent<tf::BoxCollider>(glm::vec3(200.0f, 2.0f, 200.0f));
    // The floor has no mesh: that deep, the void's fog would paint it the background's colour anyway,
    // and drawing it would shade half the screen for nothing.

    // Effects.
    GameObject& effects = scene.CreateObject("EmojiPopupPool");
    auto& pool = effects.AddComponent<EmojiPopupPool>();
    pool.emojiPrefab = EmojiPopupTemplate();
    pool.bloodEffectPrefab = BloodTemplate();
    for (const char* e : kKnockEmoji)
        pool.listTextureEmoji.push_back(Emoji(e));
    refs.effects = &pool;

    // The rival roster sits where the rivals drop in: over the board's centre.
    GameObject& rosterObject = scene.CreateObject("EnemySpawn");
    rosterObject.transform().SetPosition({0.0f, kBoardY + 4.0f, -kStep});
    refs.roster = &rosterObject.AddComponent<EnemySpawn>();
    BuildSkins(scene, store, refs, *refs.roster);

    refs.tileMarker = &TileMarker(scene, store.catalog);

    BuildScreens(scene, options, store, refs);
    BuildResultScreens(scene, *refs.canvas, store, *refs.ui);
    BuildShopScreen(scene, *refs.canvas, store);
    refs.settingsScreens = BuildSettingsScreens(scene, *refs.canvas, *refs.ui);

    // The round loop, last, so every singleton it reaches at its first start exists.
    GameObject& spawnPoint = scene.CreateObject("SpawnCharacterPos");
    spawnPoint.transform().SetPosition({0.0f, 0.0f, -kStep});
    GameObject& winEffectObject = Child(scene, "WinEffect", nullptr, {0.0f, 4.0f, -kStep});
    auto& confetti = winEffectObject.AddComponent<tf::ParticleSystem>();
    confetti.duration = 1.5f;
    confetti.burstCount = 80;
    confetti.rateOverTime = 40.0f;
    confetti.spreadDegrees = 40.0f;
    confetti.speedMin = 6.0f;
    confetti.speedMax = 10.0f;
    confetti.gravity = 0.4f;
    confetti.lifetimeMin = 1.5f;
    confetti.lifetimeMax = 2.5f;
    confetti.colorA = Rgb(0xFF5A5F);
    confetti.colorB = Rgb(0x3DDC97);
    confetti.shape = tf::ParticleSystem::Shape::Cube;

    GameObject& managerObject = scene.CreateObject("GameManager");
    auto& manager = managerObject.AddComponent<GameManager>();
    manager.state = GameState::WAIT;
    manager.groundControl = &ground;
    manager.winEffect = &confetti;
    manager.touchToStart = refs.ui->touchToPlay;
    manager.emojiData = &store.emojiData;
    manager.mainJoystick = refs.joystick;
    manager.spawnCharacterPos = &spawnPoint.transform();
    manager.isTest = options.isTest;
    refs.gameManager = &manager;
    return refs;
}
