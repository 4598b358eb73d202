/*
 * Turns a finger drag into a line from the plug to the phone. Start places both world objects
 * under their canvas markers, and the tips callback repeats that and may start the hand routine.
 * From then on Update does the work by frame: a press on "Start" makes a line, moves lengthen it,
 * and "End" or the release settles it. The frames share isStartMoving, currentLR, lineVertexCount
 * and lastMousePos, so a press has to set them before a move can use them.
 */
#include "game/minigames/photocharging/PhotoCharging.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "game/core/base/EventID.h"
#include "game/minigames/SmallGameWords.h"
#include "game/minigames/worldkit/WorldInput.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Object.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TransformTweens.h"

namespace Corbell::Game {

namespace {
// Nothing reads this constant. It exists so that its initializer registers the words during static
// initialization, before any scene runs.
[[maybe_unused]] const bool kPhotoChargingWords =
    SmallGameWords::Register("PhotoCharging", "SmallGame_PhotoCharging_Won", "");
} // namespace

// Copies the scene's setup and the preference key. The state of play (the current line, its count,
// the win, the running hand) keeps its defaults, so a copy starts unplayed. A new setup field has
// to be added here as well as in DeclareFields.
PhotoCharging::PhotoCharging(const PhotoCharging& other)
    : SmallGameMgrBase(other), lineWidth(other.lineWidth), lineColor(other.lineColor), StartImg(other.StartImg),
      EndImg(other.EndImg), startGo(other.startGo), endGo(other.endGo), lineParent(other.lineParent),
      m_HandMoveSkelton(other.m_HandMoveSkelton), m_IsShowHandMoveAni(other.m_IsShowHandMoveAni) {}

void PhotoCharging::DeclareFields(Engine::FieldList<PhotoCharging>& f) {
    f.Inherit<SmallGameMgrBase>();
    // m_IsShowHandMoveAni is not listed, so scene data does not set it and it keeps kHandKey.
    f.Add("lineWidth", &PhotoCharging::lineWidth)
        .Add("lineColor", &PhotoCharging::lineColor)
        .Add("StartImg", &PhotoCharging::StartImg)
        .Add("EndImg", &PhotoCharging::EndImg)
        .Add("startGo", &PhotoCharging::startGo)
        .Add("endGo", &PhotoCharging::endGo)
        .Add("lineParent", &PhotoCharging::lineParent)
        .Add("m_HandMoveSkelton", &PhotoCharging::m_HandMoveSkelton);
}

// Goes from the canvas to the screen and back into the world at the depth in
// vec3ZeroScreenPosValue, which must be set before this is called.
Engine::Vector3 PhotoCharging::UnderMarker(const Engine::RectTransform* marker) const {
    const Engine::Vector2 screen =
        Engine::RectTransformUtility::WorldToScreenPoint(CanvasCamera.Get(), marker->sceneObject()->transform()->position());
    return WorldInput::AtDepth({screen.x, screen.y, 0}, vec3ZeroScreenPosValue);
}

void PhotoCharging::PlaceUnderMarkers() {
    // Measured first, since both UnderMarker calls below read it.
    vec3ZeroScreenPosValue = WorldInput::DepthOf({0, 0.1f, 0});
    if (StartImg.Get() != nullptr && startGo.Get() != nullptr) startGo->position(UnderMarker(StartImg.Get()));
    if (EndImg.Get() != nullptr && endGo.Get() != nullptr) endGo->position(UnderMarker(EndImg.Get()));
}

void PhotoCharging::Start() {
    // Without its markers, plug, phone or line holder the scene cannot be
    // played: said once, and the player can still skip.
    m_Broken = StartImg.Get() == nullptr || EndImg.Get() == nullptr || startGo.Get() == nullptr ||
               endGo.Get() == nullptr || lineParent.Get() == nullptr;
    if (m_Broken) Ostrel::Log::e("PhotoCharging: the scene lacks its start or end marker, plug, phone or line holder");
    PlaceUnderMarkers();
    if (Engine::SceneObject* hand = m_HandMoveSkelton.Get()) {
        // Kept before any tween moves the hand; each round of the tutorial returns it here.
        m_OriginHandMovePos = hand->transform()->localPosition();
        hand->SetActive(false);
    }
}

void PhotoCharging::OnSmallGameTipsShowFinishedCallBack(int key, const Ostrel::Args& args) {
    if (m_IsReceiveSmallGameTipMsg) return;
    SmallGameMgrBase::OnSmallGameTipsShowFinishedCallBack(key, args);
    // Again once play begins: a reloaded scene's canvas may not have been
    // laid out under its camera yet when it started.
    PlaceUnderMarkers();
    // A preference not yet stored reads as -1 and lets the hand show. The first press stores 0,
    // which keeps it away from then on.
    if (Engine::Prefs::GetInt(m_IsShowHandMoveAni, -1) != 0 && m_CurrentShowSceneIndex == 0)
        m_ShowHandMoveRoutine = StartRoutine(ShowHandMoveTutorial());
}

// The hand rises along the cable's way, then starts over every 2 s until the
// first press stops it.
Engine::Routine PhotoCharging::ShowHandMoveTutorial() {
    while (Engine::SceneObject* hand = m_HandMoveSkelton.Get()) {
        Engine::Transform* t = hand->transform();
        hand->SetActive(true);
        Engine::Tweens::LocalMoveAxis(t, Engine::Axis::Y, kHandRise, 1.0f);
        // The rise takes 1 s of the 2 s round, so the hand rests at the top for the other second.
        // It may be destroyed during the wait, hence the new look at the handle afterwards.
        co_await Engine::WaitGameSeconds{kHandLoopSeconds};
        if (m_HandMoveSkelton.Get() == nullptr) break;
        Engine::Tweens::Kill(t);
        hand->SetActive(false);
        t->localPosition(m_OriginHandMovePos);
    }
}

void PhotoCharging::StopHand() {
    // The routine goes first, or its next round would show the hand again.
    StopRoutine(m_ShowHandMoveRoutine);
    if (Engine::SceneObject* hand = m_HandMoveSkelton.Get()) {
        Engine::Tweens::Kill(hand->transform());
        hand->SetActive(false);
    }
}

Engine::Vector3 PhotoCharging::GetWorldMousePos() const { return WorldInput::AtDepth(Engine::Input::mousePosition(), 10); }

void PhotoCharging::Win() {
    // One win a scene: later moves over "End" and the release send nothing.
    if (m_Won) return;
    // Set before the send, so a listener that leads back here finds the win already taken.
    m_Won = true;
    Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
}

void PhotoCharging::Update() {
    if (!m_IsStarting || m_Broken) return;
    const Engine::Vector3 pointer = Engine::Input::mousePosition();
    if (Engine::Input::GetMouseButtonDown(0)) {
        // Any press during play ends the tutorial, even one that misses "Start".
        Engine::Prefs::SetInt(m_IsShowHandMoveAni, 0);
        StopHand();
        lineVertexCount = 1;
        const auto hit = WorldInput::RayHit(pointer);
        if (hit && hit->collider != nullptr && hit->collider->sceneObject()->name() == "Start") {
            isStartMoving = true;
            // A finger that stays still after the press therefore adds no second point.
            lastMousePos = pointer;
            Engine::SceneObject* go = Engine::SceneObject::Create("LR", lineParent.Get());
            auto* lr = go->AddComponent<Engine::PolylineRenderer>();
            lr->startWidth(lineWidth);
            lr->endWidth(lineWidth);
            lr->startColor(lineColor);
            lr->endColor(lineColor);
            lr->sortingOrder(10);
            lr->points({GetWorldMousePos()});
            currentLR = Engine::Handle<Engine::PolylineRenderer>(lr);
            // The count runs one ahead of the points on the line. With one point it is 2, so the
            // first move resizes the line to 2, fills index 1 and leaves 3 for the next.
            lineVertexCount = 2;
        }
    } else if (Engine::Input::GetMouseButton(0)) {
        Engine::PolylineRenderer* lr = currentLR.Get();
        if (lr != nullptr && isStartMoving && pointer != lastMousePos) {
            lastMousePos = pointer;
            const auto hit = WorldInput::RayHit(pointer);
            // The line grows only while the ray meets a collider; over empty space no point is
            // added.
            if (hit && hit->collider != nullptr) {
                Engine::SceneObject* go = hit->collider->sceneObject();
                if (go->CompareTag("Obstacle")) {
                    // The line stays visible but takes no more points, and a release on "End" no
                    // longer wins.
                    isStartMoving = false;
                } else if (go->name() == "End") {
                    Win();
                } else {
                    lr->pointCount(lineVertexCount);
                    lr->SetPoint(lineVertexCount - 1, GetWorldMousePos());
                    ++lineVertexCount;
                }
            }
        }
    }
    // Not an else branch, so a press and release within one frame are both handled.
    if (Engine::Input::GetMouseButtonUp(0)) {
        const auto hit = WorldInput::RayHit(pointer);
        if (hit && hit->collider != nullptr) {
            // Released over any other collider, or on "End" after an obstacle, the line is removed
            // and the player draws again.
            if (hit->collider->sceneObject()->name() == "End" && isStartMoving) Win();
            else if (Engine::PolylineRenderer* lr = currentLR.Get()) Engine::Object::Destroy(lr->sceneObject());
        }
        isStartMoving = false;
    }
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::PhotoCharging, Corbell::Game::SmallGameMgrBase)
ENGINE_REGISTER_FIELDS(Corbell::Game::PhotoCharging)
