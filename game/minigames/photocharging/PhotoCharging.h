// Photo charging: a cable is drawn with the finger from the plug ("Start")
// to the phone ("End"). A line begins only on "Start", stops growing on an
// "Obstacle", and reaching "End" wins. On the first variant a looping hand
// shows the gesture until the player first presses (remembered in the
// preference m_IsShowHandMoveAni).
//
// The start and end markers are rectangles on the scene's canvas; the world
// objects named "Start" and "End" are placed under them when play begins.
#pragma once

#include <string>

#include "framework/foundation/core/Args.h"
#include "game/minigames/SmallGameMgrBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/graphics/PolylineRenderer.h"
#include "platform/ui/RectTransform.h"

namespace Corbell::Game {

class PhotoCharging : public SmallGameMgrBase {
public:
    static constexpr const char* kHandKey = "m_IsShowHandMoveAni";
    static constexpr float kHandRise = 150.0f;
    static constexpr float kHandLoopSeconds = 2.0f;

    PhotoCharging() = default;
    PhotoCharging(const PhotoCharging& other);
    static void DeclareFields(Engine::FieldList<PhotoCharging>& f);

    void OnSmallGameTipsShowFinishedCallBack(int key, const Ostrel::Args& args) override;
    Engine::Vector3 GetWorldMousePos() const;
    bool handShown() const { return m_HandMoveSkelton.Get() != nullptr && m_HandMoveSkelton->activeOwn(); }

    bool isStartMoving = false;
    Engine::Handle<Engine::PolylineRenderer> currentLR;
    int lineVertexCount = 1;
    float vec3ZeroScreenPosValue = 0;
    Engine::Vector3 lastMousePos;
    float lineWidth = 0.5f;
    Engine::Color lineColor{0.15f, 0.15f, 0.18f, 1};
    Engine::Handle<Engine::RectTransform> StartImg;
    Engine::Handle<Engine::RectTransform> EndImg;
    Engine::Handle<Engine::Transform> startGo;
    Engine::Handle<Engine::Transform> endGo;
    Engine::Handle<Engine::Transform> lineParent;
    Engine::Handle<Engine::SceneObject> m_HandMoveSkelton;
    Engine::Vector3 m_OriginHandMovePos;
    Engine::RoutineHandle m_ShowHandMoveRoutine;
    std::string m_IsShowHandMoveAni = kHandKey;

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Routine ShowHandMoveTutorial();
    void StopHand();
    void Win();
    Engine::Vector3 UnderMarker(const Engine::RectTransform* marker) const;
    void PlaceUnderMarkers();
    bool m_Won = false;
    bool m_Broken = false;
};

} // namespace Corbell::Game
