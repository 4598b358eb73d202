/*
 * Carries a message box from a caller's settings to an open panel and back to the caller's
 * listeners. A builder gathers texts, style and listeners; showing it copies them, takes the next
 * number in a program-wide count and asks the UI manager for the panel, whose open callback
 * applies the copy. The panel turns the style bits into active or inactive scene objects, and a
 * button click runs the matching listener and then closes the panel. The show number settles which
 * copy stays when several calls reach the same panel.
 */
#include "framework/ui/panels/MsgBox.h"

#include <memory>

#include "framework/foundation/core/ERunner.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"

namespace Ostrel {

// ---- builder -----------------------------------------------------------------------------

void MsgBoxBuilder::Reset() {
    m_Title.clear();
    m_Context.clear();
    m_IsModal = false;
    m_OkListener = {};
    m_CancelListener = {};
    m_OKButtonTitle.clear();
    m_CancelButtonTitle.clear();
}

void MsgBoxBuilder::Show() {
    // The box may open a pass later; what it shows is what the caller set up
    // to this call, not what a later call writes into the same builder.
    static std::uint64_t s_ShowCount = 0;
    // Counting starts at 1 and is shared by all builders, so calls from different builders still
    // have an order. 0 stays free for a direct Apply, which skips the order check.
    const std::uint64_t showNumber = ++s_ShowCount;
    // The copy has to come before Reset, which would otherwise empty the texts and listeners the
    // callback is to apply.
    auto settings = std::make_shared<MsgBoxBuilder>(*this);
    // This runs before the manager is looked up, so an auto-reset builder is cleared even when no
    // box can open.
    if (m_AutoReset) Reset();
    UIMgr* mgr = UIMgr::S();
    if (mgr == nullptr) return;
    mgr->OpenTopPanel(EngineUI::MsgBoxPanel, PanelListener([settings, showNumber](AbstractPanel* panel) {
                          if (auto* box = dynamic_cast<MsgBoxPanel*>(panel)) box->Apply(*settings, showNumber);
                      }),
                      EmptyArgs);
}

void MsgBox::Show(const std::string& title, const std::string& context, bool modal, MsgBoxUIStyle style,
                  const Run<>& okCallback, const Run<>& cancelCallback, const std::string& okTitle,
                  const std::string& cancelTitle) {
    // The style is set here on every call because Reset leaves it in the shared builder.
    m_TempBuilder.SetTitle(title)
        .SetContext(context)
        .SetModal(modal)
        .SetUIStyle(style)
        .SetOkListener(okCallback)
        .SetCancelListener(cancelCallback)
        .SetOKButtonTitle(okTitle)
        .SetCancelButtonTitle(cancelTitle)
        .Show();
}

// ---- panel -------------------------------------------------------------------------------

MsgBoxPanel::MsgBoxPanel(const MsgBoxPanel& other)
    : AbstractPanel(other),
      m_Title(other.m_Title),
      m_Context(other.m_Context),
      m_OkButton(other.m_OkButton),
      m_CancelButton(other.m_CancelButton),
      m_CenterButton(other.m_CenterButton),
      m_OkButtonText(other.m_OkButtonText),
      m_CancelButtonText(other.m_CancelButtonText),
      m_CenterButtonText(other.m_CenterButtonText),
      m_UIStyle(other.m_UIStyle) {}

void MsgBoxPanel::DeclareFields(Engine::FieldList<MsgBoxPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_Title", &MsgBoxPanel::m_Title)
        .Add("m_Context", &MsgBoxPanel::m_Context)
        .Add("m_OkButton", &MsgBoxPanel::m_OkButton)
        .Add("m_CancelButton", &MsgBoxPanel::m_CancelButton)
        .Add("m_CenterButton", &MsgBoxPanel::m_CenterButton)
        .Add("m_OkButtonText", &MsgBoxPanel::m_OkButtonText)
        .Add("m_CancelButtonText", &MsgBoxPanel::m_CancelButtonText)
        .Add("m_CenterButtonText", &MsgBoxPanel::m_CenterButtonText);
}

void MsgBoxPanel::uiStyle(MsgBoxUIStyle value) {
    if (value == m_UIStyle) return;
    m_UIStyle = value;
    UpdateStyle();
}

void MsgBoxPanel::title(const std::string& value) {
    if (m_Title) m_Title->text(value);
}

void MsgBoxPanel::context(const std::string& value) {
    if (m_Context) m_Context->text(value);
}

void MsgBoxPanel::okButtonTitle(const std::string& value) {
    // The fallback is applied on each call, so an empty title also replaces a custom one left by
    // an earlier show.
    const std::string shown = value.empty() ? "OK" : value;
    if (m_OkButtonText) m_OkButtonText->text(shown);
    if (m_CenterButtonText) m_CenterButtonText->text(shown);
}

void MsgBoxPanel::cancelButtonTitle(const std::string& value) {
    if (m_CancelButtonText) m_CancelButtonText->text(value.empty() ? "Cancel" : value);
}

void MsgBoxPanel::Apply(const MsgBoxBuilder& settings, std::uint64_t showNumber) {
    if (showNumber != 0) {
        // If the callback of call 2 runs first, m_ShownNumber becomes 2 and the late call 1
        // returns here with nothing changed. An equal number passes.
        if (showNumber < m_ShownNumber) return;
        m_ShownNumber = showNumber;
    }
    // An equal style keeps the layout, so the first show with NONE keeps the
    // template's own.
    uiStyle(settings.m_UIStyle);
    title(settings.m_Title);
    context(settings.m_Context);
    m_OkListener = settings.m_OkListener;
    m_CancelListener = settings.m_CancelListener;
    okButtonTitle(settings.m_OKButtonTitle);
    cancelButtonTitle(settings.m_CancelButtonTitle);
    hideMask(settings.m_IsModal ? PanelHideMask::UnInteractive : PanelHideMask::None);
}

void MsgBoxPanel::UpdateStyle() {
    // Takes a null component, so a template may leave out parts of the box.
    auto setActive = [](Engine::Component* c, bool active) {
        if (c != nullptr) c->sceneObject()->SetActive(active);
    };
    setActive(m_Title.Get(), CheckEnable(MsgBoxUIStyle::ShowTitle));
    setActive(m_Context.Get(), CheckEnable(MsgBoxUIStyle::ShowContext));
    // The pair wins when both button bits are set. Default is 11 = 1 + 2 + 8: title, text and the
    // pair. S_Title_Ok is 5 = 1 + 4: title and centre button. With neither button bit, all three
    // buttons are hidden.
    if (CheckEnable(MsgBoxUIStyle::ShowTwoButton)) {
        setActive(m_OkButton.Get(), true);
        setActive(m_CancelButton.Get(), true);
        setActive(m_CenterButton.Get(), false);
    } else {
        setActive(m_CenterButton.Get(), CheckEnable(MsgBoxUIStyle::ShowOneButton));
        setActive(m_OkButton.Get(), false);
        setActive(m_CancelButton.Get(), false);
    }
}

void MsgBoxPanel::OnUIInit() {
    if (m_OkButton) m_OkButton->onClick().AddListener(this, &MsgBoxPanel::OnOkButtonClick);
    // The centre button shares the OK handler, so a one-button box reports through the OK
    // listener.
    if (m_CenterButton) m_CenterButton->onClick().AddListener(this, &MsgBoxPanel::OnOkButtonClick);
    if (m_CancelButton) m_CancelButton->onClick().AddListener(this, &MsgBoxPanel::OnCloseButtonClick);
}

void MsgBoxPanel::OnOkButtonClick() {
    // Taken before the call: the listener may show the next box, which
    // hands this same panel new listeners.
    Run<> listener = std::move(m_OkListener);
    // A moved-from listener has no promised state; emptying it makes sure a second click finds
    // nothing to run.
    m_OkListener = {};
    if (listener) ERunner::Run(listener);
    CloseSelfPanel();
}

void MsgBoxPanel::OnCloseButtonClick() {
    Run<> listener = std::move(m_CancelListener);
    m_CancelListener = {};
    if (listener) ERunner::Run(listener);
    CloseSelfPanel();
}

// Closing runs neither listener; it drops them, so the panel no longer holds on to what they
// captured.
void MsgBoxPanel::OnClose() {
    m_OkListener = {};
    m_CancelListener = {};
}

} // namespace Ostrel

ENGINE_REGISTER_CLASS(Ostrel::MsgBoxPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::MsgBoxPanel)
