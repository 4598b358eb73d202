// One saved file per root data class.
//
//   class GameData : public IDataClass { ... };            // with to_json / from_json
//   class GameDataHandler : public DataClassHandler<GameData> {
//   public:
//       GameDataHandler() { Load(); EnableAutoSave(); }
//   };
//   GameData* data = DataClassHandler<GameData>::data();
//   DataClassHandler<GameData>::Save(false);              // writes only when dirty
//
// The file lies in "<persistent>/cache/". Its name is the decimal 32-bit
// text hash of the class's full name ("Ns.Class") when ENCRY is set (the
// default), else the full name itself, followed by the optional file-name
// key (which never holds a separator). The full name is T::kDataClassFullName when the class declares it,
// else the C++ name with "::" written as ".". The content is the class's
// JSON text, with ENCRY enciphered (SerializeHelper).
//
// Load() runs once per class: a missing or empty file gives fresh data
// (InitWithEmptyData, marked dirty); a file that cannot be read is logged
// and set aside as "<file>.corrupt-<n>" so the fresh data never overwrites
// it. OnDataLoadFinish() then runs; when it throws, the data starts again
// from empty (the loaded file is set aside as well).
//
// Save() writes through SafeFile in the background (the waits for storage
// off the main thread; see SafeFile::WriteAtomicInBackground): the old file
// stays whole until the new one is in place, a kill after Save returned
// keeps the new one, and a failed write keeps the data dirty for the next
// try (a failure on the background thread too: the next Save writes again).
//
// Auto-save (EnableAutoSave): saves when the application pauses
// (EngineEventID::OnAfterApplicationPauseChange with true), at quit
// (EngineEventID::OnApplicationQuit) and every 180 s of real time.
//
// All state is static, one set per T; main thread only. An engine world
// reset unloads the class (tests get a fresh start); Unload() does the same
// by hand, e.g. to simulate a restart.
#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <typeinfo>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/data/DataDirtyHandler.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/Run.h"
#include "framework/foundation/data/SafeFile.h"
#include "framework/foundation/data/SerializeHelper.h"
#include "framework/foundation/util/PathSafety.h"
#include "framework/foundation/util/TextHash.h"
#include "framework/foundation/runtime/Timer.h"

namespace Ostrel {

// "Ns::Inner::Name" -> "Ns.Inner.Name" for a run-time type.
std::string DataClassTypeName(const std::type_info& type);
// Runs fn after every engine world reset (once registered, for good).
void AddDataClassResetHook(void (*fn)());

template <typename T>
std::string DataClassFullName() {
    if constexpr (requires { T::kDataClassFullName; }) {
        return std::string(T::kDataClassFullName);
    } else {
        return DataClassTypeName(typeid(T));
    }
}

template <typename T>
class DataClassHandler {
public:
    static constexpr float kAutoSaveInterval = 180.0f;

    // Files are enciphered and named by hash.
    static inline bool ENCRY = true;

    virtual ~DataClassHandler() = default;

    // The loaded root object; null before Load().
    static T* data() { return m_Data.get(); }

    static void Load() {
        if (m_Data) return;
        HookReset();
        const std::string& path = dataFilePath();
        std::unique_ptr<T> loaded;
        bool unreadable = false;
        // Only a whole record is put over the file: a save never writes an
        // empty one, and an empty leftover is what a power cut makes of a
        // renamed file whose bytes were never synced.
        SafeFile::RecoverPending(
            path, [](std::string_view text) { return SerializeHelper::FromFileText<T>(text, ENCRY, true) != nullptr; });
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            std::optional<std::string> text = SerializeHelper::ReadFileText(path);
            if (!text) {
                unreadable = true;
            } else if (!text->empty()) {
                loaded = SerializeHelper::FromFileText<T>(*text, ENCRY, true);
                unreadable = loaded == nullptr;
            }
        }
        if (unreadable) {
            Log::e("Data file unreadable, starting from empty data:{0}", path);
            SetAsideDataFile();
        }
        const bool fromFile = loaded != nullptr;
        m_Data = loaded ? std::move(loaded) : NewEmpty();
        try {
            m_Data->OnDataLoadFinish();
        } catch (...) {
            Log::e(std::current_exception());
            if (fromFile) {
                Log::e("Loaded data refused, starting from empty data:{0}", path);
                SetAsideDataFile();
            }
            m_Data = NewEmpty();
            m_Data->OnDataLoadFinish();
        }
    }

    // Writes when data is loaded and dirty (or its last background write
    // failed), or when forced. True when the new file is pending or written;
    // a failed write keeps the data dirty.
    static bool Save(bool force) {
        if (!m_Data) return false;
        const std::string& path = dataFilePath();
        if (!force && !m_Data->GetIsDataDirty() && !SafeFile::BackgroundWriteFailed(path)) return false;
        if (m_SetAsidePending) {
            std::error_code ec;
            if (std::filesystem::exists(path, ec) && !SafeFile::SetAside(path)) {
                Log::e("Data not saved: the unreadable file could not be set aside:{0}", path);
                return false;
            }
            m_SetAsidePending = false;
        }
        std::error_code folderEc; // the folder may have been removed since it was made
        std::filesystem::create_directories(persistentDataPath4Recorder(), folderEc);
        if (!SerializeHelper::SerializeJson(path, m_Data.get(), ENCRY, SafeFile::Mode::InBackground)) {
            Log::e("Data save failed, kept for the next save:{0}", path);
            return false;
        }
        m_Data->ResetDataDirty();
        return true;
    }

    // Fresh data in place of the loaded one; the file is untouched until the
    // next save.
    void ResetAsNew() {
        HookReset();
        m_Data = NewEmpty();
        m_Data->OnDataLoadFinish();
    }

    // Appended to the file name; only before the first use of the path. A
    // key that would move the file out of the data folder (a separator, a
    // ".." name) is refused with an error and the key stays as it was.
    static void SetFileNameKey(std::string key) {
        const bool separator = key.find_first_of("/\\") != std::string::npos;
        if (!key.empty() && (separator || !PathSafety::IsConfinedName(FileNameOf(DataClassFullName<T>()) + key))) {
            Log::e("Data file name key refused, it would leave the data folder:{0}", key);
            return;
        }
        m_FileNameKey = std::move(key);
    }

    // The data folder followed by the name for a class's full name, without key.
    static std::string GetDataFilePathByType(std::string_view typeFullName) {
        return persistentDataPath4Recorder() + FileNameOf(typeFullName);
    }
    template <typename U>
    static std::string GetDataFilePathByType() {
        return GetDataFilePathByType(DataClassFullName<U>());
    }

    // "<persistent>/cache/", created when missing.
    static const std::string& persistentDataPath4Recorder() {
        if (m_PersistentDataPath4Recorder.empty()) {
            HookReset();
            m_PersistentDataPath4Recorder = FilePath::GetPersistentPath("cache/");
        }
        return m_PersistentDataPath4Recorder;
    }

    void EnableAutoSave() { autoSave(true); }
    void DisableAutoSave() { autoSave(false); }
    static bool isAutoSave() { return m_AutoSave; }
    static int autoSaveTimerId() { return m_AutoSaveTimer; }

    // Forgets the loaded data and the kept paths and switches auto-save off,
    // as at a new start. Unsaved changes are dropped.
    static void Unload() { UnloadInternal(true); }

    // The cached data file path.
    static const std::string& dataFilePath() {
        if (m_FileName.empty()) {
            HookReset();
            m_FileName = persistentDataPath4Recorder() + FileNameOf(DataClassFullName<T>()) + m_FileNameKey;
        }
        return m_FileName;
    }

protected:
    // The auto-save callbacks: plain functions, so no handler object has to
    // outlive its registration.
    static void OnAutoSaveTimer(int /*count*/) { Save(false); }
    static void OnAutoSaveChecker(int /*key*/, const Args& args) {
        const bool* paused = ArgAs<bool>(args, 0);
        if (paused != nullptr && *paused) Save(false);
    }
    static void OnApplicationQuit(int /*key*/, const Args& /*args*/) { Save(false); }

private:
    static std::string FileNameOf(std::string_view fullName) {
        if (ENCRY) return std::to_string(TextHash::Compute(fullName));
        return std::string(fullName);
    }

    static std::unique_ptr<T> NewEmpty() {
        auto fresh = std::make_unique<T>();
        fresh->InitWithEmptyData();
        fresh->SetDataDirty();
        return fresh;
    }

    static void SetAsideDataFile() {
        m_SetAsidePending = !SafeFile::SetAside(dataFilePath()).has_value();
    }

    static void autoSave(bool value) {
        if (m_AutoSave == value) return;
        m_AutoSave = value;
        HookReset();
        EventSystem& events = EventSystem::S();
        if (value) {
            events.Register(EngineEventID::OnAfterApplicationPauseChange, OnEvent(&OnAutoSaveChecker));
            events.Register(EngineEventID::OnApplicationQuit, OnEvent(&OnApplicationQuit));
            if (m_AutoSaveTimer <= 0) {
                if (Timer* timer = Timer::S()) {
                    m_AutoSaveTimer = timer->Post2Really(Run<int>(&OnAutoSaveTimer), kAutoSaveInterval, -1);
                }
            }
        } else {
            events.UnRegister(EngineEventID::OnAfterApplicationPauseChange, OnEvent(&OnAutoSaveChecker));
            events.UnRegister(EngineEventID::OnApplicationQuit, OnEvent(&OnApplicationQuit));
            CancelTimer(true);
        }
    }

    static void CancelTimer(bool timerAlive) {
        if (m_AutoSaveTimer > 0) {
            if (timerAlive) {
                if (Timer* timer = Timer::S()) timer->Cancel(m_AutoSaveTimer);
            }
            m_AutoSaveTimer = -1;
        }
    }

    static void UnloadInternal(bool timerAlive) {
        if (m_AutoSave) {
            EventSystem& events = EventSystem::S();
            events.UnRegister(EngineEventID::OnAfterApplicationPauseChange, OnEvent(&OnAutoSaveChecker));
            events.UnRegister(EngineEventID::OnApplicationQuit, OnEvent(&OnApplicationQuit));
            m_AutoSave = false;
        }
        CancelTimer(timerAlive);
        m_AutoSaveTimer = 0;
        m_Data.reset();
        m_FileName.clear();
        m_PersistentDataPath4Recorder.clear();
        m_SetAsidePending = false;
    }

    // The timer is destroyed with the world, so its ids are simply dropped.
    static void OnWorldReset() { UnloadInternal(false); }

    static void HookReset() {
        if (m_ResetHooked) return;
        m_ResetHooked = true;
        AddDataClassResetHook(&OnWorldReset);
    }

    static inline std::unique_ptr<T> m_Data;
    static inline std::string m_FileName;
    static inline bool m_AutoSave = false;
    static inline int m_AutoSaveTimer = 0;
    static inline std::string m_FileNameKey;
    static inline std::string m_PersistentDataPath4Recorder;
    // An unreadable file is still in place and must be moved before a save.
    static inline bool m_SetAsidePending = false;
    static inline bool m_ResetHooked = false;
};

} // namespace Ostrel
