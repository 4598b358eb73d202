// The message box: a modal or non-modal box with a title, a text and either
// an OK / Cancel pair or one centre button, chosen by style bits.
//
//   MsgBox::S().Show("Quit?", "Progress is saved.", true, MsgBoxUIStyle::Default,
//                    Run<>([] { ... }), {}, "Yes", "No");
//   MsgBoxBuilder b = MsgBox::S().CreateBuilder();   // kept settings, shown again later
//   b.SetTitle("Hint").SetUIStyle(MsgBoxUIStyle::S_Title_Ok).Show();
//
// Show opens EngineUI::MsgBoxPanel in the Top band; the settings are taken
// as they are at the call (a snapshot), and applied to the panel when the
// UI manager hands it over, so two calls before the box opens each keep
// their own texts. A modal box makes the panels below it non-interactive.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "framework/foundation/core/Run.h"
#include "framework/foundation/core/Singleton.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Ostrel {

// Bits: which parts of the box show.
enum class MsgBoxUIStyle : int {
    NONE = 0,
    ShowTitle = 1,
    ShowContext = 2,
    ShowOneButton = 4,
    ShowTwoButton = 8,
    S_Title_Ok = 5,
    S_Title_YesNo = 9,
    S_Context_OK = 6,
    S_Context_YesNo = 10,
    S_Title_Context_OK = 7,
    Default = 11,
};

class MsgBoxBuilder {
public:
    explicit MsgBoxBuilder(bool autoReset) : m_AutoReset(autoReset) {}

    MsgBoxBuilder& SetTitle(std::string title) { m_Title = std::move(title); return *this; }
    MsgBoxBuilder& SetContext(std::string context) { m_Context = std::move(context); return *this; }
    MsgBoxBuilder& SetModal(bool modal) { m_IsModal = modal; return *this; }
    MsgBoxBuilder& SetOkListener(Run<> listener) { m_OkListener = std::move(listener); return *this; }
    MsgBoxBuilder& SetCancelListener(Run<> listener) { m_CancelListener = std::move(listener); return *this; }
    MsgBoxBuilder& SetUIStyle(MsgBoxUIStyle style) { m_UIStyle = style; return *this; }
    MsgBoxBuilder& SetOKButtonTitle(std::string title) { m_OKButtonTitle = std::move(title); return *this; }
    MsgBoxBuilder& SetCancelButtonTitle(std::string title) { m_CancelButtonTitle = std::move(title); return *this; }

    // Clears title, context, modal flag, both listeners and both button
    // titles; the style stays.
    void Reset();
    // Opens the box with the settings as they are now; an auto-reset
    // builder is cleared right after.
    void Show();

    const std::string& title() const { return m_Title; }
    const std::string& context() const { return m_Context; }
    bool isModal() const { return m_IsModal; }
    MsgBoxUIStyle uiStyle() const { return m_UIStyle; }
    bool autoReset() const { return m_AutoReset; }

private:
    friend class MsgBoxPanel;

    std::string m_Title;
    std::string m_Context;
    bool m_IsModal = false;
    Run<> m_OkListener;
    Run<> m_CancelListener;
    MsgBoxUIStyle m_UIStyle = MsgBoxUIStyle::NONE;
    std::string m_OKButtonTitle;
    std::string m_CancelButtonTitle;
    bool m_AutoReset;
};

class MsgBox : public TSingleton<MsgBox> {
public:
    void Show(const std::string& title, const std::string& context, bool modal, MsgBoxUIStyle style,
              const Run<>& okCallback = {}, const Run<>& cancelCallback = {}, const std::string& okTitle = "",
              const std::string& cancelTitle = "");
    // A builder of the caller's own that keeps its settings after showing.
    MsgBoxBuilder CreateBuilder() const { return MsgBoxBuilder(false); }

    MsgBoxBuilder& tempBuilder() { return m_TempBuilder; }

private:
    MsgBoxBuilder m_TempBuilder{true};
};

class MsgBoxPanel : public AbstractPanel {
public:
    MsgBoxPanel() = default;
    MsgBoxPanel(const MsgBoxPanel& other);

    static void DeclareFields(Engine::FieldList<MsgBoxPanel>& f);

    MsgBoxUIStyle uiStyle() const { return m_UIStyle; }
    void uiStyle(MsgBoxUIStyle value);
    void title(const std::string& value);
    void context(const std::string& value);
    // Empty becomes "OK"; titles both the OK and the centre button.
    void okButtonTitle(const std::string& value);
    // Empty becomes "Cancel".
    void cancelButtonTitle(const std::string& value);
    void okListener(const Run<>& value) { m_OkListener = value; }
    void cancelListener(const Run<>& value) { m_CancelListener = value; }

    bool CheckEnable(MsgBoxUIStyle mask) const { return CheckBit(m_UIStyle, mask); }
    static bool CheckBit(MsgBoxUIStyle target, MsgBoxUIStyle mask) {
        return CheckBit(static_cast<int>(target), static_cast<int>(mask));
    }
    static bool CheckBit(int value, int mask) { return (value & mask) == mask; }

    // Takes a builder's settings (the open callback of MsgBoxBuilder::Show).
    // `showNumber` counts the calls of Show: settings of an earlier call than
    // the ones shown are ignored, so the latest call wins whichever of the
    // callbacks the UI manager runs first.
    void Apply(const MsgBoxBuilder& settings, std::uint64_t showNumber = 0);

    void OnOkButtonClick();
    void OnCloseButtonClick();

    Engine::Button* okButton() const { return m_OkButton.Get(); }
    Engine::Button* cancelButton() const { return m_CancelButton.Get(); }
    Engine::Button* centerButton() const { return m_CenterButton.Get(); }
    Engine::Text* titleText() const { return m_Title.Get(); }
    Engine::Text* contextText() const { return m_Context.Get(); }
    Engine::Text* okButtonText() const { return m_OkButtonText.Get(); }
    Engine::Text* cancelButtonText() const { return m_CancelButtonText.Get(); }
    Engine::Text* centerButtonText() const { return m_CenterButtonText.Get(); }

protected:
    void OnUIInit() override;
    void OnOpen() override {}
    void OnClose() override;

private:
    void UpdateStyle();

    Engine::Handle<Engine::Text> m_Title;
    Engine::Handle<Engine::Text> m_Context;
    Engine::Handle<Engine::Button> m_OkButton;
    Engine::Handle<Engine::Button> m_CancelButton;
    Engine::Handle<Engine::Button> m_CenterButton;
    Engine::Handle<Engine::Text> m_OkButtonText;
    Engine::Handle<Engine::Text> m_CancelButtonText;
    Engine::Handle<Engine::Text> m_CenterButtonText;
    Run<> m_OkListener;
    Run<> m_CancelListener;
    MsgBoxUIStyle m_UIStyle = MsgBoxUIStyle::NONE;
    std::uint64_t m_ShownNumber = 0;
};

} // namespace Ostrel
