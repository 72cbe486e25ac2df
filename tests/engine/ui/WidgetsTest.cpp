/*
 * Checks how events, input fields and grids behave when driven as a game would drive them. The
 * event test calls its listeners directly, the field test sends taps and typing through UiInput,
 * and the grid test compares screen rectangles after a layout. Later steps in each test build on
 * the state left by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace tf;
using uitest::UiScene;
using Journal = std::vector<std::string>;

TEST(ButtonClick, PersistentListenersSurviveRemoveAllListeners) {
    Journal journal;
    UiEvent<> onClick;
    const int runtime = onClick.AddListener([&] { journal.push_back("runtime"); });
    onClick.AddPersistentListener([&] { journal.push_back("close"); });
    onClick.AddListener([&] {
        journal.push_back("message");
        onClick.AddListener([&] { journal.push_back("added during invoke"); });
    });
    onClick.Invoke();
    // The persistent listener runs first although it was added second, and the listener added
    // during the call waits for the next one.
    EXPECT_EQ(journal, (Journal{"close", "runtime", "message"}));

    journal.clear();
    onClick.RemoveListener(runtime);
    onClick.Invoke();
    // This call adds yet another listener, but only the one from the first call is heard.
    EXPECT_EQ(journal, (Journal{"close", "message", "added during invoke"}));

    journal.clear();
    onClick.RemoveAllListeners();
    onClick.Invoke();
    EXPECT_EQ(journal, (Journal{"close"}));
    EXPECT_EQ(onClick.persistentListenerCount(), 1);
    // Persistent listeners are counted apart, so this is zero while one listener still runs.
    EXPECT_EQ(onClick.listenerCount(), 0);
}

using InputFieldEditing = UiScene;

TEST_F(InputFieldEditing, IntegerFieldTakesDigitsUpToItsLimit) {
    Canvas& canvas = MakeCanvas({1080, 1920});
    GameObject& box = MakeImage("levelInput", canvas.gameObject(), {0, 0}, {400, 120});
    InputField& field = box.AddComponent<InputField>();
    // Anchors {0, 0} to {1, 1} with no size delta stretch the label over the whole box.
    RectTransform& label = MakeRect("text", box, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    field.textComponent = &label.gameObject().AddComponent<Text>();
    field.contentType = InputField::ContentType::IntegerNumber;
    field.characterLimit = 4;
    Journal changes, ends;
    field.onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    field.onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });

    ui().TypeText("7");  // not focused: nobody types
    // The flush inside Tap also handles the "7" typed before it, while the field still has no
    // focus.
    Tap({540, 960});
    ASSERT_TRUE(field.isFocused());
    ui().TypeText("-1a2-");
    ui().TypeText("34 5");
    ui().PressBackspace();
    ui().TypeText("9");
    ui().PressSubmit();
    ui().Flush();
    EXPECT_EQ(field.text(), "-129");
    EXPECT_EQ(field.textComponent->text, "-129");
    // Each burst of typing raises one change. "-1a2-" keeps the leading minus and the digits,
    // giving "-12"; "34 5" adds only the 3, because the minus counts toward the limit of four.
    // Backspace makes room for the 9.
    EXPECT_EQ(changes, (Journal{"-12", "-123", "-12", "-129"}));
    EXPECT_EQ(ends, (Journal{"-129"}));
    EXPECT_FALSE(field.isFocused());

    // A press elsewhere ends an edit too; a silent set raises nothing.
    Tap({540, 960});
    // The box spans x 340 to 740 and y 900 to 1020, so this point misses it. The end is reported
    // even though the text did not change.
    Tap({10, 10});
    EXPECT_EQ(ends, (Journal{"-129", "-129"}));
    field.SetTextWithoutNotify("12x34567");
    // Text set from code passes the same filter: the x is dropped, then the limit cuts the digits
    // to four.
    EXPECT_EQ(field.text(), "1234");
    EXPECT_EQ(changes.size(), 4u);
    field.SetText("");
    EXPECT_EQ(changes.back(), "");
}

using GridLayout = UiScene;

TEST_F(GridLayout, PlacesActiveChildrenInCellsFromTheStartCorner) {
    Canvas& canvas = MakeCanvas({1080, 1920});
    // The grid's upper-left corner is at screen (100, 1800).
    RectTransform& grid =
        MakeRect("grid", canvas.gameObject(), {0, 1}, {0, 1}, {0, 1}, {100, -120}, {500, 600});
    GridLayoutGroup& layout = grid.gameObject().AddComponent<GridLayoutGroup>();
    layout.padding = {20, 0, 30, 0};
    layout.cellSize = {100, 150};
    layout.spacing = {10, 5};
    layout.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout.constraintCount = 3;
    std::vector<RectTransform*> items;
    for (int i = 0; i < 5; ++i) {
        RectTransform& item = MakeRect("item" + std::to_string(i), grid.gameObject(), {0.5f, 0.5f},
                                       {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
        items.push_back(&item);
    }
    items[1]->gameObject().SetActive(false);
    items[4]->SetPivot({0, 0});  // the pivot does not move a cell

    layout.LayoutNow();
    const auto upperLeft = [](RectTransform* r) {
        const Rect s = r->GetScreenRect();
        // A Rect starts at its lower-left corner, so the height is added to reach the top.
        return glm::vec2(s.x, s.y + s.height);
    };
    // Cells step 110 across and 155 down from (120, 1770).
    EXPECT_EQ(upperLeft(items[0]), glm::vec2(120, 1770));
    EXPECT_EQ(upperLeft(items[2]), glm::vec2(230, 1770));
    EXPECT_EQ(upperLeft(items[3]), glm::vec2(340, 1770));
    // The hidden item takes no cell, so items 0, 2 and 3 fill the first row and item 4 opens the
    // second, at 1770 - 155 = 1615.
    EXPECT_EQ(upperLeft(items[4]), glm::vec2(120, 1615));
    EXPECT_EQ(items[4]->GetScreenRect().size(), glm::vec2(100, 150));

    // Showing the hidden child re-lays the grid after the frame's updates.
    items[1]->gameObject().SetActive(true);
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(upperLeft(items[1]), glm::vec2(230, 1770));
    // The shown child takes the second cell and pushes the later ones along by one.
    EXPECT_EQ(upperLeft(items[4]), glm::vec2(230, 1615));

    // Starting at the upper-right corner mirrors the columns; centring moves the whole block.
    layout.startCorner = GridLayoutGroup::Corner::UpperRight;
    layout.childAlignment = TextAnchor::UpperCenter;
    scene.Frame(1.0f / 60.0f);
    // The block is 320 wide in 480 inside the padding: it starts 80 in, at x = 200.
    EXPECT_EQ(upperLeft(items[0]), glm::vec2(420, 1770));
    // The block ends at x = 520, so the first column starts at 520 - 100 = 420; item 3 is now the
    // fourth cell and starts row two there, with item 4 to its left at 310.
    EXPECT_EQ(upperLeft(items[3]), glm::vec2(420, 1615));
    EXPECT_EQ(upperLeft(items[4]), glm::vec2(310, 1615));
}
