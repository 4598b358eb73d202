// A count label that pops when its count changes.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class TextCountChanger : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<TextCountChanger>& f);

    // With `anim` and a previous count above 0, pops first; then shows count.
    void SetCount(int count, bool anim);
    // Kills a running pop (not completed), then 1.2 over 0.3 s and 1 over 0.2 s.
    void PlayPopAnim();

    int count() const { return m_Count; }
    bool isPopping() const { return m_Tweener.IsActive(); }

    Engine::Handle<Engine::Text> m_Label;

protected:
    void Awake() override;

private:
    int m_Count = -1;
    Engine::Sequence m_Tweener;
};

} // namespace Ostrel
