// Daily sign-in: a run of consecutive days, one sign a calendar day, through
// the steps 0..6 of a week. A missed day or a complete week starts the run
// again at step 0.
//
//   SignSystem::S().InitSignSystem();              // once, at start-up
//   SignState& week = SignSystem::S().weekSignState();
//   if (week.isSignAble()) week.Sign();             // a sign-in panel's tap
//
// Every change of the calendar day (EngineEventID::OnDateUpdate) reloads the
// week and sends EngineEventID::OnSignStateChange. The state lives in the
// preference store: the step under "signindex_key_week_1298", its local date
// ("yyyy-MM-dd") under "sign_key_week_1298". Main thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Singleton.h"

namespace Ostrel {

class SignSystem : public TSingleton<SignSystem> {
public:
    class SignState {
    public:
        SignState(std::string name, int maxIndex);

        // Reads the stored step and date and works out today's step.
        void Load();
        void Check() { Load(); }
        // Signs today's step; false (nothing changed) when none is offered.
        bool Sign();
        // Starts the run again: step 0 offered, nothing signed (stored as no
        // step and no date).
        void Reset();
        // Marks today as done: nothing is offered today, the next day offers
        // the step after the stored one.
        void Reset2NextSignDay();
        // Writes the offered step and today's date.
        void Save();

        bool isSignAble() const { return m_SignAbleIndex >= 0; }
        int lastSignIndex() const { return m_LastSignIndex; }
        int signAbleIndex() const { return m_SignAbleIndex; }
        int maxSignIndex() const { return m_MaxSignIndex; }
        const std::string& name() const { return m_Name; }
        const std::string& dayKey() const { return m_LastSignDayKey; }
        const std::string& stepKey() const { return m_LastSignDayIndexKey; }

    private:
        std::string m_LastSignDayKey;
        std::string m_LastSignDayIndexKey;
        std::string m_Name;
        int m_LastSignIndex = -1;
        int m_MaxSignIndex = 0;
        int m_SignAbleIndex = -1;
    };

    void InitSignSystem();
    void OnPassDayEvent(int key, const Args& args);
    // Created (and loaded) on first use.
    SignState& weekSignState();

private:
    std::unique_ptr<SignState> m_WeekSignState;
};

} // namespace Ostrel
