/*
 * Plays the Firebase services from a JSON script, with one mutex-guarded state shared by remote
 * values, messaging and the dependency check. A fetch parks its values in `fetched`, activation
 * copies them to `active` and hands them to the installed file writer, and reads look in `active`
 * before `defaults`. Callbacks are queued or come from the HTTP request, and they run with the
 * mutex released, so they may call back into these classes. A world reset clears the script,
 * values and listeners, after which the script and the kept file are read again on demand.
 */
#include "platform/sdk/Firebase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/World.h"
#include "platform/net/Http.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/StandInQueue.h"
#include "platform/sdk/StandInScript.h"

namespace Engine {

namespace {

// ---- state ----

using ValueMap = std::map<std::string, std::string, std::less<>>;

// One subscription. Only the callback of its own kind is set; the other stays empty and is tested
// before a call.
struct Listener {
    int id = 0;
    FirebaseMessaging::TokenListener token;
    FirebaseMessaging::MessageListener message;
};

// Everything the services share. Functions whose names end in Locked expect the mutex to be held
// already; it is not recursive, so they must not lock it again.
struct FirebaseState {
    std::mutex mutex;
    bool scriptRead = false;
    nlohmann::json script = nlohmann::json::object();
    bool activeRead = false;
    ValueMap defaults;
    ValueMap active;
    // Empty until a fetch succeeds. A later failed or pending fetch leaves the earlier values
    // here, and they can still be activated.
    std::optional<ValueMap> fetched;
    RemoteFetchStatus lastStatus = RemoteFetchStatus::Pending;
    RemoteValueFiles files;
    std::vector<Listener> listeners;
    // Not set back by a world reset, so a notice queued before the reset cannot match a listener
    // added after it.
    int nextListenerId = 0;
    // Handles of console requests, held until a later console fetch finds them done or a reset
    // drops them.
    std::vector<std::shared_ptr<HttpRequest>> requests;
};

FirebaseState& State() {
    static auto* state = new FirebaseState();
    return *state;
}

// Called with the lock held: the script, read once after each reset.
const nlohmann::json& ScriptLocked(FirebaseState& s) {
    if (s.scriptRead) return s.script;
    // Set before the read, so a missing or malformed script is neither retried nor logged again
    // until the next reset.
    s.scriptRead = true;
    s.script = nlohmann::json::object();
    std::string text;
    if (!ReadStandInScript("Firebase", text)) return s.script;
    // With exceptions turned off, bad JSON comes back as a discarded value, which fails the object
    // test below just as an array or a number does.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_object()) {
        s.script = std::move(parsed);
    } else {
        LogSink::Error("Firebase stand-in: the script is no JSON object; using the defaults");
    }
    return s.script;
}

// A missing entry and one of another type both read as empty text, so callers need only one test
// for "not set".
std::string ScriptText(const nlohmann::json& script, const char* name) {
    auto it = script.find(name);
    return it != script.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only whole numbers count: 60 is taken, while 2.5 or "60" gives the fallback.
std::int64_t ScriptFrames(const nlohmann::json& script, const char* name, std::int64_t fallback) {
    auto it = script.find(name);
    return it != script.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

// Called with the lock held: the values kept by an earlier run.
void ReadActiveLocked(FirebaseState& s) {
    if (s.activeRead) return;
    // One attempt per reset. Activation relies on this flag too: once it is set, the file can no
    // longer replace newer values in memory.
    s.activeRead = true;
    const std::string path = RemoteValues::ActiveFilePath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    nlohmann::json parsed = nlohmann::json::parse(buffer.str(), nullptr, false);
    // The file is taken whole or not at all. A single value that is not text rejects it, and the
    // values gathered so far are dropped with the local map.
    bool good = parsed.is_object();
    ValueMap values;
    if (good) {
        for (auto& [key, value] : parsed.items()) {
            if (!value.is_string()) {
                good = false;
                break;
            }
            values[key] = value.get<std::string>();
        }
    }
    if (good) {
        s.active = std::move(values);
        return;
    }
    LogSink::Error("Firebase: the active remote values in " + path + " are damaged; the defaults serve");
    // Called with the state lock held, so an installed set-aside function must not call
    // RemoteValues methods that lock.
    if (s.files.setAside) {
        s.files.setAside(path);
    } else {
        LogSink::Warning("Firebase: no file set-aside installed; the damaged file stays");
    }
}

// ---- console ----

// The console's answer as values; nothing (with *why) when it is no object.
std::optional<ValueMap> ReadConsole(const nlohmann::json& console, std::string* why) {
    if (!console.is_object()) {
        *why = "the console answer is no JSON object";
        return std::nullopt;
    }
    ValueMap values;
    for (auto& [key, value] : console.items()) {
        if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            // The JSON spelling becomes the text: 5 gives "5" and true gives "true", which Int64
            // and Double can then parse where it is a number.
            values[key] = value.dump();
        } else {
            LogSink::Warning("Firebase: remote value \"" + key + "\" is neither text, number nor boolean; skipped");
        }
    }
    return values;
}

// The common end of every fetch. Status and values are stored before the continuation runs, so it
// can test lastStatus() and activate at once; the lock is released first because both of those
// take it.
void EndFetch(RemoteFetchStatus status, std::optional<ValueMap> values, const std::function<void()>& continuation) {
    {
        FirebaseState& s = State();
        std::lock_guard lock(s.mutex);
        s.lastStatus = status;
        // Without values the earlier fetched set stays as it is.
        if (values) s.fetched = std::move(values);
    }
    SdkRecord::Write("firebase", "remoteconfig", "fetchDone", RemoteFetchStatusName(status));
    if (continuation) continuation();
}

// Turns an answer into a Success or a Failure, for script values and HTTP bodies alike. `source`
// serves only the log text. An empty object is still a success, with no values.
void EndFetchFromText(std::string_view text, const std::string& source, const std::function<void()>& continuation) {
    std::string why;
    nlohmann::json console = nlohmann::json::parse(text, nullptr, false);
    std::optional<ValueMap> values = console.is_discarded() ? std::nullopt : ReadConsole(console, &why);
    if (console.is_discarded()) why = "the console answer is no JSON";
    if (!values) {
        LogSink::Error("Firebase: fetch from " + source + " failed: " + why);
        EndFetch(RemoteFetchStatus::Failure, std::nullopt, continuation);
        return;
    }
    EndFetch(RemoteFetchStatus::Success, std::move(values), continuation);
}

// Registered while static objects are initialised. State() builds its object on first use, so the
// order of initialisation does not matter here. The installed file functions and the listener
// counter outlive the reset.
[[maybe_unused]] const int s_ResetListener = World::AddResetListener([] {
    FirebaseState& s = State();
    std::lock_guard lock(s.mutex);
    s.scriptRead = false;
    s.script = nlohmann::json::object();
    s.activeRead = false;
    s.defaults.clear();
    s.active.clear();
    s.fetched.reset();
    s.lastStatus = RemoteFetchStatus::Pending;
    s.listeners.clear();
    s.requests.clear();
});

std::string ValueText(std::string_view key) {
    FirebaseState& s = State();
    std::lock_guard lock(s.mutex);
    // Loads the kept file on the first read after a start or reset, so values from an earlier run
    // serve before any fetch.
    ReadActiveLocked(s);
    // Presence decides, not content: a key whose active text is empty still hides its default.
    if (auto it = s.active.find(key); it != s.active.end()) return it->second;
    if (auto it = s.defaults.find(key); it != s.defaults.end()) return it->second;
    return {};
}

} // namespace

// ---- names ----

const char* FirebaseDependencyName(FirebaseDependency status) {
    switch (status) {
    case FirebaseDependency::Available: return "Available";
    case FirebaseDependency::UnavailableDisabled: return "UnavailableDisabled";
    case FirebaseDependency::UnavailableInvalid: return "UnavailableInvalid";
    case FirebaseDependency::UnavailableMissing: return "UnavailableMissing";
    case FirebaseDependency::UnavailablePermission: return "UnavailablePermission";
    case FirebaseDependency::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case FirebaseDependency::UnavailableUpdating: return "UnavailableUpdating";
    case FirebaseDependency::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumeration.
    return "UnavailableOther";
}

std::optional<FirebaseDependency> FirebaseDependencyFromName(std::string_view name) {
    // Walks the enumerators by number, so UnavailableOther must stay the last one and the values
    // must stay consecutive.
    for (int i = 0; i <= static_cast<int>(FirebaseDependency::UnavailableOther); ++i) {
        auto status = static_cast<FirebaseDependency>(i);
        std::string_view candidate = FirebaseDependencyName(status);
        // Equal sizes are required first, because the comparison reads as many characters from
        // `name` as the candidate has. Case is ignored, so "available" finds Available.
        if (candidate.size() == name.size() &&
            std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            return status;
        }
    }
    return std::nullopt;
}

const char* RemoteFetchStatusName(RemoteFetchStatus status) {
    switch (status) {
    case RemoteFetchStatus::Success: return "Success";
    case RemoteFetchStatus::Failure: return "Failure";
    case RemoteFetchStatus::Pending: return "Pending";
    }
    return "Pending";
}

// ---- application and dependencies ----

FirebaseApp* FirebaseApp::DefaultInstance() {
    // Created on first use and never deleted, so the pointer stays good until the process ends.
    static auto* app = new FirebaseApp();
    return app;
}

void FirebaseServices::CheckDependencies(DependencyContinuation continuation) {
    FirebaseDependency status = FirebaseDependency::Available;
    {
        FirebaseState& s = State();
        std::lock_guard lock(s.mutex);
        const std::string name = ScriptText(ScriptLocked(s), "dependencies");
        if (!name.empty()) {
            auto known = FirebaseDependencyFromName(name);
            if (!known) LogSink::Warning("Firebase stand-in: unknown dependency status \"" + name + "\"");
            // An unknown name counts as UnavailableOther, not as Available, so a misspelt script
            // shows up as a failed check.
            status = known.value_or(FirebaseDependency::UnavailableOther);
        }
    }
    SdkRecord::Write("firebase", "app", "checkDependencies", FirebaseDependencyName(status));
    if (!continuation) return;
    // The status is fixed now and captured by value; a reset or script change before the thread
    // runs does not alter the outcome.
    StandInQueue::OnOwnThread([continuation = std::move(continuation), status] { continuation(status); });
}

// ---- remote values ----

void RemoteValues::SetDefaults(std::map<std::string, std::string> defaults) {
    nlohmann::ordered_json args = nlohmann::ordered_json::object();
    for (const auto& [key, value] : defaults) args[key] = value;
    {
        FirebaseState& s = State();
        std::lock_guard lock(s.mutex);
        // Replaces the whole set: keys from an earlier call that are absent here lose their
        // default. The copy is needed because ValueMap has a different comparator, one that allows
        // lookup by string_view.
        s.defaults = ValueMap(defaults.begin(), defaults.end());
    }
    SdkRecord::Write("firebase", "remoteconfig", "setDefaults", "", std::move(args));
}

// Copies what it needs from the script under the lock, then takes one of three routes: a scripted
// outcome, the script's own values, or an HTTP GET. Each ends in EndFetch, which runs the
// continuation.
void RemoteValues::Fetch(double cacheExpirationSeconds, std::function<void()> continuation) {
    std::string outcome;
    std::string url;
    nlohmann::json inlineValues;
    std::int64_t frames = 1;
    {
        FirebaseState& s = State();
        std::lock_guard lock(s.mutex);
        const nlohmann::json& script = ScriptLocked(s);
        outcome = ScriptText(script, "fetch");
        url = ScriptText(script, "consoleUrl");
        frames = ScriptFrames(script, "fetchFrames", 1);
        auto it = script.find("values");
        inlineValues = it != script.end() ? *it : nlohmann::json::object();
    }
    SdkRecord::Write("firebase", "remoteconfig", "fetch", url,
                     {{"cacheExpiration", cacheExpirationSeconds}, {"outcome", outcome.empty() ? "success" : outcome}});
    // Any other text, known or not, goes on to a real answer, just as no text does.
    if (outcome == "pending" || outcome == "failure") {
        const RemoteFetchStatus status = outcome == "pending" ? RemoteFetchStatus::Pending : RemoteFetchStatus::Failure;
        StandInQueue::After(frames, [status, continuation] { EndFetch(status, std::nullopt, continuation); });
        return;
    }
    if (url.empty()) {
        // The values are turned into text and parsed again later, so they pass the same checks as
        // a console answer.
        StandInQueue::After(frames, [console = inlineValues.dump(), continuation] {
            EndFetchFromText(console, "the script's values", continuation);
        });
        return;
    }
    HttpRequestOptions options;
    options.url = url;
    options.timeoutSeconds = 15;
    // 1u << 20 is 1048576 bytes, or 1 MiB.
    options.maxBodyBytes = 1u << 20;
    auto request = Http::Get(options, [url, continuation](const HttpRequest& r) {
        if (!r.succeeded()) {
            LogSink::Error("Firebase: fetch from " + url + " failed: " + r.error());
            EndFetch(RemoteFetchStatus::Failure, std::nullopt, continuation);
            return;
        }
        EndFetchFromText(r.text(), url, continuation);
    });
    // Locked only after the request has been started, since its callback takes the same lock in
    // EndFetch.
    FirebaseState& s = State();
    std::lock_guard lock(s.mutex);
    // Finished handles are dropped here, which keeps the list from growing with each fetch.
    std::erase_if(s.requests, [](const auto& r) { return r->isDone(); });
    s.requests.push_back(std::move(request));
}

// Changes only when a fetch ends, so during a second fetch it still tells the outcome of the
// first.
RemoteFetchStatus RemoteValues::lastStatus() {
    std::lock_guard lock(State().mutex);
    return State().lastStatus;
}

void RemoteValues::FetchAndActivate() {
    SdkRecord::Write("firebase", "remoteconfig", "fetchAndActivate", "");
    StandInQueue::After(1, [] {
        ValueMap values;
        RemoteValueFiles files;
        {
            FirebaseState& s = State();
            std::lock_guard lock(s.mutex);
            // Nothing fetched since the start or reset: the active values stay, and no "activated"
            // record is written.
            if (!s.fetched) return;
            // Must come before the assignment. Otherwise the first later read would load the old
            // file over the values just activated.
            ReadActiveLocked(s);
            // The fetched set replaces the active one, so keys the console no longer sends fall
            // back to their defaults. It is copied, so activating twice gives the same result.
            s.active = *s.fetched;
            // Copies for the work below, which writes the record and the file without holding the
            // lock.
            values = s.active;
            files = s.files;
        }
        nlohmann::json kept = nlohmann::json::object();
        for (const auto& [key, value] : values) kept[key] = value;
        SdkRecord::Write("firebase", "remoteconfig", "activated", "", {{"count", values.size()}});
        // The values are already active in memory at this point; only keeping them for the next
        // start is skipped.
        if (!files.write) {
            LogSink::Warning("Firebase: no file writer installed; the active values are not kept");
            return;
        }
        const std::string path = ActiveFilePath();
        std::error_code ec;
        // The error code is not examined; if the directory cannot be made, the writer is left to
        // report the failure.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        std::string error;
        if (!files.write(path, kept.dump(2), &error)) {
            LogSink::Error("Firebase: cannot keep the active values: " + error);
        }
    });
}

std::string RemoteValues::Text(std::string_view key) { return ValueText(key); }

std::int64_t RemoteValues::Int64(std::string_view key) {
    const std::string text = ValueText(key);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "42" gives 42 and "-7" gives -7, while "42x", " 42",
    // "4.5", empty text and values beyond 64 bits give 0.
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

double RemoteValues::Double(std::string_view key) {
    const std::string text = ValueText(key);
    if (text.empty()) return 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Trailing characters make the result 0, so "2.5" gives 2.5 and "2.5x" gives 0. The text "nan"
    // parses in full, hence the separate test.
    if (end != text.c_str() + text.size() || std::isnan(value)) return 0;
    return value;
}

// Used from the next file read or activation on; values already loaded are not touched.
void RemoteValues::SetFiles(RemoteValueFiles files) {
    std::lock_guard lock(State().mutex);
    State().files = std::move(files);
}

std::string RemoteValues::ActiveFilePath() {
    // Takes no lock, which lets ReadActiveLocked call it while holding the mutex.
    return (std::filesystem::path(Application::persistentDataPath()) / "sdk" / kActiveFileName).string();
}

// ---- analytics ----

void FirebaseAnalytics::Record(std::string_view name, const FirebaseParameters& parameters) {
    // The ordered object keeps the caller's order. A repeated key keeps its first place and takes
    // the last value.
    nlohmann::ordered_json args = nlohmann::ordered_json::object();
    for (const auto& entry : parameters) {
        const auto& key = entry.first;  // a plain name: lambdas may not capture structured bindings everywhere
        // Each alternative is stored as its own JSON type, so the integer 5 is not recorded as
        // text.
        std::visit([&args, &key](const auto& v) { args[key] = v; }, entry.second);
    }
    SdkRecord::Write("firebase", "analytics", "logEvent", name, std::move(args));
}

// ---- messaging ----

namespace {
// Looks the listener up by id when the notice is due, so one removed in the meantime is skipped.
// It is copied out and called without the lock, so it may add or remove listeners, itself
// included.
void Notify(int id, const std::function<void(const Listener&)>& call) {
    Listener found;
    {
        std::lock_guard lock(State().mutex);
        auto it = std::find_if(State().listeners.begin(), State().listeners.end(),
                               [id](const Listener& l) { return l.id == id; });
        if (it == State().listeners.end()) return;
        found = *it;
    }
    call(found);
}
} // namespace

int FirebaseMessaging::AddTokenListener(TokenListener listener) {
    std::string token;
    int id = 0;
    {
        FirebaseState& s = State();
        std::lock_guard lock(s.mutex);
        token = ScriptText(ScriptLocked(s), "token");
        // Counting starts at 1, so 0 is never returned. Both kinds of listener draw from this
        // counter, which lets RemoveListener work by id alone.
        id = ++s.nextListenerId;
        s.listeners.push_back({id, std::move(listener), nullptr});
    }
    SdkRecord::Write("firebase", "messaging", "subscribeToken", "");
    // Without a scripted token the listener stays registered but no notice is queued.
    if (!token.empty()) {
        StandInQueue::After(
            1,
            [id, token] {
                // The record carries no token, only the fact that one arrived.
                SdkRecord::Write("firebase", "messaging", "tokenReceived", "");
                Notify(id, [&token](const Listener& l) {
                    if (l.token) l.token(token);
                });
            },
            StandInQueue::On::OwnThread);
    }
    return id;
}

int FirebaseMessaging::AddMessageListener(MessageListener listener) {
    nlohmann::json messages;
    int id = 0;
    {
        FirebaseState& s = State();
        std::lock_guard lock(s.mutex);
        const nlohmann::json& script = ScriptLocked(s);
        auto it = script.find("messages");
        // Copied because the script may be changed once the lock is released. When there is no
        // array, `messages` stays null and the loop below runs zero times.
        if (it != script.end() && it->is_array()) messages = *it;
        id = ++s.nextListenerId;
        s.listeners.push_back({id, nullptr, std::move(listener)});
    }
    SdkRecord::Write("firebase", "messaging", "subscribeMessages", "");
    for (const auto& message : messages) {
        if (!message.is_object()) continue;
        const std::string from = ScriptText(message, "from");
        // Delays count from this subscription, and each listener gets its own run of the messages.
        // With "afterFrames" 60 the notice is due 60 frames from now; without it, after 1.
        StandInQueue::After(
            ScriptFrames(message, "afterFrames", 1),
            [id, from] {
                SdkRecord::Write("firebase", "messaging", "messageReceived", from);
                Notify(id, [&from](const Listener& l) {
                    if (l.message) l.message(from);
                });
            },
            StandInQueue::On::OwnThread);
    }
    return id;
}

void FirebaseMessaging::RemoveListener(int id) {
    std::lock_guard lock(State().mutex);
    // An unknown id changes nothing. Notices already queued for this id still run, but Notify then
    // finds no listener.
    std::erase_if(State().listeners, [id](const Listener& l) { return l.id == id; });
}

} // namespace Engine
