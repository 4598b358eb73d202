/*
 * Runs the wood mode's timed chest: a saved countdown, a HUD button that shows the time and
 * shakes, and a panel that pays out the reward. The manager keeps its own copy of the clock, the
 * counts and the over flag, and each save replaces the player's whole chest record with that copy.
 * So when the panel adds a reward to the player data, it also sends OnChangeTreasure with the new
 * total, which the manager copies before saving. Closing the panel starts a new hour and returns
 * the controller to its Game state. Timer callbacks hold handles, not raw pointers, so they do
 * nothing once their button or panel is gone.
 */
#include "game/woodblock/WoodChest.h"

#include <cstdlib>
#include <memory>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/foundation/util/TextCase.h"
#include "framework/sdk/analytics/UpEventMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/tables/TDWoodgameTable.h"
#include "game/woodblock/WoodServices.h"
#include "game/woodblock/WoodenblockMatrixCtrl.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UiTweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

namespace {

// Can be null, so the callers in this file test the result before using it.
PlayerInfoData* Player() { return GameDataMgr::S().GetPlayerInfoData(); }

std::string TwoDigits(int v, bool padded) { return padded ? "0" + std::to_string(v) : std::to_string(v); }

} // namespace

// ---- TreasureChestDataMgr ----

void TreasureChestDataMgr::OnSingletonInit() {
    // A stored record is taken over when the init key exists and at least one of its two clock
    // values is not 0. Otherwise a new hour starts, and just the treasure count is carried over,
    // if the key exists.
    PlayerInfoData* p = Player();
    const auto* chest = p ? p->treasureChestData.get() : nullptr;
    // A record that never ran a chest (a fresh one under an old key) starts a new hour.
    const bool fresh = !chest || (chest->m_lastTime == 0 && chest->m_lastWallTime == 0);
    if (CheckIsInit() && !fresh) {
        ReadTreasureChestData();
    } else {
        // Read before ResetTimer, which saves this object's own count and replaces the record that
        // the raw pointer chest looks into. The count is then put back and saved a second time.
        const int treasure = chest && CheckIsInit() ? chest->m_TreasureCount : 0;
        ResetTimer();
        m_TreasureCount = treasure;
        SaveTreasureChestData();
    }
    Ostrel::EventSystem& events = Ostrel::EventSystem::S();
    events.Register(EventID::OnChangeTreasure, Ostrel::OnEvent(this, &TreasureChestDataMgr::OnChangeTreasure));
    events.Register(EventID::OnEliminateBlocks, Ostrel::OnEvent(this, &TreasureChestDataMgr::OnEliminateBlocks));
}

void TreasureChestDataMgr::UnRegister() {
    Ostrel::EventSystem& events = Ostrel::EventSystem::S();
    events.UnRegister(EventID::OnChangeTreasure, Ostrel::OnEvent(this, &TreasureChestDataMgr::OnChangeTreasure));
    events.UnRegister(EventID::OnEliminateBlocks, Ostrel::OnEvent(this, &TreasureChestDataMgr::OnEliminateBlocks));
}

TreasureChestDataMgr& TreasureChestDataMgr::Restart() {
    // The old manager must stop listening first, or a later event would make it save its outdated
    // fields over the record.
    S().UnRegister();
    return ResetInstance();
}

// Example: 13:05:09 gives 13 * 3600 + 5 * 60 + 9 = 47109. The value starts again from 0 at
// midnight, so the countdown prefers WallSeconds.
int TreasureChestDataMgr::GetTimeNow() {
    const Engine::DateTime now = Engine::WallClock::Now();
    return now.hour * 3600 + now.minute * 60 + now.second;
}

std::int64_t TreasureChestDataMgr::WallSeconds() { return Engine::WallClock::UnixMilliseconds() / 1000; }

// Takes the whole seconds since the last step off the countdown, and does nothing while isOver is
// set. Reaching 0 does not set isOver here.
bool TreasureChestDataMgr::CheckToRefreshTime() {
    if (isOver) return false;
    const int now = GetTimeNow();
    const std::int64_t wall = WallSeconds();
    std::int64_t step;
    // Zero marks a record without wall seconds. The first step of a second or more fills them in,
    // and later calls take the other branch.
    if (m_LastWallTime == 0) {
        // A record from before the wall seconds: the time of day, this once.
        step = std::abs(now - m_LastTime);
    } else {
        step = wall - m_LastWallTime;
        if (step < 0) {
            // The clock was set back: nothing counts, the count goes on from here.
            m_LastTime = now;
            m_LastWallTime = wall;
            SaveTreasureChestData();
            return false;
        }
    }
    // Calls within the same second end here, so calling this each frame saves at most about once a
    // second.
    if (step < 1) return false;
    m_LastTime = now;
    m_LastWallTime = wall;
    // The subtraction and the clamp run in 64 bits, so a very long absence cannot overflow the
    // cast to int. Example: 100 left and a step of 130 gives max(-30, 0) = 0.
    m_LeftCountDown = static_cast<int>(std::max<std::int64_t>(m_LeftCountDown - step, 0));
    SaveTreasureChestData();
    return true;
}

// Sets both clocks to now, so that the next check counts from this moment. The treasure and chest
// counts stay as they are. Unlike a plain countdown step, it also calls GameDataMgr's Save.
void TreasureChestDataMgr::ResetTimer() {
    m_LastTime = GetTimeNow();
    m_LastWallTime = WallSeconds();
    isOver = false;
    m_LeftCountDown = kHour;
    SaveTreasureChestData();
    GameDataMgr::S().Save();
}

// Builds a new record from this object's fields on each call. A change made to the player's record
// elsewhere is lost here unless the manager was told of it first.
void TreasureChestDataMgr::SaveTreasureChestData() {
    if (PlayerInfoData* p = Player()) {
        auto chest = std::make_shared<TreasureChestData>();
        chest->SetData(m_LastTime, m_LeftCountDown, isOver, m_TreasureCount, m_ChestCount);
        // SetData does not take the wall seconds, so they are set by hand. A record with 0 here
        // would send CheckToRefreshTime back to the time of day.
        chest->m_lastWallTime = m_LastWallTime;
        p->SetTreasureChestData(chest);
        chest->SetData(m_LastTime, m_LeftCountDown, isOver, m_TreasureCount, m_ChestCount);
    }
    Engine::Prefs::SetInt(kInitKey, 1);
}

void TreasureChestDataMgr::ReadTreasureChestData() {
    PlayerInfoData* p = Player();
    // Without a record the fields keep their present values.
    if (!p || !p->treasureChestData) return;
    const TreasureChestData& c = *p->treasureChestData;
    m_LastTime = c.m_lastTime;
    m_LastWallTime = c.m_lastWallTime;
    m_LeftCountDown = c.m_LeftCountDown;
    isOver = c.isOver;
    m_TreasureCount = c.m_TreasureCount;
    m_ChestCount = c.m_ChestCount;
}

bool TreasureChestDataMgr::CheckIsInit() { return Engine::Prefs::HasKey(kInitKey); }

void TreasureChestDataMgr::OnEliminateBlocks(int, const Ostrel::Args&) { SaveTreasureChestData(); }

// The argument is the new total, not an amount to add. If it is absent or not an int, the count
// stays and the record is still saved.
void TreasureChestDataMgr::OnChangeTreasure(int, const Ostrel::Args& args) {
    if (!args.empty())
        if (const int* n = std::any_cast<int>(&args[0])) m_TreasureCount = *n;
    SaveTreasureChestData();
}

// ---- DoPemvickMisionMgr ----

int DoPemvickMisionMgr::Draw(const char* itemType) {
    // The table is searched first, ignoring case, so that a missing row yields a warning and 0.
    // The chest panel then still opens and shows 0.
    bool found = false;
    const std::string wanted = Ostrel::TextCase::ToLower(itemType);
    for (const auto& row : TDWoodgameTable::dataList())
        found = found || (!row->itemType().empty() && Ostrel::TextCase::ToLower(row->itemType()) == wanted);
    if (!found) {
        Ostrel::Log::w(std::string("DoPemvickMisionMgr: the wood-game table has no \"") + itemType + "\" row; 0");
        return 0;
    }
    return TDWoodgameTable::GetInnerRandomValue(itemType);
}

// ---- MainChestBtn ----

void MainChestBtn::DeclareFields(Engine::FieldList<MainChestBtn>& f) {
    // m_TimeText needs the minutes label first and the seconds label second; with fewer than two
    // entries SetLeftTime shows nothing.
    f.Add("m_TimeText", &MainChestBtn::m_TimeText)
        .Add("m_ChestBtn", &MainChestBtn::m_ChestBtn)
        .Add("m_Bubble", &MainChestBtn::m_Bubble)
        .Add("m_MoneyFX", &MainChestBtn::m_MoneyFX);
}

// The bubble is active but scaled to 0, so it stays unseen until a tap. The money effect is off
// until the first Update turns it on.
void MainChestBtn::Init() {
    if (Engine::RectTransform* b = m_Bubble.Get()) {
        b->transform()->localScale(Engine::Vector3(0, 0, 0));
        b->sceneObject()->SetActive(true);
    }
    if (Engine::Button* b = m_ChestBtn.Get()) b->onClick().AddListener(this, &MainChestBtn::OnClickChestBtn);
    if (Engine::SceneObject* fx = m_MoneyFX.Get()) fx->SetActive(false);
}

void MainChestBtn::OnClickChestBtn() {
    if (isBubbleing) return;
    isBubbleing = true;
    Engine::RectTransform* b = m_Bubble.Get();
    if (!b) return;
    b->sceneObject()->SetActive(true);
    // The bubble grows from 0 to 0.4 s, stands until 2.0 s and is gone at 2.3 s. Taps are ignored
    // until the flag drops at 2.0 s.
    Engine::Sequence s = Engine::TweenManager::Main().NewSequence();
    s.Insert(0, Engine::Tweens::Scale(b->transform(), 1.0f, 0.4f).SetEase(Engine::Ease::OutBack));
    s.Insert(2.0f, Engine::Tweens::Scale(b->transform(), 0.0f, 0.3f).SetEase(Engine::Ease::InQuad));
    Engine::Handle<MainChestBtn> self(this);
    s.InsertCallback(2.0f, [self] {
        if (MainChestBtn* me = self.Get()) me->isBubbleing = false;
    });
    // Ties the sequence to this component, so that Kill in OnDestroy ends it too.
    Engine::Tweens::Bind(s, this);
}

// The flag starts true, so the first Update shakes the button at once. It is then cleared, and a
// timer sets it again after kShakeEvery seconds, which leads to the next shake and the next timer.
void MainChestBtn::Update() {
    if (!isCanShakChest) return;
    isCanShakChest = false;
    if (Engine::Button* b = m_ChestBtn.Get())
        if (auto* rect = b->sceneObject()->GetComponent<Engine::RectTransform>())
            Engine::Tweens::ShakeAnchor(rect, 0.5f, 5.0f, 10, 90.0f, true);
    if (Engine::SceneObject* fx = m_MoneyFX.Get()) fx->SetActive(true);
    Engine::Handle<MainChestBtn> self(this);
    if (Ostrel::Timer* timer = Ostrel::Timer::S())
        m_ShakeTimer = timer->Post2Scale(Ostrel::Run<int>([self](int) {
                                             if (MainChestBtn* me = self.Get()) me->isCanShakChest = true;
                                         }),
                                         kShakeEvery, 1);
}

void MainChestBtn::OnDestroy() {
    // The id is -1 until the first shake has posted a timer.
    if (Ostrel::Timer* timer = Ostrel::Timer::S(); timer && m_ShakeTimer >= 0) timer->Cancel(m_ShakeTimer);
    Engine::Tweens::Kill(this);
}

// Example: 599 gives 599 / 60 = 9 and 599 % 60 = 59, shown as "09" and "59". A full hour shows
// "60" and "00", and zero or less shows "00" twice.
void MainChestBtn::SetLeftTime(int time) {
    if (m_TimeText.size() < 2) return;
    Engine::Text* minutes = m_TimeText[0].Get();
    Engine::Text* seconds = m_TimeText[1].Get();
    if (!minutes || !seconds) return;
    if (time <= 0) {
        minutes->text("00");
        seconds->text("00");
        return;
    }
    minutes->text(TwoDigits(time / 60, time < 600));
    seconds->text(TwoDigits(time % 60, time % 60 <= 9));
}

// ---- TreasureChestPanel ----

void TreasureChestPanel::DeclareFields(Engine::FieldList<TreasureChestPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_TreasureButton", &TreasureChestPanel::m_TreasureButton)
        .Add("m_TreasureText", &TreasureChestPanel::m_TreasureText)
        .Add("m_BoxFx", &TreasureChestPanel::m_BoxFx)
        .Add("m_CashFx", &TreasureChestPanel::m_CashFx)
        .Add("m_BackGround", &TreasureChestPanel::m_BackGround)
        .Add("m_MainPanel", &TreasureChestPanel::m_MainPanel);
}

// The card starts at scale 0 on the box effect, flies out at 2.0 s and arrives at 2.5 s, when the
// button is enabled. The reward is drawn and added right here on opening, not on the tap.
void TreasureChestPanel::OnPanelOpen(const Ostrel::Args& args) {
    AbstractPanel::OnPanelOpen(args);
    if (Engine::SceneObject* fx = m_BoxFx.Get()) fx->SetActive(true);
    if (Engine::RectTransform* card = m_MainPanel.Get()) {
        card->transform()->localScale(Engine::Vector3(0, 0, 0));
        if (Engine::SceneObject* fx = m_BoxFx.Get()) card->transform()->position(fx->transform()->position());
    }
    if (Engine::Button* b = m_TreasureButton.Get()) b->interactable(false);
    Engine::Handle<TreasureChestPanel> self(this);
    if (Ostrel::Timer* timer = Ostrel::Timer::S()) {
        m_Timers.push_back(timer->Post2Scale(
            Ostrel::Run<int>([self](int) {
                TreasureChestPanel* me = self.Get();
                if (!me) return;
                if (Engine::RectTransform* card = me->m_MainPanel.Get()) {
                    Engine::Tweens::AnchorMove(card, Engine::Vector2(0, 0), 0.5f).SetEase(Engine::Ease::OutQuad);
                    Engine::Tweens::Scale(card->transform(), 1.0f, 0.5f).SetEase(Engine::Ease::OutBack);
                }
                GameAudioMgr::S().PlayOneShot(GameAudioClips::OpenPanel);
            }),
            2.0f, 1));
        m_Timers.push_back(timer->Post2Scale(Ostrel::Run<int>([self](int) {
                                                 TreasureChestPanel* me = self.Get();
                                                 if (!me) return;
                                                 if (Engine::SceneObject* bg = me->m_BackGround.Get())
                                                     bg->SetActive(true);
                                                 if (Engine::SceneObject* fx = me->m_BoxFx.Get()) fx->SetActive(false);
                                                 if (Engine::Button* b = me->m_TreasureButton.Get())
                                                     b->interactable(true);
                                             }),
                                             2.5f, 1));
    }
    if (Engine::Button* b = m_TreasureButton.Get())
        b->onClick().AddListener(this, &TreasureChestPanel::OnClickTreasureButton);
    m_CurTreasureCount = DoPemvickMisionMgr::S().GetCash();
    PlayerInfoData* p = Player();
    if (p) p->AddTreasureCount(m_CurTreasureCount);
    // Read after AddTreasureCount, since the event below must carry the total after the reward.
    m_TotalTreasureCount = p && p->treasureChestData ? p->treasureChestData->m_TreasureCount : m_CurTreasureCount;
    if (Engine::Text* t = m_TreasureText.Get()) t->text(std::to_string(m_CurTreasureCount));
    Ostrel::UpEventMgr::S().w_gift_get(0, m_CurTreasureCount);
    // Brings the manager's copy up to date; without it the next save would write the older count
    // back.
    Ostrel::EventSystem::S().Send(EventID::OnChangeTreasure, Ostrel::MakeArgs(m_TotalTreasureCount));
}

// Works once per panel. It reads the total again, announces it, plays the cash effect and closes
// the panel 2.5 s later.
void TreasureChestPanel::OnClickTreasureButton() {
    if (m_Claimed) return;
    m_Claimed = true;
    if (Engine::Button* b = m_TreasureButton.Get()) b->interactable(false);
    PlayerInfoData* p = Player();
    const int treasure = p && p->treasureChestData ? p->treasureChestData->m_TreasureCount : m_TotalTreasureCount;
    Ostrel::EventSystem::S().Send(EventID::OnChangeTreasure, Ostrel::MakeArgs(treasure));
    if (Engine::SceneObject* fx = m_CashFx.Get()) fx->SetActive(true);
    GameAudioMgr::S().PlayOneShot(GameAudioClips::AddMoney);
    Engine::Handle<TreasureChestPanel> self(this);
    if (Ostrel::Timer* timer = Ostrel::Timer::S())
        m_Timers.push_back(timer->Post2Scale(Ostrel::Run<int>([self](int) {
                                                 if (TreasureChestPanel* me = self.Get()) me->CloseSelfPanel();
                                             }),
                                             2.5f, 1));
}

void TreasureChestPanel::OnClose() {
    AbstractPanel::OnClose();
    // The new hour counts from the closing of the panel. ResetTimer saves the manager's own
    // treasure count, so the event from OnPanelOpen must have reached it before.
    TreasureChestDataMgr::S().ResetTimer();
    if (WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S()) ctrl->ChangeFsmState(WoodenCtrlFsmState::Game);
}

void TreasureChestPanel::BeforDestroy() {
    // Stops pending steps, so that the card, the button and the delayed close are not touched
    // during teardown.
    if (Ostrel::Timer* timer = Ostrel::Timer::S())
        for (int id : m_Timers) timer->Cancel(id);
    m_Timers.clear();
    AbstractPanel::BeforDestroy();
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::MainChestBtn)
ENGINE_REGISTER_FIELDS(Corbell::Game::MainChestBtn)
ENGINE_REGISTER_CLASS(Corbell::Game::TreasureChestPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::TreasureChestPanel)
