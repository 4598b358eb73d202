// Opens a popup at the pointer, away from the nearer screen edges and
// inside its area.
#pragma once

#include <string>
#include <vector>

#include "framework/foundation/core/Run.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Ease.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Ostrel {

class PositionAdjuster : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<PositionAdjuster>& f);

    // Places the popup at the current pointer position.
    void AdjustPosition();

    Engine::RectTransform* root() const { return m_Root.Get(); }
    void root(Engine::RectTransform* value) { m_Root = value; }
    void offset(Engine::Vector2 value) { m_Offset = value; }
    void animTime(float value) { m_AnimTime = value; }
    Engine::Rect parentRect() const { return m_ParentRect; }

protected:
    void Awake() override;

private:
    Engine::Handle<Engine::RectTransform> m_Root;
    Engine::Vector2 m_Offset;
    float m_AnimTime = 0.2f;
    Engine::Ease m_AnimEase = Engine::Ease::OutQuint;
    Engine::Rect m_ParentRect;
    Engine::Vector2 m_CenterVec{0.5f, 0.5f};
};

} // namespace Ostrel
