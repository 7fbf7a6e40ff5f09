/*
 * Edits UTF-8 text in whichever field has focus, recorded in one shared handle. Host text and keys
 * pass through TextInput and EditKeyInput to that field and are dropped when there is none. Typing
 * and backspace change the text, refresh the label and placeholder, then raise onValueChanged;
 * losing focus raises onEndEdit.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace engine::ui {
namespace {
Handle<InputField> g_focused;
constexpr double kCaretBlink = 0.5;

// Length of the UTF-8 sequence starting at s[i], 0 when it is malformed.
size_t SequenceLength(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte matches no case and gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the string counts as malformed, so the loop below stays in
    // bounds.
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

bool Accepts(InputField::ContentType type, std::string_view ch) {
    if (ch.size() == 1) {
        char c = ch[0];
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;  // control characters
        bool digit = c >= '0' && c <= '9';
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        switch (type) {
            case InputField::ContentType::IntegerNumber:
                return digit;
            case InputField::ContentType::Alphanumeric:
                return digit || letter;
            default:
                return true;
        }
    }
    // Multi-byte characters end up here, so the number and alphanumeric types take ASCII only.
    return type == InputField::ContentType::Standard || type == InputField::ContentType::Password;
}
}  // namespace

size_t CountCharacters(std::string_view utf8) {
    size_t n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string_view TruncateCharacters(std::string_view utf8, size_t maxCharacters) {
    size_t count = 0;
    // Cuts at the lead byte of the first character past the limit: "aéb" with a limit of 2 is cut
    // at byte 3, before the b, never inside the é.
    for (size_t i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && count++ == maxCharacters)
            return utf8.substr(0, i);
    return utf8;
}

InputField* InputField::Focused() {
    return g_focused.get();
}

bool InputField::isFocused() const {
    return g_focused.get() == this;
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || isFocused()) return;
    // The other field must end before g_focused moves; afterwards its isFocused() check would fail
    // and its onEndEdit would not be raised.
    if (InputField* other = Focused()) other->DeactivateInputField();
    g_focused = this;
    m_textAtFocus = text;
    m_caretOn = true;
    m_caretToggleAt = Time::timeAsDouble + kCaretBlink;
}

void InputField::DeactivateInputField() {
    if (!isFocused()) return;
    // Focus is dropped before the event, so a handler that calls this again returns early instead
    // of raising onEndEdit twice.
    g_focused.reset();
    RefreshDisplay();
    onEndEdit.Invoke(text);
}

void InputField::SetTextWithoutNotify(std::string value) {
    text = std::move(value);
    RefreshDisplay();
}

void InputField::PressedOn(GameObject* hit) {
    InputField* f = Focused();
    if (!f) return;
    if (hit && hit->transform()->IsChildOf(f->transform())) return;
    f->DeactivateInputField();
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == InputButton::Left) ActivateInputField();
}

void InputField::Append(std::string_view utf8) {
    std::string before = text;
    size_t count = CountCharacters(text);
    for (size_t i = 0; i < utf8.size();) {
        size_t n = SequenceLength(utf8, i);
        if (n == 0) {  // malformed byte: skip it
            ++i;
            continue;
        }
        std::string_view ch = utf8.substr(i, n);
        i += n;
        // Checked before the filter; once the field is full the rest of the input is dropped.
        if (characterLimit > 0 && count >= size_t(characterLimit)) break;
        if (!Accepts(contentType, ch)) continue;
        text.append(ch);
        ++count;
    }
    // One onValueChanged covers the whole input, and none is raised if every character was
    // refused.
    if (text != before) {
        RefreshDisplay();
        onValueChanged.Invoke(text);
    }
}

void InputField::Backspace() {
    if (text.empty()) return;
    // Steps back over continuation bytes to the lead byte, so a two-byte é is erased whole.
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
    RefreshDisplay();
    onValueChanged.Invoke(text);
}

void InputField::RefreshDisplay() {
    if (Text* label = textComponent.get())
        label->text = contentType == ContentType::Password ? std::string(CountCharacters(text), '*') : text;
    if (UiGraphic* p = placeholder.get()) p->SetEnabled(text.empty());
}

void InputField::Update() {
    Selectable::Update();
    // text is public, so this picks up values assigned to it directly.
    RefreshDisplay();
    if (isFocused() && Time::timeAsDouble >= m_caretToggleAt) {
        m_caretOn = !m_caretOn;
        m_caretToggleAt = Time::timeAsDouble + kCaretBlink;
    }
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void TextInput(std::string_view utf8) {
    if (InputField* f = InputField::Focused()) f->Append(utf8);
}

void EditKeyInput(EditKey key) {
    InputField* f = InputField::Focused();
    if (!f) return;
    switch (key) {
        case EditKey::Backspace:
            f->Backspace();
            break;
        case EditKey::Return:
            f->DeactivateInputField();
            break;
        case EditKey::Escape:
            // onValueChanged is raised only if the edit changed something; the deactivation below
            // then refreshes the display and raises onEndEdit.
            if (f->text != f->m_textAtFocus) {
                f->text = f->m_textAtFocus;
                f->onValueChanged.Invoke(f->text);
            }
            f->DeactivateInputField();
            break;
    }
}

bool WantsTextInput() {
    return InputField::Focused() != nullptr;
}

}  // namespace engine::ui
