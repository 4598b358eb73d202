// EngineTestScope: a clean engine for one test.
//
//     TEST(MyThing, Works) {
//         Engine::EngineTestScope engine;           // clean world, simulated clock
//         auto* go = Engine::SceneObject::Create("x");
//         engine.RunFrames(3);
//         engine.AdvanceSeconds(1.5);               // exactly 1.5 s of real time
//         engine.persistentFolder();                // a fresh temporary folder
//     }
//
// Or as a fixture member. The constructor resets the world, selects the
// simulated clock (1/60 s), points Application::persistentDataPath at a new
// temporary folder, sets the wall clock to a fixed UTC moment (2024-01-01
// 12:00:00, offset 0) and the platform to Android; the destructor resets the
// world again and removes the folder.
#pragma once

#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace Engine {

class EngineTestScope {
public:
    static constexpr int64_t kDefaultWallClock = 1704110400; // 2024-01-01 12:00:00 UTC

    explicit EngineTestScope(double stepSeconds = 1.0 / 60.0) {
        World::Reset();
        Clock::UseSimulated(stepSeconds);
        std::string pattern = (std::filesystem::temp_directory_path() / "corbell-test-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) m_Folder = made;
        Application::SetPersistentDataPath(m_Folder);
        Application::SetPlatform(PlatformKind::Android);
        WallClock::Set(kDefaultWallClock);
        WallClock::SetUtcOffset(0);
    }

    ~EngineTestScope() {
        World::Reset();
        Application::SetPersistentDataPath({});
        WallClock::UseSystem();
        if (!m_Folder.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_Folder, ec);
        }
    }

    EngineTestScope(const EngineTestScope&) = delete;
    EngineTestScope& operator=(const EngineTestScope&) = delete;

    void RunFrames(int64_t n) { FrameLoop::RunFrames(n); }
    void AdvanceSeconds(double seconds) { FrameLoop::AdvanceSeconds(seconds); }
    const std::string& persistentFolder() const { return m_Folder; }

private:
    std::string m_Folder;
};

} // namespace Engine
