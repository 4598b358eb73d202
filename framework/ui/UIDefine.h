// The UI framework's shared vocabulary: bands, hide masks, back-key results,
// view events, panel-report kinds, the panel-event logger interface and the
// framework's and the SDK layer's panel ids.
//
// Panel ids of the game (UIID, 0..40), the framework (EngineUI, 100000..) and
// the SDK layer (its SDKUI, 200000..) share one integer space: every call of the
// UI manager converts its id to the integer value first.
#pragma once

#include <cstdint>
#include <string>

#include "framework/foundation/core/EnumFieldNames.h"
#include "platform/engine/serialize/Fields.h"

namespace Ostrel {

// The band in which a panel takes its sorting slot.
enum class PanelType : std::uint8_t { Bottom = 0, Auto = 1, Top = 2 };
OSTREL_ENUM_NAMES(PanelType, Bottom, Auto, Top)

// What a panel lays over the panels below it; used as bits.
enum class PanelHideMask : std::uint8_t { None = 0, UnInteractive = 1, Hide = 2 };
OSTREL_ENUM_FIELD_NAMES(PanelHideMask, None, UnInteractive, Hide)

inline PanelHideMask operator|(PanelHideMask a, PanelHideMask b) {
    return static_cast<PanelHideMask>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
inline bool HasMask(PanelHideMask value, PanelHideMask bit) {
    return (static_cast<std::uint8_t>(value) & static_cast<std::uint8_t>(bit)) != 0;
}

// A panel's answer to the back key; used as bits: PROCESS marks the key
// handled, BLOCK stops the offer to the panels below.
enum class BackKeyCodeResult : int { NONE = 0, BLOCK = 1, PROCESS = 2, PROCESS_AND_BLOCK = 3 };
OSTREL_ENUM_NAMES(BackKeyCodeResult, NONE, BLOCK, PROCESS, PROCESS_AND_BLOCK)

inline bool HasResult(BackKeyCodeResult value, BackKeyCodeResult bit) {
    return (static_cast<int>(value) & static_cast<int>(bit)) != 0;
}

// Messages between a panel and its pages, sent under the root panel's id.
enum class ViewEvent : int {
    MIN = 0,
    Action_ClosePanel = 1,
    Action_HidePanel = 2,
    Action_ShowPanel = 3,
    OnPanelOpen = 4,
    OnPanelClose = 5,
    OnParamUpdate = 6,
    OnSortingLayerUpdate = 7,
    DumpTest = 8,
};
OSTREL_ENUM_NAMES(ViewEvent, MIN, Action_ClosePanel, Action_HidePanel, Action_ShowPanel, OnPanelOpen, OnPanelClose,
                  OnParamUpdate, OnSortingLayerUpdate, DumpTest)

// How a root panel's opens and closes are reported; the logger decides what
// each kind means.
enum class PanelEventLogType : int { None = 0, Single = 1, LifeCircleSingle = 2, Repeat = 3, Mix = 4 };
OSTREL_ENUM_FIELD_NAMES(PanelEventLogType, None, Single, LifeCircleSingle, Repeat, Mix)

// Receiver of the UI manager's panel open and close reports (the analytics
// hub in the application). Never called with PanelEventLogType::None.
class IPanelEventLogger {
public:
    virtual ~IPanelEventLogger() = default;
    virtual void LogPanelOpen(const std::string& name, PanelEventLogType eventType) = 0;
    virtual void LogPanelClose(const std::string& name, PanelEventLogType eventType) = 0;
};

// The framework's panel ids.
enum class EngineUI : int {
    Engine = 100000,
    FloatMessagePanel = 100001,
    LightMessagePanel = 100002,
    MsgBoxPanel = 100003,
    TransitionPanel = 100004,
    HighlightMaskPanel = 100005,
    GuideHandPanel = 100006,
    GuidePanel = 100007,
    MaskPanel = 100008,
    ColorFadeTransition = 100009,
    ExitPanel = 100010,
    RatePanel = 100011,
};
OSTREL_ENUM_NAMES(EngineUI, Engine, FloatMessagePanel, LightMessagePanel, MsgBoxPanel, TransitionPanel,
                  HighlightMaskPanel, GuideHandPanel, GuidePanel, MaskPanel, ColorFadeTransition, ExitPanel, RatePanel)

} // namespace Ostrel
