// Shared pieces of the UI tests: a journal of hooks, recording panel and
// page classes, templates made from JSON text, a loader serving them, a
// recording panel-event logger, and a fixture with a UI root built in code.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/Args.h"
#include "framework/ui/AbstractPanel.h"
#include "framework/ui/PanelResLoader.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "platform/assets/SceneFileKinds.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel::testing {

// Hook calls of the test panels and pages, as "<object>.<hook>" lines.
std::vector<std::string>& Journal();

// A panel that writes each hook to the journal. Settings (template fields):
// "tag" names it in the journal, "backResult" is its back-key answer,
// "throwIn" names one hook that throws ("OnPanelOpen", "OnOpen",
// "OnBackKeyDown", ...). `onPanelOpen` runs extra code in the open hook.
class TestPanel : public AbstractPanel {
public:
    static void DeclareFields(Engine::FieldList<TestPanel>& f);

    std::string tag = "panel";
    int backResult = 0;
    std::string throwIn;
    std::vector<Args> openArgs;
    std::function<void(TestPanel&, const Args&)> onPanelOpen;

    using AbstractPanel::OnPanelOpen;

protected:
    void OnUIInit() override { Note("OnUIInit"); }
    void OnOpen() override { Note("OnOpen"); }
    void OnClose() override { Note("OnClose"); }
    void OnParamUpdate() override { Note("OnParamUpdate"); }
    void OnViewEvent(ViewEvent e, const Args& args) override;
    void OnPanelOpen(const Args& args) override;
    void OnBecomeVisible() override { Note("OnBecomeVisible"); }
    void OnBecomeHide() override { Note("OnBecomeHide"); }
    BackKeyCodeResult OnBackKeyDown() override;

    void Note(const std::string& hook);
};

// A page that writes its hooks to the journal ("tag" as above).
class TestPage : public AbstractPage {
public:
    static void DeclareFields(Engine::FieldList<TestPage>& f);
    std::string tag = "page";
    std::vector<std::pair<ViewEvent, Args>> viewEvents;

protected:
    void OnUIInit() override { Note("OnUIInit"); }
    void OnOpen() override { Note("OnOpen"); }
    void OnClose() override { Note("OnClose"); }
    void OnParamUpdate() override { Note("OnParamUpdate"); }
    void OnViewEvent(ViewEvent e, const Args& args) override;
    void Note(const std::string& hook);
};

// A template whose root carries `rootClass` with `fields` (JSON object
// text) and `canvases` canvases (the root's own first, then children).
std::shared_ptr<Engine::TemplateAsset> MakeTemplate(const std::string& name, const std::string& rootClass,
                                                    const std::string& fields = "{}", int canvases = 0);

// Serves templates by path; any other path fails to load.
class FakeTemplates {
public:
    FakeTemplates();
    ~FakeTemplates();
    void Put(const std::string& path, std::shared_ptr<Engine::TemplateAsset> tpl) { m_Templates[path] = std::move(tpl); }
    void Remove(const std::string& path) { m_Templates.erase(path); }
    int loads(const std::string& path) const {
        auto it = m_Loads.find(path);
        return it == m_Loads.end() ? 0 : it->second;
    }
    std::vector<std::string> extras;  // names queued with Add2Load, in order

private:
    friend class FakeLoader;
    std::map<std::string, std::shared_ptr<Engine::TemplateAsset>> m_Templates;
    std::map<std::string, int> m_Loads;
};

class RecordingPanelLogger : public IPanelEventLogger {
public:
    void LogPanelOpen(const std::string& name, PanelEventLogType eventType) override {
        lines.push_back("open " + name + " " + std::to_string(static_cast<int>(eventType)));
    }
    void LogPanelClose(const std::string& name, PanelEventLogType eventType) override {
        lines.push_back("close " + name + " " + std::to_string(static_cast<int>(eventType)));
    }
    std::vector<std::string> lines;
};

// A clean engine, a UI root built in code, a manager with a recording
// logger, fake templates, and an empty registry.
class UITest : public ::testing::Test {
protected:
    UITest();
    ~UITest() override;

    // Registers `uiID` with a TestPanel template tagged `tag` (path "Test/<tag>").
    void RegisterPanel(int uiID, const std::string& tag, bool singleton = true, int cacheCount = 0,
                       const std::string& extraFields = "", int canvases = 0);
    void Frame(int n = 1) { m_Engine.RunFrames(n); }
    TestPanel* Find(int uiID) { return dynamic_cast<TestPanel*>(m_Mgr->FindPanel(uiID)); }
    std::vector<std::string> JournalOf(const std::string& tag) const;

    RecordingPanelLogger m_Logger;
    LogCapture m_Log;
    Engine::EngineTestScope m_Engine;
    FakeTemplates m_Templates;
    UIRoot* m_Root = nullptr;
    UIMgr* m_Mgr = nullptr;
};

} // namespace Ostrel::testing
