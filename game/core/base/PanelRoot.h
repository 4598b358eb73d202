// Hides the panel's backdrop object (when set) as soon as it is created.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

class PanelRoot : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<PanelRoot>& f) { f.Add("m_ObjMaskBg", &PanelRoot::m_ObjMaskBg); }

    Engine::Handle<Engine::SceneObject> m_ObjMaskBg;

protected:
    void Awake() override {
        if (Engine::SceneObject* bg = m_ObjMaskBg.Get()) bg->SetActive(false);
    }
};

} // namespace Corbell::Game
