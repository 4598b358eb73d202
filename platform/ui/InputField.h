// InputField: an editable line (or lines) of text.
//
// A press on the field selects and focuses it; a press elsewhere ends the
// edit. While focused, each frame's typed text (Input::inputString) is
// added at the end: '\b' deletes the last character, and a line break (or
// the Return key) ends the edit of a single-line field. Characters the
// content type does not accept, and those past characterLimit (counted in
// code points, 0 = none), are dropped. onValueChanged runs on every change,
// onEndEdit when the edit ends. Setting text() applies the same rules and
// notifies onValueChanged; SetTextWithoutNotify does not. The text
// component shows the text (asterisks for passwords and pins); the
// placeholder is enabled only while the text is empty.
#pragma once

#include "platform/engine/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <string>

namespace Engine {

class Text;

class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType : int {
        Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4,
        Name = 5, EmailAddress = 6, Password = 7, Pin = 8, Custom = 9,
    };
    enum class LineType : int { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    // Fields: the selectable's, text, characterLimit, contentType, lineType,
    // readOnly, textComponent, placeholder.
    static void DeclareFields(FieldList<InputField>& f);

    const std::string& text() const { return m_Text; }
    void text(std::string value) { SetText(std::move(value), true); }
    void SetTextWithoutNotify(std::string value) { SetText(std::move(value), false); }
    int characterLimit() const { return m_CharacterLimit; }
    void characterLimit(int v) { m_CharacterLimit = v < 0 ? 0 : v; SetText(m_Text, true); }
    ContentType contentType() const { return m_ContentType; }
    void contentType(ContentType t) { m_ContentType = t; SetText(m_Text, true); }
    LineType lineType() const { return m_LineType; }
    void lineType(LineType t) { m_LineType = t; }
    bool readOnly() const { return m_ReadOnly; }
    void readOnly(bool v) { m_ReadOnly = v; }
    Text* textComponent() const { return m_TextComponent.Get(); }
    void textComponent(Text* t) { m_TextComponent = t; UpdateLabel(); }
    Graphic* placeholder() const { return m_Placeholder.Get(); }
    void placeholder(Graphic* g) { m_Placeholder = g; UpdateLabel(); }
    bool isFocused() const { return m_Focused; }
    UIEvent<const std::string&>& onValueChanged() { return m_OnValueChanged; }
    UIEvent<const std::string&>& onEndEdit() { return m_OnEndEdit; }

    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData&) override {}
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    void SetText(std::string value, bool notify);
    bool Accepts(char32_t c, const std::string& before) const;
    void UpdateLabel();

    std::string m_Text;
    int m_CharacterLimit = 0;
    ContentType m_ContentType = ContentType::Standard;
    LineType m_LineType = LineType::SingleLine;
    bool m_ReadOnly = false;
    bool m_Focused = false;
    Handle<Text> m_TextComponent;
    Handle<Graphic> m_Placeholder;
    UIEvent<const std::string&> m_OnValueChanged;
    UIEvent<const std::string&> m_OnEndEdit;
};

} // namespace Engine
