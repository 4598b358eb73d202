/*
 * Connects a manager class registered at static initialisation with the loader component that
 * starts it. One mutex-guarded entry holds the manager's reach function and class name. Awake
 * calls that function through a copy of the entry, and Start then destroys the loader's object,
 * whether or not a manager was reached.
 */
#include "framework/foundation/app/AppLoader.h"

#include <mutex>

#include "framework/foundation/core/Log.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"

namespace Ostrel {

namespace {

// Registrations happen during static initialisation of the libraries.
std::mutex& EntryLock() {
    // Built on first use, so registrations from other source files work whatever their
    // initialisation order, and never deleted, so it outlives static destruction.
    static std::mutex* lock = new std::mutex();
    return *lock;
}

AppLoader::ApplicationMgrEntry& Entry() {
    static AppLoader::ApplicationMgrEntry* entry = new AppLoader::ApplicationMgrEntry();
    return *entry;
}

} // namespace

AppLoader::ApplicationMgrEntry AppLoader::SetApplicationMgr(ApplicationMgrEntry entry) {
    std::lock_guard<std::mutex> lock(EntryLock());
    ApplicationMgrEntry previous = std::move(Entry());
    Entry() = std::move(entry);
    return previous;
}

AppLoader::ApplicationMgrEntry AppLoader::applicationMgr() {
    std::lock_guard<std::mutex> lock(EntryLock());
    return Entry();
}

Engine::Component* AppLoader::ReachApplicationMgr() {
    // The copy releases the lock before reach() runs; the mutex is not recursive, so a manager
    // hook that touched the entry under it would deadlock.
    ApplicationMgrEntry entry = applicationMgr();
    if (entry.reach == nullptr) {
        Log::e("No ApplicationMgr Registered, Nothing Starts.");
        return nullptr;
    }
    Engine::Component* mgr = entry.reach();
    if (mgr == nullptr) {
        Log::w(std::string("ApplicationMgr Not Created While Quitting:") + entry.className);
        return nullptr;
    }
    Log::i("Init[{0}]", MonoSingleton::SimpleClassName(typeid(*mgr)));
    return mgr;
}

void AppLoader::Awake() { ReachApplicationMgr(); }

void AppLoader::Start() { Engine::Object::Destroy(sceneObject()); }

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::AppLoader)
