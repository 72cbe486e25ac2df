/*
 * Creates tweens for UI elements by giving the scene's TweenManager a getter, a setter, an end
 * value and a duration. The target pointer passed at creation is what DoKill later searches by, so
 * the two must agree. The lambdas hold the element by raw pointer, so a tween must not run after
 * its element is gone.
 */
#include "engine/ui/UiTweens.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace tf {

namespace {
TweenManager& Tweens(const Component& c) {
    return c.scene().System<TweenManager>();
}

// The label's text at progress k (0..1) of writing `end` over `start`.
std::string Written(const std::string& start, const std::string& end, float k, bool richText) {
    // Keeps both counts from going negative or past the text if the progress overshoots.
    k = std::clamp(k, 0.0f, 1.0f);
    const int endCount = Utf8::VisibleLength(end, richText);
    const int startCount = Utf8::VisibleLength(start, richText);
    // Writing "xy" over "abcd" at k = 0.5 shows 1 new character and keeps 2 old ones, taken from
    // index 1, which gives "xbc".
    const int shown = static_cast<int>(std::lround(endCount * k));
    const int oldLeft = static_cast<int>(std::lround(startCount * (1.0f - k)));
    std::string out = Utf8::VisiblePrefix(end, shown, richText);
    out += Utf8::VisibleRange(start, shown, shown + oldLeft, richText);
    return out;
}
}  // namespace

Tween& DoSizeDelta(RectTransform& rect, const glm::vec2& end, float duration) {
    RectTransform* r = &rect;
    return Tweens(rect).To<glm::vec2>(
        &r->transform(), &r->gameObject(), [r] { return r->sizeDelta(); },
        [r](const glm::vec2& s) { r->SetSizeDelta(s); }, end, duration);
}

Tween& DoAnchorPos(RectTransform& rect, const glm::vec2& end, float duration) {
    RectTransform* r = &rect;
    return Tweens(rect).To<glm::vec2>(
        &r->transform(), &r->gameObject(), [r] { return r->anchoredPosition(); },
        [r](const glm::vec2& p) { r->SetAnchoredPosition(p); }, end, duration);
}

Tween& DoFillAmount(Image& image, float end, float duration) {
    Image* i = &image;
    // Both the end value and each step are clamped, so an overshooting ease cannot push the fill
    // outside 0..1.
    return Tweens(image).To<float>(
        i, i, [i] { return i->fillAmount; },
        [i](const float& f) { i->fillAmount = std::clamp(f, 0.0f, 1.0f); }, std::clamp(end, 0.0f, 1.0f),
        duration);
}

Tween& DoColor(Graphic& graphic, const glm::vec4& end, float duration) {
    Graphic* g = &graphic;
    return Tweens(graphic).To<glm::vec4>(
        g, g, [g] { return g->color; }, [g](const glm::vec4& c) { g->color = c; }, end, duration);
}

// Writes alpha alone, so red, green and blue changed meanwhile are kept. A DoColor on the same
// graphic writes alpha too.
Tween& DoFade(Graphic& graphic, float end, float duration) {
    Graphic* g = &graphic;
    return Tweens(graphic).To<float>(
        g, g, [g] { return g->color.a; }, [g](const float& a) { g->color.a = a; }, end, duration);
}

Tween& DoText(Text& text, std::string endText, float duration) {
    Text* t = &text;
    // The old text is read when the tween begins, after any delay, as other tweens read theirs.
    auto start = std::make_shared<std::string>();
    // The texts are shared because getter and setter are separate closures: the getter fills
    // `start` and the setter reads it.
    auto end = std::make_shared<const std::string>(std::move(endText));
    return Tweens(text).To<float>(
        t, t,
        [t, start] {
            *start = t->text;
            // The tweened value is the progress from 0 to 1, not the text itself.
            return 0.0f;
        },
        [t, start, end](const float& k) { t->text = Written(*start, *end, k, t->richText); }, 1.0f, duration);
}

int DoKill(RectTransform& rect, bool complete) {
    return Tweens(rect).Kill(&rect.transform(), complete);
}

// Leaves the element's size and position tweens running, as their target is the Transform.
int DoKill(Graphic& graphic, bool complete) {
    return Tweens(graphic).Kill(&graphic, complete);
}

}  // namespace tf
