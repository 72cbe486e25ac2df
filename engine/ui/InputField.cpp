/*
 * Edits one string whose focus is tracked by the scene's UiInput, which refers to at most one
 * field. SetText, Insert and Backspace each build a candidate string and hand it to Assign, which
 * stores it, refreshes the label and placeholder, and then raises the change event. Submitting and
 * disabling both end the edit through DeactivateInputField.
 */
#include "engine/ui/InputField.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/Utf8.h"

namespace tf {

void InputField::SetText(std::string_view text) {
    Assign(Filter(text), true);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    Assign(Filter(text), false);
}

bool InputField::isFocused() const {
    const UiInput* ui = scene().FindSystem<UiInput>();
    return ui && ui->focusedInputField() == this;
}

void InputField::ActivateInputField() {
    if (!interactable || !isActiveAndEnabled() || isFocused()) return;
    UiInput& ui = scene().System<UiInput>();
    // The previous field gives up the focus first, so its onEndEdit runs before this field takes
    // over.
    if (InputField* other = ui.focusedInputField()) other->DeactivateInputField();
    ui.focused_ = this;
}

void InputField::DeactivateInputField() {
    if (!isFocused()) return;
    // The focus is dropped before the event, so a listener already sees this field as unfocused.
    scene().System<UiInput>().focused_.Reset();
    onEndEdit.Invoke(text_);
}

void InputField::Insert(std::string_view typed) {
    // Starts from the present text, so the limit and the sign and point rules count what is
    // already there.
    std::string next = text_;
    for (size_t i = 0; i < typed.size();) {
        const size_t n = static_cast<size_t>(Utf8::CharBytes(typed, i));
        const std::string_view ch = typed.substr(i, n);
        if (Accepts(next, ch)) next.append(ch);
        i += n;
    }
    Assign(std::move(next), true);
}

void InputField::Backspace() {
    Assign(Utf8::DropLast(text_), true);
}

void InputField::Submit() {
    DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEventData&) {
    ActivateInputField();
}

// Tests each character against the output so far, not the source: as a decimal, "1-2.5.3" becomes
// "12.53".
std::string InputField::Filter(std::string_view text) const {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t n = static_cast<size_t>(Utf8::CharBytes(text, i));
        const std::string_view ch = text.substr(i, n);
        if (Accepts(out, ch)) out.append(ch);
        i += n;
    }
    return out;
}

bool InputField::Accepts(std::string_view current, std::string_view ch) const {
    if (characterLimit > 0 && Utf8::Length(current) >= characterLimit) return false;
    // A multi-byte character becomes '\0' here, which both number types refuse.
    const char c = ch.size() == 1 ? ch[0] : '\0';
    if (ch.size() == 1 && static_cast<unsigned char>(c) < 0x20) return false;  // one line, no control keys
    switch (contentType) {
        case ContentType::Standard:
            return true;
        case ContentType::IntegerNumber:
            return (c >= '0' && c <= '9') || (c == '-' && current.empty());
        case ContentType::DecimalNumber:
            return (c >= '0' && c <= '9') || (c == '-' && current.empty()) ||
                   (c == '.' && current.find('.') == std::string_view::npos);
    }
    return false;
}

void InputField::Assign(std::string text, bool notify) {
    // Unchanged text stops here, so a fully refused insertion raises no event.
    if (text == text_) return;
    text_ = std::move(text);
    ShowText();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::ShowText() {
    if (Text* label = textComponent.get()) label->text = text_;
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

}  // namespace tf
