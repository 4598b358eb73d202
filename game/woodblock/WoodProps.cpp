/*
 * Implements the three prop buttons, the draggable bomb and the shop that sells props for
 * treasure. A click on a prop with stock sends OnPopUsedStart, which makes the other buttons
 * cancel themselves, and then runs that kind's action through the controller. When OnPopUsedOver
 * comes back, the matching button takes one off the player record and the others return to their
 * use state. Counts and treasure live in the player record; the buttons and the shop show copies
 * that have to be refreshed after a change. The shop announces its purchases to the prop displays
 * when it closes.
 */
#include "game/woodblock/WoodProps.h"

#include <cmath>
#include <functional>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/tables/TDLanguageTable.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/tables/TDWoodshopTable.h"
#include "game/woodblock/WoodBlockViews.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Layers.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

using Engine::Vector3;

namespace {

// May return null when there is no player record, so the callers here test it before use.
PlayerInfoData* Player() { return GameDataMgr::S().GetPlayerInfoData(); }

void SetActive(const Engine::Handle<Engine::SceneObject>& h, bool on) {
    if (Engine::SceneObject* o = h.Get()) o->SetActive(on);
}

void SetButtonShown(const Engine::Handle<Engine::Button>& h, bool on) {
    if (Engine::Button* b = h.Get()) b->sceneObject()->SetActive(on);
}

// "{0}" of a format text filled with one value.
std::string FillFormat(std::string format, const std::string& value) {
    // The search goes on behind the inserted value, so a value that itself held "{0}" would not be
    // filled again and the loop ends. "Have {0}" with "3" becomes "Have 3".
    for (std::size_t at = format.find("{0}"); at != std::string::npos; at = format.find("{0}", at + value.size()))
        format.replace(at, 3, value);
    return format;
}

// The first object of that name below `root`, child by child, depth first.
Engine::Transform* FindDeep(Engine::Transform* root, std::string_view name) {
    // The starting object itself is not tested. A child's whole subtree is searched before its
    // next sibling, so with duplicate names the first in that order wins.
    for (int i = 0; i < root->childCount(); ++i) {
        Engine::Transform* child = root->GetChild(i);
        if (child->sceneObject()->name() == name) return child;
        if (Engine::Transform* found = FindDeep(child, name)) return found;
    }
    return nullptr;
}

} // namespace

// Reads as 0 without a player record or without chest data, which leaves everything in the shop
// too dear to buy.
int WoodTreasure() {
    PlayerInfoData* p = Player();
    return p && p->treasureChestData ? p->treasureChestData->m_TreasureCount : 0;
}

// ---- MainPopBtnBase ----

void MainPopBtnBase::DeclareFields(Engine::FieldList<MainPopBtnBase>& f) {
    f.Add("m_UseButton", &MainPopBtnBase::m_UseButton)
        .Add("m_PopCount", &MainPopBtnBase::m_PopCount)
        .Add("m_CancelBtn", &MainPopBtnBase::m_CancelBtn)
        .Add("m_AddBtn", &MainPopBtnBase::m_AddBtn);
}

WoodenblockMatrixCtrl* MainPopBtnBase::Ctrl() { return WoodenblockMatrixCtrl::S(); }

// Wires what the kinds share; each kind calls this first and then sets its type, count and
// buttons. The click handlers are bound through the base class, yet a click on cancel reaches the
// kind's own override, because the method is virtual.
void MainPopBtnBase::Init() {
    if (Engine::Button* b = m_UseButton.Get()) b->onClick().AddListener(this, &MainPopBtnBase::OnClickUseButton);
    if (Engine::Button* b = m_CancelBtn.Get()) b->onClick().AddListener(this, &MainPopBtnBase::OnClickCancelBtn);
    Ostrel::EventSystem& events = Ostrel::EventSystem::S();
    events.Register(EventID::OnPopUsedOver, Ostrel::OnEvent(this, &MainPopBtnBase::OnUsedOverEvent));
    events.Register(EventID::OnPopUsedStart, Ostrel::OnEvent(this, &MainPopBtnBase::OnUsedStartEvent));
    m_Registered = true;
}

// Unregisters only what Init registered, so a button destroyed before its Init leaves the event
// system alone. The object and method pairs must match those given in Init.
void MainPopBtnBase::OnDestroy() {
    if (!m_Registered) return;
    Ostrel::EventSystem& events = Ostrel::EventSystem::S();
    events.UnRegister(EventID::OnPopUsedOver, Ostrel::OnEvent(this, &MainPopBtnBase::OnUsedOverEvent));
    events.UnRegister(EventID::OnPopUsedStart, Ostrel::OnEvent(this, &MainPopBtnBase::OnUsedStartEvent));
    m_Registered = false;
}

// The first argument must hold exactly a PopType. The pointer form of any_cast yields null for any
// other type, so such an event is ignored instead of throwing.
void MainPopBtnBase::OnUsedOverEvent(int, const Ostrel::Args& args) {
    if (!args.empty())
        if (const auto* t = std::any_cast<PopType>(&args[0])) OnPopUsedOver(*t);
}

void MainPopBtnBase::OnUsedStartEvent(int, const Ostrel::Args& args) {
    if (!args.empty())
        if (const auto* t = std::any_cast<PopType>(&args[0])) OnPopUsedStart(*t);
}

// Each button hears the end of each prop: the one whose prop was used pays for it, the others only
// show their use button again.
void MainPopBtnBase::OnPopUsedOver(PopType type) {
    if (type == m_PopType) OnUsedOverOwn();
    else SetUse(true);
}

// This is where a use is paid for. With 3 in stock the click leaves 3, and the end of the use
// writes 2 and shows it; a use cancelled before that costs nothing. The kind's cancel then puts
// the buttons and the board back.
void MainPopBtnBase::OnUsedOverOwn() {
    AddCounter(-1);
    SetCount(Counter());
    OnClickCancelBtn();
}

// The sender receives its own event as well, so its own type is skipped; otherwise a prop would
// cancel itself as it starts.
void MainPopBtnBase::OnPopUsedStart(PopType type) {
    if (type != m_PopType) OnClickCancelBtn();
}

// Without stock the click leads to the shop and no start is announced, so a prop already in use
// elsewhere is not cancelled from here.
void MainPopBtnBase::OnClickUseButton() {
    if (Counter() < 1) {
        if (WoodenblockMatrixCtrl* ctrl = Ctrl()) ctrl->OpenStore();
        return;
    }
    // Sent before this button changes anything, so the other props have handed back the board and
    // the pieces by the time UseAction claims them.
    Ostrel::EventSystem::S().Send(EventID::OnPopUsedStart, Ostrel::MakeArgs(m_PopType));
    // Showing the cancel button is what marks the prop as in use; IsActive reads it back later.
    SetUse(false);
    DataAnlysisMgr(AnalyticsItem());
    UseAction();
}

// The first entry of m_AddBtn shows at zero or below, the second above zero, so just one of the
// two is on. A shorter list is accepted.
void MainPopBtnBase::SetCount(int Num) {
    if (Engine::Text* t = m_PopCount.Get()) t->text(std::to_string(Num));
    if (m_AddBtn.size() > 0) SetActive(m_AddBtn[0], Num <= 0);
    if (m_AddBtn.size() > 1) SetActive(m_AddBtn[1], Num > 0);
}

// Exactly one of the two buttons is shown at a time, and that choice is the only record of whether
// the prop is in use.
void MainPopBtnBase::SetUse(bool isCanUse) {
    SetButtonShown(m_CancelBtn, !isCanUse);
    SetButtonShown(m_UseButton, isCanUse);
}

// Reads the cancel button's own switch and not its visibility in the scene, so hiding a parent
// object does not make a running prop look idle.
bool MainPopBtnBase::IsActive() const {
    const Engine::Button* cancel = m_CancelBtn.Get();
    return cancel && cancel->sceneObject()->activeOwn();
}

// Changes only whether the use and cancel buttons take clicks. What is shown stays as it is, and
// m_AddBtn is not touched.
void MainPopBtnBase::IsShowAddBtn(bool isUse) {
    if (Engine::Button* b = m_CancelBtn.Get()) b->interactable(isUse);
    if (Engine::Button* b = m_UseButton.Get()) b->interactable(isUse);
}

void MainPopBtnBase::DataAnlysisMgr(int item) {
    Ostrel::EventDic dic;
    dic.Set("item", std::to_string(item));
    if (Ostrel::DataAnalysisMgr* a = Ostrel::DataAnalysisMgr::S()) a->CustomEventDic("w_skill_use", &dic);
    Engine::LogSink::Info("事件埋点：w_skill_use");
}

// ---- the three kinds ----

void MainBombBtn::Init() {
    MainPopBtnBase::Init();
    // The type has to be set before the first prop event arrives, as both handlers compare against
    // it.
    m_PopType = PopType::Bomb;
    m_BoomCount = Counter();
    SetCount(m_BoomCount);
    SetUse(true);
}
// No player record counts as no stock, so a click then opens the shop.
int MainBombBtn::Counter() const { return Player() ? Player()->bomCount : 0; }
// The cached count is read back from the record after the setter ran, so it follows whatever the
// record really holds.
void MainBombBtn::AddCounter(int n) {
    if (PlayerInfoData* p = Player()) p->SetBomCount(p->bomCount + n);
    m_BoomCount = Counter();
}
void MainBombBtn::UseAction() {
    if (WoodenblockMatrixCtrl* ctrl = Ctrl()) ctrl->ChangeBoomAndPuzzle(true);
}
void MainBombBtn::OnClickCancelBtn() {
    // Only a bomb in use hands the board back to free play: another prop
    // starting in the tutorial must not end the tutorial.
    const bool wasActive = IsActive();
    // SetUse hides the cancel button that IsActive looks at, so the state had to be read on the
    // line before; read afterwards it would be false each time.
    SetUse(true);
    if (WoodenblockMatrixCtrl* ctrl = Ctrl(); ctrl && wasActive) ctrl->ChangeBoomAndPuzzle(false);
}

void MainRotatorBtn::DeclareFields(Engine::FieldList<MainRotatorBtn>& f) {
    f.Inherit<MainPopBtnBase>();
    f.Add("m_RatateImages", &MainRotatorBtn::m_RatateImages);
}
// Besides the shared setup, starts an endless turning animation on each marker image and then
// hides it; UseAction decides which ones are seen.
void MainRotatorBtn::Init() {
    MainPopBtnBase::Init();
    m_PopType = PopType::Rotator;
    m_rotatCount = Counter();
    SetCount(m_rotatCount);
    SetUse(true);
    for (const auto& h : m_RatateImages) {
        Engine::SceneObject* image = h.Get();
        if (!image) continue;
        Engine::Transform* t = image->transform();
        Engine::Sequence s = Engine::TweenManager::Main().NewSequence();
        // Each quarter takes 0.4 seconds to turn and rests for 0.6, so a round lasts 4 seconds.
        // The list ends at 0 so that the next round starts from the same angle.
        for (float angle : {90.0f, 180.0f, 270.0f, 0.0f}) {
            s.Append(Engine::Tweens::LocalRotate(t, Vector3(0, 0, angle), 0.4f, Engine::RotateMode::FastBeyond360)
                         .SetEase(Engine::Ease::OutBack));
            s.AppendInterval(0.6f);
        }
        s.SetLoops(-1);
        Engine::Tweens::Bind(s, t);
        image->SetActive(false);
    }
}
int MainRotatorBtn::Counter() const { return Player() ? Player()->rotateCount : 0; }
void MainRotatorBtn::AddCounter(int n) {
    if (PlayerInfoData* p = Player()) p->SetRotateCount(p->rotateCount + n);
    m_rotatCount = Counter();
}
// Shows a marker only over slots that hold a piece: with a piece in slots 0 and 2 and none in slot
// 1, images 0 and 2 come on. Images beyond the slot list stay off.
void MainRotatorBtn::UseAction() {
    WoodenblockMatrixCtrl* ctrl = Ctrl();
    if (!ctrl) return;
    ctrl->UsePopRotater();
    const auto& slots = ctrl->WoodenBlockPuzzleCurLst();
    for (std::size_t i = 0; i < m_RatateImages.size(); ++i) SetActive(m_RatateImages[i], i < slots.size() && slots[i]);
}
// Makes no IsActive check, unlike the bomb's cancel, so ResetCurPuzzleRotate is also called when
// some other prop starts while the rotator is idle.
void MainRotatorBtn::OnClickCancelBtn() {
    SetUse(true);
    for (const auto& h : m_RatateImages) SetActive(h, false);
    if (WoodenblockMatrixCtrl* ctrl = Ctrl()) ctrl->ResetCurPuzzleRotate();
}

void MainClearerBtn::Init() {
    MainPopBtnBase::Init();
    m_PopType = PopType::Clearer;
    m_ClearerCount = Counter();
    SetCount(m_ClearerCount);
    SetUse(true);
}
int MainClearerBtn::Counter() const { return Player() ? Player()->clearerCount : 0; }
void MainClearerBtn::AddCounter(int n) {
    if (PlayerInfoData* p = Player()) p->SetClearerCount(p->clearerCount + n);
    m_ClearerCount = Counter();
}
// The controller does the clearing; no marker or dragged object belongs to this prop.
void MainClearerBtn::UseAction() {
    if (WoodenblockMatrixCtrl* ctrl = Ctrl()) ctrl->UsePopCleaner();
}
// Only the buttons change back. The controller is not told, unlike in the other two kinds.
void MainClearerBtn::OnClickCancelBtn() { SetUse(true); }

// ---- WoodenBlockBomb ----

WoodenBlockBomb* WoodenBlockBomb::CreateBomb(Engine::Transform* home) {
    Engine::SceneObject* go = Engine::SceneObject::Create("WoodBomb", home);
    go->transform()->localPosition(Vector3(0, 0, 0));
    go->AddComponent<Engine::BoxCollider>()->size(Vector3(2, 2, 1));
    Engine::SceneObject* look = Engine::SceneObject::Create("Look", go->transform());
    look->transform()->localScale(Vector3(1.6f, 1.6f, 1));
    auto* r = look->AddComponent<Engine::SpriteRenderer>();
    r->sprite(WoodArt::Bomb());
    r->sortingOrder(20);
    auto* bomb = go->AddComponent<WoodenBlockBomb>();
    bomb->Init(home);
    return bomb;
}

void WoodenBlockBomb::Init(Engine::Transform* homeTransform) {
    m_Home = homeTransform ? homeTransform->sceneObject() : nullptr;
}

Engine::Transform* WoodenBlockBomb::Home() const { return m_Home ? m_Home->transform() : nullptr; }

// Walks up from the touched object, so a hit on the "Look" child counts as a hit on the bomb. A
// null touch gives false.
bool WoodenBlockBomb::IsAt(Engine::SceneObject* touched) const {
    for (Engine::Transform* t = touched ? touched->transform() : nullptr; t; t = t->parent())
        if (t == transform()) return true;
    return false;
}

void WoodenBlockBomb::MoveWithTouch(Vector3 screenPosition) {
    Vector3 target;
    if (!WoodDrag::FingerTarget(screenPosition, target)) return;
    // The share of the way covered grows with the frame time and stops at 1 to avoid overshooting.
    // At 60 frames a second the bomb reaches the finger at once; at 120 it covers half the
    // remaining way each frame.
    const float move = std::min(1.0f, 60 * Engine::Time::deltaTime());
    transform()->position(Vector3::Lerp(transform()->position(), target, move));
}

// The time follows from the distance at 20 units a second: from 10 units away the way back takes
// half a second.
void WoodenBlockBomb::BackToHome() {
    const float d = transform()->localPosition().magnitude();
    Engine::Tweens::LocalMove(transform(), Vector3(0, 0, 0), d / 20).SetEase(Engine::Ease::OutQuad);
}

void WoodenBlockBomb::MoveTo(Vector3 pos, float scale, bool isImmediately) {
    WoodDrag::MoveTo(transform(), pos, scale, isImmediately);
}

// The ray starts from the bomb's own position, not the finger's, so the place it hits is the one
// under the picture.
bool WoodenBlockBomb::RayBelow(Vector3& point) const { return WoodDrag::GroundBelow(transform()->position(), point); }

// Off the ground or without a controller the answer is no; otherwise the controller judges the
// point that PutDown would use.
bool WoodenBlockBomb::IsCanGetDown() {
    Vector3 hit;
    if (!RayBelow(hit)) return false;
    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    return ctrl && ctrl->IsBombCanGetDown(hit);
}

// Ends the bomb's life whatever lies below it. The result is empty when it was dropped off the
// board or no controller is left.
std::vector<WoodenblockMatrixGroupPtr> WoodenBlockBomb::PutDown() {
    transform()->localScale(Vector3(1, 1, 1));
    Vector3 hit;
    // Taken before the event and the destruction, while the bomb's position can still be relied
    // on.
    const bool onBoard = RayBelow(hit);
    // The use is reported over before the hit is tested, so a drop beside the board is reported as
    // a used bomb too. The button's cancel can thus run before the blast is worked out.
    if (WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S()) ctrl->SendPopUsedOver(PopType::Bomb);
    ClearSelf();
    // Looked up afresh because event handlers have run since the last lookup. From here on only
    // locals are used, as the bomb has been given up for destruction.
    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    if (!onBoard || !ctrl) return {};
    return ctrl->PutDownBomb(hit);
}

void WoodenBlockBomb::ClearSelf() { Engine::Object::Destroy(sceneObject()); }

// ---- PopStorePanel ----

void PopStorePanel::DeclareFields(Engine::FieldList<PopStorePanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_BomPayBtn", &PopStorePanel::m_BomPayBtn)
        .Add("m_RotatePayBtn", &PopStorePanel::m_RotatePayBtn)
        .Add("m_ClearPayBtn", &PopStorePanel::m_ClearPayBtn)
        .Add("m_CloseBtn", &PopStorePanel::m_CloseBtn)
        .Add("m_BomPrice", &PopStorePanel::m_BomPrice)
        .Add("m_RotatePrice", &PopStorePanel::m_RotatePrice)
        .Add("m_ClearPrice", &PopStorePanel::m_ClearPrice)
        .Add("m_MoneyText", &PopStorePanel::m_MoneyText);
}

// Prices are loaded before SetPayBtn, which compares them with the treasure; the texts are filled
// on each opening, so they show the current stock.
void PopStorePanel::OnPanelOpen(const Ostrel::Args& args) {
    AbstractPanel::OnPanelOpen(args);
    if (Engine::Button* b = m_BomPayBtn.Get()) b->onClick().AddListener(this, &PopStorePanel::OnClickBomPayBtn);
    if (Engine::Button* b = m_RotatePayBtn.Get()) b->onClick().AddListener(this, &PopStorePanel::OnClickRotatePay);
    if (Engine::Button* b = m_ClearPayBtn.Get()) b->onClick().AddListener(this, &PopStorePanel::OnClickClearPayBtn);
    if (Engine::Button* b = m_CloseBtn.Get()) b->onClick().AddListener(this, &PopStorePanel::OnClickCloseBtn);
    SetTextByLanguage();
    m_bombPrice = TDWoodshopTable::GetPrice("Bomb");
    m_rotatePrice = TDWoodshopTable::GetPrice("Rotate");
    m_clearPrice = TDWoodshopTable::GetPrice("Clear");
    SetMoneyText();
    SetPayBtn();
}

// The labels are found by name, with numbers 1 to 3 standing for bombs, rotators and clearers in
// the order of the array. A label that is absent is skipped.
void PopStorePanel::SetTextByLanguage() {
    PlayerInfoData* p = Player();
    if (!p) return;
    const std::string format = Ostrel::TDLanguageTable::Get("PopStorePanel_Describe_Have");
    const int counts[3] = {p->bomCount, p->rotateCount, p->clearerCount};
    for (int k = 0; k < 3; ++k)
        if (Engine::Transform* t = FindDeep(transform(), "PopStorePanel_Describe_Have_" + std::to_string(k + 1)))
            if (auto* label = t->sceneObject()->GetComponent<Engine::Text>())
                label->text(FillFormat(format, std::to_string(counts[k])));
}

void PopStorePanel::SetMoneyText() {
    if (Engine::Text* t = m_MoneyText.Get()) t->text(std::to_string(WoodTreasure()));
}

void PopStorePanel::SetPayBtn() {
    const int treasure = WoodTreasure();
    // A price of 0 means the shop table has no row: nothing is sold.
    auto set = [treasure](const Engine::Handle<Engine::Button>& button, const Engine::Handle<Engine::Text>& label,
                          int price) {
        // The price must be covered in full: at a price of 50, a treasure of 50 enables the button
        // and 49 does not.
        if (Engine::Button* b = button.Get()) b->interactable(price > 0 && treasure >= price);
        if (Engine::Text* t = label.Get()) {
            t->color(Engine::Color(1, 1, 1, 1));
            t->text("<color=#FFFFFF>" + std::to_string(price) + "</color>");
        }
    };
    set(m_BomPayBtn, m_BomPrice, m_bombPrice);
    set(m_RotatePayBtn, m_RotatePrice, m_rotatePrice);
    set(m_ClearPayBtn, m_ClearPrice, m_clearPrice);
}

// Checks the price and the balance again instead of relying on the button's state. With 120
// treasure and a price of 50, the first purchase leaves 70 and the second 20, after which a third
// is refused.
void PopStorePanel::Pay(int price, PopType type) {
    PlayerInfoData* p = Player();
    if (price <= 0) {
        Ostrel::Log::e(std::string("PopStorePanel: no price for ") + Ostrel::EnumName(type) + "; nothing bought");
    } else if (p && WoodTreasure() >= price) {
        // The treasure is taken and the prop added before the event goes out, so listeners receive
        // the balance after the purchase.
        p->AddTreasureCount(-price);
        if (type == PopType::Bomb) p->SetBomCount(p->bomCount + 1);
        else if (type == PopType::Rotator) p->SetRotateCount(p->rotateCount + 1);
        else p->SetClearerCount(p->clearerCount + 1);
        Ostrel::EventSystem::S().Send(EventID::OnChangeTreasure, Ostrel::MakeArgs(WoodTreasure()));
        SetMoneyText();
        SetTextByLanguage();
    }
    // Runs after refusals as well, and for all three buttons, since one purchase can put the other
    // props out of reach.
    SetPayBtn();
}

void PopStorePanel::OnClickBomPayBtn() { Pay(m_bombPrice, PopType::Bomb); }
void PopStorePanel::OnClickRotatePay() { Pay(m_rotatePrice, PopType::Rotator); }
void PopStorePanel::OnClickClearPayBtn() { Pay(m_clearPrice, PopType::Clearer); }
void PopStorePanel::OnClickCloseBtn() { CloseSelfPanel(); }

// Passes its transform without an open flag, so the cover is refreshed for as long as this
// component is updated.
void PopStorePanel::LateUpdate() {
    m_Cover.Update(transform(), "Card");
}

// No LateUpdate follows once the panel is disabled, so the camera's rectangle is withdrawn here.
void PopStorePanel::OnDisable() { m_Cover.Clear(); }

// The controller learns that the shop is closed before OnPopChange is sent. Pay does not send that
// event, so this is the point where the prop displays hear of what was bought.
void PopStorePanel::OnClose() {
    m_Cover.Clear();
    AbstractPanel::OnClose();
    if (WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S()) ctrl->CloseStore();
    Ostrel::EventSystem::S().Send(EventID::OnPopChange);
}

// The rank is a fixed "0"; only the total varies between reports.
void PopStorePanel::DataAnlysisChest(int totalChestCount) {
    Ostrel::EventDic dic;
    dic.Set("rank", std::string("0"));
    dic.Set("total", std::to_string(totalChestCount));
    if (Ostrel::DataAnalysisMgr* a = Ostrel::DataAnalysisMgr::S()) a->CustomEventDic("w_chest_get", &dic);
    Engine::LogSink::Info("事件埋点：w_chest_get");
}

} // namespace Corbell::Game

// The base registers only its fields, while the three kinds register as components.
// WoodenBlockBomb has no field registration, as CreateBomb puts it together in code.
ENGINE_REGISTER_FIELDS(Corbell::Game::MainPopBtnBase)
ENGINE_REGISTER_COMPONENT(Corbell::Game::MainBombBtn)
ENGINE_REGISTER_FIELDS(Corbell::Game::MainBombBtn)
ENGINE_REGISTER_COMPONENT(Corbell::Game::MainRotatorBtn)
ENGINE_REGISTER_FIELDS(Corbell::Game::MainRotatorBtn)
ENGINE_REGISTER_COMPONENT(Corbell::Game::MainClearerBtn)
ENGINE_REGISTER_FIELDS(Corbell::Game::MainClearerBtn)
ENGINE_REGISTER_COMPONENT(Corbell::Game::WoodenBlockBomb)
ENGINE_REGISTER_CLASS(Corbell::Game::PopStorePanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::PopStorePanel)
