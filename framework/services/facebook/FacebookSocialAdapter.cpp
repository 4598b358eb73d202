/*
 * Runs the player's social session: one state value, m_SocialState, says how far start and login
 * have come, and the data requests return early while it is below Logined. Init starts the SDK and
 * hooks the application's resume. Login, friends and score refreshes go through command objects
 * that stay busy until the SDK's callback frees them. Answers with names or scores are written to
 * m_Mgr before their event goes out, so a listener can read the new data at once. Logging out
 * empties that store and resets the refresh times with it.
 */
#include "framework/services/facebook/FacebookSocialAdapter.h"

#include <charconv>
#include <limits>

#include <fmt/format.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/resources/ResFactory.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/services/facebook/FBPhotoRes.h"

namespace Ostrel {

namespace {

Engine::SocialNetworkSdk& Sdk() { return Engine::SocialNetworkSdk::Current(); }

void SendBool(SDKEventID id, bool value) { EventSystem::S().Send(id, MakeArgs(value)); }

// A Graph text field; missing or of another type counts as empty.
std::string TextField(const nlohmann::json& object, const char* name) {
    if (!object.is_object()) return {};
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A score as a 32-bit integer: a whole number in range, or a decimal text of one.
std::optional<int> ScoreOf(const nlohmann::json& value) {
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    if (value.is_number_integer()) {
        // Unsigned values are tested on their own: read as a signed 64-bit number,
        // 18446744073709551615 would become -1 and pass. 2147483648 is one above kMax and gives no
        // value.
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(kMax)) return static_cast<int>(v);
            return std::nullopt;
        }
        const auto v = value.get<std::int64_t>();
        if (v >= kMin && v <= kMax) return static_cast<int>(v);
        return std::nullopt;
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        int v = 0;
        // Overflow sets ec, and the end check refuses leftovers: "120" gives 120, "120.5" and
        // "99999999999" give no value.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return v;
    }
    return std::nullopt;
}

} // namespace

// ---- commands ---------------------------------------------------------------------------

bool FacebookSocialAdapter::FBCommand::isExecuteAble() const {
    return Sdk().IsInitialized() && m_State == ExecuteState::Idle;
}

// Called before the SDK request goes out, so that a callback arriving during that very call would
// still leave the command idle.
void FacebookSocialAdapter::FBCommand::OnExecuteBegin() {
    ++m_ExecuteTime;
    m_State = ExecuteState::Execute;
}

void FacebookSocialAdapter::FBLoginCommand::Execute(bool publish) {
    if (!isExecuteAble()) return;
    OnExecuteBegin();
    auto done = [this, publish](const Engine::SocialLoginResult& result) {
        // The command is freed before any event is sent, so a listener may start it again from
        // inside the event. The other commands keep the same order.
        OnExecuteFinish();
        // Success is judged by the SDK's login state, not by result.error; on failure
        // m_SocialState keeps its value.
        if (Sdk().IsLoggedIn()) {
            m_Owner.m_SocialState = publish ? SocialState::PublishPermission : SocialState::Logined;
            m_Owner.RefreshPlayerInfo(m_Owner.selfUserID());
            SendBool(SDKEventID::OnFBLoginEvent, true);
            return;
        }
        if (!result.error.empty()) Log::e(result.error);
        Log::e(publish ? "#Facebook Not Logged In with public permission." : "#Facebook Not Logged In");
        SendBool(SDKEventID::OnFBLoginEvent, false);
    };
    if (publish) Sdk().LogInWithPublishPermissions(publishPermissions, done);
    else Sdk().LogInWithReadPermissions(readPermissions, done);
}

void FacebookSocialAdapter::FBRefreshFriendsCommand::Execute() {
    if (!isExecuteAble()) return;
    OnExecuteBegin();
    Sdk().GraphRequest("/me/friends?fields=first_name,last_name", Engine::SocialHttpMethod::Get, {},
                       [this](const Engine::SocialGraphResult& result) {
                           OnExecuteFinish();
                           if (!result.error.empty()) {
                               SendBool(SDKEventID::OnFBRefreshFriendEvent, false);
                               return;
                           }
                           // The false turns exceptions off: broken text gives a discarded value,
                           // which the next test catches.
                           nlohmann::json answer = nlohmann::json::parse(result.rawText, nullptr, false);
                           if (answer.is_discarded() || !answer.is_object()) {
                               // The known friends stay as they were, and the next refresh is due at once.
                               Log::e("Refresh Friends: the answer is not a JSON object");
                               SendBool(SDKEventID::OnFBRefreshFriendEvent, false);
                               return;
                           }
                           m_Owner.m_FriendsDataTimeRecorder.RecordRefreshTime();
                           auto data = answer.find("data");
                           if (data != answer.end() && data->is_array()) {
                               // Goes from the last entry to the first, so for an id listed twice
                               // the entry nearer the front writes the name last.
                               for (auto it = data->rbegin(); it != data->rend(); ++it) {
                                   const std::string id = TextField(*it, "id");
                                   if (id.empty()) continue;
                                   m_Owner.m_Mgr.GetUserBase(id, true)->userName = JoinName(*it);
                               }
                           }
                           SendBool(SDKEventID::OnFBRefreshFriendEvent, true);
                       });
}

// Shared by both score commands. The bool sent with the event tells whether the request succeeded:
// an answer without "data" changes no player and still sends true.
void FacebookSocialAdapter::FBCommand::RequestScores(const std::string& path, SDKEventID event) {
    if (!isExecuteAble()) return;
    OnExecuteBegin();
    Sdk().GraphRequest(path, Engine::SocialHttpMethod::Get, {}, [this, event](const Engine::SocialGraphResult& result) {
        OnExecuteFinish();
        if (result.error.empty()) m_Owner.HandleScoreAnswer(result);
        SendBool(event, result.error.empty());
    });
}

// A limit of 30 asks for "/app/scores?fields=score,user.limit(30)".
void FacebookSocialAdapter::FBRefreshRankScoreCommand::Execute(int limit) {
    RequestScores(fmt::format("/app/scores?fields=score,user.limit({0})", limit),
                  SDKEventID::OnFBRefreshRankScoreEvent);
}

void FacebookSocialAdapter::FBRefreshSelfScoreCommand::Execute() {
    RequestScores("/me/scores", SDKEventID::OnFBRefreshSelfScoreEvent);
}

// ---- start ------------------------------------------------------------------------------

void FacebookSocialAdapter::Init() {
    // Stands before the m_Started test, so calling Init again retries an SDK start that failed,
    // while the pause handler is registered once.
    InitFBSDK();
    if (m_Started) return;
    m_Started = true;
    EventSystem::S().Register(EngineEventID::OnApplicationPauseChange,
                              OnEvent(this, &FacebookSocialAdapter::OnApplicationPause));
    // Once per process: the factory keeps its creators for the whole run.
    static const bool s_Registered = [] {
        ResFactory::RegisterResCreate(FBPhotoRes::PREFIX_KEY, ResFactory::ResCreator(&FBPhotoRes::Allocate));
        return true;
    }();
    (void)s_Registered;
}

void FacebookSocialAdapter::InitFBSDK() {
    // A resume also comes through here. With the SDK already up, OnInitComplete runs at once,
    // reports the activation again and takes the login state anew.
    if (Sdk().IsInitialized()) {
        OnInitComplete();
        return;
    }
    Log::i("Init[Facebook Socail adapter]");
    Sdk().Init([this] { OnInitComplete(); });
}

void FacebookSocialAdapter::OnInitComplete() {
    if (Sdk().IsInitialized()) {
        m_SocialState = SocialState::Init;
        Sdk().ActivateApp();
    } else {
        m_SocialState = SocialState::Error;
        Log::e("FaceBook SDK Init Failed");
    }
    // Comes last so that it replaces Init: a session the SDK already holds counts as a login
    // without any prompt.
    if (Sdk().IsLoggedIn()) m_SocialState = SocialState::Logined;
}

void FacebookSocialAdapter::OnApplicationPause(int /*key*/, const Args& args) {
    const bool* paused = ArgAs<bool>(args, 0);
    // Acts on the return from a pause, when the value is false; a null from ArgAs is ignored.
    if (paused != nullptr && !*paused) InitFBSDK();
}

// ---- queries ----------------------------------------------------------------------------

bool FacebookSocialAdapter::havePublishActions() const {
    if (!Sdk().IsLoggedIn()) return false;
    auto token = Sdk().CurrentAccessToken();
    // Asks the token rather than m_SocialState, which records the kind of login requested, not
    // what was granted.
    return token && token->HasPermission("publish_actions");
}

std::string FacebookSocialAdapter::selfUserID() const {
    auto token = Sdk().CurrentAccessToken();
    // Without a token the id is empty, and selfUserInfo then looks up the empty id; PostScore
    // tests the pointer it gets back.
    return token ? token->userId : std::string();
}

UserInfoPtr FacebookSocialAdapter::selfUserInfo() const { return m_Mgr.GetUserBase(selfUserID()); }

// ---- login ------------------------------------------------------------------------------

void FacebookSocialAdapter::PromptForLogin() {
    // The comparison relies on the enum's numbers: Init (4) passes, Logined (16) and above do
    // nothing. Before the SDK is up, Execute itself refuses.
    if (static_cast<int>(m_SocialState) < static_cast<int>(SocialState::Logined)) m_LoginCommand.Execute(false);
}

void FacebookSocialAdapter::PromptForPublishLogin() {
    // A read login (16) is below 64 and can be raised to a publish login; a repeated call at 64
    // does nothing.
    if (static_cast<int>(m_SocialState) < static_cast<int>(SocialState::PublishPermission))
        m_LoginCommand.Execute(true);
}

void FacebookSocialAdapter::LogOutSocialPlatform() {
    if (!Sdk().IsInitialized() || !isLoggedIn()) return;
    // Lowered first, so isLoggedIn is already false for whatever runs during LogOut or the logout
    // event, which goes out after the data is cleared.
    m_SocialState = SocialState::Init;
    Sdk().LogOut();
    m_Mgr.ClearAllData();
    // The old ranking goes too: it named players of the account just left.
    m_Mgr.ClearGamerList();
    // Refresh times of the old account must not hold back the first refresh for the next one.
    m_RankDataTimeRecorder.Reset();
    m_FriendsDataTimeRecorder.Reset();
    EventSystem::S().Send(SDKEventID::OnFBLogoutEvent);
}

// ---- data -------------------------------------------------------------------------------

std::string FacebookSocialAdapter::JoinName(const nlohmann::json& entry) {
    const std::string first = TextField(entry, "first_name");
    const std::string last = TextField(entry, "last_name");
    if (first.empty()) return last;
    if (last.empty()) return first;
    return first + " " + last;
}

void FacebookSocialAdapter::RefreshSelfPlayerInfo() { RefreshPlayerInfo(selfUserID()); }

void FacebookSocialAdapter::RefreshPlayerInfo(const std::string& userID) {
    if (!isLoggedIn()) return;
    // userID is captured by copy, since the reference may be to a temporary, as in
    // RefreshSelfPlayerInfo. Several of these requests can run at once, so the event carries the
    // id to tell their answers apart.
    Sdk().GraphRequest(fmt::format("/{0}?fields=first_name,last_name", userID), Engine::SocialHttpMethod::Get, {},
                       [this, userID](const Engine::SocialGraphResult& result) {
                           if (!result.error.empty()) {
                               EventSystem::S().Send(SDKEventID::OnFBRefreshPlayerInfoEvent, MakeArgs(userID, false));
                               return;
                           }
                           m_Mgr.GetUserBase(userID, true)->userName = JoinName(result.dictionary);
                           EventSystem::S().Send(SDKEventID::OnFBRefreshPlayerInfoEvent, MakeArgs(userID, true));
                       });
}

void FacebookSocialAdapter::RefreshFriends() {
    if (isLoggedIn()) m_RefreshFriendsCommand.Execute();
}

void FacebookSocialAdapter::RefreshRankScore(int limit) {
    if (isLoggedIn()) m_RefreshRankScoreCommand.Execute(limit);
}

void FacebookSocialAdapter::RefreshSelfScore() {
    if (isLoggedIn()) m_RefreshSelfScoreCommand.Execute();
}

bool FacebookSocialAdapter::HandleScoreAnswer(const Engine::SocialGraphResult& result) {
    const nlohmann::json& answer = result.dictionary;
    // The contains test must come first: answer is const, and its operator[] may not be used with
    // a missing key. The same holds for "score" below.
    if (!answer.is_object() || !answer.contains("data")) return false;
    // From here on the answer counts as a refresh, even when "data" is empty or not an array; the
    // ranking is rebuilt in those cases too.
    m_RankDataTimeRecorder.RecordRefreshTime();
    const nlohmann::json& data = answer["data"];
    if (data.is_array()) {
        for (auto it = data.rbegin(); it != data.rend(); ++it) {
            if (!it->is_object()) continue;
            auto user = it->find("user");
            if (user == it->end()) continue;
            const std::string id = TextField(*user, "id");
            if (id.empty()) continue;
            // A score of "120" is taken as 120, while a missing one or null skips the entry and
            // leaves the player's stored score alone.
            std::optional<int> score = it->contains("score") ? ScoreOf((*it)["score"]) : std::nullopt;
            if (!score) {
                Log::w("Score of user {0} is not a 32-bit integer; entry skipped", id);
                continue;
            }
            UserInfoPtr info = m_Mgr.GetUserBase(id, true);
            info->gameSocre = *score;
            info->userName = TextField(*user, "name");
        }
    }
    m_Mgr.RebuildGamerUserInfoList();
    return true;
}

void FacebookSocialAdapter::PostScore(int score) {
    if (!isLoggedIn()) return;
    if (UserInfoPtr self = selfUserInfo()) {
        // With 120 stored, 100 ends here without request or event, while 120 goes on and is posted
        // again. With no own record, the score is posted without a local change.
        if (self->gameSocre > score) return;
        self->gameSocre = score;
        // The ranking shows the new score before the network has answered, and keeps it if posting
        // fails.
        m_Mgr.SortGamerUserInfo();
    }
    if (!havePublishActions()) {
        SendBool(SDKEventID::OnFBPostScoreEvent, false);
        return;
    }
    Sdk().GraphRequest("/me/scores", Engine::SocialHttpMethod::Post, {{"score", std::to_string(score)}},
                       [](const Engine::SocialGraphResult& result) {
                           if (!result.error.empty()) {
                               Log::e("The Post Score Error{0}", result.error);
                               SendBool(SDKEventID::OnFBPostScoreEvent, false);
                               return;
                           }
                           SendBool(SDKEventID::OnFBPostScoreEvent, true);
                       });
}

void FacebookSocialAdapter::RetrieveProfilePhoto() {
    if (!isLoggedIn()) return;
    Sdk().GraphRequest("/me/picture", Engine::SocialHttpMethod::Get, {}, [](const Engine::SocialGraphResult& result) {
        if (!result.error.empty()) {
            Log::e("Retrieve Profile Photo Error{0}", result.error);
            SendBool(SDKEventID::OnFBRetrievePhoto, false);
            return;
        }
        // An answer without an error can still lack a texture. Only the success event has a second
        // argument, the texture, so a listener must test the first before reading it.
        if (!result.texture) {
            Log::e("Retrieve Profile Photo Null");
            SendBool(SDKEventID::OnFBRetrievePhoto, false);
            return;
        }
        EventSystem::S().Send(SDKEventID::OnFBRetrievePhoto, MakeArgs(true, result.texture));
    });
}

// ---- dialogs ----------------------------------------------------------------------------

void FacebookSocialAdapter::DialogAnswer(const Engine::SocialDialogResult& result, const char* errorTitle,
                                         const BoolCallback& callback) {
    // Any answer without error text is passed on as success. The callback may be empty, hence the
    // test before each call.
    if (!result.error.empty()) {
        Log::e("{0}{1}", errorTitle, result.error);
        if (callback) callback(false);
        return;
    }
    if (callback) callback(true);
}

void FacebookSocialAdapter::ShareLink(const std::string& contentURL, const std::string& contentTitle,
                                      const std::string& contentDescription, const std::string& photoURL,
                                      BoolCallback callback) {
    // The callback then runs before ShareLink returns; FeedShare and RequestFriends do likewise.
    if (!Sdk().IsInitialized()) {
        if (callback) callback(false);
        return;
    }
    Sdk().ShareLink(
        contentURL, contentTitle, contentDescription, photoURL,
        [callback](const Engine::SocialDialogResult& r) { DialogAnswer(r, "Share Context 2 FB Error:", callback); });
}

void FacebookSocialAdapter::FeedShare(const std::string& toId, const std::string& link, const std::string& linkName,
                                      const std::string& linkCaption, const std::string& linkDescription,
                                      const std::string& picture, const std::string& mediaSource,
                                      BoolCallback callback) {
    if (!Sdk().IsInitialized()) {
        if (callback) callback(false);
        return;
    }
    Sdk().FeedShare(toId, link, linkName, linkCaption, linkDescription, picture, mediaSource,
                    [callback](const Engine::SocialDialogResult& r) {
                        DialogAnswer(r, "FeedShare Context 2 FB Error:", callback);
                    });
}

void FacebookSocialAdapter::RequestFriends(const std::string& message, const std::string& title,
                                           const std::string& data, BoolCallback callBack) {
    if (!Sdk().IsInitialized()) {
        if (callBack) callBack(false);
        return;
    }
    // AppRequest takes data before title, the reverse of this method's own parameters.
    Sdk().AppRequest(message, data, title, [callBack](const Engine::SocialDialogResult& r) {
        DialogAnswer(r, "RequestFriends2 FB Error:", callBack);
    });
}

void FacebookSocialAdapter::RequestFriends(const std::string& message, BoolCallback callBack) {
    RequestFriends(message, std::string(), std::string(), std::move(callBack));
}

} // namespace Ostrel
