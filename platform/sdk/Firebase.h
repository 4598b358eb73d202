// Firebase services: the dependency check, the application object, remote
// configuration, analytics events and cloud messaging (a scripted stand-in).
//
//     FirebaseServices::CheckDependencies([](FirebaseDependency status) { ... });   // a worker thread
//     RemoteValues::SetDefaults({{"key", "default"}});
//     RemoteValues::Fetch(0, [] {                                                   // the main thread
//         if (RemoteValues::lastStatus() == RemoteFetchStatus::Success) RemoteValues::FetchAndActivate();
//     });
//     std::string text = RemoteValues::Text("key");    // active value, else default, else ""
//     FirebaseAnalytics::Record("login", {});
//
// The stand-in reads the script "Firebase" (StandInScript.h):
//
//     { "dependencies": "available",          // or a name of FirebaseDependency
//       "consoleUrl": "http://127.0.0.1:8080/remote.json",
//       "values": { "key": "value" },         // the console's values when there is no consoleUrl
//       "fetch": "success",                   // "failure" or "pending": that outcome without asking
//       "fetchFrames": 1,
//       "token": "...",                       // the messaging registration token (a secret: never logged)
//       "messages": [ { "from": "sender", "afterFrames": 60 } ] }
//
// Without a script: dependencies available, an empty console, success.
//
// Console: a JSON object of key to text, read with an HTTP GET from
// "consoleUrl". Numbers and booleans are taken as their text; other values
// are skipped with a warning. A failed request, or an answer that is no JSON
// object, makes the fetch a Failure (reason logged). The fetched values are
// held aside; FetchAndActivate makes them the active ones a frame later and
// keeps them in "<persistent>/sdk/firebase_active.json" (through the
// installed file writer, see RemoteValueFiles), where the next start finds
// them. A damaged active-values file is set aside and the defaults serve.
//
// Threads: the dependency continuation and the messaging notices run on
// threads of the stand-in's own; the fetch continuation and activation run
// on the main thread at a frame's start. The reads and writes of values are
// safe from any thread. Every call is recorded in the SDK record, file
// "firebase" (tokens never).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

enum class FirebaseDependency {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther
};
const char* FirebaseDependencyName(FirebaseDependency status);
std::optional<FirebaseDependency> FirebaseDependencyFromName(std::string_view name);

// The default Firebase application object.
class FirebaseApp {
public:
    static FirebaseApp* DefaultInstance();
    const std::string& name() const { return m_Name; }

private:
    std::string m_Name = "[DEFAULT]";
};

class FirebaseServices {
public:
    using DependencyContinuation = std::function<void(FirebaseDependency)>;
    // Checks (and would fix) the services' dependencies; the continuation
    // runs on a worker thread with the outcome.
    static void CheckDependencies(DependencyContinuation continuation);
};

enum class RemoteFetchStatus { Success, Failure, Pending };
// "Success", "Failure", "Pending".
const char* RemoteFetchStatusName(RemoteFetchStatus status);

// How the active values reach the disk: the framework installs its safe
// file writer and set-aside at start. Without them nothing is written and a
// damaged file is only ignored (logged).
struct RemoteValueFiles {
    std::function<bool(const std::string& path, std::string_view text, std::string* error)> write;
    std::function<std::optional<std::string>(const std::string& path)> setAside;
};

class RemoteValues {
public:
    static constexpr const char* kActiveFileName = "firebase_active.json";

    static void SetDefaults(std::map<std::string, std::string> defaults);
    // Asks the console; `continuation` runs on the main thread once the
    // fetch ended (any status). `cacheExpirationSeconds` 0: always ask.
    static void Fetch(double cacheExpirationSeconds, std::function<void()> continuation);
    // Pending until the first fetch ends.
    static RemoteFetchStatus lastStatus();
    // Activates the last fetched values a frame later (and keeps them on disk).
    static void FetchAndActivate();

    // The active value, else the default, else "".
    static std::string Text(std::string_view key);
    // The text read as a whole 64-bit integer; 0 when it is none.
    static std::int64_t Int64(std::string_view key);
    // The text read as a number; 0 when it is none (or not a number).
    static double Double(std::string_view key);

    static void SetFiles(RemoteValueFiles files);
    // "<persistent>/sdk/firebase_active.json".
    static std::string ActiveFilePath();
};

using FirebaseParameterValue = std::variant<std::string, std::int64_t, double>;
using FirebaseParameters = std::vector<std::pair<std::string, FirebaseParameterValue>>;

class FirebaseAnalytics {
public:
    static constexpr const char* kLoginEvent = "login";
    static constexpr const char* kValueParameter = "value";
    static constexpr const char* kCurrencyParameter = "currency";

    // One event with its parameters, in the given order.
    static void Record(std::string_view name, const FirebaseParameters& parameters = {});
};

class FirebaseMessaging {
public:
    using TokenListener = std::function<void(const std::string& token)>;
    using MessageListener = std::function<void(const std::string& from)>;

    // Notices arrive on a thread of the stand-in's own. Returns an id.
    static int AddTokenListener(TokenListener listener);
    static int AddMessageListener(MessageListener listener);
    static void RemoveListener(int id);
};

} // namespace Engine
