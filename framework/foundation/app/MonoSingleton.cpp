#include "framework/foundation/app/MonoSingleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/World.h"

namespace Ostrel {

std::atomic<bool> MonoSingleton::s_IsApplicationQuit{false};

namespace {

// A new engine world (tests) starts a new run: nobody is quitting there.
[[maybe_unused]] const int s_ResetListener = Engine::World::AddResetListener([] { MonoSingleton::isApplicationQuit(false); });

} // namespace

std::string MonoSingleton::SimpleClassName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    std::string full = (status == 0 && demangled) ? std::string(demangled.get()) : std::string(type.name());
    // The last "::" outside template arguments starts the simple name.
    size_t start = 0;
    int depth = 0;
    for (size_t i = 0; i + 1 < full.size(); ++i) {
        char c = full[i];
        if (c == '<' || c == '(') {
            ++depth;
        } else if (c == '>' || c == ')') {
            --depth;
        } else if (depth == 0 && c == ':' && full[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return full.substr(start);
}

std::string MonoSingleton::DefaultObjectName(const std::type_info& type) {
    return "Singleton of " + SimpleClassName(type);
}

Engine::SceneObject* MonoSingleton::CreateDefaultObject(const std::type_info& type, bool dontDestroy) {
    Engine::SceneObject* go = Engine::SceneObject::Create(DefaultObjectName(type));
    if (dontDestroy) Engine::Object::KeepAcrossSceneLoads(go);
    return go;
}

} // namespace Ostrel
