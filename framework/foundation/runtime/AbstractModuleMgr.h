// An actor that also registers its modules by simple class name; the
// application's root actor derives from it.
//
//   auto* tables = root->AddCom<TableModule>();
//   root->GetModule("TableModule");   // the same module, as IModule
//   root->GetModule<TableModule>();
//
// A second module with the same simple class name is refused with the error
// "ModuleMgr Already Add Module:" + the name (it stays in the actor's lists,
// the first stays registered). A module that leaves the actor leaves the
// registry too, so GetModule never answers a destroyed module.
#pragma once

#include <string>
#include <unordered_map>

#include "framework/foundation/runtime/AbstractActor.h"
#include "framework/foundation/runtime/ICom.h"

namespace Ostrel {

class AbstractModuleMgr : public AbstractActor {
public:
    // The module registered under that simple class name, or null.
    IModule* GetModule(const std::string& name) const;
    template <typename T>
    T* GetModule(const std::string& name) const {
        return dynamic_cast<T*>(GetModule(name));
    }
    int moduleCount() const { return static_cast<int>(m_ModuleMgrMap.size()); }

protected:
    AbstractModuleMgr() = default;

    void OnAddCom(ICom* com) override;
    void OnRemoveCom(ICom* com) override;
    virtual void OnModuleRegister(IModule* /*module*/) {}
    void OnDestroy() override;

private:
    std::unordered_map<std::string, IModule*> m_ModuleMgrMap;
};

} // namespace Ostrel
