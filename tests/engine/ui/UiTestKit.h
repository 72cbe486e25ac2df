/*
 * Builds small UI scenes for tests and records what their handlers do. A canvas is the root,
 * rectangles hang under it, an image is a rectangle that can be hit, and a button is an image
 * whose click writes to the journal. Taps go through the scene's UiInput; a test then compares the
 * journal with the order of events it expects.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"

namespace uitest {

/// A scene with one overlay canvas of the given screen size.
class UiScene : public ::testing::Test {
  protected:
    tf::Canvas& MakeCanvas(const glm::vec2& screen, const std::string& name = "Canvas") {
        tf::GameObject& o = scene.CreateObject(name);
        o.AddComponent<tf::RectTransform>();
        tf::Canvas& c = o.AddComponent<tf::Canvas>();
        c.SetScreenSize(screen);
        return c;
    }
    /// A rectangle under `parent` with the given layout.
    tf::RectTransform& MakeRect(const std::string& name, tf::GameObject& parent, glm::vec2 anchorMin,
                                glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
        tf::GameObject& o = scene.CreateObject(name, &parent.transform());
        tf::RectTransform& rt = o.AddComponent<tf::RectTransform>();
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetPivot(pivot);
        rt.SetSizeDelta(size);
        // The position is measured from the anchors to the pivot, with y growing upward: under a
        // {1080, 1920} canvas, anchors and pivot {0, 1} with position {100, -120} put the
        // upper-left corner at (100, 1800).
        rt.SetAnchoredPosition(position);
        return rt;
    }
    /// A centred-anchor rectangle with an image (a raycast target) at `position` of `size`.
    tf::GameObject& MakeImage(const std::string& name, tf::GameObject& parent, glm::vec2 position,
                              glm::vec2 size) {
        tf::RectTransform& rt =
            MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        rt.gameObject().AddComponent<tf::Image>();
        return rt.gameObject();
    }
    tf::GameObject& MakeButton(const std::string& name, tf::GameObject& parent, glm::vec2 position,
                               glm::vec2 size) {
        tf::GameObject& o = MakeImage(name, parent, position, size);
        tf::Button& b = o.AddComponent<tf::Button>();
        // The listener copies the name, since the parameter is gone by the time of a click, but
        // reaches the journal through the fixture, which must therefore still be alive.
        b.onClick.AddListener([this, name] { journal.push_back(name + ".click"); });
        return o;
    }
    /// Presses and releases at `at`, delivering at once.
    void Tap(const glm::vec2& at) {
        // Both events use one point, so the pointer does not move between press and release.
        ui().PointerDown(at);
        ui().PointerUp(at);
        ui().Flush();
    }
    tf::UiInput& ui() { return scene.System<tf::UiInput>(); }

    tf::Scene scene;
    // Members are destroyed in reverse order, so the journal goes before the scene: a component
    // must not write to it while the scene is torn down.
    std::vector<std::string> journal;
};

/// Writes every pointer event it gets into a journal as "<name>.<event>".
class PointerRecorder : public tf::Component,
                        public tf::IPointerDownHandler,
                        public tf::IPointerUpHandler,
                        public tf::IPointerClickHandler,
                        public tf::IBeginDragHandler,
                        public tf::IDragHandler,
                        public tf::IEndDragHandler,
                        public tf::IPointerEnterHandler,
                        public tf::IPointerExitHandler {
  public:
    // The journal is kept by reference and must outlive the recorder; several recorders can share
    // one, which shows the order of events across objects.
    PointerRecorder(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}

    void OnPointerDown(const tf::PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(const tf::PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(const tf::PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(const tf::PointerEventData& e) override { Note("beginDrag", e); }
    void OnDrag(const tf::PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(const tf::PointerEventData& e) override { Note("endDrag", e); }
    void OnPointerEnter(const tf::PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(const tf::PointerEventData& e) override { Note("exit", e); }

    /// Every event data received, in order.
    std::vector<tf::PointerEventData> received;

  private:
    // Both lists grow together, so received[i] belongs to this recorder's i-th line even when
    // others write to the same journal.
    void Note(const char* what, const tf::PointerEventData& e) {
        journal_.push_back(name_ + "." + what);
        received.push_back(e);
    }
    std::string name_;
    std::vector<std::string>& journal_;
};

}  // namespace uitest
