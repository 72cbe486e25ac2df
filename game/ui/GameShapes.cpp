/*
 * Builds the layers behind the `ui:` sprite names. AddTo registers one builder per name with a
 * UiShapes; a builder receives a ShapeFrame and appends ShapeLayers to the vector it is handed.
 * Layers go in from back to front, so the order of the push_back calls decides what covers what.
 * Sizes come from the frame's half extents and most shades from its colour, with positive y
 * pointing up. The builders keep no state between calls.
 */
#include "game/ui/GameShapes.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/UiShapes.h"

namespace tf {

namespace {

using Layers = std::vector<ShapeLayer>;

// A rounded box layer; `followsFill` false for shadows, which an Image's fill does not cut.
ShapeLayer Box(glm::vec2 offset, glm::vec2 half, float radius, float border, float softness, glm::vec4 color,
               bool followsFill = true) {
    // Fields not set here, such as `form`, keep ShapeLayer's defaults; Arrow changes `form` on the
    // returned copy.
    ShapeLayer l;
    l.offset = offset;
    l.half = half;
    l.radius = radius;
    l.border = border;
    l.softness = softness;
    l.color = color;
    l.followsFill = followsFill;
    return l;
}

// Scales only the colour channels and keeps alpha, so a lip fades together with its face: (1, 0.5,
// 0) with k 0.68 gives (0.68, 0.34, 0).
glm::vec4 Darker(glm::vec4 c, float k) {
    return {glm::vec3(c) * k, c.a};
}

// The radius of the largest circle that fits the frame: halves of 100 by 40 give 40. It also
// serves directly as the radius rule of the pill and the bar.
float MinHalf(const ShapeFrame& f) {
    return std::min(f.half.x, f.half.y);
}

// The soft navy shadow under buttons and ribbons.
glm::vec4 DropShadow(const ShapeFrame& f) {
    return {0.0f, 0.0f, 0.08f, 0.28f * f.color.a};
}

// Buttons and tabs: a shadow, a darker lip, the face and a soft light across its top half.
void Button(const ShapeFrame& f, Layers& out, bool round, bool selected) {
    const glm::vec2 h = f.half;
    const glm::vec4 color = f.color;
    // For a half height of 40 a plain button gets radius 20, a quarter of the full height of 80; a
    // round one takes the full smaller half.
    const float r = round ? MinHalf(f) : h.y * 0.5f;
    // The lip grows with the height, 5.6 for a half height of 40; the floor of 2 takes over below
    // about 14 so that small buttons still show one.
    const float lip = std::max(2.0f, h.y * 0.14f);
    out.push_back(Box({0, -lip * 1.4f}, h, r, 0, lip * 1.2f, DropShadow(f), false));
    // A full-size copy of the face moved down by one lip. The face then covers all but the strip
    // at the bottom, so it must be added after this.
    out.push_back(Box({0, -lip}, h, r, 0, 0, Darker(color, 0.68f)));
    out.push_back(Box({0, 0}, h, r, 0, 0, color));
    // The light is centred at 0.5 of the half height and reaches 0.3 either way, so before
    // softening it spans 0.2 to 0.8 and stays within the face.
    const glm::vec2 gh(h.x - lip * 1.1f, h.y * 0.3f);
    out.push_back(
        Box({0, h.y * 0.5f}, gh, std::min(r, gh.y), 0, gh.y * 0.35f, glm::vec4(1, 1, 1, 0.14f * color.a)));
    // A border above 0 draws an outline instead of a filled box. It goes last so that neither the
    // face nor the light covers it.
    if (selected) out.push_back(Box({0, 0}, h, r, std::max(2.0f, h.y * 0.07f), 0, glm::vec4(1.0f)));
}

// A card: a soft drop shadow, a darker edge below and the face.
void Card(const ShapeFrame& f, Layers& out, glm::vec3 tint) {
    const glm::vec2 h = f.half;
    const float minHalf = MinHalf(f);
    // The tint multiplies the frame's own colour, so a tint of 1 leaves it alone and a white frame
    // shows the tint exactly.
    const glm::vec4 color(glm::vec3(f.color) * tint, f.color.a);
    // The corner is 56 units at scale 1, capped so that a card with a smaller half of 30 gets 30.
    const float r = std::min(minHalf, 56.0f * f.scale);
    // The shadow's drop and softness follow the card's size: a smaller half of 200 gives 8 and 20.
    // The constant 4 keeps a soft edge on tiny cards.
    out.push_back(Box({0, -minHalf * 0.04f}, h, r, 0, minHalf * 0.08f + 4.0f,
                      glm::vec4(0, 0, 0.08f, 0.35f * color.a), false));
    out.push_back(Box({0, -std::max(2.0f, minHalf * 0.03f)}, h, r, 0, 0, Darker(color, 0.82f)));
    out.push_back(Box({0, 0}, h, r, 0, 0, color));
}

// Two nested boxes make the rim: a darker one at full size, then the face shrunk by `rim` on each
// side. The radius shrinks by the same amount, which keeps the rim even round the corners: a half
// height of 30 gives a rim of 1.8 and radii of 15 and 13.2. The clamp stops the inner radius going
// negative on very low fields.
void Field(const ShapeFrame& f, Layers& out) {
    const glm::vec2 h = f.half;
    const float rim = std::max(1.5f, MinHalf(f) * 0.06f);
    out.push_back(Box({0, 0}, h, h.y * 0.5f, 0, 0, Darker(f.color, 0.7f)));
    out.push_back(Box({0, 0}, h - rim, std::max(0.0f, h.y * 0.5f - rim), 0, 0, f.color));
}

// A title ribbon: folded ends behind a band with a lip and a shadow.
void Ribbon(const ShapeFrame& f, Layers& out) {
    const glm::vec2 h = f.half;
    const float lip = std::max(2.0f, h.y * 0.12f);
    const glm::vec4 dark = Darker(f.color, 0.62f);
    // The folds are sized by the height alone, so a longer title does not stretch them. A half
    // height of 40 gives half sizes of 30 by 24.8; centred 3 inside the band's end, each fold
    // sticks out 27 past the frame.
    const glm::vec2 endHalf(h.y * 0.75f, h.y * 0.62f);
    out.push_back(
        Box({-h.x + endHalf.x * 0.1f, -h.y * 0.42f}, endHalf, endHalf.y * 0.25f, 0, 0, dark, false));
    out.push_back(Box({h.x - endHalf.x * 0.1f, -h.y * 0.42f}, endHalf, endHalf.y * 0.25f, 0, 0, dark, false));
    // Added after the folds so that the band's shadow falls on them, and before the lip and the
    // band, which cover its middle.
    out.push_back(Box({0, -lip * 1.3f}, h, h.y * 0.45f, 0, lip, DropShadow(f), false));
    out.push_back(Box({0, -lip}, h, h.y * 0.45f, 0, 0, Darker(f.color, 0.75f)));
    out.push_back(Box({0, 0}, h, h.y * 0.45f, 0, 0, f.color));
}

// The joystick's ring: a faint disc inside a circle outline.
void Ring(const ShapeFrame& f, Layers& out) {
    const float minHalf = MinHalf(f);
    const float t = std::max(2.0f, minHalf * 0.1f);
    out.push_back(
        Box({0, 0}, glm::vec2(minHalf), minHalf, 0, 0, glm::vec4(glm::vec3(f.color), f.color.a * 0.25f)));
    // The same circle as the disc, but the border `t` leaves only its outline, in the frame's full
    // colour.
    out.push_back(Box({0, 0}, glm::vec2(minHalf), minHalf, t, 0, f.color));
}

// Taking both halves from the smaller side keeps the knob a circle in a frame that is not square:
// 80 by 50 gives a radius of 50.
void Knob(const ShapeFrame& f, Layers& out) {
    const float minHalf = MinHalf(f);
    out.push_back(Box({0, -minHalf * 0.08f}, glm::vec2(minHalf), minHalf, 0, minHalf * 0.15f,
                      glm::vec4(0, 0, 0.08f, 0.3f * f.color.a), false));
    out.push_back(Box({0, 0}, glm::vec2(minHalf), minHalf, 0, 0, f.color));
}

// A progress point: a coloured circle in a white rim, with a small shadow.
void Dot(const ShapeFrame& f, Layers& out) {
    const float minHalf = MinHalf(f);
    out.push_back(Box({0, -minHalf * 0.1f}, glm::vec2(minHalf), minHalf, 0, minHalf * 0.12f,
                      glm::vec4(0, 0, 0.08f, 0.25f * f.color.a), false));
    out.push_back(Box({0, 0}, glm::vec2(minHalf), minHalf, 0, 0, glm::vec4(1.0f, 1.0f, 1.0f, f.color.a)));
    // The face at 0.74 leaves the outer 26 percent of the white circle as the rim: a radius of 20
    // shows 5.2 of white.
    out.push_back(Box({0, 0}, glm::vec2(minHalf * 0.74f), minHalf * 0.74f, 0, 0, f.color));
}

// One filled layer that follows the Image's fill, which lets a radial fill cut it into a wheel
// zone.
void Circle(const ShapeFrame& f, Layers& out) {
    const float minHalf = MinHalf(f);
    out.push_back(Box({0, 0}, glm::vec2(minHalf), minHalf, 0, 0, f.color));
}

// Uses Box for the common fields and then switches the form. It takes the whole frame rather than
// the smaller half, so the pointer stretches with its Image.
void Arrow(const ShapeFrame& f, Layers& out) {
    ShapeLayer l = Box({0, 0}, f.half, std::max(0.5f, MinHalf(f) * 0.15f), 0, 0, f.color);
    l.form = ShapeLayer::Form::Triangle;
    out.push_back(l);
}

// Radius and softness are equal, so the edge is as soft as the body is large. A smaller half of 60
// makes both 30 and leaves 30 between the body and the nearest frame edge.
void Glow(const ShapeFrame& f, Layers& out) {
    const float r = MinHalf(f) * 0.5f;
    out.push_back(Box({0, 0}, glm::vec2(r), r, 0, r, f.color));
}

// A screen's full background: its colour with a soft light over the upper part, so it is not flat.
void ScreenBackground(const ShapeFrame& f, Layers& out) {
    const glm::vec2 h = f.half;
    out.push_back(Box({0, 0}, h, 0, 0, 0, f.color));
    // The light is a fifth wider than the screen, which puts its side edges out of view. It spans
    // 0.05 to 1.05 of the half height, so its top edge is out of view too.
    out.push_back(Box({0, h.y * 0.55f}, {h.x * 1.2f, h.y * 0.5f}, h.y * 0.5f, 0, h.y * 0.45f,
                      glm::vec4(1, 1, 1, 0.12f * f.color.a)));
}

// A rounded rectangle of one colour whose corner radius is `radius(frame)`.
template <class Radius>
UiShapes::Builder Plain(Radius radius) {
    // `radius` is captured by value because the builder is called long after Plain has returned.
    return [radius](const ShapeFrame& f, Layers& out) {
        out.push_back(Box({0, 0}, f.half, radius(f), 0, 0, f.color));
    };
}

}  // namespace

void GameShapes::AddTo(UiShapes& shapes) {
    shapes.Add("ui:button", [](const ShapeFrame& f, Layers& out) { Button(f, out, false, false); });
    shapes.Add("ui:round", [](const ShapeFrame& f, Layers& out) { Button(f, out, true, false); });
    shapes.Add("ui:tab", [](const ShapeFrame& f, Layers& out) { Button(f, out, false, false); });
    shapes.Add("ui:tab-selected", [](const ShapeFrame& f, Layers& out) { Button(f, out, false, true); });
    shapes.Add("ui:card", [](const ShapeFrame& f, Layers& out) { Card(f, out, glm::vec3(1.0f)); });
    // The shop's skin cards, by tab and state.
    const std::pair<const char*, glm::vec3> tints[] = {{"ui:card-mint", {0.74f, 0.95f, 0.86f}},
                                                       {"ui:card-sky", {0.76f, 0.88f, 1.0f}},
                                                       {"ui:card-peach", {1.0f, 0.86f, 0.74f}},
                                                       {"ui:card-lilac", {0.88f, 0.82f, 1.0f}},
                                                       {"ui:card-locked", {0.66f, 0.68f, 0.76f}}};
    // Each builder copies its tint, as `tints` is local and gone once AddTo returns.
    for (const auto& [name, tint] : tints)
        shapes.Add(name, [tint = tint](const ShapeFrame& f, Layers& out) { Card(f, out, tint); });
    // 40 units at scale 1, but never more than the smaller half, so a low panel ends up with round
    // ends.
    shapes.Add("ui:panel", Plain([](const ShapeFrame& f) { return std::min(MinHalf(f), 40.0f * f.scale); }));
    shapes.Add("ui:pill", Plain(MinHalf));
    shapes.Add("ui:bar", Plain(MinHalf));
    shapes.Add("ui:banner", Plain([](const ShapeFrame& f) { return std::min(MinHalf(f), 12.0f * f.scale); }));
    shapes.Add("ui:backdrop", Plain([](const ShapeFrame&) { return 0.0f; }));
    shapes.Add("ui:field", Field);
    shapes.Add("ui:ribbon", Ribbon);
    shapes.Add("ui:ring", Ring);
    shapes.Add("ui:knob", Knob);
    shapes.Add("ui:circle", Circle);
    shapes.Add("ui:disc", Circle);
    shapes.Add("ui:dot", Dot);
    shapes.Add("ui:arrow", Arrow);
    shapes.Add("ui:glow", Glow);
    shapes.Add("ui:shop-bg", ScreenBackground);
    shapes.Add("ui:loading-bg", ScreenBackground);
}

}  // namespace tf
