#include "platform/prefs/Prefs.h"

#include "platform/engine/Application.h"

#include <mutex>

namespace Engine {
namespace {

struct Facade {
    std::mutex mutex; // guards opening; the store locks its own operations
    PrefsStore store;
    std::string explicitPath;
};

Facade& Instance() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static Facade facade;
    return facade;
}

std::string DefaultPath() {
    return Application::persistentDataPath() + "/" + Prefs::kFileName;
}

// The store of this thread's open batch. While a batch holds the store's
// writer lock its thread does not take the facade's lock (another thread may
// hold that one while it waits for the store), so the two never wait on each
// other.
thread_local PrefsStore* t_BatchStore = nullptr;

} // namespace

bool Prefs::Open(const std::string& path) {
    Facade& f = Instance();
    std::lock_guard lock(f.mutex);
    // Kept even if opening fails, so the next Store() call tries this path again and not the
    // default.
    f.explicitPath = path;
    return f.store.Open(path);
}

void Prefs::Close() {
    Facade& f = Instance();
    std::lock_guard lock(f.mutex);
    f.explicitPath.clear();
    f.store.Close();
}

std::string Prefs::Path() {
    Facade& f = Instance();
    std::lock_guard lock(f.mutex);
    // Only reports a path; nothing is opened here.
    if (f.store.IsOpen()) {
        return f.store.Path();
    }
    return f.explicitPath.empty() ? DefaultPath() : f.explicitPath;
}

PrefsStore& Prefs::Store() {
    if (t_BatchStore != nullptr) return *t_BatchStore;
    Facade& f = Instance();
    std::lock_guard lock(f.mutex);
    // Without an explicit file the store follows the application's persistent
    // folder, so a changed folder (another --data-dir, a test's temporary
    // folder) reopens the store there.
    const std::string wanted = f.explicitPath.empty() ? DefaultPath() : f.explicitPath;
    if (!f.store.IsOpen() || f.store.Path() != wanted) {
        if (f.store.IsOpen()) f.store.Close();
        f.store.Open(wanted);
    }
    return f.store;
}

int Prefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void Prefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
void Prefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
double Prefs::GetDouble(std::string_view key, double defaultValue) { return Store().GetDouble(key, defaultValue); }
void Prefs::SetDouble(std::string_view key, double value) { Store().SetDouble(key, value); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
void Prefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void Prefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void Prefs::DeleteAll() { Store().DeleteAll(); }
void Prefs::Save() { Store().Save(); }

bool Prefs::Flush() {
    if (t_BatchStore != nullptr) return t_BatchStore->Flush();
    Facade& f = Instance();
    {
        std::lock_guard lock(f.mutex);
        if (!f.store.IsOpen()) return true;
    }
    // Not under the facade's lock: another thread's Get or Set must not wait
    // for storage. The store locks its own flush (a Close meanwhile waits for
    // it, and a closed store has nothing to flush).
    return f.store.Flush();
}

Prefs::Batch::Batch() : m_Store(&Store()), m_Outer(t_BatchStore) {
    m_Store->BeginBatch();
    t_BatchStore = m_Store;
}

Prefs::Batch::~Batch() {
    t_BatchStore = m_Outer;
    m_Store->EndBatch();
}

} // namespace Engine
