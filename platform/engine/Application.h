// Application: folders, platform flags, the quit request and the focus,
// pause and quit notices.
//
// Folders (without a trailing '/'):
// - persistentDataPath: writable per-user data. SetPersistentDataPath (the
//   option --data-dir) wins, then the environment variable CORBELL_DATA_DIR,
//   then "$XDG_DATA_HOME/corbell" or "~/.local/share/corbell". Created on
//   first use.
// - streamingAssetsPath: the packaged, read-only data (Resources/, config/,
//   Data/, Scenes/). SetStreamingAssetsPath (option --package-dir) wins, then
//   CORBELL_PACKAGE_DIR, then the source tree the program was built from.
//
// Notices: NotifyFocus/NotifyPause/NotifyQuit deliver OnApplicationFocus /
// OnApplicationPause / OnApplicationQuit to every enabled component on an
// active object (loaded scenes in load order, the kept scene last; objects in
// creation order; components in attach order). The platform run loop calls
// them; tests call them to inject a notice. Non-component listeners can
// register too.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class PlatformKind { Android, IPhonePlayer, LinuxPlayer, WindowsPlayer, OSXPlayer };

const char* PlatformKindName(PlatformKind p);

enum class AppNotice { Focus, Pause, Quit };

class Application {
public:
    static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path); // "" = back to the default
    static std::string streamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path); // "" = back to the default

    // Reads "--data-dir <dir>" / "--data-dir=<dir>" and "--package-dir ...";
    // returns the arguments it did not use, in order (argv[0] excluded). An
    // option left without its folder at the end is returned too, for the
    // caller to refuse.
    static std::vector<std::string> ApplyCommandLine(int argc, const char* const* argv);

    // The platform the code paths follow; Android unless set.
    static PlatformKind platform();
    static void SetPlatform(PlatformKind p);
    static bool isAndroid() { return platform() == PlatformKind::Android; }
    static bool isIOS() { return platform() == PlatformKind::IPhonePlayer; }
    static bool isMobilePlatform() { return isAndroid() || isIOS(); }
    static bool isEditor() { return false; }

    static std::string version();
    static void version(std::string v);
    static std::string identifier();
    static void identifier(std::string id);
    static std::string productName();
    static void productName(std::string name);

    // The device's language by its English name ("English", "ChineseSimplified",
    // ...); "English" unless set (tests and the run set it).
    static std::string systemLanguage();
    static void SetSystemLanguage(std::string name);

    // Opens a link in the system's browser or store. Here it is logged and
    // kept in openedUrls() so tests can see it.
    static void OpenURL(std::string url);
    static std::vector<std::string> openedUrls();

    // Keeps the screen on (no display here: only the flag).
    static void SetScreenNeverSleeps(bool value);
    static bool screenNeverSleeps();

    // Asks the run loop to stop after the current frame.
    static void Quit();
    static bool quitRequested();
    // True once the quit notice was delivered.
    static bool isQuitting();
    static bool isFocused();
    static bool isPaused();

    static void NotifyFocus(bool hasFocus);
    static void NotifyPause(bool paused);
    // Delivered once per run (a second call does nothing).
    static void NotifyQuit();

    // Non-component listeners (called after the components), ids for removal.
    using NoticeListener = std::function<void(AppNotice notice, bool value)>;
    static int AddNoticeListener(NoticeListener l);
    static void RemoveNoticeListener(int id);
};

} // namespace Engine
