/*
 * Lets UI tests run on templates built in memory and read back which hooks fired. RegisterPanel
 * turns a tag into a JSON template, stores it in FakeTemplates and adds a matching UIDataTable
 * entry; the loader factory that FakeTemplates installs then serves it by path. Panels and pages
 * write to one journal shared by the whole process, which JournalOf filters by tag. The fixture
 * sets up this static state when constructed and undoes most of it when destroyed.
 */
#include "tests/framework/ui/ui_test_support.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace Ostrel::testing {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// ---- TestPanel -------------------------------------------------------------------------

void TestPanel::DeclareFields(Engine::FieldList<TestPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("tag", &TestPanel::tag).Add("backResult", &TestPanel::backResult).Add("throwIn", &TestPanel::throwIn);
}

// The line is written before the throw, so a failing hook still shows in the journal. The match is
// on the whole text, so a view event needs its "OnViewEvent(...)" form in throwIn.
void TestPanel::Note(const std::string& hook) {
    Journal().push_back(tag + "." + hook);
    if (hook == throwIn) throw std::runtime_error(tag + " fails in " + hook);
}

void TestPanel::OnViewEvent(ViewEvent e, const Args& args) {
    Note("OnViewEvent(" + EnumName(e) + ")");
    AbstractPanel::OnViewEvent(e, args);
}

// Arguments are stored and the callback runs before Note, so both still happen when throwIn is
// "OnPanelOpen", and lines the callback journals come first.
void TestPanel::OnPanelOpen(const Args& args) {
    openArgs.push_back(args);
    if (onPanelOpen) onPanelOpen(*this, args);
    Note("OnPanelOpen");
}

BackKeyCodeResult TestPanel::OnBackKeyDown() {
    Note("OnBackKeyDown");
    return static_cast<BackKeyCodeResult>(backResult);
}

void TestPage::DeclareFields(Engine::FieldList<TestPage>& f) {
    f.Inherit<AbstractPage>();
    f.Add("tag", &TestPage::tag);
}

void TestPage::Note(const std::string& hook) { Journal().push_back(tag + "." + hook); }

// Unlike TestPanel, this does not call the base class; it keeps the arguments for tests to
// inspect.
void TestPage::OnViewEvent(ViewEvent e, const Args& args) {
    viewEvents.emplace_back(e, args);
    Note("OnViewEvent(" + EnumName(e) + ")");
}

// ---- templates -------------------------------------------------------------------------

std::shared_ptr<Engine::TemplateAsset> MakeTemplate(const std::string& name, const std::string& rootClass,
                                                    const std::string& fields, int canvases) {
    // With canvases = 3 the root has a Canvas and the children are Layer1, Layer2 and Content;
    // with 0 there is no Canvas and only Content.
    nlohmann::json root = {{"name", name}};
    nlohmann::json components = nlohmann::json::array();
    if (canvases > 0) components.push_back({{"class", "Canvas"}});
    components.push_back({{"class", rootClass}, {"fields", nlohmann::json::parse(fields)}});
    root["components"] = components;
    nlohmann::json children = nlohmann::json::array();
    // The extra braces make "components" an array holding one object rather than the object
    // itself.
    for (int i = 1; i < canvases; ++i)
        children.push_back({{"name", "Layer" + std::to_string(i)}, {"components", {{{"class", "Canvas"}}}}});
    children.push_back({{"name", "Content"}});
    root["children"] = children;
    nlohmann::json file = {{"objects", {root}}};
    Engine::SerializeError error;
    auto tree = Engine::ObjectTree::Parse(file.dump(), name + ".prefab.json", &error);
    // EXPECT_TRUE records the failure but does not return, hence the separate null check.
    EXPECT_TRUE(tree != nullptr) << "template " << name << " does not parse";
    if (!tree) return nullptr;
    return std::make_shared<Engine::TemplateAsset>(tree);
}

class FakeLoader final : public IPanelResLoader {
public:
    explicit FakeLoader(FakeTemplates& owner) : m_Owner(owner) {}
    void Add2Load(const std::string& name) override { m_Owner.extras.push_back(name); }
    Engine::AssetPtr LoadSync(const std::string& name) override {
        // Counted before the lookup, so failed loads show up in loads() too.
        ++m_Owner.m_Loads[name];
        auto it = m_Owner.m_Templates.find(name);
        if (it == m_Owner.m_Templates.end()) return nullptr;
        // Holding is per loader and not counted: after two loads of a name, one ReleaseRes drops
        // it.
        m_Held[name] = it->second;
        return it->second;
    }
    void ReleaseRes(const std::string& name) override { m_Held.erase(name); }
    bool Holds(const std::string& name) const override { return m_Held.count(name) != 0; }

private:
    FakeTemplates& m_Owner;
    std::map<std::string, Engine::AssetPtr> m_Held;
};

FakeTemplates::FakeTemplates() {
    // The factory captures this, so the object must stay in place until its destructor replaces
    // the factory.
    PanelResLoaders::SetFactory([this](const std::string&) { return std::make_unique<FakeLoader>(*this); });
}

FakeTemplates::~FakeTemplates() { PanelResLoaders::SetFactory(nullptr); }

// ---- fixture ---------------------------------------------------------------------------

UITest::UITest() {
    Journal().clear();
    UIDataTable::Clear();
    // FakeTemplates looks templates up by exact path, so the prefix must leave the "Test/<tag>"
    // paths as registered.
    PanelData::PREFIX_PATH = "{0}";
    PageData::PREFIX_PATH = "{0}";
    Engine::SceneObject* rootObject = Engine::SceneObject::Create("UIRoot");
    Engine::SceneObject* panels = Engine::SceneObject::Create("PanelRoot", rootObject->transform());
    Engine::SceneObject* hidden = Engine::SceneObject::Create("HideRoot", rootObject->transform());
    hidden->SetActive(false);
    m_Root = rootObject->AddComponent<UIRoot>();
    m_Root->Setup(panels->transform(), hidden->transform(), nullptr, nullptr);
    m_Mgr = UIMgr::S();
    m_Mgr->panelEventLogger(&m_Logger);
}

UITest::~UITest() {
    // The manager holds a pointer to m_Logger, a member that is destroyed after this body, so it
    // is detached here. Existing() may return null.
    if (UIMgr* mgr = UIMgr::Existing()) mgr->panelEventLogger(nullptr);
    UIDataTable::Clear();
    PanelData::PREFIX_PATH.clear();
    PageData::PREFIX_PATH.clear();
}

void UITest::RegisterPanel(int uiID, const std::string& tag, bool singleton, int cacheCount,
                           const std::string& extraFields, int canvases) {
    // extraFields is bare JSON members without braces: tag "A" with "backResult": 1 gives {"tag":
    // "A", "backResult": 1}.
    std::string fields = "{\"tag\": \"" + tag + "\"" + (extraFields.empty() ? "" : ", " + extraFields) + "}";
    m_Templates.Put("Test/" + tag, MakeTemplate(tag, "FixtureTestPanel", fields, canvases));
    UIDataTable::AddPanelData(uiID, "FixtureTestPanel", "Test/" + tag, singleton, cacheCount);
}

std::vector<std::string> UITest::JournalOf(const std::string& tag) const {
    std::vector<std::string> out;
    for (const std::string& line : Journal()) {
        // rfind at position 0 is a prefix test. The dot keeps tag "A" from matching "AB.OnOpen",
        // while "A.OnOpen" yields "OnOpen".
        if (line.rfind(tag + ".", 0) == 0) out.push_back(line.substr(tag.size() + 1));
    }
    return out;
}

} // namespace Ostrel::testing

// Its own name: the game has a panel class named TestPanel, and the game tests use this fixture too.
ENGINE_REGISTER_CLASS_AS(Ostrel::testing::TestPanel, Ostrel::AbstractPanel, "FixtureTestPanel")
ENGINE_REGISTER_FIELDS(Ostrel::testing::TestPanel)
ENGINE_REGISTER_CLASS(Ostrel::testing::TestPage, Ostrel::AbstractPage)
ENGINE_REGISTER_FIELDS(Ostrel::testing::TestPage)
