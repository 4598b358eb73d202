// The UI's loader seams (IPanelResLoader and the ones derived from it) backed
// by a pooled ResLoader: everything the loader took is released when the
// seam object is destroyed.
#pragma once

#include <string>

#include "framework/resources/ResLoader.h"
#include "framework/ui/PanelResLoader.h"

namespace Ostrel {

template <class Interface = IPanelResLoader>
class PooledResLoader : public Interface {
public:
    explicit PooledResLoader(const std::string& name) : m_Loader(ResLoader::Allocate(name, nullptr)) {}
    ~PooledResLoader() override {
        if (m_Loader != nullptr) m_Loader->Recycle2Cache();
    }
    PooledResLoader(const PooledResLoader&) = delete;
    PooledResLoader& operator=(const PooledResLoader&) = delete;

    void Add2Load(const std::string& name) override {
        if (m_Loader != nullptr) m_Loader->Add2Load(name);
    }
    Engine::AssetPtr LoadSync(const std::string& name) override {
        return m_Loader != nullptr ? m_Loader->LoadSync(name) : nullptr;
    }
    void ReleaseRes(const std::string& name) override {
        if (m_Loader != nullptr) m_Loader->ReleaseRes(name);
    }
    bool Holds(const std::string& name) const override { return m_Loader != nullptr && m_Loader->Holds(name); }

protected:
    ResLoader* m_Loader;
};

} // namespace Ostrel
