/*
 * Keeps the quit flag shared by all singleton types and the helpers for naming and creating a
 * default host object, outside the templates that use them.
 */
#include "framework/foundation/app/MonoSingleton.h"

#include "framework/foundation/core/ClassName.h"
#include "platform/engine/World.h"

namespace Ostrel {

std::atomic<bool> MonoSingleton::s_IsApplicationQuit{false};

namespace {

// A new engine world (tests) starts a new run: nobody is quitting there.
[[maybe_unused]] const int s_ResetListener = Engine::World::AddResetListener([] { MonoSingleton::isApplicationQuit(false); });

} // namespace

std::string MonoSingleton::SimpleClassName(const std::type_info& type) { return Ostrel::SimpleClassName(type); }

std::string MonoSingleton::DefaultObjectName(const std::type_info& type) {
    // For Ostrel::Timer this gives "Singleton of Timer"; classes sharing a simple name in
    // different namespaces get equal object names.
    return "Singleton of " + SimpleClassName(type);
}

Engine::SceneObject* MonoSingleton::CreateDefaultObject(const std::type_info& type, bool dontDestroy) {
    Engine::SceneObject* go = Engine::SceneObject::Create(DefaultObjectName(type));
    if (dontDestroy) Engine::Object::KeepAcrossSceneLoads(go);
    return go;
}

} // namespace Ostrel
