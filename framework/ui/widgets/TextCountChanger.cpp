/*
 * Shows a count in a text label and can play a short scale pop when it is set. The pop is one
 * sequence kept in m_Tweener, so a new one replaces the old.
 */
#include "framework/ui/widgets/TextCountChanger.h"

#include <string>

#include "platform/tween/TransformTweens.h"

namespace Ostrel {

void TextCountChanger::DeclareFields(Engine::FieldList<TextCountChanger>& f) {
    f.Add("m_Label", &TextCountChanger::m_Label);
}

void TextCountChanger::Awake() {
    if (!m_Label) m_Label = GetComponent<Engine::Text>();
}

void TextCountChanger::SetCount(int count, bool anim) {
    // m_Count still holds the previous value here; it starts at -1, so the first count never pops.
    if (anim && m_Count > 0) PlayPopAnim();
    m_Count = count;
    if (Engine::Text* l = m_Label.Get()) l->text(std::to_string(count));
}

void TextCountChanger::PlayPopAnim() {
    // Stops the old sequence so that two do not scale the same transform.
    if (m_Tweener.IsActive()) m_Tweener.Kill();
    Engine::Transform* t = transform();
    m_Tweener = Engine::TweenManager::Main().NewSequence();
    m_Tweener.Append(Engine::Tweens::Scale(t, 1.2f, 0.3f)).Append(Engine::Tweens::Scale(t, 1.0f, 0.2f));
    Engine::Tweens::Bind(m_Tweener, t);
    Engine::Handle<TextCountChanger> self(this);
    m_Tweener.OnComplete([self] {
        if (TextCountChanger* p = self.Get()) p->m_Tweener = Engine::Sequence();
    });
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::TextCountChanger)
ENGINE_REGISTER_FIELDS(Ostrel::TextCountChanger)
