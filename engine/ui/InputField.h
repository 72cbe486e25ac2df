#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace tf {

/// A one-line text entry. A click focuses it; typing routed by the UI input system edits it at
/// its end; enter or a press elsewhere ends the edit. It shows its text in `textComponent` and
/// enables `placeholder` while the text is empty.
class InputField : public Component, public IPointerClickHandler {
  public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };

    /// Which characters typing may add: any printable one, an optional leading minus and digits,
    /// or those and one decimal point.
    ContentType contentType = ContentType::Standard;
    /// Most characters the text may hold; 0 = no limit.
    int characterLimit = 0;
    /// A non-interactable field takes no focus.
    bool interactable = true;
    /// The label that shows the text, and the graphic shown while it is empty; either may be null.
    Handle<Text> textComponent;
    Handle<Graphic> placeholder;
    /// Raised with the new text whenever it changes, except through SetTextWithoutNotify.
    UiEvent<const std::string&> onValueChanged;
    /// Raised with the text when an edit ends (submit, focus lost).
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    /// Sets the text, filtered by the content type and the limit, and raises onValueChanged if it
    /// changed.
    void SetText(std::string_view text);
    /// Sets the text as SetText does, without raising anything.
    void SetTextWithoutNotify(std::string_view text);

    /// Has the focus: receives typing.
    bool isFocused() const;
    /// Takes the focus (from any other field).
    void ActivateInputField();
    /// Drops the focus and raises onEndEdit if it had it.
    void DeactivateInputField();
    /// Types `typed` at the end of the text, character by character, dropping what the content
    /// type or the limit refuses.
    void Insert(std::string_view typed);
    /// Erases the last character.
    void Backspace();
    /// Ends the edit as the enter key does.
    void Submit();

    void OnPointerClick(const PointerEventData& eventData) override;

  protected:
    void OnEnable() override { ShowText(); }
    void OnDisable() override { DeactivateInputField(); }

  private:
    std::string Filter(std::string_view text) const;
    bool Accepts(std::string_view current, std::string_view ch) const;
    void Assign(std::string text, bool notify);
    void ShowText();

    std::string text_;
};

}  // namespace tf
