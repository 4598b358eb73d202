// The social layer's panels and FBHelper.
//
//   FBLoginPanel       (SDKUI 200006) asks for a read login, then shows OK,
//                      or Close and Retry when it failed.
//   FBLogoutPanel      (200007) OK logs out (with publish rights) and closes.
//   FBPlayerInfoPanel  (200008) the own name, score, rank and photo.
//   FBRankPanel        (200009) the ranked players in a list of FBRankCell;
//                      tells its opener when it has something to show.
//   FBTestPanel        (200002) buttons for trying the layer by hand.
//   FBHelper           opens the login or logout panel by the layer's state.
//
// No panel id is registered by the game: whoever starts the layer registers
// them with their templates (Resources/UI/Panels/SDK/Facebook/). The login,
// logout and player-info panels dim the screen with a mask panel below
// themselves. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/foundation/core/Singleton.h"
#include "framework/services/facebook/FBPhotoView.h"
#include "framework/services/facebook/FacebookUserInfo.h"
#include "framework/ui/AbstractPanel.h"
#include "framework/ui/widgets/IUListView.h"
#include "framework/ui/widgets/USimpleListView.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Ostrel {

class FBHelper : public TSingleton<FBHelper> {
public:
    // The login panel, unless the layer holds publish rights.
    void Login();
    // The logout panel, only with publish rights.
    void Logout();
};

class FBLoginPanel : public AbstractPanel {
public:
    FBLoginPanel() = default;
    FBLoginPanel(const FBLoginPanel& other) = default;
    static void DeclareFields(Engine::FieldList<FBLoginPanel>& f);
    BackKeyCodeResult OnBackKeyDown() override;

    Engine::Button* retryButton() const { return m_RetryButton.Get(); }
    Engine::Button* okButton() const { return m_OKButton.Get(); }
    Engine::Button* closeButton() const { return m_CloseButton.Get(); }

protected:
    void OnUIInit() override;
    void OnOpen() override;
    void OnPanelOpen(const Args& args) override;

private:
    void DoLogin();
    void OnLoginEvent(int key, const Args& args);
    static void Show(const Engine::Handle<Engine::Button>& button, bool shown);

    Engine::Handle<Engine::Button> m_RetryButton;
    Engine::Handle<Engine::Button> m_OKButton;
    Engine::Handle<Engine::Button> m_CloseButton;
    Engine::Handle<Engine::Text> m_LoginState;
};

class FBLogoutPanel : public AbstractPanel {
public:
    FBLogoutPanel() = default;
    FBLogoutPanel(const FBLogoutPanel& other) = default;
    static void DeclareFields(Engine::FieldList<FBLogoutPanel>& f);
    Engine::Button* okButton() const { return m_OKButton.Get(); }
    Engine::Button* closeButton() const { return m_CloseButton.Get(); }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Args& args) override;

private:
    void OnClickOK();

    Engine::Handle<Engine::Button> m_OKButton;
    Engine::Handle<Engine::Button> m_CloseButton;
};

class FBPlayerInfoPanel : public AbstractPanel {
public:
    FBPlayerInfoPanel() = default;
    FBPlayerInfoPanel(const FBPlayerInfoPanel& other) = default;
    static void DeclareFields(Engine::FieldList<FBPlayerInfoPanel>& f);
    FBPhotoView* highQualityIcon() const { return m_HighQualityIcon.Get(); }
    FBPhotoView* lowQualityIcon() const { return m_LowQualityIcon.Get(); }

protected:
    void OnUIInit() override;
    void OnOpen() override;
    void OnPanelOpen(const Args& args) override;

private:
    void OnPlayerInfo(int key, const Args& args);
    void UpdateUI();

    Engine::Handle<FBPhotoView> m_HighQualityIcon;
    Engine::Handle<FBPhotoView> m_LowQualityIcon;
    Engine::Handle<Engine::Button> m_CloseButton;
    Engine::Handle<Engine::Text> m_NameLabel;
    Engine::Handle<Engine::Text> m_ScoreLabel;
    Engine::Handle<Engine::Text> m_RankLabel;
};

// One row of the ranking.
class FBRankCell : public UListItemView {
public:
    FBRankCell() = default;
    FBRankCell(const FBRankCell& other) = default;
    static void DeclareFields(Engine::FieldList<FBRankCell>& f);

    // Entry `info` at list index `index`: the first three rows show a crown
    // and the name without the "No." text; later rows "No." + rank and the name.
    void SetInfo(const std::shared_ptr<UserInfoBase>& info, int index);

private:
    Engine::Handle<Engine::Text> m_RankNum;
    Engine::Handle<Engine::Text> m_NameLabel;
    Engine::Handle<Engine::Text> m_MaxScore;
    Engine::Handle<FBPhotoView> m_Icon;
    Engine::Handle<Engine::Image> m_SelfBackGround;
    Engine::Color m_FirstColor{1, 1, 1, 1};
    Engine::Color m_ScenedColor{0.93f, 0.93f, 0.93f, 1};
    Engine::Handle<Engine::Image> m_RankIcon;
    std::vector<Engine::Handle<Engine::Image>> m_CrownImage;
};

class FBRankPanel : public AbstractPanel {
public:
    static constexpr int kRankLimit = 30;

    FBRankPanel() = default;
    FBRankPanel(const FBRankPanel& other)
        : AbstractPanel(other), m_LoginButton(other.m_LoginButton), m_ListView(other.m_ListView),
          m_CloseButton(other.m_CloseButton) {}
    static void DeclareFields(Engine::FieldList<FBRankPanel>& f);

    bool isReady2Show() const { return m_IsReadyShow; }
    // A change runs the ready listener.
    void isReady2Show(bool value);
    void RegisterReadyShowListener(std::function<void()> callback) { m_ReadyShowCallback = std::move(callback); }

    USimpleListView* listView() const { return m_ListView.Get(); }
    Engine::Button* loginButton() const { return m_LoginButton.Get(); }
    const std::vector<UserInfoPtr>& dataArray() const { return m_DataArray; }

protected:
    void OnUIInit() override;
    void OnOpen() override;

private:
    void UpdateUI();
    void RefreshList();
    void OnLoginEvent(int key, const Args& args);
    void OnRankEvent(int key, const Args& args);
    void RenderCell(Engine::RectTransform* root, int index);

    Engine::Handle<Engine::Button> m_LoginButton;
    Engine::Handle<USimpleListView> m_ListView;
    Engine::Handle<Engine::Button> m_CloseButton;
    std::vector<UserInfoPtr> m_DataArray;
    bool m_IsReadyShow = false;
    std::function<void()> m_ReadyShowCallback;
};

class FBTestPanel : public AbstractPanel {
public:
    FBTestPanel() = default;
    FBTestPanel(const FBTestPanel& other) = default;
    static void DeclareFields(Engine::FieldList<FBTestPanel>& f);
    Engine::Button* shareButton() const { return m_OpenSharePanelButton.Get(); }
    // The login answer (nothing calls it): on true, the "UserIcon" child shows the own photo.
    void OnLogin(bool result);

protected:
    void OnUIInit() override;

private:
    Engine::Handle<Engine::Button> m_LoginButton;
    Engine::Handle<Engine::Button> m_OpenInvitePanelButton;
    Engine::Handle<Engine::Button> m_OpenSharePanelButton;
    Engine::Handle<Engine::Button> m_OpenRankPanelButton;
    Engine::Handle<Engine::Button> m_OpenScoreTestButton;
    Engine::Handle<Engine::Button> m_LikeButton;
};

} // namespace Ostrel
