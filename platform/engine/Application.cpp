/*
 * Keeps the program's process-wide settings and run flags in one shared record and passes focus,
 * pause and quit notices on to the scene. The folder getters work out their answer on each call,
 * from an override down to a built-in fallback, so a changed override or environment variable
 * takes effect at the next call. ApplyCommandLine feeds the same override setters. A notice first
 * updates its flag, then reaches the live components, then the registered listeners. A world reset
 * clears the quit, focus and pause flags and the opened links, but leaves settings, folder
 * overrides and listeners in place.
 */
#include "platform/engine/Application.h"

#include "platform/engine/detail/WorldState.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#ifndef CORBELL_SOURCE_DIR
#define CORBELL_SOURCE_DIR "."
#endif

namespace Engine {

namespace {

struct AppState {
    std::mutex mutex; // the folders may be read from worker threads
    std::string persistentOverride;
    std::string packageOverride;
    // The last folder created without error. persistentDataPath compares its result with this, so
    // the file system is asked again only after the path changes or a creation fails.
    std::string createdFolder;
    PlatformKind platform = PlatformKind::Android;
    std::string version = "1.0.0";
    std::string identifier = "com.ostrel.corbell";
    std::string productName = "Corbell";
    std::string systemLanguage = "English";
    std::vector<std::string> openedUrls;
    bool neverSleeps = false;
    bool quitRequested = false;
    bool quitting = false;
    bool focused = true;
    bool paused = false;
    std::vector<std::pair<int, Application::NoticeListener>> listeners;
    int nextListenerId = 1;
};

// Built on first use, so static initializers in other files can call Application before this
// file's own statics are ready. It is never deleted, which keeps it usable while other statics are
// destroyed at exit.
AppState& A() {
    static AppState* state = new AppState();
    return *state;
}

// Drops every trailing slash but keeps a lone one: "/data//" becomes "/data", while "/" stays the
// root. An empty text stays empty, which the overrides rely on to mean unset.
std::string StripSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// An unset variable and an empty one both give "", so callers need a single test before moving to
// the next fallback.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

// Quit flags belong to one run; a world reset starts a new one.
const int s_ResetHook = World::AddResetListener([] {
    AppState& a = A();
    a.quitRequested = false;
    a.quitting = false;
    a.openedUrls.clear();
    a.focused = true;
    a.paused = false;
});

// Components are reached through call, listeners through notice and value. Each callback runs
// inside its own Guarded call.
template <class F>
void Deliver(AppNotice notice, bool value, F&& call) {
    for (SceneObject* go : detail::ObjectsInSearchOrder(false)) {
        ObjectHandle h(go);
        // Handles are copied first because a callback may add or remove components, which would
        // invalidate iterators into the object's own list. A component added meanwhile is not in
        // the copy.
        std::vector<ComponentHandle> comps(go->components().begin(), go->components().end());
        for (const ComponentHandle& ch : comps) {
            Component* c = ch.Get();
            // Tested right before each call, since an earlier callback may have destroyed the
            // object or switched this component off.
            if (!c || !h || World::Internal::IsTransform(c) || !World::Internal::IsLive(c)) continue;
            Guarded("application notice", c, [&] { call(c); });
        }
    }
    // Iterating over a copy lets a listener add or remove listeners during delivery. Such a change
    // counts from the next notice, so one removed midway is still called this time.
    auto listeners = A().listeners;
    for (auto& entry : listeners) {
        auto& listener = entry.second;
        if (listener) Guarded("application notice listener", nullptr, [&] { listener(notice, value); });
    }
}

} // namespace

const char* PlatformKindName(PlatformKind p) {
    switch (p) {
    case PlatformKind::Android: return "Android";
    case PlatformKind::IPhonePlayer: return "IPhonePlayer";
    case PlatformKind::LinuxPlayer: return "LinuxPlayer";
    case PlatformKind::WindowsPlayer: return "WindowsPlayer";
    case PlatformKind::OSXPlayer: return "OSXPlayer";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "Android";
}

std::string Application::persistentDataPath() {
    AppState& a = A();
    std::string path;
    {
        std::lock_guard lock(a.mutex);
        path = a.persistentOverride;
    }
    if (path.empty()) path = Env("CORBELL_DATA_DIR");
    if (path.empty()) {
        std::string xdg = Env("XDG_DATA_HOME");
        std::string home = Env("HOME");
        // A relative XDG_DATA_HOME is ignored and HOME is tried instead. With neither usable, the
        // folder is relative to the working directory.
        if (!xdg.empty() && xdg.front() == '/') {
            path = xdg + "/corbell";
        } else if (!home.empty()) {
            path = home + "/.local/share/corbell";
        } else {
            path = "./corbell-data";
        }
    }
    path = StripSlash(path);
    // Held through the creation, so two threads asking at once do not both create and record the
    // folder.
    std::lock_guard lock(a.mutex);
    if (a.createdFolder != path) {
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        if (ec) {
            // createdFolder keeps its old value here, so the next call tries and logs again. The
            // caller still receives the path, so getting one does not prove that the folder
            // exists.
            LogSink::Write(LogKind::Error, fmt::format("Application: cannot create the data folder '{}': {}", path, ec.message()));
        } else {
            a.createdFolder = path;
        }
    }
    return path;
}

void Application::SetPersistentDataPath(std::string path) {
    std::lock_guard lock(A().mutex);
    A().persistentOverride = StripSlash(std::move(path));
}

std::string Application::streamingAssetsPath() {
    std::string path;
    {
        std::lock_guard lock(A().mutex);
        path = A().packageOverride;
    }
    if (path.empty()) path = Env("CORBELL_PACKAGE_DIR");
    if (path.empty()) path = CORBELL_SOURCE_DIR;
    return StripSlash(path);
}

void Application::SetStreamingAssetsPath(std::string path) {
    std::lock_guard lock(A().mutex);
    A().packageOverride = StripSlash(std::move(path));
}

std::vector<std::string> Application::ApplyCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Captures i by reference, so the two-argument form also consumes the folder that follows.
        // For "--data-dir=/tmp/x" the option is 10 characters long, position 10 holds '=' and the
        // folder starts at 11. "--data-directory" has 'e' at position 10 and is passed back as
        // unused. "--data-dir=" sets an empty override, which restores the default.
        auto take = [&](std::string_view opt, void (*set)(std::string)) {
            if (arg == opt) {
                if (i + 1 >= argc) return false; // left to the caller, which says what it needs
                set(argv[++i]);
                return true;
            }
            if (arg.size() > opt.size() && arg.substr(0, opt.size()) == opt && arg[opt.size()] == '=') {
                set(std::string(arg.substr(opt.size() + 1)));
                return true;
            }
            return false;
        };
        if (take("--data-dir", &Application::SetPersistentDataPath)) continue;
        if (take("--package-dir", &Application::SetStreamingAssetsPath)) continue;
        rest.emplace_back(arg);
    }
    return rest;
}

PlatformKind Application::platform() { return A().platform; }
void Application::SetPlatform(PlatformKind p) { A().platform = p; }
std::string Application::version() { return A().version; }
void Application::version(std::string v) { A().version = std::move(v); }
std::string Application::identifier() { return A().identifier; }
void Application::identifier(std::string id) { A().identifier = std::move(id); }
std::string Application::productName() { return A().productName; }
void Application::productName(std::string name) { A().productName = std::move(name); }

std::string Application::systemLanguage() { return A().systemLanguage; }
void Application::SetSystemLanguage(std::string name) { A().systemLanguage = std::move(name); }

void Application::OpenURL(std::string url) {
    LogSink::Write(LogKind::Log, "OpenURL: " + url);
    std::lock_guard lock(A().mutex);
    A().openedUrls.push_back(std::move(url));
}

std::vector<std::string> Application::openedUrls() {
    std::lock_guard lock(A().mutex);
    return A().openedUrls;
}

void Application::SetScreenNeverSleeps(bool value) { A().neverSleeps = value; }
bool Application::screenNeverSleeps() { return A().neverSleeps; }

void Application::Quit() { A().quitRequested = true; }
bool Application::quitRequested() { return A().quitRequested; }
bool Application::isQuitting() { return A().quitting; }
bool Application::isFocused() { return A().focused; }
bool Application::isPaused() { return A().paused; }

void Application::NotifyFocus(bool hasFocus) {
    // Set before delivery, so a callback that asks isFocused sees the new state. Repeating the
    // same value still delivers the notice again.
    A().focused = hasFocus;
    Deliver(AppNotice::Focus, hasFocus, [hasFocus](Component* c) { World::Internal::CallFocus(c, hasFocus); });
}

void Application::NotifyPause(bool paused) {
    A().paused = paused;
    Deliver(AppNotice::Pause, paused, [paused](Component* c) { World::Internal::CallPause(c, paused); });
}

void Application::NotifyQuit() {
    if (A().quitting) return;
    // Set before delivery, so a callback that calls NotifyQuit again returns at once instead of
    // recursing.
    A().quitting = true;
    Deliver(AppNotice::Quit, true, [](Component* c) { World::Internal::CallQuit(c); });
}

int Application::AddNoticeListener(NoticeListener l) {
    AppState& a = A();
    // Ids start at 1 and are not reused after a removal, so a stale id cannot remove a newer
    // listener.
    a.listeners.emplace_back(a.nextListenerId, std::move(l));
    return a.nextListenerId++;
}

void Application::RemoveNoticeListener(int id) {
    std::erase_if(A().listeners, [id](const auto& p) { return p.first == id; });
}

} // namespace Engine
