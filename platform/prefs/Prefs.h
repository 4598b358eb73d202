// The engine's static preference API, over one process-wide PrefsStore.
//
// The store's file is opened on first use: the path given to Open, else
// "<persistent folder>/prefs.sqlite" (Engine::Application::persistentDataPath). Values
// are typed; reading a key with a getter of another type than the one it was
// set with answers the default (see PrefsStore).
#pragma once

#include "platform/prefs/PrefsStore.h"

#include <string>
#include <string_view>

namespace Engine {

class Prefs {
public:
    // File name of the store inside the persistent folder.
    static constexpr const char* kFileName = "prefs.sqlite";

    // Opens the store at path (closing the file in use, if any). Later calls
    // use this file until Close.
    static bool Open(const std::string& path);
    // Closes the file; the next call opens the default path again.
    static void Close();
    // The path in use, or the path the next call will open.
    static std::string Path();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    // The same stored number at full width (a float key reads here too).
    static double GetDouble(std::string_view key, double defaultValue = 0.0);
    static void SetDouble(std::string_view key, double value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Asks for the background sync now; returns at once (see PrefsStore::Save).
    static void Save();
    // Every committed write on storage before it returns (the application
    // calls it when it goes to the background and at exit). Does nothing
    // when no store is open.
    static bool Flush();

    // The store behind the facade, opened when needed (inside a batch, the
    // store the batch began on).
    static PrefsStore& Store();

    // The writes this thread makes through the facade for the life of the
    // value go to storage in one transaction (see PrefsStore::BeginBatch):
    //
    //     {
    //         Engine::Prefs::Batch batch;
    //         Engine::Prefs::SetInt("a", 1);
    //         Engine::Prefs::SetInt("b", 2);
    //     } // one commit, one sync
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PrefsStore* m_Store;
        PrefsStore* m_Outer; // the batch this one is inside, if any
    };
};

} // namespace Engine
