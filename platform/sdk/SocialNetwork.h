// The social-network SDK: initialisation, login with permissions, Graph
// requests and the share and request dialogs.
//
//     auto& sdk = SocialNetworkSdk::Current();
//     sdk.Init([] { if (SocialNetworkSdk::Current().IsInitialized()) ... });
//     sdk.LogInWithReadPermissions({"public_profile"}, [](const SocialLoginResult& r) { ... });
//     sdk.GraphRequest("/me/friends?fields=first_name,last_name", SocialHttpMethod::Get, {},
//                      [](const SocialGraphResult& r) { ... });
//
// Every completion runs on the main thread, at the start of a later frame
// (StandInQueue), as the real SDK's answers reach the engine.
//
// SocialNetworkStandIn, the local service installed by default, records
// every call under "facebook" in "<persistent>/sdk/social.jsonl" (SdkRecord;
// access tokens are never written) and answers from its script,
// "Resources/Config/StandIns/SocialNetwork.json" (a copy in
// "<persistent>/StandIns/" wins; tests load text):
//
//     { "afterFrames": 1,
//       "init": { "ok": true },
//       "loggedIn": false,
//       "user": { "id": "1001", "permissions": ["public_profile"] },
//       "login": { "read": { "result": "granted" },
//                  "publish": { "result": "error", "error": "not allowed" } },
//       "graph": {
//         "GET /me/friends?fields=first_name,last_name": { "raw": "{\"data\":[]}" },
//         "GET /1001?fields=first_name,last_name": { "data": { "first_name": "Ada" } },
//         "POST /me/scores": { "error": "no rights" } },
//       "pictures": { "1001": "Resources/Config/StandIns/SocialPhoto.png" },
//       "dialogs": { "shareLink": { "error": "" }, "feedShare": {}, "appRequest": { "error": "closed" } } }
//
// "afterFrames" (default 1, at least 1) may also be given per answer. The
// login result is "granted" (the token then holds the asked permissions,
// with the read ones already held), "cancelled" or "error" with an error
// text. "loggedIn" true starts the run with the user's token, as a player
// who logged in during an earlier run. A Graph answer is keyed by the
// method and the path as asked ("GET /me/scores"); it gives "raw" text (its
// dictionary when the text is a JSON object), a "data" value (its text is
// the dump) or an "error" text, and for a picture path a "picture" file.
// Unscripted picture paths ("/<id>/picture", "/me/picture", optionally
// "?width=W&height=H") answer the user's file from "pictures" (a PNG or
// JPEG below the packaged folder) or a plain picture of the asked size
// (50 x 50 unless asked); other unscripted paths answer the error
// "unknown path". Before the SDK is initialised every request answers the
// error "not initialised". A malformed script is logged and answers
// nothing but that init fails.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/Texture.h"

namespace Engine {

enum class SocialHttpMethod : int { Get = 0, Post = 1 };

// The current login: who and with which permissions.
struct SocialAccessToken {
    std::string userId;
    std::vector<std::string> permissions;
    bool HasPermission(std::string_view permission) const;
};

struct SocialLoginResult {
    bool cancelled = false;
    std::string error; // empty unless the login failed with an error
};

struct SocialGraphResult {
    std::string error;                  // empty on success
    std::string rawText;                // the answer as received
    nlohmann::json dictionary;          // the answer as an object, or null
    std::shared_ptr<Texture2D> texture; // picture paths only
};

struct SocialDialogResult {
    bool cancelled = false;
    std::string error; // empty unless the dialog failed
};

class SocialNetworkSdk {
public:
    using InitCallback = std::function<void()>;
    using LoginCallback = std::function<void(const SocialLoginResult&)>;
    using GraphCallback = std::function<void(const SocialGraphResult&)>;
    using DialogCallback = std::function<void(const SocialDialogResult&)>;
    using FormFields = std::vector<std::pair<std::string, std::string>>;

    virtual ~SocialNetworkSdk() = default;

    // The service in use (the stand-in unless one was installed). Install
    // replaces it only between frames (start-up, tests).
    static SocialNetworkSdk& Current();
    static void Install(std::shared_ptr<SocialNetworkSdk> sdk);

    virtual bool IsInitialized() const = 0;
    virtual void Init(InitCallback onInitComplete) = 0;
    virtual void ActivateApp() = 0;
    virtual bool IsLoggedIn() const = 0;
    // The current token, none when nobody is logged in.
    virtual std::optional<SocialAccessToken> CurrentAccessToken() const = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) = 0;
    virtual void LogInWithPublishPermissions(const std::vector<std::string>& permissions, LoginCallback callback) = 0;
    virtual void LogOut() = 0;
    virtual void GraphRequest(const std::string& path, SocialHttpMethod method, const FormFields& formFields,
                              GraphCallback callback) = 0;
    virtual void ShareLink(const std::string& contentUrl, const std::string& contentTitle,
                           const std::string& contentDescription, const std::string& photoUrl,
                           DialogCallback callback) = 0;
    virtual void FeedShare(const std::string& toId, const std::string& link, const std::string& linkName,
                           const std::string& linkCaption, const std::string& linkDescription,
                           const std::string& picture, const std::string& mediaSource, DialogCallback callback) = 0;
    virtual void AppRequest(const std::string& message, const std::string& data, const std::string& title,
                            DialogCallback callback) = 0;
};

class SocialNetworkStandIn final : public SocialNetworkSdk {
public:
    // Largest picture side the stand-in makes for an asked size.
    static constexpr int kMaxPictureSide = 1024;

    SocialNetworkStandIn();
    ~SocialNetworkStandIn() override;

    // The stand-in behind Current() (null when another service is installed).
    static SocialNetworkStandIn* Local();

    // Replaces the script and the login state; false (logged) when malformed.
    bool LoadScript(std::string_view text);
    void LoadDefaultScript();

    // Graph requests made so far ("GET /me/scores"), oldest first.
    std::vector<std::string> graphRequests() const;

    bool IsInitialized() const override;
    void Init(InitCallback onInitComplete) override;
    void ActivateApp() override;
    bool IsLoggedIn() const override;
    std::optional<SocialAccessToken> CurrentAccessToken() const override;
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) override;
    void LogInWithPublishPermissions(const std::vector<std::string>& permissions, LoginCallback callback) override;
    void LogOut() override;
    void GraphRequest(const std::string& path, SocialHttpMethod method, const FormFields& formFields,
                      GraphCallback callback) override;
    void ShareLink(const std::string& contentUrl, const std::string& contentTitle,
                   const std::string& contentDescription, const std::string& photoUrl,
                   DialogCallback callback) override;
    void FeedShare(const std::string& toId, const std::string& link, const std::string& linkName,
                   const std::string& linkCaption, const std::string& linkDescription, const std::string& picture,
                   const std::string& mediaSource, DialogCallback callback) override;
    void AppRequest(const std::string& message, const std::string& data, const std::string& title,
                    DialogCallback callback) override;

private:
    struct Impl;
    std::shared_ptr<Impl> m_Impl; // answers waiting in StandInQueue hold it weakly
};

} // namespace Engine
