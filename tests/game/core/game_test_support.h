// Shared pieces of the game-core tests: a log capture that the table worker
// may write to, and a scope that gives each test a clean engine plus the
// framework registries the start-up fills.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/tables/TDConstTable.h"
#include "framework/tables/TDTableMetaData.h"
#include "framework/ui/UIData.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/ui/Screen.h"

namespace Corbell::Game::testing {

// Collects log lines from any thread while it lives (terminal muted).
class GameLogCapture {
public:
    GameLogCapture() {
        Engine::LogSink::SetTerminalEnabled(false);
        m_Id = Engine::LogSink::AddListener([this](const std::string& message, const std::string&, Engine::LogKind type) {
            std::lock_guard lock(m_Mutex);
            m_Lines.push_back(message);
            m_Types.push_back(type);
        });
    }
    ~GameLogCapture() {
        Engine::LogSink::RemoveListener(m_Id);
        Engine::LogSink::SetTerminalEnabled(true);
    }
    GameLogCapture(const GameLogCapture&) = delete;
    GameLogCapture& operator=(const GameLogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(m_Mutex);
        return m_Lines;
    }
    // Lines that contain `part`.
    int Count(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines()) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // Index of the first line at or after `from` that contains `part`; -1 when none.
    int IndexOf(const std::string& part, int from = 0) const {
        const std::vector<std::string> all = lines();
        for (int i = from < 0 ? 0 : from; i < static_cast<int>(all.size()); ++i) {
            if (all[static_cast<std::size_t>(i)].find(part) != std::string::npos) return i;
        }
        return -1;
    }
    // Lines written at exactly that level, as "message" each.
    std::vector<std::string> OfType(Engine::LogKind type) const {
        std::lock_guard lock(m_Mutex);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < m_Lines.size(); ++i) {
            if (m_Types[i] == type) out.push_back(m_Lines[i]);
        }
        return out;
    }
    // Lines that start with `prefix`, in order.
    std::vector<std::string> StartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& l : lines()) {
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        }
        return out;
    }

private:
    int m_Id = 0;
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Lines;
    std::vector<Engine::LogKind> m_Types;
};

// A clean engine (simulated clock, fresh persistent folder) and empty
// registries: events, panels, the constant table, the preload list.
// A phone of half the default size: half the pixels each way at half the
// density, so what is sized in dp (the banner) takes the share of the
// screen it takes on the full-size phone.
inline void UseHalfSizePhone() {
    Engine::Screen::SetResolution(540, 960);
    Engine::Screen::dpi(210);
}

class GameStartScope {
public:
    static constexpr int kMaxFrames = 20000;

    GameStartScope() { ClearRegistries(); }
    ~GameStartScope() { ClearRegistries(); }
    GameStartScope(const GameStartScope&) = delete;
    GameStartScope& operator=(const GameStartScope&) = delete;

    Engine::EngineTestScope& engine() { return m_Engine; }
    void RunFrames(int n) { m_Engine.RunFrames(n); }

    // Runs frames (yielding to the table worker between them) until `done`
    // holds; false when it still does not after kMaxFrames.
    bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < kMaxFrames && !done(); ++i) {
            m_Engine.RunFrames(1);
            std::this_thread::yield();
        }
        return done();
    }

    // The registries a fresh process starts with (the frame benchmark's runs
    // start from them too).
    static void ClearRegistries() {
        Ostrel::EventSystem::ResetInstance();
        // The ad layer starts once a process, on the engine world of its
        // start: each game started here gets its own.
        Ostrel::AdsMgr::ResetInstance();
        Ostrel::UIDataTable::Clear();
        Ostrel::PanelData::PREFIX_PATH.clear();
        Ostrel::PageData::PREFIX_PATH.clear();
        Ostrel::TDConstTable::ResetAll();
        Ostrel::TableConfig::preLoadTableArray({});
    }

private:
    Engine::EngineTestScope m_Engine;
};

} // namespace Corbell::Game::testing
