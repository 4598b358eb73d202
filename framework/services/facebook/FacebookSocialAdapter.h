// The social-network layer: starts the SDK, logs the player in (read or
// publish permissions) and out, fetches names, friends and the app's score
// list, ranks the players, posts the own score, fetches the profile photo
// and opens the share and request dialogs. Results arrive as SDKEventID
// events (2000002 to 2000009).
//
//   FacebookSocialAdapter::S().Init();          // nothing in the game calls this
//   FacebookSocialAdapter::S().PromptForLogin();
//   ... OnFBLoginEvent(true) ...
//   FacebookSocialAdapter::S().RefreshRankScore(30);
//
// One request of each command kind runs at a time; a second one while the
// first is under way, or any command before the SDK is initialised, is
// dropped without a word. Player-name requests are not guarded. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Singleton.h"
#include "framework/foundation/data/DataRefreshTimeRecorder.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/services/facebook/FacebookUserInfo.h"
#include "platform/sdk/SocialNetwork.h"

namespace Ostrel {

enum class SocialState : int {
    UnInit = 0,
    Error = 1,
    Init = 4,
    Logining = 8,
    Logined = 16,
    AskPublishPermissioning = 32,
    PublishPermission = 64,
};

class FacebookSocialAdapter : public TSingleton<FacebookSocialAdapter> {
public:
    using BoolCallback = std::function<void(bool)>;

    static inline const std::vector<std::string> readPermissions = {"public_profile"};
    static inline const std::vector<std::string> publishPermissions = {"publish_actions"};
    static constexpr float kRankRefreshSeconds = 300.0f;
    static constexpr float kFriendsRefreshSeconds = 1200.0f;

    // The command base: a start counter and whether it is under way.
    class FBCommand {
    public:
        enum class ExecuteState : int { Idle = 0, Execute = 1 };
        virtual ~FBCommand() = default;
        bool isExecuteAble() const;
        ExecuteState state() const { return m_State; }
        int executeTime() const { return m_ExecuteTime; }
        explicit FBCommand(FacebookSocialAdapter& owner) : m_Owner(owner) {}

    protected:
        void OnExecuteBegin();
        void OnExecuteFinish() { m_State = ExecuteState::Idle; }
        // The app's or the own scores: one request, the shared handling, then `event`.
        void RequestScores(const std::string& path, SDKEventID event);
        FacebookSocialAdapter& m_Owner;
        int m_ExecuteTime = 0;
        ExecuteState m_State = ExecuteState::Idle;
    };
    class FBLoginCommand : public FBCommand {
    public:
        using FBCommand::FBCommand;
        void Execute(bool publish);
    };
    class FBRefreshFriendsCommand : public FBCommand {
    public:
        using FBCommand::FBCommand;
        void Execute();
    };
    class FBRefreshRankScoreCommand : public FBCommand {
    public:
        using FBCommand::FBCommand;
        void Execute(int limit);
    };
    class FBRefreshSelfScoreCommand : public FBCommand {
    public:
        using FBCommand::FBCommand;
        void Execute();
    };

    // ---- start ----
    void Init();
    void InitFBSDK();

    // ---- queries ----
    SocialState socialState() const { return m_SocialState; }
    bool isLoggedIn() const { return static_cast<int>(m_SocialState) > 15; }
    bool isPublishLoggedIn() const { return m_SocialState == SocialState::PublishPermission; }
    bool havePublishActions() const;
    std::string selfUserID() const;
    UserInfoPtr selfUserInfo() const;
    FacebookUserInfoMgr& fbUserInfoMgr() { return m_Mgr; }
    const std::vector<UserInfoPtr>& allUserInfoList() const { return m_Mgr.allUserInfoList(); }
    const std::vector<UserInfoPtr>& allGamerUserInfoList() const { return m_Mgr.gamerUserInfoList(); }
    bool isRankDataNeedRefresh() const { return isLoggedIn() && m_RankDataTimeRecorder.needRefresh(); }
    bool isFriendsDataNeedRefresh() const { return isLoggedIn() && m_FriendsDataTimeRecorder.needRefresh(); }
    const FBCommand& rankScoreCommand() const { return m_RefreshRankScoreCommand; }

    // ---- login ----
    void PromptForLogin();
    void PromptForPublishLogin();
    void LogOutSocialPlatform();

    // ---- data ----
    void RefreshSelfPlayerInfo();
    void RefreshPlayerInfo(const std::string& userID);
    void RefreshFriends();
    void RefreshRankScore(int limit);
    void RefreshSelfScore();
    void PostScore(int score);
    void RetrieveProfilePhoto();

    // ---- dialogs ----
    void ShareLink(const std::string& contentURL, const std::string& contentTitle,
                   const std::string& contentDescription, const std::string& photoURL, BoolCallback callback);
    void FeedShare(const std::string& toId, const std::string& link, const std::string& linkName,
                   const std::string& linkCaption, const std::string& linkDescription, const std::string& picture,
                   const std::string& mediaSource, BoolCallback callback);
    void RequestFriends(const std::string& message, const std::string& title, const std::string& data,
                        BoolCallback callBack);
    void RequestFriends(const std::string& message, BoolCallback callBack);

    // "first_name" and "last_name" of a Graph object, one space between
    // them when both are there; a missing field counts as empty.
    static std::string JoinName(const nlohmann::json& entry);

private:
    void OnInitComplete();
    void OnApplicationPause(int key, const Args& args);
    // The score answers' shared handling; false when there was no "data".
    bool HandleScoreAnswer(const Engine::SocialGraphResult& result);
    static void DialogAnswer(const Engine::SocialDialogResult& result, const char* errorTitle,
                             const BoolCallback& callback);

    FBLoginCommand m_LoginCommand{*this};
    FBRefreshFriendsCommand m_RefreshFriendsCommand{*this};
    FBRefreshRankScoreCommand m_RefreshRankScoreCommand{*this};
    FBRefreshSelfScoreCommand m_RefreshSelfScoreCommand{*this};
    DataRefreshTimeRecorder m_RankDataTimeRecorder{kRankRefreshSeconds};
    DataRefreshTimeRecorder m_FriendsDataTimeRecorder{kFriendsRefreshSeconds};
    FacebookUserInfoMgr m_Mgr;
    SocialState m_SocialState = SocialState::UnInit;
    bool m_Started = false;
};

} // namespace Ostrel
