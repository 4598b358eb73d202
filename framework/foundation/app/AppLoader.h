// The loader component of the first scene: it brings up the application
// manager and then removes itself.
//
// At creation it reaches the registered application manager's S() (which
// finds or creates it on "[App]/ApplicationMgr") and logs "Init[<class>]";
// its start hook destroys the loader's own object. The game names its
// manager class once, next to the class:
//
//   OSTREL_REGISTER_APPLICATION_MGR(ApplicationMgr)
//
// (the framework cannot name the game's class itself). A scene file adds the
// loader by its registered class name "AppLoader".
#pragma once

#include <string>

#include "framework/foundation/app/MonoSingleton.h"
#include "platform/engine/Component.h"

namespace Ostrel {

class AppLoader : public Engine::Component {
public:
    struct ApplicationMgrEntry {
        // The manager's S(), as a component (null while quitting).
        Engine::Component* (*reach)() = nullptr;
        std::string className;
    };

    // Makes T the manager the loader reaches; returns the entry it replaces.
    template <class T>
    static ApplicationMgrEntry UseApplicationMgr() {
        return SetApplicationMgr({[]() -> Engine::Component* { return T::S(); }, MonoSingleton::SimpleClassName(typeid(T))});
    }
    static ApplicationMgrEntry SetApplicationMgr(ApplicationMgrEntry entry);
    static ApplicationMgrEntry applicationMgr();

    // What Awake does: reaches the manager and logs "Init[<class>]"; null
    // when none is registered or quitting has begun.
    static Engine::Component* ReachApplicationMgr();

protected:
    void Awake() override;
    void Start() override;
};

} // namespace Ostrel

#define OSTREL_APPLICATION_MGR_CONCAT_(a, b) a##b
#define OSTREL_APPLICATION_MGR_CONCAT(a, b) OSTREL_APPLICATION_MGR_CONCAT_(a, b)
// At namespace scope in the manager's .cpp.
#define OSTREL_REGISTER_APPLICATION_MGR(Type)                                                         \
    namespace {                                                                                       \
    [[maybe_unused]] const bool OSTREL_APPLICATION_MGR_CONCAT(s_ApplicationMgrRegistration_, __LINE__) = \
        (::Ostrel::AppLoader::UseApplicationMgr<Type>(), true);                                       \
    }
