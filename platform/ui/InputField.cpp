/*
 * Filters and stores edited text one UTF-8 character at a time and mirrors it into a label. Text
 * set from code and text typed by the user both end in SetText, which rebuilds the string through
 * Accepts, refreshes the label and then reports the change. Selection turns focus on; deselection,
 * disabling or a submitting Return turns it off through DeactivateInputField. Update commits the
 * frame's typing before it ends the edit, so end-of-edit listeners receive the final text.
 */
#include "platform/ui/InputField.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "platform/engine/serialize/Fields.h"

#include <vector>

namespace Engine {
namespace {

std::vector<std::string> SplitCodePoints(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 shifted right by 5 is 0x6, so two bytes. A stray
        // continuation byte matches no pattern and becomes a piece of its own.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the string is split into single bytes, so no piece
        // reads past the end and joining the pieces restores the input.
        if (i + len > s.size()) len = 1;
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

char32_t FirstCodePoint(const std::string& ch) {
    // Needs a non-empty piece, which SplitCodePoints guarantees.
    unsigned char c = static_cast<unsigned char>(ch[0]);
    if (ch.size() == 1) return c;
    char32_t cp = ch.size() == 2 ? (c & 0x1F) : ch.size() == 3 ? (c & 0x0F) : (c & 0x07);
    // Each following byte adds six bits. For C3 A9 the lead leaves 3, and 3 * 64 + 0x29 gives 233.
    for (size_t k = 1; k < ch.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(ch[k]) & 0x3F);
    return cp;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

ENGINE_ENUM_NAMES(InputField::ContentType, {InputField::ContentType::Standard, "Standard"},
                  {InputField::ContentType::Autocorrected, "Autocorrected"},
                  {InputField::ContentType::IntegerNumber, "IntegerNumber"},
                  {InputField::ContentType::DecimalNumber, "DecimalNumber"},
                  {InputField::ContentType::Alphanumeric, "Alphanumeric"}, {InputField::ContentType::Name, "Name"},
                  {InputField::ContentType::EmailAddress, "EmailAddress"}, {InputField::ContentType::Password, "Password"},
                  {InputField::ContentType::Pin, "Pin"}, {InputField::ContentType::Custom, "Custom"})
ENGINE_ENUM_NAMES(InputField::LineType, {InputField::LineType::SingleLine, "SingleLine"},
                  {InputField::LineType::MultiLineSubmit, "MultiLineSubmit"},
                  {InputField::LineType::MultiLineNewline, "MultiLineNewline"})

void InputField::DeclareFields(FieldList<InputField>& f) {
    f.Inherit<Selectable>()
        .Add("text", &InputField::m_Text)
        .Add("characterLimit", &InputField::m_CharacterLimit)
        .Add("contentType", &InputField::m_ContentType)
        .Add("lineType", &InputField::m_LineType)
        .Add("readOnly", &InputField::m_ReadOnly)
        .Add("textComponent", &InputField::m_TextComponent)
        .Add("placeholder", &InputField::m_Placeholder);
}

bool InputField::Accepts(char32_t c, const std::string& before) const {
    // Line breaks are decided by the line type alone, before the content type is looked at.
    if (c == '\n' || c == '\r') return m_LineType != LineType::SingleLine;
    switch (m_ContentType) {
    case ContentType::IntegerNumber:
        return IsDigit(c) || (c == '-' && before.empty());
    case ContentType::DecimalNumber:
        // `before` holds the characters already accepted, so a minus fits only at the start and
        // one separator at most gets in: "1.2,3" becomes "1.23".
        return IsDigit(c) || (c == '-' && before.empty()) || ((c == '.' || c == ',') && before.find_first_of(".,") == std::string::npos);
    case ContentType::Pin:
        return IsDigit(c);
    case ContentType::Alphanumeric:
        return IsDigit(c) || IsLetter(c);
    case ContentType::EmailAddress:
        return IsDigit(c) || IsLetter(c) || std::string_view("!#$%&'*+-/=?^_`{|}~.@").find(static_cast<char>(c)) != std::string_view::npos;
    default:
        return c >= 0x20 || c == '\t';
    }
}

void InputField::SetText(std::string value, bool notify) {
    std::string next;
    int count = 0;
    for (const std::string& ch : SplitCodePoints(value)) {
        // Rejected characters do not use up the limit: with a limit of 3 on an integer field,
        // "1a234" becomes "123".
        if (m_CharacterLimit > 0 && count >= m_CharacterLimit) break;
        if (!Accepts(FirstCodePoint(ch), next)) continue;
        next += ch;
        ++count;
    }
    if (next == m_Text) {
        // The label is refreshed even when the text stays the same, because a new content type can
        // switch between plain text and asterisks.
        UpdateLabel();
        return;
    }
    m_Text = std::move(next);
    // The label is updated before listeners run, so they find it matching the new text.
    UpdateLabel();
    if (notify) m_OnValueChanged.Invoke(m_Text);
}

void InputField::UpdateLabel() {
    if (Text* t = m_TextComponent.Get()) {
        if (m_ContentType == ContentType::Password || m_ContentType == ContentType::Pin) {
            // One asterisk per code point, not per byte, so a two-byte character shows as one.
            t->text(std::string(SplitCodePoints(m_Text).size(), '*'));
        } else {
            t->text(m_Text);
        }
    }
    if (Graphic* p = m_Placeholder.Get()) p->enabled(m_Text.empty());
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    m_Focused = true;
}

void InputField::DeactivateInputField() {
    if (!m_Focused) return;
    // Cleared before the event, so a listener that deactivates the field again hits the early
    // return and the event does not fire twice.
    m_Focused = false;
    m_OnEndEdit.Invoke(m_Text);
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::Update() {
    if (!m_Focused || m_ReadOnly) {
        // A read-only field takes no typing, but Return still ends its edit.
        if (m_Focused && Input::GetKeyDown(KeyCode::Return) && m_LineType != LineType::MultiLineNewline) DeactivateInputField();
        return;
    }
    std::string typed = Input::inputString();
    if (Input::GetKeyDown(KeyCode::Backspace)) typed += '\b';
    bool end = Input::GetKeyDown(KeyCode::Return) && m_LineType != LineType::MultiLineNewline;
    std::string next = m_Text;
    for (const std::string& ch : SplitCodePoints(typed)) {
        if (ch == "\b") {
            // Splitting first lets a backspace remove a whole code point instead of leaving half
            // of a multi-byte one.
            std::vector<std::string> cps = SplitCodePoints(next);
            if (!cps.empty()) {
                cps.pop_back();
                next.clear();
                for (const std::string& s : cps) next += s;
            }
            continue;
        }
        // What follows the break in the same frame is dropped: "ab\ncd" adds only "ab".
        if ((ch == "\n" || ch == "\r") && m_LineType != LineType::MultiLineNewline) {
            end = true;
            break;
        }
        next += ch;
    }
    // The frame's typing is applied in one call, so it raises one change event at most, and none
    // if a backspace undid it.
    if (next != m_Text) SetText(next, true);
    if (end) DeactivateInputField();
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::InputField)
ENGINE_REGISTER_FIELDS(Engine::InputField)
