// Shared pieces of the resource tests: a packaged folder of our own and a
// clean engine per test, and a fake resource kind whose loads the test
// finishes by hand.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/core/ObjectPool.h"
#include "framework/resources/AbstractRes.h"
#include "framework/resources/ResFactory.h"
#include "framework/resources/ResMgr.h"
#include "platform/engine/Application.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel::testing {

// A temporary packaged folder (Resources/, config/, ...) and a clean engine.
class ResTest : public ::testing::Test {
protected:
    ResTest() {
        // mkdtemp writes the final name over the six X in place, so it needs a string it can
        // change. If it fails it returns null and the folder path stays empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "corbell-pkg-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) m_Package = made;
        Engine::Application::SetStreamingAssetsPath(m_Package.string());
        m_Engine = std::make_unique<Engine::EngineTestScope>();
        // Paths remembered from an earlier test are dropped once the new folder and engine are in
        // place.
        FilePath::ResetCache();
    }
    ~ResTest() override {
        // The engine goes before the folder, so that nothing in it still uses files that are being
        // deleted.
        m_Engine.reset();
        Engine::Application::SetStreamingAssetsPath({});
        FilePath::ResetCache();
        std::error_code ec;
        // The overload with an error code reports a failure there instead of throwing out of a
        // destructor.
        std::filesystem::remove_all(m_Package, ec);
    }

    // Writes a file below the packaged folder.
    void WritePackaged(const std::string& relative, const std::string& content) {
        WriteFile(m_Package / relative, content);
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& content) {
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete for the next line. Binary mode keeps bytes such as those of a WAV unchanged.
        std::ofstream(path, std::ios::binary) << content;
    }

    void RunFrames(int n) { m_Engine->RunFrames(n); }
    const std::filesystem::path& package() const { return m_Package; }
    std::filesystem::path persistent() const { return m_Engine->persistentFolder(); }

    ResMgr& mgr() { return *ResMgr::S(); }

    std::filesystem::path m_Package;
    // Held by pointer so that a test can tear the engine down and build a new one midway.
    std::unique_ptr<Engine::EngineTestScope> m_Engine;
};

// "Fake:<name>" resources: their dependencies and whether their routine calls
// its finish callback are set per name; a load finishes when the test says so.
class FakeRes : public AbstractRes {
public:
    struct Config {
        std::vector<std::string> depends;
        bool callFinish = true;
    };
    // Made on first use and kept for the whole process; fixtures have to clear it between tests.
    static std::map<std::string, Config>& Configs() {
        static std::map<std::string, Config> configs;
        return configs;
    }
    static std::map<std::string, bool>& Gates() {
        static std::map<std::string, bool> gates;
        return gates;
    }
    static int& RoutinesStarted() {
        static int n = 0;
        return n;
    }

    static IRes* Allocate(const std::string& name) {
        FakeRes* res = ObjectPool<FakeRes>::S().Allocate();
        // The name is the key into Configs and Gates, so it is set before the resource is handed
        // out.
        res->name(name);
        return res;
    }
    static void Register() {
        // Fixtures are built once per test, but the prefix is registered once per process.
        static bool done = false;
        if (done) return;
        done = true;
        ResFactory::RegisterResCreate("Fake:", ResFactory::ResCreator(&FakeRes::Allocate));
    }

    std::vector<std::string> GetDependResList() const override {
        // Looked up with find, so that asking does not add an entry; an unknown name has no
        // dependencies.
        auto it = Configs().find(m_Name);
        return it == Configs().end() ? std::vector<std::string>{} : it->second.depends;
    }
    // Becomes ready at once, looking neither at the gate nor at its dependencies.
    bool LoadSync() override {
        if (!CheckLoadAble()) return false;
        m_Asset = std::make_shared<Engine::TextAsset>("fake", std::vector<std::uint8_t>{});
        resState(eResState::kReady);
        return true;
    }
    void LoadAsync() override {
        if (!CheckLoadAble()) return;
        // Set before the task is posted, so that a routine started within that call cannot have
        // its later state overwritten.
        m_ResState = eResState::kLoading;
        ResMgr::S()->PostRoutineTask(this);
    }
    Engine::Routine StartRoutineTask(Run<> finish) override {
        ++RoutinesStarted();
        // Copied because the wait spans frames, and the condition then reads its own copy and not
        // the resource.
        const std::string name = m_Name;
        // Indexing a name nobody set creates it as false, so a gate is closed by default.
        Engine::WaitFor gate{[name] { return Gates()[name]; }};
        co_await gate;
        // Read after the gate, so a test may change the flag while the load is held.
        const bool callFinish = Configs()[name].callFinish;
        m_Asset = std::make_shared<Engine::TextAsset>("fake", std::vector<std::uint8_t>{});
        // The asset is in place first, so whoever hears of the ready state finds it.
        resState(eResState::kReady);
        if (callFinish && finish) finish();
    }
    void Recycle2Cache() override { ObjectPool<FakeRes>::S().Recycle(this); }
};

} // namespace Ostrel::testing
