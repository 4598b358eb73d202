// The base of every mini-game scene manager.
//
//   class CloseClockManager : public SmallGameMgrBase { ... };
//   if (SmallGameMgrBase* mgr = SmallGameMgrBase::S()) mgr->IsStarting();
//
// Created with its scene: it picks the scene variant (GetRepeatSceneCount of
// the player's level) and shows that object of goList only (the first for an
// index outside the list, none for an empty list), then opens the start gate
// on OnSmallGameTipShowFinished (33) or 0.5 s of game time, whichever comes
// first, once. S() is the manager of the loaded mini-game scene, null once
// that scene is gone. Main thread only.
#pragma once

#include <vector>

#include "framework/foundation/core/Args.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"

namespace Corbell::Game {

class SmallGameMgrBase : public Engine::Component {
public:
    static constexpr float kStartDelay = 0.5f;

    SmallGameMgrBase() = default;
    SmallGameMgrBase(const SmallGameMgrBase& other)
        : Engine::Component(other), goList(other.goList), Canvas(other.Canvas), CanvasCamera(other.CanvasCamera) {}
    static void DeclareFields(Engine::FieldList<SmallGameMgrBase>& f);

    // The manager of the loaded mini-game scene; null when none is loaded.
    static SmallGameMgrBase* S();

    bool IsStarting() const { return m_IsStarting; }
    int currentShowSceneIndex() const { return m_CurrentShowSceneIndex; }
    // Opens the start gate on its first call; later calls do nothing.
    virtual void OnSmallGameTipsShowFinishedCallBack(int key, const Ostrel::Args& args);

    std::vector<Engine::Handle<Engine::SceneObject>> goList;
    Engine::Handle<Engine::RectTransform> Canvas;
    Engine::Handle<Engine::Camera> CanvasCamera;

protected:
    void Awake() override;
    void OnDestroy() override;
    Engine::Routine WaitSecChangeData();

    int m_CurrentShowSceneIndex = -1;
    int ScenesIndex = 0;
    bool m_IsStarting = false;
    bool m_IsReceiveSmallGameTipMsg = false;

private:
    void ShowThroughUICamera();
    bool m_Registered = false;
};

} // namespace Corbell::Game
