// The memory monitor: two limits (total and heap, in MB), warning flags at
// 70 % of each, and an alert in the error log once per excess. A caller
// decides when to check (MonitorMemorySize); nothing checks on its own.
// While m_DisplayOnGUI is on, a three-line read-out (memory, heap,
// resources) is drawn on the debug overlay each frame.
//
// Each alert is logged once when its limit is crossed, and again only after
// use has fallen back to the limit or below (from anywhere below, 70 %
// included). Both alert levels of the total compare the reserved total; its
// message prints the allocated total. MB = bytes x 2^-20 in single precision.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/foundation/app/MonoSingleton.h"

namespace Ostrel {

class MemoryMgr : public TMonoSingleton<MemoryMgr> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::MemoryMgr;
    static constexpr float kWarnShare = 0.7f;

    int m_MaxMemoryUse = 170;    // MB
    int m_MaxHeapMemoryUse = 50; // MB
    bool m_DisplayOnGUI = true;

    // Total above 70 % / total alert logged / heap above 70 % / heap alert logged.
    static inline bool s_isFreeMemory = false;
    static inline bool s_isFreeMemory2 = false;
    static inline bool s_isFreeHeapMemory = false;
    static inline bool s_isFreeHeapMemory2 = false;

    void Init();
    void MonitorMemorySize();
    static float ByteToM(std::int64_t byteCount);

    // The three read-out texts.
    static std::array<std::string, 3> ReadOut();
    // Back to the start state (flags off): a world reset does it.
    static void ResetFlags();

protected:
    void LateUpdate() override;
    void OnDisable() override;
};

} // namespace Ostrel
