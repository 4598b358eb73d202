/*
 * Runs a memory game: the top row's image names are remembered, the icons get random bottom slots,
 * and the row is compared again after each drop. Start sets up the answer and the shuffle. The
 * tips-finished callback then starts a timer that writes the label and, beside it, the FlyDown
 * routine that moves the icons and hides the mask. Drops arrive as OnMoveItemSuccess events, and a
 * match goes out as OnPassSmallGame. OnDestroy ends the timer and the subscription.
 */
#include "game/minigames/AppOrder.h"

#include <fmt/format.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "game/core/base/EventID.h"
#include "game/minigames/SmallGameWords.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Random.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TransformTweens.h"

namespace Corbell::Game {

namespace {
[[maybe_unused]] const bool kAppOrderWords = SmallGameWords::Register("AppOrder", "SmallGame_AppOrder_Won", "");
} // namespace

namespace {
// The icons shuffled into the bottom row: one slot for each of the three.
constexpr std::size_t kShuffledSlots = 3;
} // namespace

// The header's copy constructor lists these same seven members by hand, so a new scene setting
// belongs in both places.
void AppCorrectOrderManager::DeclareFields(Engine::FieldList<AppCorrectOrderManager>& f) {
    f.Inherit<SmallGameMgrBase>();
    f.Add("TopGrid", &AppCorrectOrderManager::TopGrid)
        .Add("BottomGrid", &AppCorrectOrderManager::BottomGrid)
        .Add("imgList", &AppCorrectOrderManager::imgList)
        .Add("m_CountDownText", &AppCorrectOrderManager::m_CountDownText)
        .Add("m_CountDownTime", &AppCorrectOrderManager::m_CountDownTime)
        .Add("m_MaskImg", &AppCorrectOrderManager::m_MaskImg)
        .Add("m_DragCue", &AppCorrectOrderManager::m_DragCue);
}

// ---- start: the answer and the shuffle ----

void AppCorrectOrderManager::Start() {
    if (!m_Listening) {
        m_Listening = true;
        Ostrel::EventSystem::S().Register(EventID::OnMoveItemSuccess,
                                          Ostrel::OnEvent(this, &AppCorrectOrderManager::OnMoveItemSuccessMethod));
    }
    // The names must be read while the icons are still children of the top slots, since Shuffle
    // gives them other parents. The clear keeps one name per slot, which IsSuccess needs to pair
    // them by index.
    gridChildName.clear();
    for (const auto& slot : TopGrid) gridChildName.push_back(ImageNameOfFirstChild(slot.Get()));
    Shuffle();
}

std::string AppCorrectOrderManager::ImageNameOfFirstChild(const Engine::RectTransform* slot) {
    if (slot == nullptr) return {};
    const Engine::Transform* t = slot->sceneObject()->transform();
    if (t->childCount() == 0) return {};
    const Engine::Image* image = t->GetChild(0)->sceneObject()->GetComponent<Engine::Image>();
    return image != nullptr && image->sprite() ? image->sprite()->name() : std::string();
}

// Each icon in turn takes a bottom slot drawn from those still free. The
// icons keep their places on screen until they fly down.
void AppCorrectOrderManager::Shuffle() {
    std::vector<std::size_t> free;
    for (std::size_t i = 0; i < kShuffledSlots && i < BottomGrid.size(); ++i) free.push_back(i);
    // A wrong count is logged and play goes on: with two slots, two icons are placed and the third
    // keeps its parent.
    if (imgList.size() != kShuffledSlots || free.size() != kShuffledSlots)
        Ostrel::Log::e(fmt::format("AppOrder: {} icons and {} bottom slots, three of each expected", imgList.size(),
                                   BottomGrid.size()));
    for (const auto& icon : imgList) {
        if (free.empty()) break;
        // The upper bound is exclusive, so pick is a valid index. Drawing 1 from {0, 1, 2} gives
        // slot 1 and leaves {0, 2}; drawing 1 again gives slot 2.
        const auto pick = static_cast<std::size_t>(Engine::EngineRandom::Range(0, static_cast<int>(free.size())));
        Engine::RectTransform* slot = BottomGrid[free[pick]].Get();
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(pick));
        // Keeping the world position leaves the icon at a local offset from its new slot, which
        // FlyDown later tweens to zero.
        if (icon.Get() != nullptr && slot != nullptr)
            icon->sceneObject()->transform()->SetParent(slot->sceneObject()->transform(), true);
    }
}

// ---- the count-down ----

void AppCorrectOrderManager::OnSmallGameTipsShowFinishedCallBack(int key, const Ostrel::Args& args) {
    // A repeated message must not start a second timer and a second FlyDown.
    if (m_IsReceiveSmallGameTipMsg) return;
    SmallGameMgrBase::OnSmallGameTipsShowFinishedCallBack(key, args);
    if (Ostrel::Timer* timer = Ostrel::Timer::S())
        m_TimerID =
            timer->Post2Really(Ostrel::Run<int>(this, &AppCorrectOrderManager::OnCountDownTick), 1.0f, m_CountDownTime);
    StartRoutine(FlyDown());
}

// Ticks count up from 1, so 3 - tick reads 2, 1, 0. The last tick also drops the id, leaving
// CancelCountDown nothing to cancel.
void AppCorrectOrderManager::OnCountDownTick(int tick) {
    if (Engine::Text* label = m_CountDownText.Get()) label->text(std::to_string(m_CountDownTime - tick));
    if (tick >= m_CountDownTime) m_TimerID = -1;
}

Engine::Routine AppCorrectOrderManager::FlyDown() {
    co_await Engine::WaitGameSeconds{static_cast<float>(m_CountDownTime)};
    if (Engine::Text* label = m_CountDownText.Get()) label->sceneObject()->SetActive(false);
    for (const auto& icon : imgList)
        if (icon.Get() != nullptr)
            Engine::Tweens::LocalMove(icon->sceneObject()->transform(), {0, 0, 0}, kFlySeconds)
                .SetEase(Engine::Ease::Linear);
    // Counted from the start of the flight, so with the default count-down the mask goes at 3 + 1
    // + 1 = 5 s.
    co_await Engine::WaitGameSeconds{kFlySeconds + kSettleSeconds};
    if (Engine::SceneObject* mask = m_MaskImg.Get()) mask->SetActive(false);
    if (Engine::SceneObject* cue = m_DragCue.Get()) cue->SetActive(true);
}

// ---- the check ----

bool AppCorrectOrderManager::IsSuccess() const {
    if (gridChildName.size() != TopGrid.size()) return false;
    for (std::size_t i = 0; i < TopGrid.size(); ++i) {
        const Engine::RectTransform* slot = TopGrid[i].Get();
        // An empty slot is refused here because its name would be "", which equals the remembered
        // name of an icon without a sprite.
        if (slot == nullptr || slot->sceneObject()->transform()->childCount() == 0) return false;
        if (ImageNameOfFirstChild(slot) != gridChildName[i]) return false;
    }
    return true;
}

void AppCorrectOrderManager::OnMoveItemSuccessMethod(int /*key*/, const Ostrel::Args& /*args*/) {
    if (IsSuccess()) Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
}

// ---- the end ----

void AppCorrectOrderManager::CancelCountDown() {
    // -1 means no running timer, so a second call does nothing.
    if (m_TimerID == -1) return;
    if (Ostrel::Timer* timer = Ostrel::Timer::S()) timer->Cancel(m_TimerID);
    m_TimerID = -1;
}

void AppCorrectOrderManager::OnDestroy() {
    SmallGameMgrBase::OnDestroy();
    CancelCountDown();
    if (m_Listening) {
        // Event, object and method must match the Register call in Start.
        m_Listening = false;
        Ostrel::EventSystem::S().UnRegister(EventID::OnMoveItemSuccess,
                                            Ostrel::OnEvent(this, &AppCorrectOrderManager::OnMoveItemSuccessMethod));
    }
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::AppCorrectOrderManager, Corbell::Game::SmallGameMgrBase)
ENGINE_REGISTER_FIELDS(Corbell::Game::AppCorrectOrderManager)
