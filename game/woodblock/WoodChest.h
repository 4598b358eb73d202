// The wood mode's treasure chest: the chest manager with its clock, the
// reward source, the HUD's chest button and the chest panel.
//
//   TreasureChestDataMgr::S().CheckToRefreshTime();   // each HUD frame
//   TreasureChestDataMgr::S().m_LeftCountDown;          // seconds left, 0..3600
//
// The countdown steps by the seconds the wall clock moved since the last
// step (a clock set back counts nothing). A record written before the wall
// seconds were kept steps once by the time of day, then by the wall clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Singleton.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"

namespace Engine {
class Button;
class SceneObject;
class RectTransform;
class Text;
} // namespace Engine

namespace Corbell::Game {

class TreasureChestDataMgr : public Ostrel::TSingleton<TreasureChestDataMgr> {
public:
    static constexpr int kHour = 3600;
    static constexpr const char* kInitKey = "CheckIsInit";

    void OnSingletonInit() override;
    // A new manager read from the current record; the old one stops listening.
    static TreasureChestDataMgr& Restart();

    // Local time of day in seconds.
    static int GetTimeNow();
    // Steps the countdown; true when it moved (then it was saved).
    bool CheckToRefreshTime();
    void ResetTimer();
    void SaveTreasureChestData();
    void ReadTreasureChestData();
    static bool CheckIsInit();

    bool IsOver() const { return isOver; }
    void IsOver(bool v) { isOver = v; }
    int LeftCountDown() const { return m_LeftCountDown; }
    void LeftCountDown(int v) { m_LeftCountDown = v; }
    int TreasureCount() const { return m_TreasureCount; }
    void TreasureCount(int v) { m_TreasureCount = v; }
    int ChestCount() const { return m_ChestCount; }
    void ChestCount(int v) { m_ChestCount = v; }

    int m_LastTime = 0;
    std::int64_t m_LastWallTime = 0;
    bool isOver = false;
    int m_LeftCountDown = kHour;
    int m_TreasureCount = 0;
    int m_ChestCount = 0;

private:
    static std::int64_t WallSeconds();
    void UnRegister();
    void OnEliminateBlocks(int key, const Ostrel::Args& args);
    void OnChangeTreasure(int key, const Ostrel::Args& args);
};

enum class PemvickMisionCode : std::int32_t {
    GetCash = 6790001,
    GetHg_f = 6790002,
    GetHg_Ad_f = 679003,
    GetHg_Ad = 679004,
    GetChest = 679005,
    UseCashForPop = 679009,
};

// The chest's reward and the hourglass cuts, drawn from the wood-game table.
class DoPemvickMisionMgr : public Ostrel::TSingleton<DoPemvickMisionMgr> {
public:
    int GetCash() const { return Draw("Box"); }
    int GetHg_f() const { return Draw("FreeTime"); }
    int GetHg_Ad_f() const { return Draw("FreeTime"); }
    int GetHg_Ad() const { return Draw("VideoTime"); }
    std::string GetPemvickMisionCode(PemvickMisionCode code) const {
        return std::to_string(static_cast<std::int32_t>(code));
    }

private:
    // A random value of the row; 0 with a warning when the table lacks it.
    static int Draw(const char* itemType);
};

// The chest button on the HUD: its countdown labels, a bubble on tap, a
// shake every 3 s.
class MainChestBtn : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<MainChestBtn>& f);
    static constexpr float kShakeEvery = 3.0f;

    void Init();
    void OnClickChestBtn();
    void SetLeftTime(int time);

    std::vector<Engine::Handle<Engine::Text>> m_TimeText;
    Engine::Handle<Engine::Button> m_ChestBtn;
    Engine::Handle<Engine::RectTransform> m_Bubble;
    Engine::Handle<Engine::SceneObject> m_MoneyFX;
    bool isBubbleing = false;
    bool isCanShakChest = true;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    int m_ShakeTimer = -1;
};

class TreasureChestPanel : public Ostrel::AbstractPanel {
public:
    static void DeclareFields(Engine::FieldList<TreasureChestPanel>& f);

    void OnClickTreasureButton();

    Engine::Handle<Engine::Button> m_TreasureButton;
    Engine::Handle<Engine::Text> m_TreasureText;
    Engine::Handle<Engine::SceneObject> m_BoxFx, m_CashFx, m_BackGround;
    Engine::Handle<Engine::RectTransform> m_MainPanel;
    int m_CurTreasureCount = 0;
    int m_TotalTreasureCount = 0;

protected:
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnClose() override;
    void BeforDestroy() override;

private:
    std::vector<int> m_Timers;
    bool m_Claimed = false;
};

} // namespace Corbell::Game
