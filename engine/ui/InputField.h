#pragma once
// A one-line text entry. A press on the field focuses it; while focused, the text the desktop
// host receives arrives through TextInput (UTF-8, already composed) and EditKeyInput
// (backspace, return, escape). Return, a press anywhere else and losing the field end the
// edit and raise onEndEdit with the text.
//
// Drawing: the field shows `text` through textComponent (set every frame; "*" per character
// for passwords) and shows the placeholder graphic only while the text is empty. While
// focused, caretVisible blinks; the renderer draws a caret after the last character of
// textComponent when it is set.

#include <string>
#include <string_view>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {

enum class EditKey { Backspace, Return, Escape };

class InputField final : public Selectable {
public:
    enum class ContentType { Standard, IntegerNumber, Alphanumeric, Password };

    std::string text;
    Handle<Text> textComponent;
    Handle<UiGraphic> placeholder;
    int characterLimit = 0;  // in characters; 0 = no limit
    ContentType contentType = ContentType::Standard;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    bool isFocused() const;
    bool caretVisible() const { return isFocused() && m_caretOn; }
    void ActivateInputField();
    void DeactivateInputField();  // ends the edit (onEndEdit) when focused
    void SetTextWithoutNotify(std::string value);

    void OnPointerDown(PointerEventData& e) override;

    // The field being edited, or none.
    static InputField* Focused();
    // Called by the UI system on every press: a press off the focused field ends its edit.
    static void PressedOn(GameObject* hit);

protected:
    void Update() override;
    void OnDisable() override;

private:
    friend void TextInput(std::string_view utf8);
    friend void EditKeyInput(EditKey key);
    void Append(std::string_view utf8);
    void Backspace();
    void RefreshDisplay();
    std::string m_textAtFocus;  // Escape puts it back
    bool m_caretOn = true;
    double m_caretToggleAt = 0;
};

// Text typed on the desktop (SDL text input events) goes to the focused field, if any.
void TextInput(std::string_view utf8);
void EditKeyInput(EditKey key);
// Whether the host should have text input switched on (a field is focused).
bool WantsTextInput();

// UTF-8 helpers used by the field and handy for labels.
size_t CountCharacters(std::string_view utf8);
std::string_view TruncateCharacters(std::string_view utf8, size_t maxCharacters);

}  // namespace engine::ui
