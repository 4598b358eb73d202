// One button of the level map: a level number and three looks (locked,
// current, passed) chosen by the player level, or a special look alone.
//
//   item->Init(45);   // the panel's start number (levels a page + 1)
//
// With isAutoSort the template's number is a base: LevelNumber + startNum -
// the button's index among its siblings, applied once per object. With the
// test switch on the button jumps to its level (the player level becomes it,
// the map closes, the chat panel opens). A tap on a locked level shakes it and
// says which level opens it. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class LevelItem : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<LevelItem>& f);

    void Init(int startNum);

    Engine::Handle<Engine::SceneObject> levelGo;
    Engine::Handle<Engine::SceneObject> currentGo;
    Engine::Handle<Engine::SceneObject> passGo;
    Engine::Handle<Engine::SceneObject> specialGo;
    Engine::Handle<Engine::Text> levelText;
    int LevelNumber = 0;
    bool IsShowSpecialImg = false;
    bool isAutoSort = false;
    // The number's colour on an open (current or passed) and a locked disc.
    Engine::Color m_OpenTextColor{1, 1, 1, 1};
    Engine::Color m_LockedTextColor{1, 1, 1, 1};

    Engine::Button* testLevelBtn() const { return m_TestLevelBtn.Get(); }

private:
    void OnTestLevelBtnClick();
    void OnLevelBtnClick();

    Engine::Handle<Engine::Button> m_TestLevelBtn;
    bool m_Sorted = false;
    bool m_JumpAdded = false;
    bool m_TapAdded = false;
};

} // namespace Corbell::Game
