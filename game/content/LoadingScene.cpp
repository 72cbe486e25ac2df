/*
 * Builds a portrait loading screen from plain canvas elements and hands back pointers to the
 * pieces a caller drives. Small helpers create an object, set its rectangle and give it an image;
 * the builder calls them from the back of the picture to the front, since later siblings cover
 * earlier ones. The logic object comes last because its spinner component needs the ring and the
 * bar made before it. The returned pointers refer to objects made in the scene, so they are of use
 * only while it lives.
 */
#include "game/content/LoadingScene.h"

#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/UiParts.h"
#include "game/screens/LoadingSpinner.h"
#include "game/screens/LoadingUI.h"

using tf::GameObject;
using tf::RectTransform;
using tf::Scene;
using tf::Transform;

namespace {

// Rectangles in reference pixels of the 1080x1920 canvas.
GameObject& Element(Scene& scene, const std::string& name, Transform* parent, glm::vec2 anchorMin,
                    glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size) {
    // With equal anchors `size` is the element's own size; with anchors apart it is added to the
    // span between them, so {0, 0} fills the span and a negative value leaves a margin.
    GameObject& o = scene.CreateObject(name, parent);
    auto& r = o.AddComponent<RectTransform>();
    r.SetAnchors(anchorMin, anchorMax);
    r.SetPivot({0.5f, 0.5f});
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(position);
    return o;
}

GameObject& Widget(Scene& scene, const std::string& name, Transform* parent, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size) {
    return Element(scene, name, parent, anchor, anchor, position, size);
}

tf::Image& Picture(GameObject& o, const std::string& sprite, const glm::vec4& color) {
    auto& i = o.AddComponent<tf::Image>();
    if (!sprite.empty()) i.sprite = tf::MakeTexture(sprite);
    i.color = color;
    i.raycastTarget = false;
    return i;
}

}  // namespace

LoadingRefs BuildLoadingScene(Scene& scene, glm::vec2 screenSize) {
    LoadingRefs refs;
    Scene::BuildScope build(scene);

    GameObject& canvasObject = scene.CreateObject("Canvas");
    auto& canvas = canvasObject.AddComponent<tf::Canvas>();
    canvas.SetReferenceResolution({1080.0f, 1920.0f});
    canvas.SetScreenSize(screenSize);
    Transform* root = &canvasObject.transform();
    refs.canvas = &canvas;

    // The screen's own sky over the whole of it, light at the top and fading down to the base
    // colour without a seam (a scene without a camera has no world drawn behind its interface).
    GameObject& sky = Element(scene, "Sky", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Picture(sky, "ui:loading-bg", Rgb(0x9ADCF5));

    // Three tiles of the board, the middle one showing the target.
    const char* const tileEmoji[] = {"🍎", "🎯", "⭐"};
    for (int i = 0; i < 3; ++i) {
        // x runs -260, 0, 260, so the 220-wide tiles stand 40 apart; the middle one is raised by
        // 40 to y = 460.
        GameObject& tile = Widget(scene, "Tile", root, {0.5f, 0.5f},
                                  {(i - 1) * 260.0f, 420.0f + (i == 1 ? 40.0f : 0.0f)}, {220, 220});
        Picture(tile, "ui:button", Rgb(i == 1 ? 0xFAF0D6 : 0xBFE3FF));
        GameObject& picture = Widget(scene, "Emoji", &tile.transform(), {0.5f, 0.5f}, {0, 12}, {150, 150});
        Picture(picture, std::string("emoji:") + tileEmoji[i], glm::vec4(1.0f));
    }

    GameObject& title = Widget(scene, "Title", root, {0.5f, 0.5f}, {0, 120}, {1000, 260});
    Label(title, "TILEFALL", 210.0f, "headline", 16.0f);

    // The spinner: a ring with a dot on its rim, turned as a whole.
    GameObject& ring = Widget(scene, "Spinner", root, {0.5f, 0.5f}, {0, -260}, {180, 180});
    Picture(ring, "ui:ring", glm::vec4(1, 1, 1, 0.6f));
    // Anchored to the ring's top edge, 14 pixels in; as the ring's child it is carried round when
    // the ring turns.
    GameObject& dot = Widget(scene, "Dot", &ring.transform(), {0.5f, 1.0f}, {0, -14}, {56, 56});
    Picture(dot, "ui:knob", Rgb(0xFF8A3D));

    GameObject& track = Widget(scene, "Bar", root, {0.5f, 0.0f}, {0, 420}, {760, 64});
    Picture(track, "ui:pill", Rgb(0x1B1B3A, 0.35f));
    // Stretched over the track less 16 each way: 744x48 inside 760x64, an 8-pixel rim all round.
    GameObject& fill = Element(scene, "Fill", &track.transform(), {0, 0}, {1, 1}, {0, 0}, {-16, -16});
    auto& bar = Picture(fill, "ui:pill", Rgb(0x2EBF5A));
    bar.type = tf::Image::Type::Filled;
    bar.fillMethod = tf::Image::FillMethod::Horizontal;
    bar.fillOrigin = 0;
    bar.fillAmount = 0.0f;
    GameObject& caption = Widget(scene, "Caption", root, {0.5f, 0.0f}, {0, 520}, {760, 100});
    Label(caption, "LOADING...", 64.0f, "headline", 6.0f);

    GameObject& logic = scene.CreateObject("Loading", root);
    auto& spinner = logic.AddComponent<LoadingSpinner>();
    spinner.spinner = ring.GetComponent<RectTransform>();
    spinner.bar = &bar;
    // The bar's fill time is taken from LoadingUI's own minimum, so changing that constant changes
    // both.
    spinner.fillSeconds = LoadingUI::kMinimumSeconds;
    refs.spinner = &spinner;
    refs.loading = &logic.AddComponent<LoadingUI>();
    return refs;
}
