// Modules: components that a module manager (AbstractModuleMgr.h) also
// registers under their simple class name.
#pragma once

#include "framework/foundation/runtime/AbstractCom.h"
#include "framework/foundation/runtime/AbstractMonoCom.h"

namespace Ostrel {

class AbstractModule : public AbstractCom, public IModule {};

class AbstractMonoModule : public AbstractMonoCom, public IModule {
protected:
    AbstractMonoModule() = default;
};

} // namespace Ostrel
