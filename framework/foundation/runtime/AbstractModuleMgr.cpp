/*
 * Keeps a name-to-module map in step with the actor's component list. The base actor calls
 * OnAddCom and OnRemoveCom as components come and go, and those that are not an IModule are
 * ignored.
 */
#include "framework/foundation/runtime/AbstractModuleMgr.h"

#include "framework/foundation/core/ClassName.h"
#include "framework/foundation/core/Log.h"

namespace Ostrel {

IModule* AbstractModuleMgr::GetModule(const std::string& name) const {
    auto it = m_ModuleMgrMap.find(name);
    return it == m_ModuleMgrMap.end() ? nullptr : it->second;
}

void AbstractModuleMgr::OnAddCom(ICom* com) {
    auto* module = dynamic_cast<IModule*>(com);
    if (module == nullptr) return;
    const std::string name = SimpleClassNameOf(*com);
    if (m_ModuleMgrMap.count(name) != 0) {
        Log::e("ModuleMgr Already Add Module:" + name);
        return;
    }
    m_ModuleMgrMap.emplace(name, module);
    OnModuleRegister(module);
}

void AbstractModuleMgr::OnRemoveCom(ICom* com) {
    auto* module = dynamic_cast<IModule*>(com);
    if (module == nullptr) return;
    auto it = m_ModuleMgrMap.find(SimpleClassNameOf(*com));
    // The pointer check matters for a refused namesake: removing it must not unregister the first
    // module.
    if (it != m_ModuleMgrMap.end() && it->second == module) m_ModuleMgrMap.erase(it);
}

void AbstractModuleMgr::OnDestroy() {
    // The base's destroy loop does not call OnRemoveCom, so the remaining entries are cleared
    // afterwards.
    AbstractActor::OnDestroy();
    m_ModuleMgrMap.clear();
}

} // namespace Ostrel
