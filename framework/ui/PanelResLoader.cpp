#include "framework/ui/PanelResLoader.h"

#include <map>

#include "framework/foundation/Log.h"
#include "platform/assets/Resources.h"

namespace Ostrel {
namespace {

constexpr std::string_view kResourcesPrefix = "Resources/";

// Built-in resources by "Resources/" + path.
class PackagedPanelResLoader final : public IPanelResLoader {
public:
    void Add2Load(const std::string& name) override { m_Queue.push_back(name); }

    Engine::AssetPtr LoadSync(const std::string& name) override {
        std::vector<std::string> queue;
        queue.swap(m_Queue);
        for (const std::string& extra : queue) Load(extra);
        return Load(name);
    }

    void ReleaseRes(const std::string& name) override { m_Held.erase(name); }
    bool Holds(const std::string& name) const override { return m_Held.count(name) != 0; }

private:
    Engine::AssetPtr Load(const std::string& name) {
        auto held = m_Held.find(name);
        if (held != m_Held.end()) return held->second;
        if (name.rfind(kResourcesPrefix, 0) != 0) {
            Log::e("Not Find ResCreate For Res:" + name);
            return nullptr;
        }
        Engine::AssetPtr asset = Engine::Resources::Default().Load(name.substr(kResourcesPrefix.size()));
        if (asset) m_Held.emplace(name, asset);
        return asset;
    }

    std::vector<std::string> m_Queue;
    std::map<std::string, Engine::AssetPtr> m_Held;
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
    return std::make_unique<PackagedPanelResLoader>();
}

void PanelResLoaders::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

} // namespace Ostrel
