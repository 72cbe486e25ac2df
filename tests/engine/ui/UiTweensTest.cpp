/*
 * Checks that UI tweens move real components as scene frames pass. Each test starts tweens, steps
 * the scene by a fixed frame time and reads the component's fields, so the results do not depend
 * on the wall clock.
 */
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenRef.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

using namespace tf;
using uitest::UiScene;

namespace {
// One character but four bytes, so halving a text by bytes would cut it in the middle.
const std::string kSmile = "\xF0\x9F\x98\x80";
}  // namespace

class UiTweening : public UiScene {
  protected:
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses none:
    // 0.25 s is 15 frames, 0.1 s is 6.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
            scene.Frame(1.0f / 60.0f);
    }
};

TEST_F(UiTweening, TweensReachTheirEndValues) {
    Canvas& canvas = MakeCanvas({1080, 1920});
    GameObject& bar = MakeImage("bar", canvas.gameObject(), {0, 0}, {200, 50});
    Image& image = *bar.GetComponent<Image>();
    image.type = Image::Type::Filled;
    image.fillAmount = 0.4f;
    RectTransform& rt = *bar.GetComponent<RectTransform>();

    DoFillAmount(image, 1.7f, 1.0f);  // clamped to 1
    DoSizeDelta(rt, {240, 60}, 0.1f);
    DoAnchorPos(rt, {0, -300}, 0.5f);
    DoFade(image, 0.25f, 0.5f);
    Run(0.25f);
    EXPECT_EQ(rt.sizeDelta(), glm::vec2(240, 60));
    EXPECT_GT(image.fillAmount, 0.4f);
    EXPECT_LT(image.fillAmount, 1.0f);
    Run(1.0f);
    EXPECT_EQ(image.fillAmount, 1.0f);
    EXPECT_EQ(rt.anchoredPosition(), glm::vec2(0, -300));
    EXPECT_EQ(image.color.a, 0.25f);
    // The canvas centre is (540, 960); the rectangle hangs 300 below it and reaches half its size
    // to each side, so its lower-left corner is (420, 630).
    EXPECT_EQ(rt.GetScreenRect(), (Rect{540 - 120, 960 - 300 - 30, 240, 60}));

    // Killing the element's tweens stops a size tween together with a scale tween.
    DoSizeDelta(rt, {400, 400}, 1.0f);
    DoScale(rt.transform(), 2.0f, 1.0f);
    Run(0.1f);
    // The count is 2 because the four earlier tweens have already ended.
    EXPECT_EQ(DoKill(rt), 2);
    const glm::vec2 frozen = rt.sizeDelta();
    Run(1.0f);
    EXPECT_EQ(rt.sizeDelta(), frozen);
}

TEST_F(UiTweening, TextAtHalfWayShowsHalfTheCharacters) {
    Canvas& canvas = MakeCanvas({1080, 1920});
    RectTransform& rt =
        MakeRect("label", canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
    Text& label = rt.gameObject().AddComponent<Text>();

    struct Case {
        std::string start, end, half;
    };
    const Case cases[] = {
        {"", "ABCDEFGHIJ", "ABCDE"},
        {"120", "1500", "150"},                         // two new characters, then the old one past them
        {"", kSmile + kSmile + "ab", kSmile + kSmile},  // an emoji is one character
        {"", "<b>AB</b>CD", "<b>AB</b>"},               // tags take no time and come along
        {"LEVEL 100", "", "LEVEL"},                     // the old text shrinks away
    };
    for (const Case& c : cases) {
        label.text = c.start;
        // Linear easing makes half the time mean half the characters.
        TweenRef tween = DoText(label, c.end, 1.0f).SetEase(Ease::Linear);
        Run(0.5f);
        EXPECT_EQ(label.text, c.half) << c.start << " -> " << c.end;
        // 1.1 s in all leaves some frames to spare after the end.
        Run(0.6f);
        EXPECT_EQ(label.text, c.end);
        EXPECT_FALSE(tween);
    }
}
