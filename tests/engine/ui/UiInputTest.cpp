/*
 * Follows pointer input from the queue to the components that handle it. A test lays out images
 * and buttons, queues presses, moves and releases, and delivers them with Flush or by running a
 * frame. The handlers append their names to a shared journal, whose exact order is then compared.
 * The tests cover which element is hit, how events climb to a handler, and what becomes of a press
 * when the pointer drags, leaves or loses its release. Tap stands for a complete press and release
 * whose outcome can be read at once.
 */
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/ui/Text.h"

using namespace tf;
using uitest::PointerRecorder;
using uitest::UiScene;
using Journal = std::vector<std::string>;

namespace {
/// Logs its Update, to see where queued input lands in the frame.
class UpdateMarker : public Component {
  public:
    // Keeps a reference, so the journal has to outlive the component.
    explicit UpdateMarker(Journal& journal) : journal_(journal) {}

  protected:
    void Update() override { journal_.push_back("update"); }

  private:
    Journal& journal_;
};
}  // namespace

class UiInputRouting : public UiScene {
  protected:
    void SetUp() override { canvas = &MakeCanvas({540, 960}); }
    GameObject& root() { return canvas->gameObject(); }
    // Null until SetUp has run, so root() must not be called earlier.
    Canvas* canvas = nullptr;
};

// Screen points below are at scale 0.5: reference position (x, y) from the centre is screen
// (270 + x / 2, 480 + y / 2).

TEST_F(UiInputRouting, TopmostElementGetsTheClick) {
    // On screen the first spans x 170 to 370 and the second 270 to 470, so 320 lies in both and
    // 200 in the first alone.
    MakeButton("first", root(), {0, 0}, {400, 200});
    GameObject& second = MakeButton("second", root(), {200, 0}, {400, 200});  // later sibling: on top

    Tap({320, 480});  // inside both
    Tap({200, 480});  // only inside the first
    EXPECT_EQ(journal, (Journal{"second.click", "first.click"}));

    // Raising the first above the second gives it the overlap.
    journal.clear();
    // The first button is child 0 until this call and child 1 afterwards, which is the index used
    // further down to hide it.
    root().transform().GetChild(0)->SetAsLastSibling();
    Tap({320, 480});
    EXPECT_EQ(journal, (Journal{"first.click"}));

    // An inactive element takes nothing; what lies under it gets the event.
    journal.clear();
    root().transform().GetChild(1)->gameObject().SetActive(false);
    Tap({320, 480});
    second.SetActive(true);
    EXPECT_EQ(journal, (Journal{"second.click"}));
}

TEST_F(UiInputRouting, FullScreenRaycastTargetBlocksWhatLiesBelow) {
    MakeButton("play", root(), {0, 0}, {400, 200});
    RectTransform& dim = MakeRect("dim", root(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The image has no handler, yet it stops the tap: events climb from the element hit to its
    // parents and do not fall through to a sibling beneath.
    Image& dimImage = dim.gameObject().AddComponent<Image>();

    Tap({270, 480});
    EXPECT_TRUE(journal.empty()) << "the panel on top swallows the press";
    EXPECT_EQ(ui().Raycast({270, 480}), &dim.gameObject());
    EXPECT_EQ(ui().Raycast({5, 5}), &dim.gameObject());

    // Stays off for the rest of the test, so the sorting checks below are between the button and
    // the card.
    dimImage.raycastTarget = false;
    Tap({270, 480});
    EXPECT_EQ(journal, (Journal{"play.click"}));

    // The canvas of higher sorting order is hit first, whichever was made first.
    journal.clear();
    Canvas& popup = MakeCanvas({540, 960}, "Popup");
    popup.SetSortingOrder(5);
    MakeImage("card", popup.gameObject(), {0, 0}, {100, 100});
    canvas->SetSortingOrder(10);
    Tap({270, 480});
    EXPECT_EQ(journal, (Journal{"play.click"}));
    canvas->SetSortingOrder(0);
    Tap({270, 480});
    // Still the single click from the tap before: this one went to the card, which has no handler.
    EXPECT_EQ(journal, (Journal{"play.click"}));
    EXPECT_EQ(ui().Raycast({270, 480})->name(), "card");
}

TEST_F(UiInputRouting, ButtonsThatCannotClickGetNoClick) {
    GameObject& button = MakeButton("ok", root(), {0, 0}, {400, 200});
    Button& b = *button.GetComponent<Button>();

    // Three states are tried in turn, and undone before the next so that one alone has to stop the
    // click: not interactable, component disabled, object inactive.
    b.interactable = false;
    Tap({270, 480});
    EXPECT_FALSE(b.isPressed());
    b.interactable = true;
    b.SetEnabled(false);
    Tap({270, 480});
    b.SetEnabled(true);
    button.SetActive(false);
    Tap({270, 480});
    button.SetActive(true);
    EXPECT_TRUE(journal.empty());

    // A control tap: it shows that the silence so far came from those states and not from a tap
    // that missed.
    Tap({270, 480});
    EXPECT_EQ(journal, (Journal{"ok.click"}));
}

TEST_F(UiInputRouting, EventsClimbFromTheHitElementToTheFirstHandler) {
    GameObject& button = MakeButton("shop", root(), {0, 0}, {400, 200});
    RectTransform& label = MakeRect("label", button, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    label.gameObject().AddComponent<Text>().text = "SHOP";
    // A second click handler on the button's object hears the same click, in component order.
    button.AddComponent<PointerRecorder>("feedback", journal);
    // A disabled handler on the label is passed over.
    label.gameObject().AddComponent<PointerRecorder>("label", journal).SetEnabled(false);

    // Press and release are flushed separately so that the pressed state can be read in between.
    ui().PointerDown({270, 480});
    ui().Flush();
    EXPECT_TRUE(button.GetComponent<Button>()->isPressed());
    ui().PointerUp({270, 480});
    ui().Flush();
    // The button logs just its click. Lifting the finger also ends its stay over the element, so
    // an exit follows although nothing moved.
    EXPECT_EQ(journal, (Journal{"feedback.enter", "feedback.down", "feedback.up", "shop.click",
                                "feedback.click", "feedback.exit"}));
}

TEST_F(UiInputRouting, PressDragReleaseOnOneHandler) {
    // On screen the stick spans x 170 to 370 and y 180 to 380.
    GameObject& stick = MakeImage("stick", root(), {0, -400}, {400, 400});
    auto& rec = stick.AddComponent<PointerRecorder>("stick", journal);

    ui().PointerDown({270, 280});
    ui().PointerMove({275, 280});  // under the drag threshold
    ui().PointerMove({300, 300});
    ui().PointerMove({500, 900});  // far off the element: still its drag
    ui().PointerMove({280, 290});
    ui().PointerUp({280, 290});
    ui().Flush();
    // Enter and exit come before the drag of the same move. A click still follows the drag, as the
    // release is back over the object that took both press and drag.
    EXPECT_EQ(journal, (Journal{"stick.enter", "stick.down", "stick.beginDrag", "stick.drag", "stick.exit",
                                "stick.drag", "stick.enter", "stick.drag", "stick.up", "stick.click",
                                "stick.endDrag", "stick.exit"}));

    // The recorder alone writes to the journal here, so the indices match: 3 is the first drag and
    // 5 the one at (500, 900), where nothing lies under the pointer.
    const PointerEventData& firstDrag = rec.received[3];
    EXPECT_EQ(firstDrag.position, glm::vec2(300, 300));
    EXPECT_EQ(firstDrag.pressPosition, glm::vec2(270, 280));
    // Counted from the previous move at (275, 280), which sent no event, and not from the press,
    // which would give (30, 20).
    EXPECT_EQ(firstDrag.delta, glm::vec2(25, 20));
    EXPECT_EQ(firstDrag.pointerPress, &stick);
    EXPECT_EQ(firstDrag.pointerDrag, &stick);
    EXPECT_TRUE(firstDrag.dragging);
    EXPECT_EQ(rec.received[5].pointerCurrentRaycast, nullptr);
    EXPECT_FALSE(ui().IsPointerPressed());
}

TEST_F(UiInputRouting, ReleaseElsewhereSendsUpButNoClick) {
    GameObject& a = MakeImage("a", root(), {-200, 0}, {200, 200});
    a.AddComponent<PointerRecorder>("a", journal);
    MakeButton("b", root(), {200, 0}, {200, 200});

    // On screen a spans x 120 to 220 and b 320 to 420. The up still goes to a, which took the
    // press.
    ui().PointerDown({170, 480});
    ui().PointerMove({370, 480});
    ui().PointerUp({370, 480});  // over b, which never saw the press
    ui().Flush();
    EXPECT_EQ(journal,
              (Journal{"a.enter", "a.down", "a.exit", "a.beginDrag", "a.drag", "a.up", "a.endDrag"}));
}

TEST_F(UiInputRouting, DraggingAParentTakesThePressFromTheButton) {
    GameObject& list = MakeImage("list", root(), {0, 0}, {800, 800});
    list.AddComponent<PointerRecorder>("list", journal);
    GameObject& item = MakeButton("item", list, {0, 0}, {300, 100});

    // The button takes the press, so the list logs no down. The drag finds its handler further up,
    // in the list.
    ui().PointerDown({270, 480});
    ui().Flush();
    EXPECT_TRUE(item.GetComponent<Button>()->isPressed());
    // 40 pixels up, past the drag threshold and off the item, whose top edge is at 505, but still
    // on the list.
    ui().PointerMove({270, 520});
    ui().Flush();
    EXPECT_FALSE(item.GetComponent<Button>()->isPressed()) << "the item got its up when the drag began";
    ui().PointerUp({270, 480});  // back over the item: still no click
    ui().Flush();
    EXPECT_EQ(journal, (Journal{"list.enter", "list.beginDrag", "list.drag", "list.endDrag", "list.exit"}));
}

TEST_F(UiInputRouting, EnterAndExitFollowThePointerAlongTheParentChain) {
    // The group has no image to be hit; it is entered through its children.
    RectTransform& group =
        MakeRect("group", root(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 200});
    group.gameObject().AddComponent<PointerRecorder>("group", journal);
    MakeImage("left", group.gameObject(), {-200, 0}, {400, 200})
        .AddComponent<PointerRecorder>("left", journal);
    MakeImage("right", group.gameObject(), {200, 0}, {400, 200})
        .AddComponent<PointerRecorder>("right", journal);

    // A child is entered before its parent and left before it too. Going from left to right sends
    // the group nothing, because it is the parent of both.
    ui().PointerMove({170, 480});
    ui().PointerMove({370, 480});
    ui().PointerMove({370, 900});
    ui().Flush();
    EXPECT_EQ(journal,
              (Journal{"left.enter", "group.enter", "left.exit", "right.enter", "right.exit", "group.exit"}));
}

TEST_F(UiInputRouting, QueuedEventsArriveAtTheStartOfTheNextFrame) {
    GameObject& pad = MakeImage("pad", root(), {0, 0}, {400, 400});
    pad.AddComponent<PointerRecorder>("pad", journal);
    scene.CreateObject("marker").AddComponent<UpdateMarker>(journal);

    // PointerDown just queues. The frame then delivers the queue before it runs Update, as the
    // marker's entry shows.
    ui().PointerDown({270, 480});
    EXPECT_TRUE(journal.empty());
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(journal, (Journal{"pad.enter", "pad.down", "update"}));

    // A second finger is tracked on its own; a press whose release was lost ends without a click.
    journal.clear();
    ui().PointerDown({280, 480}, 1);
    // Finger 0 is still down from the frame above, so its old press is closed with an up and an
    // exit before the new one starts.
    ui().PointerDown({260, 480});
    ui().PointerUp({280, 480}, 1);
    ui().Flush();
    EXPECT_EQ(journal, (Journal{"pad.enter", "pad.down",                        // finger 1
                                "pad.up", "pad.exit", "pad.enter", "pad.down",  // finger 0 again
                                "pad.up", "pad.click", "pad.exit"}));           // finger 1 lifts
    // Lifting finger 1 must not clear finger 0, which is also the finger meant by calls that name
    // none.
    EXPECT_TRUE(ui().IsPointerPressed(0));
}
