/*
 * Each layout helper adds one component to the caller's object, fills it in and returns a
 * reference to it, so the caller can go on changing it.
 */
#include "game/content/UiParts.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

glm::vec4 Rgb(int hex, float alpha) {
    // Each channel is masked to eight bits, so anything above bit 23 is dropped and alpha comes
    // from the argument alone: 0xFF8000 gives 1.0, 0.502, 0.0.
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, alpha};
}

tf::TextureRef Emoji(const std::string& e, glm::vec2 size) {
    return tf::MakeTexture("emoji:" + e, size);
}

tf::RectTransform& Rect(tf::GameObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                        glm::vec2 position, glm::vec2 size) {
    auto& r = o.AddComponent<tf::RectTransform>();
    r.SetAnchors(anchorMin, anchorMax);
    r.SetPivot(pivot);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(position);
    return r;
}

tf::Image& Picture(tf::GameObject& o, const tf::SpriteRef& sprite, const glm::vec4& color, bool raycast) {
    auto& i = o.AddComponent<tf::Image>();
    i.sprite = sprite;
    i.color = color;
    i.raycastTarget = raycast;
    return i;
}

tf::Text& Label(tf::GameObject& o, const std::string& text, float size, const std::string& font,
                float outline) {
    auto& t = o.AddComponent<tf::Text>();
    t.text = text;
    t.fontSize = size;
    t.font = font;
    t.outlineWidth = outline;
    t.raycastTarget = false;
    return t;
}
