/*
 * Init numbers the button, hooks up its clicks and picks its look from the player level read at
 * that moment, so a later level change shows only after another Init. Flags on the object let Init
 * run repeatedly without renumbering or adding a listener twice. The click handlers read the level
 * and the test switch afresh at each tap.
 */
#include "game/core/levels/LevelItem.h"

#include <string>

#include "framework/tables/TDLanguageTable.h"
#include "framework/ui/FloatMessage.h"
#include "game/core/base/UIID.h"
#include "game/core/chat/ChatMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/levels/BetweenLevels.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Image.h"

namespace Corbell::Game {

namespace {
// An unassigned or expired handle is skipped, so a button may lack some of its looks.
void Show(const Engine::Handle<Engine::SceneObject>& go, bool shown) {
    if (Engine::SceneObject* o = go.Get()) o->SetActive(shown);
}
} // namespace

void LevelItem::DeclareFields(Engine::FieldList<LevelItem>& f) {
    f.Add("levelGo", &LevelItem::levelGo)
        .Add("currentGo", &LevelItem::currentGo)
        .Add("passGo", &LevelItem::passGo)
        .Add("specialGo", &LevelItem::specialGo)
        .Add("levelText", &LevelItem::levelText)
        .Add("LevelNumber", &LevelItem::LevelNumber)
        .Add("IsShowSpecialImg", &LevelItem::IsShowSpecialImg)
        .Add("isAutoSort", &LevelItem::isAutoSort)
        .Add("m_OpenTextColor", &LevelItem::m_OpenTextColor)
        .Add("m_LockedTextColor", &LevelItem::m_LockedTextColor);
}

void LevelItem::Init(int startNum) {
    // LevelNumber is both input and result here, so a second pass would shift it again. With base
    // 0 and startNum 45, sibling 0 becomes 45 and sibling 44 becomes 1: numbers fall as the index
    // rises.
    if (isAutoSort && !m_Sorted) {
        m_Sorted = true;
        LevelNumber = LevelNumber + startNum - transform()->GetSiblingIndex();
    }
    if (BetweenLevels::IsCheating() && !m_JumpAdded) {
        m_JumpAdded = true;
        if (sceneObject()->GetComponent<Engine::Graphic>() == nullptr) {
            Engine::Image* hitArea = sceneObject()->AddComponent<Engine::Image>();
            hitArea->color(Engine::Color(1, 1, 1, 0));
        }
        Engine::Button* button = sceneObject()->GetComponent<Engine::Button>();
        if (button == nullptr) button = sceneObject()->AddComponent<Engine::Button>();
        m_TestLevelBtn = button;
        button->onClick().AddListener(this, &LevelItem::OnTestLevelBtnClick);
    }
    // Runs after the jump setup so that a button added there is found too. With no button the flag
    // stays false, and the next Init looks again.
    if (!m_TapAdded) {
        if (Engine::Button* button = sceneObject()->GetComponent<Engine::Button>()) {
            m_TapAdded = true;
            button->onClick().AddListener(this, &LevelItem::OnLevelBtnClick);
        }
    }
    if (Engine::Text* t = levelText.Get()) t->text(std::to_string(LevelNumber));
    Show(levelGo, false);
    Show(passGo, false);
    Show(currentGo, false);
    Show(specialGo, false);
    if (IsShowSpecialImg) {
        Show(specialGo, true);
        return;
    }
    // At player level 5, item 4 shows as passed, 5 as current and 6 as locked.
    const int level = BetweenLevels::CurLevel();
    Show(levelGo, level < LevelNumber);
    Show(currentGo, level == LevelNumber);
    Show(passGo, level > LevelNumber);
    if (Engine::Text* t = levelText.Get()) t->color(level < LevelNumber ? m_LockedTextColor : m_OpenTextColor);
}

void LevelItem::OnLevelBtnClick() {
    if (BetweenLevels::IsCheating() || IsShowSpecialImg) return;
    const int level = BetweenLevels::CurLevel();
    if (level >= LevelNumber) return;
    Engine::Transform* t = transform();
    Engine::Tweens::Kill(t, true); // a tap during the shake starts it from rest
    Engine::Tweens::PunchPosition(t, {18, 0, 0}, 0.4f, 8);
    Ostrel::FloatMessage::S().ShowMsg(Ostrel::TDLanguageTable::GetFormat("LevelItem_Locked", Ostrel::MakeArgs(level)));
}

void LevelItem::OnTestLevelBtnClick() {
    // Without a player record no level is set, yet the panels still switch.
    if (PlayerInfoData* player = BetweenLevels::Player()) player->UpdateLevel(LevelNumber);
    ChatMgr::S().CloseLevelPanel();
    BetweenLevels::OpenTopPanel(UIID::MainGamePanel);
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::LevelItem)
ENGINE_REGISTER_FIELDS(Corbell::Game::LevelItem)
