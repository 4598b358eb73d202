/*
 * Plays a tween on the component's own object, either at start or when the debug flag is set in
 * the editor. The base decides when to play and calls the virtual StartAnim, which the position
 * version fills with a move. m_Tweener holds the running move: StartAnim replaces it, while
 * StopAnim and completion empty it.
 */
#include "framework/ui/widgets/TweenBehaviour.h"

#include "platform/tween/TransformTweens.h"

namespace Ostrel {

void TweenBehaviour::DeclareFields(Engine::FieldList<TweenBehaviour>& f) {
    f.Add("m_DebugFlag", &TweenBehaviour::m_DebugFlag).Add("m_AutoPlayOnStart", &TweenBehaviour::m_AutoPlayOnStart);
}

void TweenBehaviour::Start() {
    if (m_AutoPlayOnStart) StartAnim(0);
}

void TweenBehaviour::OnValidate() {
    if (!m_DebugFlag) return;
    StartAnim(0);
    m_DebugFlag = false;
}

void PositionTweenBehaviour::DeclareFields(Engine::FieldList<PositionTweenBehaviour>& f) {
    f.Inherit<TweenBehaviour>();
    f.Add("m_DelayTime", &PositionTweenBehaviour::m_DelayTime)
        .Add("m_IsLocalPosition", &PositionTweenBehaviour::m_IsLocalPosition)
        .Add("m_AutoSyncStartPosition", &PositionTweenBehaviour::m_AutoSyncStartPosition)
        .Add("m_AdjustStartPosition", &PositionTweenBehaviour::m_AdjustStartPosition)
        .Add("m_StartPos", &PositionTweenBehaviour::m_StartPos)
        .Add("m_EndPosition", &PositionTweenBehaviour::m_EndPosition)
        .Add("m_Duration", &PositionTweenBehaviour::m_Duration)
        .Add("m_EaseMode", &PositionTweenBehaviour::m_EaseMode)
        .Add("m_V0", &PositionTweenBehaviour::m_V0)
        .Add("m_V1", &PositionTweenBehaviour::m_V1);
}

void PositionTweenBehaviour::InitStartPosition() {
    // The start is taken once. A replay would otherwise read the place where the last move ended
    // and go nowhere.
    if (m_HasInit) return;
    m_HasInit = true;
    if (m_AutoSyncStartPosition) m_StartPos = m_IsLocalPosition ? transform()->localPosition() : transform()->position();
}

void PositionTweenBehaviour::StartAnim(float delayTime) {
    // StartAnim can be called before Awake has run, for example from OnValidate, so it makes sure
    // of the start position itself.
    InitStartPosition();
    if (m_Tweener.IsActive()) m_Tweener.Kill();
    m_Tweener = Engine::Tween();
    Engine::Transform* t = transform();
    if (m_IsLocalPosition) {
        // This happens at once, so during a delay the object already waits at the start. Without
        // the adjustment the move leaves from wherever the object stands.
        if (m_AdjustStartPosition) t->localPosition(m_StartPos);
        m_Tweener = Engine::Tweens::LocalMove(t, m_EndPosition, m_Duration).SetEase(m_EaseMode, m_V0, m_V1);
    } else {
        if (m_AdjustStartPosition) t->position(m_StartPos);
        m_Tweener = Engine::Tweens::Move(t, m_EndPosition, m_Duration).SetEase(m_EaseMode);
    }
    // A positive argument wins, otherwise the field counts. With m_DelayTime at 0.5, StartAnim(2)
    // waits 2 s and StartAnim(0) waits 0.5 s, so passing 0 does not skip the delay.
    float delay = delayTime > 0 ? delayTime : (m_DelayTime > 0 ? m_DelayTime : 0.0f);
    if (delay > 0) m_Tweener.SetDelay(delay);
    Engine::Handle<PositionTweenBehaviour> self(this);
    m_Tweener.OnComplete([self] {
        if (PositionTweenBehaviour* p = self.Get()) p->m_Tweener = Engine::Tween();
    });
}

void PositionTweenBehaviour::StopAnim() {
    if (m_Tweener.IsActive()) m_Tweener.Kill();
    m_Tweener = Engine::Tween();
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::TweenBehaviour)
ENGINE_REGISTER_FIELDS(Ostrel::TweenBehaviour)
ENGINE_REGISTER_COMPONENT(Ostrel::PositionTweenBehaviour)
ENGINE_REGISTER_FIELDS(Ostrel::PositionTweenBehaviour)
