/*
 * Drives the login, logout, player-info and ranking screens from the state and data held by one
 * shared FacebookSocialAdapter. The panels ask the adapter for a login or a refresh and do not
 * wait for a result: the answer comes back as an SDKEventID event, registered in OnOpen, whose
 * handler updates the widgets. For the ranking the path runs from the adapter's gamer list through
 * RefreshList into the panel's own array, and from there through RenderCell into an FBRankCell for
 * each row. PublishPermission is the state that decides between offering a login and offering a
 * logout.
 */
#include "framework/services/facebook/FBPanels.h"

#include "framework/foundation/core/Log.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/sdk/core/SDKUI.h"
#include "framework/services/facebook/FBPhotoRes.h"
#include "framework/services/facebook/FacebookSocialAdapter.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace Ostrel {

namespace {

FacebookSocialAdapter& Layer() { return FacebookSocialAdapter::S(); }

// Compares the enumerators by their numeric values, so the order of SocialState matters: a new
// state placed on the wrong side of Logined would change when the login panel prompts.
bool Below(SocialState state, SocialState than) { return static_cast<int>(state) < static_cast<int>(than); }

// Switches the whole scene object of the widget, not just the component. An unset handle is
// skipped, so a template may leave the widget out.
template <class T>
void SetActive(const Engine::Handle<T>& handle, bool active) {
    if (T* c = handle.Get()) c->sceneObject()->SetActive(active);
}

void SetText(const Engine::Handle<Engine::Text>& label, const std::string& text) {
    if (Engine::Text* t = label.Get()) t->text(text);
}

} // namespace

// ---- FBHelper ---------------------------------------------------------------------------

void FBHelper::Login() {
    if (Layer().socialState() == SocialState::PublishPermission) return;
    if (UIMgr* mgr = UIMgr::S()) mgr->OpenTopPanel(SDKUI::FBLoginPanel, PanelListener());
}

void FBHelper::Logout() {
    if (Layer().socialState() != SocialState::PublishPermission) return;
    if (UIMgr* mgr = UIMgr::S()) mgr->OpenTopPanel(SDKUI::FBLogoutPanel, PanelListener());
}

// ---- login panel ------------------------------------------------------------------------

void FBLoginPanel::DeclareFields(Engine::FieldList<FBLoginPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_RetryButton", &FBLoginPanel::m_RetryButton)
        .Add("m_OKButton", &FBLoginPanel::m_OKButton)
        .Add("m_CloseButton", &FBLoginPanel::m_CloseButton)
        .Add("m_LoginState", &FBLoginPanel::m_LoginState);
}

void FBLoginPanel::Show(const Engine::Handle<Engine::Button>& button, bool shown) { SetActive(button, shown); }

void FBLoginPanel::OnUIInit() {
    if (m_RetryButton) m_RetryButton->onClick().AddListener(this, &FBLoginPanel::DoLogin);
    if (m_CloseButton) m_CloseButton->onClick().AddListener([this] { CloseSelfPanel(); });
    if (m_OKButton) m_OKButton->onClick().AddListener([this] { CloseSelfPanel(); });
}

void FBLoginPanel::OnOpen() {
    // Registered before DoLogin, so that an answer sent while PromptForLogin is still running also
    // reaches OnLoginEvent.
    RegisterEvent(SDKEventID::OnFBLoginEvent, OnEvent(this, &FBLoginPanel::OnLoginEvent));
    DoLogin();
}

void FBLoginPanel::OnPanelOpen(const Args& /*args*/) { OpenDependPanel(EngineUI::MaskPanel, -1, EmptyArgs); }

// Runs on opening and again for each press of Retry. Retry and Close are hidden first, which
// clears the result of a failed attempt. Below Logined, OK is hidden too and the adapter is asked
// to log in, so none of the three buttons shows until OnLoginEvent brings some back. From Logined
// upwards there is nothing to ask for and OK appears at once.
void FBLoginPanel::DoLogin() {
    Show(m_RetryButton, false);
    Show(m_CloseButton, false);
    if (Below(Layer().socialState(), SocialState::Logined)) {
        Show(m_OKButton, false);
        Layer().PromptForLogin();
    } else {
        Show(m_OKButton, true);
    }
}

void FBLoginPanel::OnLoginEvent(int /*key*/, const Args& args) {
    const bool* ok = ArgAs<bool>(args, 0);
    // Success needs an argument that is present and true; when ArgAs gives null, the login counts
    // as failed and can be retried.
    if (ok != nullptr && *ok) {
        Show(m_OKButton, true);
    } else {
        Show(m_CloseButton, true);
        Show(m_RetryButton, true);
    }
}

// Closes the panel at any stage, also while a login is pending and DoLogin has hidden all the
// buttons.
BackKeyCodeResult FBLoginPanel::OnBackKeyDown() {
    CloseSelfPanel();
    return BackKeyCodeResult::PROCESS_AND_BLOCK;
}

// ---- logout panel -----------------------------------------------------------------------

void FBLogoutPanel::DeclareFields(Engine::FieldList<FBLogoutPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_OKButton", &FBLogoutPanel::m_OKButton).Add("m_CloseButton", &FBLogoutPanel::m_CloseButton);
}

void FBLogoutPanel::OnUIInit() {
    if (m_CloseButton) m_CloseButton->onClick().AddListener([this] { CloseSelfPanel(); });
    if (m_OKButton) m_OKButton->onClick().AddListener(this, &FBLogoutPanel::OnClickOK);
}

void FBLogoutPanel::OnPanelOpen(const Args& /*args*/) { OpenDependPanel(EngineUI::MaskPanel, -1, EmptyArgs); }

void FBLogoutPanel::OnClickOK() {
    // The state is read again because it may have changed since FBHelper::Logout opened the panel.
    // The panel closes whether or not a logout was made.
    if (Layer().socialState() == SocialState::PublishPermission) Layer().LogOutSocialPlatform();
    CloseSelfPanel();
}

// ---- player-info panel ------------------------------------------------------------------

void FBPlayerInfoPanel::DeclareFields(Engine::FieldList<FBPlayerInfoPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_HighQualityIcon", &FBPlayerInfoPanel::m_HighQualityIcon)
        .Add("m_LowQualityIcon", &FBPlayerInfoPanel::m_LowQualityIcon)
        .Add("m_CloseButton", &FBPlayerInfoPanel::m_CloseButton)
        .Add("m_NameLabel", &FBPlayerInfoPanel::m_NameLabel)
        .Add("m_ScoreLabel", &FBPlayerInfoPanel::m_ScoreLabel)
        .Add("m_RankLabel", &FBPlayerInfoPanel::m_RankLabel);
}

void FBPlayerInfoPanel::OnUIInit() {
    if (m_CloseButton) m_CloseButton->onClick().AddListener([this] { CloseSelfPanel(); });
}

void FBPlayerInfoPanel::OnOpen() {
    RegisterEvent(SDKEventID::OnFBRefreshPlayerInfoEvent, OnEvent(this, &FBPlayerInfoPanel::OnPlayerInfo));
}

void FBPlayerInfoPanel::OnPanelOpen(const Args& /*args*/) {
    OpenDependPanel(EngineUI::MaskPanel, -1, EmptyArgs);
    UpdateUI();
}

void FBPlayerInfoPanel::OnPlayerInfo(int /*key*/, const Args& /*args*/) { UpdateUI(); }

// Runs on opening and on each OnFBRefreshPlayerInfoEvent. While the adapter has no own user info,
// the labels and photos stay as they are and a refresh is requested; the event then leads back
// here through OnPlayerInfo to fill them in.
void FBPlayerInfoPanel::UpdateUI() {
    UserInfoPtr self = Layer().selfUserInfo();
    if (!self) {
        Layer().RefreshSelfPlayerInfo();
        return;
    }
    SetText(m_NameLabel, self->userName);
    SetText(m_ScoreLabel, std::to_string(self->gameSocre));
    SetText(m_RankLabel, std::to_string(self->rank));
    if (FBPhotoView* icon = m_HighQualityIcon.Get()) icon->userBase(self);
    if (FBPhotoView* icon = m_LowQualityIcon.Get()) icon->userBase(self);
}

// ---- ranking cell -----------------------------------------------------------------------

void FBRankCell::DeclareFields(Engine::FieldList<FBRankCell>& f) {
    f.Add("m_RankNum", &FBRankCell::m_RankNum)
        .Add("m_NameLabel", &FBRankCell::m_NameLabel)
        .Add("m_MaxScore", &FBRankCell::m_MaxScore)
        .Add("m_Icon", &FBRankCell::m_Icon)
        .Add("m_SelfBackGround", &FBRankCell::m_SelfBackGround)
        .Add("m_FirstColor", &FBRankCell::m_FirstColor)
        .Add("m_ScenedColor", &FBRankCell::m_ScenedColor)
        .Add("m_RankIcon", &FBRankCell::m_RankIcon)
        .Add("m_CrownImage", &FBRankCell::m_CrownImage);
}

// Sets the crown and the number to shown or hidden on each call, rather than only switching one
// on, so a cell that held another row before ends up right. A null entry leaves the cell
// untouched.
void FBRankCell::SetInfo(const std::shared_ptr<UserInfoBase>& info, int index) {
    if (!info) return;
    // The background alternates by row and does not mark the player's own entry: indexes 0, 2 and
    // 4 take m_FirstColor, 1 and 3 take m_ScenedColor.
    if (Engine::Image* back = m_SelfBackGround.Get()) back->color(index % 2 == 0 ? m_FirstColor : m_ScenedColor);
    // A crown needs one of the first three rows and a valid image at that index. With only two
    // crown images, index 2 is not crowned and shows "No.3"; with four, index 3 still shows
    // "No.4". The range tests come first so that the subscript stays inside the vector.
    const bool crowned = index >= 0 && index < 3 && static_cast<std::size_t>(index) < m_CrownImage.size() &&
                         m_CrownImage[static_cast<std::size_t>(index)].IsValid();
    if (Engine::Image* icon = m_RankIcon.Get()) {
        if (crowned) icon->sprite(m_CrownImage[static_cast<std::size_t>(index)]->sprite());
        icon->sceneObject()->SetActive(crowned);
    }
    SetActive(m_RankNum, !crowned);
    // The number is the list position plus one, not the entry's own rank field. It is written for
    // crowned rows too, where the label is hidden.
    SetText(m_RankNum, "No." + std::to_string(index + 1));
    SetText(m_NameLabel, info->userName);
    if (FBPhotoView* photo = m_Icon.Get()) photo->userBase(info);
    SetText(m_MaxScore, std::to_string(info->gameSocre));
}

// ---- ranking panel ----------------------------------------------------------------------

void FBRankPanel::DeclareFields(Engine::FieldList<FBRankPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_LoginButton", &FBRankPanel::m_LoginButton)
        .Add("m_ListView", &FBRankPanel::m_ListView)
        .Add("m_CloseButton", &FBRankPanel::m_CloseButton);
}

void FBRankPanel::isReady2Show(bool value) {
    // RefreshList sets the flag at each refresh that finds players, so equal values stop here and
    // the listener runs only on a real change. The flag is stored before the call, so the listener
    // reads the new value.
    if (value == m_IsReadyShow) return;
    m_IsReadyShow = value;
    if (m_ReadyShowCallback) m_ReadyShowCallback();
}

void FBRankPanel::OnUIInit() {
    if (m_LoginButton) m_LoginButton->onClick().AddListener([] { FBHelper::S().Login(); });
    if (m_CloseButton) m_CloseButton->onClick().AddListener([this] { CloseSelfPanel(); });
}

void FBRankPanel::OnOpen() {
    RegisterEvent(SDKEventID::OnFBLoginEvent, OnEvent(this, &FBRankPanel::OnLoginEvent));
    RegisterEvent(SDKEventID::OnFBRefreshRankScoreEvent, OnEvent(this, &FBRankPanel::OnRankEvent));
    if (USimpleListView* list = m_ListView.Get()) {
        // The renderer holds a Handle instead of the bare this pointer, and skips the cell when
        // the handle no longer gives a panel. It is set before UpdateUI, which may already give
        // the list its data count.
        Engine::Handle<FBRankPanel> self(this);
        list->SetCellRenderer([self](Engine::RectTransform* root, int index) {
            if (FBRankPanel* panel = self.Get()) panel->RenderCell(root, index);
        });
    }
    UpdateUI();
}

void FBRankPanel::OnLoginEvent(int /*key*/, const Args& /*args*/) { UpdateUI(); }

void FBRankPanel::OnRankEvent(int /*key*/, const Args& /*args*/) { RefreshList(); }

// Shows what the adapter holds now, even when new scores have just been requested; OnRankEvent
// refreshes the list again when they arrive. The login button goes away only at PublishPermission,
// so a login that stops at Logined leaves it visible.
void FBRankPanel::UpdateUI() {
    SetActive(m_LoginButton, Layer().socialState() != SocialState::PublishPermission);
    if (Layer().isRankDataNeedRefresh()) Layer().RefreshRankScore(kRankLimit);
    RefreshList();
}

void FBRankPanel::RefreshList() {
    const std::vector<UserInfoPtr>& gamers = Layer().allGamerUserInfoList();
    USimpleListView* list = m_ListView.Get();
    if (!gamers.empty()) {
        isReady2Show(true);
        // The panel keeps its own copy of the list, so the row indexes handed to the list view
        // still match if the adapter's list changes before the next refresh.
        m_DataArray = gamers;
        if (list != nullptr) {
            list->sceneObject()->SetActive(true);
            list->SetDataCount(static_cast<int>(m_DataArray.size()));
        }
        return;
    }
    m_DataArray.clear();
    // An empty result hides the list object but leaves its data count alone, which is why
    // RenderCell must check the index itself.
    if (list != nullptr) list->sceneObject()->SetActive(false);
    if (m_IsReadyShow) isReady2Show(false);
}

void FBRankPanel::RenderCell(Engine::RectTransform* root, int index) {
    // Once RefreshList has cleared m_DataArray, even index 0 is out of range and is dropped here.
    if (root == nullptr || index < 0 || static_cast<std::size_t>(index) >= m_DataArray.size()) return;
    if (auto* cell = root->sceneObject()->GetComponent<FBRankCell>()) cell->SetInfo(m_DataArray[index], index);
}

// ---- test panel -------------------------------------------------------------------------

void FBTestPanel::DeclareFields(Engine::FieldList<FBTestPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_LoginButton", &FBTestPanel::m_LoginButton)
        .Add("m_OpenInvitePanelButton", &FBTestPanel::m_OpenInvitePanelButton)
        .Add("m_OpenSharePanelButton", &FBTestPanel::m_OpenSharePanelButton)
        .Add("m_OpenRankPanelButton", &FBTestPanel::m_OpenRankPanelButton)
        .Add("m_OpenScoreTestButton", &FBTestPanel::m_OpenScoreTestButton)
        .Add("m_LikeButton", &FBTestPanel::m_LikeButton);
}

void FBTestPanel::OnUIInit() {
    if (m_OpenSharePanelButton)
        m_OpenSharePanelButton->onClick().AddListener([] { Log::i("This is the share Button Click"); });
    // The login, rank, score-test and like buttons do nothing; the invite button is not wired.
    for (auto* button :
         {m_LoginButton.Get(), m_OpenRankPanelButton.Get(), m_OpenScoreTestButton.Get(), m_LikeButton.Get()})
        if (button != nullptr) button->onClick().AddListener([] {});
}

void FBTestPanel::OnLogin(bool result) {
    if (!result) return;
    Log::i("init Icon");
    // The icon is looked up by name instead of through a declared field, so the template's child
    // must keep the name "UserIcon"; without it, or without a NetImageView on it, nothing is
    // shown.
    Engine::Transform* icon = transform()->Find("UserIcon");
    NetImageView* view = icon ? icon->sceneObject()->GetComponent<NetImageView>() : nullptr;
    if (view == nullptr) return;
    // The prefix is set first because imageUrl is given just the user ID, which is not an address
    // by itself.
    view->prefixKey(FBPhotoRes::PREFIX_KEY);
    view->imageUrl(Layer().selfUserID());
}

} // namespace Ostrel

// The five panels name AbstractPanel as their base, while FBRankCell is registered as a component,
// the form in which RenderCell looks it up on the root of a cell.
ENGINE_REGISTER_CLASS(Ostrel::FBLoginPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::FBLoginPanel)
ENGINE_REGISTER_CLASS(Ostrel::FBLogoutPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::FBLogoutPanel)
ENGINE_REGISTER_CLASS(Ostrel::FBPlayerInfoPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::FBPlayerInfoPanel)
ENGINE_REGISTER_CLASS(Ostrel::FBRankPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::FBRankPanel)
ENGINE_REGISTER_CLASS(Ostrel::FBTestPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::FBTestPanel)
ENGINE_REGISTER_COMPONENT(Ostrel::FBRankCell)
ENGINE_REGISTER_FIELDS(Ostrel::FBRankCell)
