/*
 * Builds a row of tubes from the scene's data and turns taps into lifting and dropping balls until
 * the puzzle is passed. SortingStart::Init resets BallsMgr, then clones the tubes, and each tube
 * fills its own stack. The tubes share one lifted ball through BallsMgr, so a first tap takes a
 * ball out and a later one puts it in. Stacks change at the tap itself, while the tweens catch up
 * on screen. A drop that lands ends the tap block and then checks all tubes, which is the one
 * place the pass is sent from.
 */
#include "game/minigames/sortingball/SortingBall.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "game/core/base/EventID.h"
#include "game/minigames/SmallGameWords.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UiTweens.h"

namespace Corbell::Game {

namespace {
[[maybe_unused]] const bool kSortingBallWords =
    SmallGameWords::Register("SortingBall", "SmallGame_SortingBall_Won", "");
} // namespace

// ---- fields ----

void BottleData::DeclareFields(Engine::FieldList<BottleData>& f) { f.Add("Balls", &BottleData::Balls); }

void LittleBalls::DeclareFields(Engine::FieldList<LittleBalls>& f) {
    f.Add("sprites", &LittleBalls::sprites).Add("BottleBottomSpaceHeight", &LittleBalls::BottleBottomSpaceHeight);
}

void SortingStart::DeclareFields(Engine::FieldList<SortingStart>& f) {
    f.Add("bottleDatas", &SortingStart::bottleDatas)
        .Add("bottleTemplate", &SortingStart::bottleTemplate)
        .Add("ballTemplate", &SortingStart::ballTemplate)
        .Add("Content", &SortingStart::Content);
}

// ---- building ----

void SortingStart::Init() {
    // Must come before the loop: it empties the shared tube list that the loop fills, and drops
    // any selection or pending drop left in the singleton.
    BallsMgr::S().Init();
    Engine::SceneObject* tube = bottleTemplate.Get();
    Engine::RectTransform* content = Content.Get();
    if (tube == nullptr || content == nullptr || !ballTemplate) {
        Ostrel::Log::e("SortingStart: the tube or ball template or the content is missing");
        return;
    }
    const float width = tube->GetComponent<Engine::RectTransform>() != nullptr
                            ? tube->GetComponent<Engine::RectTransform>()->sizeDelta().x
                            : 150.0f;
    // Kept as a float so that an even number of tubes centres on a half step. Four tubes 150 wide
    // with 60 between them land at x = -315, -105, 105 and 315.
    const float n = static_cast<float>(bottleDatas.size());
    for (std::size_t i = 0; i < bottleDatas.size(); ++i) {
        Engine::SceneObject* made = Engine::Object::Instantiate(tube, content->sceneObject()->transform());
        made->SetActive(true);
        made->name("Bottle" + std::to_string(i));
        // Laid out in a row, centred in the content.
        if (auto* r = made->GetComponent<Engine::RectTransform>())
            r->anchoredPosition({(static_cast<float>(i) - (n - 1) / 2) * (width + kSpacing), 0});
        Bottle* b = made->GetComponent<Bottle>();
        if (b == nullptr) b = made->AddComponent<Bottle>();
        BallsMgr::S().bottles.emplace_back(b);
        b->Init(bottleDatas[i], ballTemplate.Get());
    }
}

void BallsMgr::Init() {
    SelectedBall = {};
    bottles.clear();
    m_Dropping = 0;
}

// ---- the ball ----

Engine::RectTransform* LittleBalls::rect() const { return sceneObject()->GetComponent<Engine::RectTransform>(); }

// The ball must already be a child of the tube, because its resting place is worked out from the
// tube's child count. Blue takes sprites[0] and Red sprites[1]; otherwise the image stays as
// cloned from the template.
void LittleBalls::Init(int type, Engine::RectTransform* bottle) {
    ballType = static_cast<BallType>(type);
    Engine::Image* img = GetComponent<Engine::Image>();
    if (img != nullptr && ballType == BallType::Blue && !sprites.empty()) img->sprite(sprites[0].Get());
    if (img != nullptr && ballType == BallType::Red && sprites.size() > 1) img->sprite(sprites[1].Get());
    if (Engine::RectTransform* r = rect()) r->anchoredPosition(GetCurrentBottleInPos(bottle));
}

// The child count includes this ball, so the result is the topmost slot. With balls 100 high, a
// bottom space of 10 and three children, y = 50 + 200 + 10 = 260. Any other child of the tube
// would raise the ball by one slot.
Engine::Vector2 LittleBalls::GetCurrentBottleInPos(const Engine::RectTransform* bottle) const {
    const float h = rect() != nullptr ? rect()->rect().height : 0.0f;
    const int n = bottle != nullptr ? bottle->sceneObject()->transform()->childCount() : 1;
    return {0, h / 2 + static_cast<float>(n - 1) * h + BottleBottomSpaceHeight};
}

// Puts the ball's centre half a ball above the tube's height: a tube of 500 and a ball of 100 give
// y = 550.
Engine::Vector2 LittleBalls::GetCurrentBottleTopPos(const Engine::RectTransform* bottle) const {
    const float h = rect() != nullptr ? rect()->rect().height : 0.0f;
    const float H = bottle != nullptr ? bottle->rect().height : 0.0f;
    return {0, H + h / 2};
}

// The ball stays a child of its old tube while lifted, so dropping it back there finds the same
// slot again. The stretch takes the first 0.1 s, the rise 0.2 s, and the return to normal scale
// runs from 0.2 to 0.4 s.
void LittleBalls::MoveUp2(Engine::RectTransform* bottle) {
    Engine::Transform* t = transform();
    Engine::TweenManager::Main()
        .NewSequence()
        .Append(Engine::Tweens::Scale(t, Engine::Vector3(0.7f, 2, 1), 0.1f).SetEase(Engine::Ease::OutQuad))
        .Join(Engine::Tweens::AnchorMove(rect(), GetCurrentBottleTopPos(bottle), 0.2f).SetEase(Engine::Ease::InQuad))
        .Insert(0.2f, Engine::Tweens::Scale(t, 1.0f, 0.2f).SetEase(Engine::Ease::InOutBack));
}

void LittleBalls::MoveDown2(Engine::RectTransform* bottle) {
    Engine::Transform* t = transform();
    // Reparenting comes first, keeping the world position: the ball starts from where it hovers,
    // and both targets below are measured in the new tube, with this ball in its child count.
    t->SetParent(bottle->sceneObject()->transform(), true);
    Engine::Handle<LittleBalls> me(this);
    BallsMgr::S().DropStarted();
    Engine::Sequence seq = Engine::TweenManager::Main().NewSequence();
    // Timeline: across to above the tube until 0.2 s, fall until 0.4 s with a stretch in its first
    // 0.1 s, then back to normal scale from 0.3 to 0.5 s. Taps are therefore ignored for about
    // half a second.
    seq.Append(Engine::Tweens::AnchorMove(rect(), GetCurrentBottleTopPos(bottle), 0.2f).SetEase(Engine::Ease::OutQuad))
        .Append(Engine::Tweens::Scale(t, Engine::Vector3(0.7f, 2, 1), 0.1f).SetEase(Engine::Ease::OutQuad))
        .Join(Engine::Tweens::AnchorMove(rect(), GetCurrentBottleInPos(bottle), 0.2f).SetEase(Engine::Ease::InQuad))
        .Insert(0.3f, Engine::Tweens::Scale(t, 1.0f, 0.2f).SetEase(Engine::Ease::InOutBack))
        .OnComplete([me] {
            // While the ball lives, only this callback lowers the counter; OnKill does so just for
            // a ball that is gone, so one drop is not counted off twice.
            BallsMgr::S().DropEnded();
            if (me) BallsMgr::S().CheckAllBottle();
        })
        .OnKill([me] {
            // The ball went with its scene: the drop ends without a check.
            if (!me) BallsMgr::S().DropEnded();
        });
    Engine::Tweens::Bind(Engine::Tween(seq), this);
}

// ---- the tube ----

void Bottle::Init(const BottleData& data, Engine::SceneObject* ballTemplate) {
    m_Button = GetComponent<Engine::Button>();
    // Set before the balls are made, since each ball is placed using rect().
    m_Rect = GetComponent<Engine::RectTransform>();
    isFull = false;
    m_MaxBallNum = 4;
    if (Engine::Button* b = m_Button.Get()) b->onClick().AddListener(this, &Bottle::OnClick);
    for (BallType type : data.Balls) {
        if (type == BallType::Empty) continue;
        Engine::SceneObject* ball = Engine::Object::Instantiate(ballTemplate, transform());
        ball->SetActive(true);
        auto* lb = ball->GetComponent<LittleBalls>();
        if (lb == nullptr) continue;
        ballsStack.emplace_back(lb);
        lb->Init(static_cast<int>(type), rect());
    }
}

void Bottle::Shake() { m_Shake.Start(transform(), 0.3f, 20.0f, 50, 10.0f); }

// A completed tube shakes even while a ball is lifted, and the lifted ball stays selected.
void Bottle::OnClick() {
    if (BallsMgr::S().dropping()) return;
    if (isFull) {
        Shake();
        return;
    }
    if (!BallsMgr::S().SelectedBall) TakeOutBall();
    else TakeInBall();
}

// Handles of destroyed balls are discarded from the top first, so an apparently filled tube can
// still turn out empty and shake. The ball leaves the stack at once, which frees its place before
// the lift has finished.
bool Bottle::TakeOutBall() {
    while (!ballsStack.empty() && !ballsStack.back()) ballsStack.pop_back();
    if (ballsStack.empty()) {
        Shake();
        return false;
    }
    LittleBalls* ball = ballsStack.back().Get();
    ballsStack.pop_back();
    BallsMgr::S().SelectedBall = ball;
    ball->MoveUp2(rect());
    return true;
}

// A tube without room leaves the selection alone, so the ball keeps hovering and another tube can
// be tried. The lifted ball is no longer in count(), so a tube that held four counts three and can
// take it back.
bool Bottle::TakeInBall() {
    if (count() >= m_MaxBallNum) {
        Shake();
        return false;
    }
    LittleBalls* ball = BallsMgr::S().SelectedBall.Get();
    BallsMgr::S().SelectedBall = {};
    if (ball == nullptr) return false;
    ballsStack.emplace_back(ball);
    ball->MoveDown2(rect());
    return true;
}

void Bottle::CheckBottle() {
    // The count is compared first, which guarantees a non-empty stack before front() is read. The
    // isFull test keeps later checks from sinking the tube again.
    if (count() != m_MaxBallNum || isFull || !ballsStack.front()) return;
    const BallType first = ballsStack.front()->ballType;
    for (const auto& b : ballsStack)
        if (!b || b->ballType != first) return;
    isFull = true;
    Engine::Transform* t = transform();
    const Engine::Transform* grand = t->parent() != nullptr ? t->parent()->parent() : nullptr;
    // The tween moves in world units but the rect height is local, so the drop is scaled by the
    // parent of the content. A height of 500 at scale 0.01 sinks by 500 / 5 * 0.01 = 1.
    const float scale = grand != nullptr ? grand->localScale().x : 1.0f;
    const float drop = (rect() != nullptr ? rect()->rect().height : 0.0f) / 5.0f * scale;
    Engine::Tweens::MoveAxis(t, Engine::Axis::Y, t->position().y - drop, 0.3f)
        .SetEase(Engine::Ease::InOutBack)
        .SetDelay(0.5f);
}

// ---- the whole ----

void BallsMgr::CheckAllBottle() {
    // All tubes are checked before the second loop, which relies on up-to-date isFull flags. Once
    // it finds only full or empty tubes, no ball can be lifted any more, so no further drop can
    // send the pass again.
    for (const auto& b : bottles)
        if (b) b->CheckBottle();
    for (const auto& b : bottles)
        if (b && !b->isFull && b->count() > 0) return;
    Ostrel::Log::i("SortingBall: every tube sorted");
    Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
}

} // namespace Corbell::Game

// Bottle registers no fields because it declares none: Init fills its state when the tube is
// cloned.
ENGINE_REGISTER_CLASS(Corbell::Game::LittleBalls, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::LittleBalls)
ENGINE_REGISTER_CLASS(Corbell::Game::Bottle, Engine::Component)
ENGINE_REGISTER_CLASS(Corbell::Game::SortingStart, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::SortingStart)
