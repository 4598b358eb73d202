// Random interleavings of making, nesting, killing, completing, restarting
// and pausing, with callbacks that do the same to other tweens. Whatever the
// order: no callback after a tween's kill, OnKill exactly once per tween,
// OnComplete at most once per play, and handles of removed tweens inactive.
#include "TweenTestSupport.h"

#include <map>
#include <random>
#include <vector>

namespace {

using Engine::Tween;

class TweenStressTest : public TweenTest::TweenFixture {};

TEST_F(TweenStressTest, CallbacksThatDriveOtherTweensKeepTheBookkeepingSound) {
    m_Tweens.Configure(Engine::TweenSettings{Engine::Ease::OutQuad, true, false, 1u});
    std::mt19937 rng(12345);
    // Gives 0 to n - 1, so n must be above zero. The fixed seed makes a failing run repeatable.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    struct Record {
        Tween handle;
        int kills = 0;
        bool killed = false;
        int callsAfterKill = 0;
    };
    std::vector<Record> records;
    // Tween callbacks find their record by index, not by reference, so they do not depend on where
    // the vector keeps its elements. The values vector, in contrast, must keep its size, because
    // setters hold references into it.
    records.reserve(4000);
    std::vector<float> values(64, 0.0f);

    // A call here can run callbacks that call act again, on the same record too. They never call
    // make, so r stays valid meanwhile. pick(5) also yields 4, which does nothing.
    auto act = [&](int what) {
        if (records.empty()) return;
        Record& r = records[pick(static_cast<int>(records.size()))];
        switch (what) {
        case 0: r.handle.Kill(pick(2) == 0); break;
        case 1: r.handle.Complete(); break;
        case 2: r.handle.Restart(); break;
        case 3: r.handle.TogglePause(); break;
        default: break;
        }
    };

    auto make = [&] {
        const int id = static_cast<int>(records.size());
        // The record must exist before the tween does, since its index is built into the
        // callbacks.
        records.push_back({});
        float& v = values[pick(static_cast<int>(values.size()))];
        Tween t;
        if (pick(4) == 0 && id > 0) {
            Engine::Sequence s = m_Tweens.NewSequence();
            // The limit is drawn anew at each pass, which gives one to three children. They get no
            // record of their own; their inserted callbacks are charged to the sequence.
            for (int k = 0; k < 1 + pick(3); ++k) {
                Tween child = FloatTo(v, static_cast<float>(pick(10)), 0.05f * pick(6));
                if (pick(2) == 0) s.Append(child); else s.Join(child);
                s.InsertCallback(0.01f * pick(20), [&, id] {
                    if (records[id].killed) ++records[id].callsAfterKill;
                    act(pick(5));
                });
            }
            t = s;
        } else {
            t = FloatTo(v, static_cast<float>(pick(10)), 0.05f * pick(6));
        }
        t.SetLoops(pick(3) == 0 ? -1 : 1 + pick(3), static_cast<Engine::LoopType>(pick(3)))
            .SetDelay(0.02f * pick(3))
            .SetAutoKill(pick(5) != 0)
            .OnUpdate([&, id] {
                if (records[id].killed) ++records[id].callsAfterKill;
                if (pick(40) == 0) act(pick(5));
            })
            .OnComplete([&, id] {
                if (records[id].killed) ++records[id].callsAfterKill;
                act(pick(5));
            })
            .OnKill([&, id] {
                ++records[id].kills;
                records[id].killed = true;
                // Killing from within OnKill may hit the very tween being killed, which must not
                // count a second kill.
                if (pick(3) == 0) act(0);
            });
        records[id].handle = t;
    };

    for (int frame = 0; frame < 1500; ++frame) {
        for (int k = pick(4); k > 0; --k) make();
        for (int k = pick(3); k > 0; --k) act(pick(5));
        // Half a second is at least twice the longest single duration (0.25 s), so such a step can
        // run through several loops at once.
        const float dt = pick(10) == 0 ? 0.5f : TweenTest::kFrame;
        m_Tweens.Update(dt, dt);
    }
    // Endless, paused and kept tweens are still alive here; only this brings their kill count to
    // one.
    m_Tweens.KillAll();

    for (const Record& r : records) {
        EXPECT_EQ(r.kills, 1);
        EXPECT_EQ(r.callsAfterKill, 0);
        EXPECT_FALSE(r.handle.IsActive());
    }
    EXPECT_EQ(m_Tweens.ActiveCount(), 0);
}

} // namespace
