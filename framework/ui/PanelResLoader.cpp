#include "framework/ui/PanelResLoader.h"

#include "framework/resources/ResLoader.h"

namespace Ostrel {
namespace {

// The resource layer's loader behind the UI's seam.
class ResLoaderPanelResLoader final : public IPanelResLoader {
public:
    explicit ResLoaderPanelResLoader(const std::string& name) : m_Loader(ResLoader::Allocate(name, nullptr)) {}
    ~ResLoaderPanelResLoader() override {
        if (m_Loader != nullptr) m_Loader->Recycle2Cache();
    }
    ResLoaderPanelResLoader(const ResLoaderPanelResLoader&) = delete;
    ResLoaderPanelResLoader& operator=(const ResLoaderPanelResLoader&) = delete;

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

private:
    ResLoader* m_Loader;
};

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
    return std::make_unique<ResLoaderPanelResLoader>(loaderName);
}

void PanelResLoaders::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

} // namespace Ostrel
