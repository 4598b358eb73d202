// Turns the device's back key (the engine's Escape) into the event
// EngineEventID::BackKeyDown on the global event system.
//
//   m_Tracker.SetDefaultProcessListener([] { ShowPressAgainHint(); });
//   ... once per frame, after the frame's updates:  m_Tracker.LateUpdate();
//
// Each press resets the shared KeyCodeEventInfo and sends it (as a
// KeyCodeEventInfo* argument) to the listeners, synchronously. A press no
// listener marked processed is unhandled: the first one leaves a press
// record and runs the default listener; the next unhandled one only clears
// the record. So the default listener runs on every other unhandled press.
// Handled presses leave the record as it was. Main thread only.
#pragma once

#include <optional>

#include "framework/foundation/runtime/KeyCodeEventInfo.h"
#include "framework/foundation/core/Run.h"

namespace Ostrel {

class KeyCodeTracker {
public:
    struct PressKeyRecord {
        PressKeyRecord();
        float m_PressTime;  // the wall clock's second (0..59) at the press
    };

    // Sets (replaces) the listener of unhandled presses.
    void SetDefaultProcessListener(Run<> listener) { m_DefaultProcessListener = std::move(listener); }
    // Once per frame after the updates: a back key that went down this frame
    // is handled (ProcessKeyDown).
    void LateUpdate();
    // One back press.
    void ProcessKeyDown();

    bool hasPressRecord() const { return m_CurPressKeyRecord.has_value(); }
    const KeyCodeEventInfo& backKeyDownInfo() const { return m_BackKeyDownInfo; }

private:
    KeyCodeEventInfo m_BackKeyDownInfo;
    std::optional<PressKeyRecord> m_CurPressKeyRecord;
    Run<> m_DefaultProcessListener;
};

} // namespace Ostrel
