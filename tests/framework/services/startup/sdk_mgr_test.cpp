/*
 * Checks how SDKMgr starts the SDKs around the permission request: Init brings up the hub and
 * asks, and the rest waits for an answer, a direct call or a timeout. The fixture scripts the
 * answer, runs frames so that it can cross from the service's thread, and listens for
 * OnPemissionCallBack, where it notes the thread and what is already up. Log lines give the order
 * of the steps and tell the two timeouts apart. The script has to be written before Init, which
 * makes the request.
 */
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/analytics/DataAnalysisDefine.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/analytics/IDataAnalysisAdapter.h"
#include "framework/sdk/core/SDKConfig.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/sdk/core/SDKThread.h"
#include "framework/services/account/AccountMgr.h"
#include "framework/services/startup/SDKMgr.h"
#include "framework/tables/TDTableMetaData.h"
#include "framework/tables/TableMgr.h"
#include "platform/engine/Application.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/PermissionService.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/StandInQueue.h"
#include "tests/framework/services/analytics_recorder.h"

namespace Ostrel::testing {
namespace {

// The log lines of a test; the Firebase stand-in logs from its own thread.
class LockedLog {
public:
    LockedLog() {
        Engine::LogSink::SetTerminalEnabled(false);
        // Runs on whichever thread logs, hence the lock around the list.
        m_Id = Engine::LogSink::AddListener([this](const std::string& message, const std::string&, Engine::LogKind) {
            std::lock_guard lock(m_Mutex);
            m_Lines.push_back(message);
        });
    }
    // The listener holds this object, so it has to be removed before the list and the mutex are
    // gone.
    ~LockedLog() {
        Engine::LogSink::RemoveListener(m_Id);
        Engine::LogSink::SetTerminalEnabled(true);
    }
    // Returns a copy, so callers can walk through it without the lock while other threads go on
    // logging.
    std::vector<std::string> lines() const {
        std::lock_guard lock(m_Mutex);
        return m_Lines;
    }
    void Clear() {
        std::lock_guard lock(m_Mutex);
        m_Lines.clear();
    }
    // Takes no lock itself, because lines() does and the mutex cannot be locked twice by one
    // thread.
    int Count(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines()) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Lines;
    int m_Id = 0;
};

class SDKMgrTest : public ::testing::Test {
protected:
    // The ads manager is reset and the recorder settings are installed before a test calls Init,
    // so no state from an earlier test takes part.
    SDKMgrTest() {
        RecordedEvents().clear();
        AdsMgr::ResetInstance();
        UseRecorderSettings();
        EventSystem::S().Register(SDKEventID::OnPemissionCallBack, OnEvent(this, &SDKMgrTest::OnPermission));
    }
    ~SDKMgrTest() override {
        // The listener was not stored, so it is named again by the same object and method. It goes
        // first, so that an answer still on its way cannot reach a fixture that is being
        // destroyed; then the service threads are waited for before the settings go.
        EventSystem::S().UnRegister(SDKEventID::OnPemissionCallBack, OnEvent(this, &SDKMgrTest::OnPermission));
        Engine::WaitPermissionServiceIdle();
        Engine::StandInQueue::WaitIdle();
        SDKConfig::SetInstance(nullptr);
        AdsMgr::ResetInstance();
    }
    // Scripts one answer for whatever is asked, since no permission is granted or listed by
    // itself. "silent" is used by the tests that want no answer at all. The answer comes one frame
    // later and from the service's own thread.
    void Answer(const std::string& kind) {
        const auto folder = std::filesystem::path(engine.persistentFolder()) / "StandIns";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Permissions.json")
            << R"({"granted": [], "answers": {}, "afterFrames": 1, "fromOwnThread": true, "default": ")" << kind
            << "\"}";
    }
    // Frames for the answers to come back from the service's thread.
    void Settle() {
        // Each round lets a frame pass and then waits for the service's thread. The frame after
        // the loop delivers what the last wait left behind.
        for (int i = 0; i < 4; ++i) {
            engine.RunFrames(1);
            Engine::WaitPermissionServiceIdle();
        }
        engine.RunFrames(1);
    }
    void OnPermission(int, const Args&) {
        ++callbacks;
        // Once false it stays false, so a single callback on another thread is not hidden by a
        // later one on the main thread.
        onMain = onMain && IsMainThread();
        // Everything the step starts is up before the callback.
        adsReady = AdsMgr::S().isInit() && AdsMgr::S().isDataInit();
        adaptersReady = DataAnalysisMgr::S()->isAdapterInited();
        accountReady = AccountMgr::adapter() != nullptr;
    }
    // Gives the first line at or after the start index that contains the text, or -1. Starting
    // each search at the hit before checks the order of the lines and not just their presence.
    int IndexOf(const std::string& part, int from = 0) const {
        const std::vector<std::string> lines = log.lines();
        for (int i = from; i < static_cast<int>(lines.size()); ++i) {
            if (lines[static_cast<std::size_t>(i)].find(part) != std::string::npos) return i;
        }
        return -1;
    }

    Engine::EngineTestScope engine;
    // Declared after the engine scope, so it is destroyed first and its listener is removed while
    // the engine still stands.
    LockedLog log;
    int callbacks = 0;
    bool onMain = true, adsReady = false, adaptersReady = false, accountReady = false;
};

TEST_F(SDKMgrTest, EachKindOfFirstAnswerRunsTheStepOnceInOrder) {
    for (const char* kind : {"granted", "denied", "deniedDontAsk"}) {
        callbacks = 0;
        log.Clear();
        Answer(kind);
        SDKMgr* mgr = SDKMgr::S();
        mgr->Init();
        // Init just asks. The scripted answer needs a frame, so neither the step nor the adapters
        // can be there yet.
        EXPECT_FALSE(mgr->permissionChecked()) << kind;
        EXPECT_FALSE(DataAnalysisMgr::S()->isAdapterInited()) << kind;
        Settle();
        EXPECT_EQ(callbacks, 1) << kind; // three answers, one step
        EXPECT_TRUE(onMain && adsReady && adaptersReady && accountReady) << kind;
        // This text is also part of the two longer SDKMgr lines, so it finds the earliest of them.
        // The strict comparisons below then demand six different lines in rising order.
        const int start = IndexOf("Init[SDKMgr]");
        const int hub = IndexOf("Init[DataAnalysisMgr]", start);
        const int asked = IndexOf("Init[SDKMgr] Permissions", hub);
        const int social = IndexOf("Init[SocialMgr]", asked);
        const int ads = IndexOf("Init[AdsMgr]", social);
        const int done = IndexOf("Init[SDKMgr] After Permission", ads);
        EXPECT_TRUE(start >= 0 && hub > start && asked > hub && social > asked && ads > social && done > ads) << kind;
        // One request for the three permissions.
        auto requests = Engine::SdkRecord::Entries("bridge", "permission", "RequestPermissionAsync");
        // The record grows over the passes, so the last entry is the request of this one.
        ASSERT_FALSE(requests.empty()) << kind;
        EXPECT_NE(requests.back().args.dump().find("ACCESS_COARSE_LOCATION"), std::string::npos) << kind;
        // The next pass needs managers that have not started. These two are engine objects and are
        // destroyed at once, so that S() makes new ones; the ads manager has its own reset.
        Engine::Object::DestroyImmediate(mgr);
        Engine::Object::DestroyImmediate(DataAnalysisMgr::S());
        AdsMgr::ResetInstance();
    }
}

TEST_F(SDKMgrTest, AnswersFromTwoThreadsRunTheStepOnceOnTheMainThread) {
    // Without a scripted answer, the three direct calls are all that can trigger the step.
    Answer("silent");
    SDKMgr* mgr = SDKMgr::S();
    mgr->Init();
    std::thread other([mgr] {
        mgr->InitSDKAfterRequestPermission();
        mgr->InitSDKAfterRequestPermission();
    });
    mgr->InitSDKAfterRequestPermission();
    // Joined before any frame runs, so all three calls are made by then and two frames are enough
    // to show whether a second step follows.
    other.join();
    engine.RunFrames(2);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(onMain);
}

TEST_F(SDKMgrTest, WithoutAnAnswerTheStepRunsAfterThirtySecondsAndTheHeldEventsGoOut) {
    Answer("silent");
    SDKMgr::S()->Init();
    // No adapter is registered yet, so the hub has to hold this event until the step has run.
    DataAnalysisMgr::S()->CustomEvent("early");
    // Half a second short of the limit: at 29.5 seconds nothing has happened, at 30.5 the step has
    // run.
    engine.AdvanceSeconds(SDKMgr::kPermissionWaitSeconds - 0.5);
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(RecordedEvents().empty());
    engine.AdvanceSeconds(1.0);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(log.Count("no permission answer after 30 s"), 1);
    ASSERT_FALSE(RecordedEvents().empty());
    // The held event comes out ahead of those the step itself sends.
    EXPECT_EQ(RecordedEvents().front(), "early");
    // A late answer does nothing.
    SDKMgr::S()->InitSDKAfterRequestPermission();
    engine.RunFrames(1);
    EXPECT_EQ(callbacks, 1);
}

// Carries no behaviour; it is there because a routine needs a component to run on.
class PreloadHost final : public Engine::Component {};

// A table preload that never finishes: its one table's parse waits on its
// worker until the test lets it go. The gate is shared with the parse, so it
// outlives the test while the worker leaves it.
class StuckPreload {
public:
    // The real table list is copied before it is replaced, so the destructor can put it back.
    StuckPreload() : m_Saved(TableConfig::preLoadTableArray()) {
        TableConfig::preLoadTableArray({TDTableMetaData(
            [gate = m_Gate](const std::optional<Bytes>&, std::string_view) -> TableCommit {
                std::unique_lock lock(gate->mutex);
                // Waits on the flag and not just on the signal, so a parse that starts after the
                // gate was opened passes straight through.
                gate->changed.wait(lock, [&gate] { return gate->open; });
                return {};
            },
            "remote_config")});
        // The list above must already be swapped, so that the preload picks up the one blocking
        // table.
        m_Host = Engine::SceneObject::Create("Preload");
        m_Host->AddComponent<PreloadHost>()->StartRoutine(TableMgr::S().PreReadAll({}));
    }
    ~StuckPreload() {
        {
            std::lock_guard lock(m_Gate->mutex);
            // Set under the lock: otherwise the worker could read the old value, miss the signal
            // and then wait for good.
            m_Gate->open = true;
        }
        m_Gate->changed.notify_all();
        TableConfig::preLoadTableArray(m_Saved);
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
    };
    // Shared with the parse function, which keeps its own reference; the worker may still be
    // leaving the wait when this object is gone.
    std::shared_ptr<Gate> m_Gate = std::make_shared<Gate>();
    std::vector<TDTableMetaData> m_Saved;
    Engine::SceneObject* m_Host = nullptr;
};

TEST_F(SDKMgrTest, APreloadThatNeverFinishesHoldsTheSdksBackThirtySecondsAfterTheAnswerAtMost) {
    StuckPreload preload;
    // Gives the preload a frame to start. The check after it makes sure that there is something to
    // wait for, or the test would prove nothing.
    engine.RunFrames(1);
    ASSERT_TRUE(TableMgr::S().isPreReading());
    Answer("granted");
    SDKMgr::S()->Init();
    Settle();
    // The answer has arrived but the step is held back: permissionChecked and sdkStarted are
    // separate states.
    ASSERT_TRUE(SDKMgr::S()->permissionChecked());
    EXPECT_EQ(callbacks, 0); // waiting for the tables
    // This wait is counted from the answer, so the frames in Settle may already have used a little
    // of it, and a whole second is left as margin. Another 1.5 seconds brings it to at least 30.5.
    engine.AdvanceSeconds(SDKMgr::kPermissionWaitSeconds - 1.0);
    EXPECT_EQ(callbacks, 0);
    engine.AdvanceSeconds(1.5);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(SDKMgr::S()->sdkStarted());
    EXPECT_TRUE(adsReady && adaptersReady && accountReady);
    // Both limits are 30 seconds, so the log line tells which one ended the wait: the one for the
    // tables, not the one for the answer.
    EXPECT_EQ(log.Count("the table preload has not finished 30 s after the permission answer"), 1);
    EXPECT_EQ(log.Count("no permission answer"), 0);
}

TEST_F(SDKMgrTest, FocusChecksRetentionOnlyOnceTheAdaptersAreRegistered) {
    const std::string stampKey(DataAnalysisDefine::FIRST_INSTALL_TIMESTAMP);
    // Keeps the adapters out until the direct call below, so the first gain of focus finds none
    // and must leave no install time.
    Answer("silent");
    SDKMgr::S()->Init();
    Engine::Application::NotifyFocus(false);
    Engine::Application::NotifyFocus(true);
    EXPECT_FALSE(Engine::Prefs::HasKey(stampKey));
    // No frame runs before the checks that follow, so a call on the main thread has to register
    // the adapters at once.
    SDKMgr::S()->InitSDKAfterRequestPermission();
    Engine::Application::NotifyFocus(false);
    EXPECT_FALSE(Engine::Prefs::HasKey(stampKey)); // focus loss does nothing
    Engine::Application::NotifyFocus(true);
    EXPECT_TRUE(Engine::Prefs::HasKey(stampKey));
}

// The callback is stored and counted, but neither registering it nor the frames after it run it.
TEST_F(SDKMgrTest, FirebaseDependencyCallbacksAreOnlyKept) {
    int ran = 0;
    SDKMgr::S()->RegisterFilebaseDepInitCB([&] { ++ran; });
    EXPECT_EQ(SDKMgr::S()->firebaseDepCallbackCount(), 1u);
    engine.RunFrames(2);
    EXPECT_EQ(ran, 0);
}

} // namespace
} // namespace Ostrel::testing
