/*
 * Makes the UI's resource loaders: an installed factory is asked first, and a pooled loader of the
 * same name is used when there is none or it returns null.
 */
#include "framework/ui/PanelResLoader.h"

#include "framework/ui/PooledResLoader.h"

namespace Ostrel {
namespace {

PanelResLoaders::Factory& CurrentFactory() {
    static auto* factory = new PanelResLoaders::Factory();
    return *factory;
}

} // namespace

std::unique_ptr<IPanelResLoader> PanelResLoaders::Create(const std::string& loaderName) {
    const Factory& factory = CurrentFactory();
    if (factory) {
        if (auto made = factory(loaderName)) return made;
    }
    return std::make_unique<PooledResLoader<>>(loaderName);
}

void PanelResLoaders::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

} // namespace Ostrel
