#include "platform/sdk/SocialNetwork.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/Application.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/PathSafety.h"
#include "platform/engine/World.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/StandInQueue.h"
#include "platform/sdk/StandInScript.h"

namespace Engine {

// ---- the service in use -----------------------------------------------------------------

namespace {

constexpr const char* kRecordFile = "social";
constexpr const char* kService = "facebook";
constexpr std::uintmax_t kMaxPictureFileBytes = 8u << 20;
constexpr int kDefaultPictureSide = 50;

// The holder is never deleted, so no static destructor takes the service down at exit. A null
// inside means that no service is in use and Current will make one.
std::shared_ptr<SocialNetworkSdk>& Installed() {
    static auto* service = new std::shared_ptr<SocialNetworkSdk>();
    return *service;
}

// Every world starts with a fresh stand-in on its packaged script.
[[maybe_unused]] const int s_ResetListener = World::AddResetListener([] { Installed().reset(); });

void Record(std::string_view call, std::string_view name,
            nlohmann::ordered_json args = nlohmann::ordered_json::object()) {
    SdkRecord::Write(kRecordFile, kService, call, name, std::move(args));
}

const char* MethodName(SocialHttpMethod method) { return method == SocialHttpMethod::Post ? "POST" : "GET"; }

// The whole text must be a number that fits an int: "120" gives 120, while "120px", "+120" and
// "99999999999" give the fallback.
int ParseInt(std::string_view text, int fallback) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// "/<id>/picture[?width=W&height=H]": the id ("me" for the own picture) and the size.
struct PicturePath {
    // Not empty and without a slash when it comes from ParsePicturePath.
    std::string user;
    int width = kDefaultPictureSide;
    int height = kDefaultPictureSide;
};

// For "/me/picture?width=100" the head is "/me/picture", 11 characters; without the 8 of the tail
// and the leading slash, the 2 of "me" remain. The width becomes 100 and the height stays 50.
std::optional<PicturePath> ParsePicturePath(std::string_view path) {
    const std::size_t q = path.find('?');
    std::string_view head = path.substr(0, q);
    constexpr std::string_view kTail = "/picture";
    // At least one character must stand between the first slash and the tail, so "/picture" and
    // "//picture" are refused.
    if (head.size() <= kTail.size() + 1 || head.front() != '/' || head.substr(head.size() - kTail.size()) != kTail)
        return std::nullopt;
    PicturePath out;
    out.user = std::string(head.substr(1, head.size() - kTail.size() - 1));
    // A longer path such as "/a/b/picture" does not count as a user's picture.
    if (out.user.find('/') != std::string::npos) return std::nullopt;
    if (q != std::string_view::npos) {
        std::string_view query = path.substr(q + 1);
        // Pairs are taken in order. Other keys and pairs without "=" are passed over, and of a
        // repeated key the last readable number wins.
        while (!query.empty()) {
            const std::size_t amp = query.find('&');
            std::string_view pair = query.substr(0, amp);
            const std::size_t eq = pair.find('=');
            if (eq != std::string_view::npos) {
                if (pair.substr(0, eq) == "width") out.width = ParseInt(pair.substr(eq + 1), out.width);
                if (pair.substr(0, eq) == "height") out.height = ParseInt(pair.substr(eq + 1), out.height);
            }
            query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        }
    }
    // Zero, negative and very large sizes are pulled into range here, so PlainPicture gets sides
    // of at least 1.
    out.width = std::clamp(out.width, 1, SocialNetworkStandIn::kMaxPictureSide);
    out.height = std::clamp(out.height, 1, SocialNetworkStandIn::kMaxPictureSide);
    return out;
}

// A PNG or JPEG file below the packaged folder, as a texture; null with *why.
std::shared_ptr<Texture2D> ReadPictureFile(const std::string& relative, std::string* why) {
    namespace fs = std::filesystem;
    // Checked before the name is joined to the folder: an absolute path would replace the folder
    // in the join, and ".." would climb out of it.
    if (!IsConfinedName(relative, PathRule::Strict)) {
        *why = "refused picture path " + relative;
        return nullptr;
    }
    const fs::path path = fs::path(Application::streamingAssetsPath()) / relative;
    std::error_code ec;
    // Asked before the file is opened, so a missing file is reported with the system's message and
    // one over the limit is not loaded.
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxPictureFileBytes) {
        *why = path.string() + ": " + (ec ? ec.message() : "larger than 8 MiB");
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The content picks the decoder, not the file's extension: a start of FF D8 means JPEG, and
    // everything else goes to the PNG decoder.
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        return Texture2D::DecodeJpeg(bytes.data(), bytes.size(), relative, why);
    return Texture2D::DecodePng(bytes.data(), bytes.size(), relative, why);
}

// A plain picture: a soft two-colour square, the same for the same user.
std::shared_ptr<Texture2D> PlainPicture(const std::string& user, int width, int height) {
    // The bytes of the id are mixed in by xor and multiplication. Unsigned overflow wraps, so the
    // same id gives the same seed on every run.
    std::uint32_t seed = 2166136261u;
    for (unsigned char c : user) seed = (seed ^ c) * 16777619u;
    // Each channel uses the seed shifted by another 8 bits. The remainder is 0 to 149, so a
    // channel lies between 80 and 229 and fits its byte.
    const Color32 a{static_cast<std::uint8_t>(80 + seed % 150), static_cast<std::uint8_t>(80 + (seed >> 8) % 150),
                    static_cast<std::uint8_t>(80 + (seed >> 16) % 150), 255};
    auto texture = std::make_shared<Texture2D>(width, height, TextureFormat::RGB24, false, "picture " + user);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // True inside a filled disc around the centre, tested with squared integers. At 50 by
            // 50 the right side is 5000, so pixels whose squared distance from (25, 25) is at most
            // 555 turn light, a radius of about 23.
            const bool ring =
                (x - width / 2) * (x - width / 2) * 9 + (y - height / 2) * (y - height / 2) * 9 < width * height * 2;
            texture->SetPixel32(x, y, ring ? Color32{245, 245, 245, 255} : a);
        }
    texture->Apply();
    return texture;
}

} // namespace

bool SocialAccessToken::HasPermission(std::string_view permission) const {
    return std::find(permissions.begin(), permissions.end(), permission) != permissions.end();
}

// The reference may not outlive the next Install or world reset, so fetch it anew instead of
// keeping it.
SocialNetworkSdk& SocialNetworkSdk::Current() {
    std::shared_ptr<SocialNetworkSdk>& service = Installed();
    if (!service) {
        auto standIn = std::make_shared<SocialNetworkStandIn>();
        standIn->LoadDefaultScript();
        service = std::move(standIn);
    }
    return *service;
}

void SocialNetworkSdk::Install(std::shared_ptr<SocialNetworkSdk> sdk) { Installed() = std::move(sdk); }

// ---- the stand-in -----------------------------------------------------------------------

struct SocialNetworkStandIn::Impl : std::enable_shared_from_this<SocialNetworkStandIn::Impl> {
    // Stays a JSON object: LoadScript puts an empty one in place of a bad script. AfterFrames
    // relies on this, because value() throws on any other JSON type.
    nlohmann::json script = nlohmann::json::object();
    bool scriptOk = true;
    bool initialized = false;
    bool initPending = false;
    // Can be set before init has completed, through "loggedIn" in the script; IsLoggedIn and
    // CurrentAccessToken hide it until then.
    std::optional<SocialAccessToken> token;
    std::vector<std::string> graphRequests;

    // The member's own delay goes before the script's, and the result is at least 1, so an answer
    // waits for a later frame. With 3 for the whole script, a member without the setting gives 3
    // and one with 0 gives 1.
    int AfterFrames(const nlohmann::json& member) const {
        int after = script.value("afterFrames", 1);
        if (member.is_object()) after = member.value("afterFrames", after);
        return std::max(after, 1);
    }

    // Delivered on the main thread `afterFrames` frames from now, unless this
    // stand-in was replaced meanwhile.
    void Post(int afterFrames, std::function<void(Impl&)> deliver) {
        std::weak_ptr<Impl> self = weak_from_this();
        StandInQueue::After(afterFrames, [self, deliver = std::move(deliver)] {
            if (auto impl = self.lock()) deliver(*impl);
        });
    }

    // The null is static so that a reference can be returned for a missing name. A returned
    // reference points into the script and ends when LoadScript replaces it, so queued answers
    // capture copies.
    const nlohmann::json& Member(const char* name) const {
        static const nlohmann::json kNull;
        auto it = script.find(name);
        return it == script.end() ? kNull : *it;
    }

    SocialAccessToken ScriptedUser() const {
        SocialAccessToken t;
        const nlohmann::json& user = Member("user");
        if (user.is_object()) {
            if (user.contains("id") && user["id"].is_string()) t.userId = user["id"].get<std::string>();
            if (user.contains("permissions") && user["permissions"].is_array())
                for (const auto& p : user["permissions"])
                    if (p.is_string()) t.permissions.push_back(p.get<std::string>());
        }
        // An absent, empty or non-text id falls back to this one, so a scripted token always names
        // a user.
        if (t.userId.empty()) t.userId = "1001";
        return t;
    }

    // The outcome is settled now and delivered later. The script's entry may be a plain text, as
    // in "read": "cancelled", or an object with "result", "error" and "afterFrames"; without an
    // entry the login is granted.
    void Login(const char* kind, const std::vector<std::string>& permissions, LoginCallback callback) {
        nlohmann::ordered_json asked = nlohmann::ordered_json::array();
        for (const auto& p : permissions) asked.push_back(p);
        Record(std::string("logInWith") + (std::string_view(kind) == "read" ? "Read" : "Publish") + "Permissions", "",
               {{"permissions", asked}});
        const nlohmann::json& login = Member("login");
        // The check with contains comes first because operator[] on a const object is undefined
        // for a missing key.
        const nlohmann::json member = login.is_object() && login.contains(kind) ? login[kind] : nlohmann::json();
        std::string result = "granted";
        std::string error;
        if (member.is_string()) result = member.get<std::string>();
        if (member.is_object()) {
            result = member.value("result", std::string("granted"));
            error = member.value("error", std::string());
        }
        // Overrides whatever the script says. The flag is read at call time, so a login made
        // before init completes fails even if init is done by the time the answer arrives.
        if (!initialized) result = "error", error = "not initialised";
        Post(AfterFrames(member), [result, error, permissions, callback = std::move(callback)](Impl& self) {
            SocialLoginResult r;
            if (result == "granted") {
                // Permissions add up: a token with "email", asked for "email" and "user_friends",
                // ends with each of them once. Without a token the scripted user is the starting
                // point.
                SocialAccessToken t = self.token.value_or(self.ScriptedUser());
                for (const auto& p : permissions)
                    if (!t.HasPermission(p)) t.permissions.push_back(p);
                // Stored before the callback runs, so the callback already finds the user logged
                // in.
                self.token = std::move(t);
            } else if (result == "cancelled") {
                r.cancelled = true;
            } else {
                // Any result other than "granted" and "cancelled" ends here, a misspelt one
                // included.
                r.error = error.empty() ? "login failed" : error;
            }
            if (callback) callback(r);
        });
    }

    // Runs at delivery, so it uses the flag, token and script of that moment. A scripted entry for
    // the key settles the answer; otherwise a picture path is served, and any other path is an
    // error.
    SocialGraphResult GraphAnswer(const std::string& key, const std::string& path) const {
        SocialGraphResult r;
        if (!initialized) {
            r.error = "not initialised";
            return r;
        }
        const nlohmann::json& graph = Member("graph");
        auto it = graph.is_object() ? graph.find(key) : graph.end();
        if (it != graph.end() && it->is_object()) {
            const nlohmann::json& m = *it;
            // An empty error text counts as no error, and the rest of the entry is used.
            if (m.contains("error") && m["error"].is_string() && !m["error"].get<std::string>().empty()) {
                r.error = m["error"].get<std::string>();
                return r;
            }
            // "raw" goes before "data" and is kept as text even when it is not JSON, which lets a
            // script play a malformed reply. The dictionary is filled only from a JSON object.
            if (m.contains("raw") && m["raw"].is_string()) {
                r.rawText = m["raw"].get<std::string>();
                nlohmann::json j = nlohmann::json::parse(r.rawText, nullptr, false);
                if (!j.is_discarded() && j.is_object()) r.dictionary = std::move(j);
            } else if (m.contains("data")) {
                r.rawText = m["data"].dump();
                if (m["data"].is_object()) r.dictionary = m["data"];
            }
            // A picture that cannot be read is logged here and leaves the result's error empty;
            // one listed under "pictures" below sets the error instead.
            if (m.contains("picture") && m["picture"].is_string()) {
                std::string why;
                r.texture = ReadPictureFile(m["picture"].get<std::string>(), &why);
                if (!r.texture) LogSink::Warning("Social network stand-in: picture " + why);
            }
            return r;
        }
        if (auto picture = ParsePicturePath(path)) {
            // "me" becomes the token's user id. Without a token it stays "me", both for the lookup
            // in "pictures" and for the generated picture.
            std::string user = picture->user == "me" && token ? token->userId : picture->user;
            const nlohmann::json& pictures = Member("pictures");
            if (pictures.is_object() && pictures.contains(user) && pictures[user].is_string()) {
                std::string why;
                r.texture = ReadPictureFile(pictures[user].get<std::string>(), &why);
                if (!r.texture) r.error = "picture " + why;
            } else {
                r.texture = PlainPicture(user, picture->width, picture->height);
            }
            return r;
        }
        r.error = "unknown path";
        return r;
    }

    // The name serves both as the call in the record and as the key under "dialogs". A scripted
    // entry can set an error and cancelled together, and the callback then gets both.
    void Dialog(const char* name, nlohmann::ordered_json args, DialogCallback callback) {
        Record(name, "", std::move(args));
        const nlohmann::json& dialogs = Member("dialogs");
        const nlohmann::json member =
            dialogs.is_object() && dialogs.contains(name) ? dialogs[name] : nlohmann::json::object();
        std::string error = member.is_object() ? member.value("error", std::string()) : std::string();
        const bool cancelled = member.is_object() && member.value("cancelled", false);
        // Replaces a scripted error but leaves cancelled as the script has it.
        if (!initialized) error = "not initialised";
        Post(AfterFrames(member), [error, cancelled, callback = std::move(callback)](Impl&) {
            SocialDialogResult r;
            r.error = error;
            r.cancelled = cancelled;
            if (callback) callback(r);
        });
    }
};

// The Impl must be owned by a shared_ptr: otherwise weak_from_this in Post would give an empty
// pointer and no answer would be delivered.
SocialNetworkStandIn::SocialNetworkStandIn() : m_Impl(std::make_shared<Impl>()) {}
SocialNetworkStandIn::~SocialNetworkStandIn() = default;

SocialNetworkStandIn* SocialNetworkStandIn::Local() { return dynamic_cast<SocialNetworkStandIn*>(&Current()); }

// Replaces the script and the token but leaves the initialised flag alone, so a service that is
// already initialised stays so even after a bad script.
bool SocialNetworkStandIn::LoadScript(std::string_view text) {
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        LogSink::Error("Social network stand-in: the script is not a JSON object; init will fail");
        m_Impl->script = nlohmann::json::object();
        m_Impl->scriptOk = false;
        m_Impl->token.reset();
        return false;
    }
    m_Impl->script = std::move(j);
    m_Impl->scriptOk = true;
    m_Impl->token.reset();
    // Comes after the script is in place, because ScriptedUser reads the user from it.
    if (m_Impl->script.value("loggedIn", false)) m_Impl->token = m_Impl->ScriptedUser();
    return true;
}

void SocialNetworkStandIn::LoadDefaultScript() {
    std::string text, why;
    if (!ReadStandInScript("SocialNetwork", text, &why)) {
        LogSink::Warning("Social network stand-in: " + why + "; every answer succeeds");
        // On an empty script init, logins and dialogs succeed, while a graph request succeeds only
        // for a picture path and otherwise gets "unknown path".
        LoadScript("{}");
        return;
    }
    LoadScript(text);
}

std::vector<std::string> SocialNetworkStandIn::graphRequests() const { return m_Impl->graphRequests; }

bool SocialNetworkStandIn::IsInitialized() const { return m_Impl->initialized; }

// The callback carries no result and runs after a failure too, so the caller has to ask
// IsInitialized. Init fails when the script did not load or holds "init": {"ok": false}; a failed
// repeat does not undo an earlier success.
void SocialNetworkStandIn::Init(InitCallback onInitComplete) {
    Record("init", "");
    const nlohmann::json& init = m_Impl->Member("init");
    const bool ok = m_Impl->scriptOk && (!init.is_object() || init.value("ok", true));
    m_Impl->initPending = true;
    m_Impl->Post(m_Impl->AfterFrames(init), [ok, callback = std::move(onInitComplete)](Impl& self) {
        self.initPending = false;
        if (ok) self.initialized = true;
        if (callback) callback();
    });
}

void SocialNetworkStandIn::ActivateApp() { Record("activateApp", ""); }

bool SocialNetworkStandIn::IsLoggedIn() const { return m_Impl->initialized && m_Impl->token.has_value(); }

// Returns a copy, so a token the caller keeps does not follow later logins or a logout.
std::optional<SocialAccessToken> SocialNetworkStandIn::CurrentAccessToken() const {
    if (!m_Impl->initialized) return std::nullopt;
    return m_Impl->token;
}

void SocialNetworkStandIn::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                    LoginCallback callback) {
    m_Impl->Login("read", permissions, std::move(callback));
}

void SocialNetworkStandIn::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                                       LoginCallback callback) {
    m_Impl->Login("publish", permissions, std::move(callback));
}

// Takes effect at once and has no callback. The service stays initialised, so a new login needs no
// second Init.
void SocialNetworkStandIn::LogOut() {
    Record("logOut", "");
    m_Impl->token.reset();
}

void SocialNetworkStandIn::GraphRequest(const std::string& path, SocialHttpMethod method, const FormFields& formFields,
                                        GraphCallback callback) {
    // The key holds the method and the full path with its query, so a script entry for "GET /me"
    // does not serve "GET /me?fields=name".
    const std::string key = std::string(MethodName(method)) + " " + path;
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const auto& [k, v] : formFields) fields[k] = v;
    Record("graphRequest", key, {{"formFields", fields}});
    // Listed at call time and in the order asked, so requests made before init appear too.
    m_Impl->graphRequests.push_back(key);
    const nlohmann::json& graph = m_Impl->Member("graph");
    // Used only for the delay; GraphAnswer looks the entry up again when the answer is due.
    const nlohmann::json member = graph.is_object() && graph.contains(key) ? graph[key] : nlohmann::json();
    // The answer is made when it is delivered: a login in between counts.
    m_Impl->Post(m_Impl->AfterFrames(member), [key, path, callback = std::move(callback)](Impl& self) {
        SocialGraphResult r = self.GraphAnswer(key, path);
        if (callback) callback(r);
    });
}

void SocialNetworkStandIn::ShareLink(const std::string& contentUrl, const std::string& contentTitle,
                                     const std::string& contentDescription, const std::string& photoUrl,
                                     DialogCallback callback) {
    // The texts go to the record only. The outcome depends on the "shareLink" entry under
    // "dialogs" and on the initialised flag.
    m_Impl->Dialog("shareLink",
                   {{"contentURL", contentUrl},
                    {"contentTitle", contentTitle},
                    {"contentDescription", contentDescription},
                    {"photoURL", photoUrl}},
                   std::move(callback));
}

void SocialNetworkStandIn::FeedShare(const std::string& toId, const std::string& link, const std::string& linkName,
                                     const std::string& linkCaption, const std::string& linkDescription,
                                     const std::string& picture, const std::string& mediaSource,
                                     DialogCallback callback) {
    // The order of the pairs here is the order in the written line, because ordered_json keeps it.
    m_Impl->Dialog("feedShare",
                   {{"toId", toId},
                    {"link", link},
                    {"linkName", linkName},
                    {"linkCaption", linkCaption},
                    {"linkDescription", linkDescription},
                    {"picture", picture},
                    {"mediaSource", mediaSource}},
                   std::move(callback));
}

void SocialNetworkStandIn::AppRequest(const std::string& message, const std::string& data, const std::string& title,
                                      DialogCallback callback) {
    // With "dialogs": {"appRequest": {"cancelled": true}} in the script, an initialised service
    // reports this request as cancelled and without an error.
    m_Impl->Dialog("appRequest", {{"message", message}, {"data", data}, {"title", title}}, std::move(callback));
}

} // namespace Engine
