/*
 * Compares the engine's memory figures with two limits and keeps four static flags that turn a
 * lasting excess into a single logged error. MonitorMemorySize reads and writes the flags, and a
 * world-reset listener clears them, because statics outlive the component. Independently of that
 * check, LateUpdate copies the ReadOut texts to the debug overlay, or has OnDisable take them off
 * while the display is switched off.
 */
#include "framework/services/memory/MemoryMgr.h"

#include <fmt/format.h>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/kit/DebugOverlay.h"
#include "framework/resources/AssetBundleRes.h"
#include "framework/resources/ResLoader.h"
#include "framework/resources/ResMgr.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/MemoryMeasure.h"
#include "platform/engine/World.h"

namespace Ostrel {

namespace {

constexpr const char* kReadOutKeys[3] = {"MemoryMgr.Memory", "MemoryMgr.Heap", "MemoryMgr.Res"};
constexpr int kReadOutFontSize = 28;
constexpr float kReadOutLineHeight = 36.0f;

// The int exists so that the listener is registered during static initialisation; its value is not
// read.
[[maybe_unused]] const int s_ResetListener = Engine::World::AddResetListener([] { MemoryMgr::ResetFlags(); });

} // namespace

void MemoryMgr::Init() { Log::i("InitMrmoryMgr"); }

float MemoryMgr::ByteToM(std::int64_t byteCount) { return static_cast<float>(byteCount) * (1.0f / 1048576.0f); }

void MemoryMgr::ResetFlags() { s_isFreeMemory = s_isFreeMemory2 = s_isFreeHeapMemory = s_isFreeHeapMemory2 = false; }

// Each limit has two flags: the first follows the 70 % mark, the second remembers that the error
// was logged. With the default limit of 170 the mark is 119: a reserved total of 180 logs once, a
// later 175 stays quiet, 150 clears the second flag only, and 110 clears both. The comparisons are
// strict, so exactly 170 raises no alert.
void MemoryMgr::MonitorMemorySize() {
    // ---- total ----
    const float reserved = ByteToM(Engine::MemoryMeasure::totalReserved());
    if (reserved > kWarnShare * static_cast<float>(m_MaxMemoryUse)) {
        s_isFreeMemory = true;
        if (reserved > static_cast<float>(m_MaxMemoryUse)) {
            if (!s_isFreeMemory2) {
                s_isFreeMemory2 = true;
                Engine::LogSink::Error(fmt::format("总内存超标告警 ！当前总内存使用量： {}M",
                                                   ByteToM(Engine::MemoryMeasure::totalAllocated())));
            }
        } else {
            s_isFreeMemory2 = false;
        }
    } else {
        // At or below 70 % is below the limit too: the next excess alerts again.
        s_isFreeMemory = false;
        s_isFreeMemory2 = false;
    }

    // ---- heap ----
    const float heapUsed = ByteToM(Engine::MemoryMeasure::heapUsed());
    if (heapUsed <= kWarnShare * static_cast<float>(m_MaxHeapMemoryUse)) {
        s_isFreeHeapMemory = false;
        s_isFreeHeapMemory2 = false; // below the limit: the next excess alerts again
        return;
    }
    s_isFreeHeapMemory = true;
    if (heapUsed > static_cast<float>(m_MaxHeapMemoryUse)) {
        if (!s_isFreeHeapMemory2) {
            s_isFreeHeapMemory2 = true;
            Engine::LogSink::Error(fmt::format("堆内存超标告警 ！当前堆内存使用量： {}M", heapUsed));
        }
    } else {
        s_isFreeHeapMemory2 = false;
    }
}

// The order of the texts must match kReadOutKeys, since LateUpdate pairs them by index. Without a
// ResMgr the resource count reads 0.
std::array<std::string, 3> MemoryMgr::ReadOut() {
    const ResMgr* res = ResMgr::S();
    return {
        fmt::format("Reserved：{}M, TotalAllocated:{}M", ByteToM(Engine::MemoryMeasure::totalReserved()),
                    ByteToM(Engine::MemoryMeasure::totalAllocated())),
        fmt::format("Heap：{}M, HeadUsed:{}M", ByteToM(Engine::MemoryMeasure::heapSize()),
                    ByteToM(Engine::MemoryMeasure::heapUsed())),
        fmt::format("ResLoader:{}, Res:{}, AB:{}", ResLoader::activeResLoaderCount(),
                    res != nullptr ? res->totalResCount() : 0, AssetBundleRes::s_ActiveCount),
    };
}

void MemoryMgr::LateUpdate() {
    if (!m_DisplayOnGUI) {
        // Runs on every frame while the display is off, so clearing m_DisplayOnGUI at run time
        // takes the labels down without a further call.
        OnDisable();
        return;
    }
    DebugOverlay* overlay = DebugOverlay::S();
    if (overlay == nullptr) return;
    const auto lines = ReadOut();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The rows start at y 10, 46 and 82.
        overlay->SetLabel(kReadOutKeys[i], lines[i],
                          {10.0f, 10.0f + kReadOutLineHeight * static_cast<float>(i), 900.0f, kReadOutLineHeight},
                          Engine::Color::white(), kReadOutFontSize);
    }
}

void MemoryMgr::OnDisable() {
    if (DebugOverlay* overlay = DebugOverlay::Existing())
        for (const char* key : kReadOutKeys) overlay->RemoveLabel(key);
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::MemoryMgr)
