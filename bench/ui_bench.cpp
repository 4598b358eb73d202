// UI manager: one pass (sort, hide masks from the top down, due opens,
// OnPanelUpdate) over 50 open panels spread over the three bands, and the
// open plus close of a cached panel (the record and its objects are reused,
// nothing is loaded). Templates are built in memory and served by a loader
// that only hands them out, so file reading is not part of the figures.
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "framework/ui/AbstractPanel.h"
#include "framework/ui/PanelResLoader.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "platform/assets/SceneFileKinds.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/engine/testing/EngineTestScope.h"

namespace BenchUI {

// Adds nothing to AbstractPanel, so the figures hold the work of the manager and the base class
// and none of a panel's own.
class BenchPanel : public Ostrel::AbstractPanel {};

} // namespace BenchUI

ENGINE_REGISTER_CLASS(BenchUI::BenchPanel, Ostrel::AbstractPanel)

namespace {

using namespace Ostrel;

constexpr int kPanels = 50;
// Lies outside 1..kPanels, so registering it does not replace one of the fifty panels that are
// open at the same time.
constexpr int kCachedPanel = 1000;

// Builds one small tree of four objects: the root with a Canvas and a BenchPanel, its child
// Content, and Title and Body below that. Text that does not parse gives null, which LoadSync then
// returns just as it does for an unknown name.
std::shared_ptr<Engine::TemplateAsset> MakeTemplate(const std::string& name) {
    nlohmann::json root = {{"name", name},
                           {"components", {{{"class", "Canvas"}}, {{"class", "BenchPanel"}}}},
                           {"children", {{{"name", "Content"}, {"children", {{{"name", "Title"}}, {{"name", "Body"}}}}}}}};
    nlohmann::json file = {{"objects", {root}}};
    auto tree = Engine::ObjectTree::Parse(file.dump(), name + ".prefab.json", nullptr);
    return tree ? std::make_shared<Engine::TemplateAsset>(tree) : nullptr;
}

class MemoryLoader final : public IPanelResLoader {
public:
    // Keeps a reference, not a copy: templates registered after the loader was made are found as
    // well, and the map has to outlive every loader.
    explicit MemoryLoader(std::map<std::string, std::shared_ptr<Engine::TemplateAsset>>& templates) : m_Templates(templates) {}
    void Add2Load(const std::string&) override {}
    Engine::AssetPtr LoadSync(const std::string& name) override {
        auto it = m_Templates.find(name);
        return it == m_Templates.end() ? nullptr : it->second;
    }
    // Nothing is dropped here; the map goes on owning the template, so a later load of the same
    // name finds it again.
    void ReleaseRes(const std::string&) override {}
    bool Holds(const std::string& name) const override { return m_Templates.count(name) != 0; }

private:
    std::map<std::string, std::shared_ptr<Engine::TemplateAsset>>& m_Templates;
};

// A clean engine with a UI root built in code and the bench panels registered.
class UIScene {
public:
    UIScene() {
        Engine::LogSink::SetTerminalEnabled(false);
        UIDataTable::Clear();
        PanelData::PREFIX_PATH = "{0}";
        // The lambda captures this, and each loader it makes shares the scene's one map. The
        // destructor has to take the factory out before that map is gone.
        PanelResLoaders::SetFactory([this](const std::string&) { return std::make_unique<MemoryLoader>(m_Templates); });
        Engine::SceneObject* rootObject = Engine::SceneObject::Create("UIRoot");
        Engine::SceneObject* panels = Engine::SceneObject::Create("PanelRoot", rootObject->transform());
        Engine::SceneObject* hidden = Engine::SceneObject::Create("HideRoot", rootObject->transform());
        hidden->SetActive(false);
        rootObject->AddComponent<UIRoot>()->Setup(panels->transform(), hidden->transform(), nullptr, nullptr);
        m_Mgr = UIMgr::S();
    }
    // This body runs before the members are destroyed, so the factory is removed while m_Templates
    // still exists. The static table and prefix are emptied too, because the next benchmark builds
    // its own scene on them.
    ~UIScene() {
        PanelResLoaders::SetFactory(nullptr);
        UIDataTable::Clear();
        PanelData::PREFIX_PATH.clear();
    }
    void Register(int uiID, int cacheCount) {
        // The same path is the map key and the path in the panel data, so the two must stay equal:
        // id 7 gives "Bench/Panel7" in both.
        const std::string path = "Bench/Panel" + std::to_string(uiID);
        m_Templates[path] = MakeTemplate("Panel" + std::to_string(uiID));
        UIDataTable::AddPanelData(uiID, "BenchPanel", path, true, cacheCount);
    }
    UIMgr& mgr() { return *m_Mgr; }
    Engine::EngineTestScope& engine() { return m_Engine; }

private:
    // Declared first, so the engine scope exists before the constructor body creates objects and
    // is destroyed after the templates.
    Engine::EngineTestScope m_Engine;
    std::map<std::string, std::shared_ptr<Engine::TemplateAsset>> m_Templates;
    UIMgr* m_Mgr = nullptr;
};

// False when a panel did not open (the figures would then mean nothing).
bool OpenFifty(UIScene& ui) {
    for (int id = 1; id <= kPanels; ++id) {
        ui.Register(id, 0);
        switch (id % 3) {
            case 0: ui.mgr().OpenBottomPanel(id, {}); break;
            case 1: ui.mgr().OpenPanel(id); break;
            default: ui.mgr().OpenTopPanel(id, {}); break;
        }
    }
    // The opens are requests up to this point; the frames let them be carried out before the
    // panels are looked up.
    ui.engine().RunFrames(2);
    for (int id = 1; id <= kPanels; ++id) {
        if (ui.mgr().FindPanel(id) == nullptr) return false;
    }
    // Finding each id is not enough: an extra active panel would also change the cost of a pass,
    // so the count must be exactly 50.
    return ui.mgr().activePanelInfoList().size() == static_cast<std::size_t>(kPanels);
}

void BM_UI_ManagerPass50(benchmark::State& state) {
    UIScene ui;
    if (!OpenFifty(ui)) {
        state.SkipWithError("the 50 panels did not open");
        return;
    }
    for (auto _ : state) {
        // Marked again in each iteration so that every timed pass is asked for a fresh sort, not
        // just the first.
        ui.mgr().SetPanelSortingOrderDirty();
        ui.mgr().ReSortPanel();
    }
    state.counters["panels"] = kPanels;
}
BENCHMARK(BM_UI_ManagerPass50)->Unit(benchmark::kMicrosecond);

void BM_UI_OpenCloseCached(benchmark::State& state) {
    UIScene ui;
    if (!OpenFifty(ui)) {
        state.SkipWithError("the 50 panels did not open");
        return;
    }
    // A cache count of 1, unlike the 0 of the fifty others, is what lets the record survive its
    // close and be reused.
    ui.Register(kCachedPanel, 1);
    ui.mgr().OpenPanel(kCachedPanel);
    ui.mgr().ReSortPanel();
    if (ui.mgr().FindPanel(kCachedPanel) == nullptr) {
        state.SkipWithError("the cached panel did not open");
        return;
    }
    // This first open and close stays outside the timed loop, so creating the panel's objects is
    // not counted and the loop starts with the panel closed and cached.
    ui.mgr().ClosePanelAsUIID(kCachedPanel);
    ui.mgr().ReSortPanel();
    // One iteration holds two manager passes, one after the open and one after the close, each
    // with the fifty other panels still open. The figure is therefore not the cost of the open and
    // close calls alone.
    for (auto _ : state) {
        ui.mgr().OpenPanel(kCachedPanel);
        ui.mgr().ReSortPanel();
        ui.mgr().ClosePanelAsUIID(kCachedPanel);
        ui.mgr().ReSortPanel();
    }
    // Checked after the loop to keep the lookup out of the timing; a panel still open means the
    // closes did not take effect, and the run is reported as an error.
    if (ui.mgr().FindPanel(kCachedPanel) != nullptr) state.SkipWithError("the cached panel stayed open");
}
BENCHMARK(BM_UI_OpenCloseCached)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
