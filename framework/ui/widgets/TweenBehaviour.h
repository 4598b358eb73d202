// Components that play a tween on their own object: the base with an
// auto-play at start, and a move from a start to an end position.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Tween.h"

namespace Ostrel {

class TweenBehaviour : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<TweenBehaviour>& f);

    virtual void StartAnim(float /*delayTime*/) {}
    virtual void StopAnim() {}

    // The editor's settings-changed notice: with the debug flag set, plays
    // once and clears the flag.
    void OnValidate();

    bool m_DebugFlag = false;
    bool m_AutoPlayOnStart = false;

protected:
    void Start() override;
};

class PositionTweenBehaviour : public TweenBehaviour {
public:
    static void DeclareFields(Engine::FieldList<PositionTweenBehaviour>& f);

    Engine::Vector3 startPos() const { return m_StartPos; }
    void startPos(Engine::Vector3 v) { m_StartPos = v; }
    Engine::Vector3 endPos() const { return m_EndPosition; }
    void endPos(Engine::Vector3 v) { m_EndPosition = v; }
    bool isPlaying() const { return m_Tweener.IsActive(); }

    // A move that is still running is killed (not completed) first, so two
    // moves never fight over the position.
    void StartAnim(float delayTime) override;
    void StopAnim() override;

    float m_DelayTime = 0;
    bool m_IsLocalPosition = true;
    bool m_AutoSyncStartPosition = false;
    bool m_AdjustStartPosition = true;
    Engine::Vector3 m_StartPos;
    Engine::Vector3 m_EndPosition;
    float m_Duration = 0.6f;
    Engine::Ease m_EaseMode = Engine::Ease::OutElastic;
    float m_V0 = 0.1f;
    float m_V1 = 0.3f;

protected:
    void Awake() override { InitStartPosition(); }

private:
    void InitStartPosition();

    Engine::Tween m_Tweener;
    bool m_HasInit = false;
};

} // namespace Ostrel
