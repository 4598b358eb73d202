// The wood mode's three props (bomb, rotator, clearer): the HUD's prop
// buttons, the bomb the player drags onto the board, and the prop shop.
//
// A prop button is idle (use button) or active (cancel button). Using one
// cancels the others; its count drops only when the use completes
// (`OnPopUsedOver` of its kind), so cancelling costs nothing.
#pragma once

#include <string>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/ui/AbstractPanel.h"
#include "game/woodblock/WoodPanels.h"
#include "game/woodblock/WoodServices.h"
#include "game/woodblock/WoodenblockMatrixCtrl.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"

namespace Engine {
class Button;
class SceneObject;
class Text;
} // namespace Engine

namespace Corbell::Game {

class MainPopBtnBase : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<MainPopBtnBase>& f);

    virtual void Init();
    virtual void OnPopUsedOver(PopType type);
    virtual void OnPopUsedStart(PopType type);
    virtual void OnClickCancelBtn() {}
    virtual void OnClickAddButton() {}
    virtual void OnClickUseButton();
    virtual void SetCount(int Num);
    virtual void SetUse(bool isCanUse);
    void IsShowAddBtn(bool isUse);
    void DataAnlysisMgr(int item);

    PopType popType() const { return m_PopType; }
    bool IsActive() const;

    Engine::Handle<Engine::Button> m_UseButton;
    Engine::Handle<Engine::Text> m_PopCount;
    Engine::Handle<Engine::Button> m_CancelBtn;
    std::vector<Engine::Handle<Engine::SceneObject>> m_AddBtn;

protected:
    void OnDestroy() override;
    // The record's count of this kind and its change.
    virtual int Counter() const = 0;
    virtual void AddCounter(int n) = 0;
    virtual int AnalyticsItem() const = 0;
    // What a use does once it has started.
    virtual void UseAction() = 0;
    // Shared handling of the two prop events for every kind.
    void OnUsedOverOwn();
    static WoodenblockMatrixCtrl* Ctrl();

    PopType m_PopType = PopType::Bomb;

private:
    void OnUsedOverEvent(int key, const Ostrel::Args& args);
    void OnUsedStartEvent(int key, const Ostrel::Args& args);
    bool m_Registered = false;
};

class MainBombBtn : public MainPopBtnBase {
public:
    static void DeclareFields(Engine::FieldList<MainBombBtn>& f) { f.Inherit<MainPopBtnBase>(); }
    void Init() override;
    void OnClickCancelBtn() override;
    int m_BoomCount = 0;

protected:
    int Counter() const override;
    void AddCounter(int n) override;
    int AnalyticsItem() const override { return 1; }
    void UseAction() override;
};

class MainRotatorBtn : public MainPopBtnBase {
public:
    static void DeclareFields(Engine::FieldList<MainRotatorBtn>& f);
    void Init() override;
    void OnClickCancelBtn() override;
    int m_rotatCount = 0;
    std::vector<Engine::Handle<Engine::SceneObject>> m_RatateImages;

protected:
    int Counter() const override;
    void AddCounter(int n) override;
    int AnalyticsItem() const override { return 2; }
    void UseAction() override;
};

class MainClearerBtn : public MainPopBtnBase {
public:
    static void DeclareFields(Engine::FieldList<MainClearerBtn>& f) { f.Inherit<MainPopBtnBase>(); }
    void Init() override;
    void OnClickCancelBtn() override;
    int m_ClearerCount = 0;

protected:
    int Counter() const override;
    void AddCounter(int n) override;
    int AnalyticsItem() const override { return 3; }
    void UseAction() override;
};

// The bomb the Bomb state lets the player drag; made under the middle piece home.
class WoodenBlockBomb : public Engine::Component {
public:
    // A bomb object: its look and a collider the touch can hit.
    static WoodenBlockBomb* CreateBomb(Engine::Transform* home);

    void Init(Engine::Transform* homeTransform);
    bool IsAt(Engine::SceneObject* touched) const;
    void MoveWithTouch(Engine::Vector3 screenPosition);
    void BackToHome();
    void MoveTo(Engine::Vector3 pos, float scale, bool isImmediately);
    bool IsCanGetDown();
    std::vector<WoodenblockMatrixGroupPtr> PutDown();
    void ClearSelf();
    Engine::Transform* Home() const;

private:
    bool RayBelow(Engine::Vector3& point) const;
    Engine::Handle<Engine::SceneObject> m_Home;
};

class PopStorePanel : public Ostrel::AbstractPanel {
public:
    static void DeclareFields(Engine::FieldList<PopStorePanel>& f);

    void SetTextByLanguage();
    void SetMoneyText();
    void SetPayBtn();
    void OnClickBomPayBtn();
    void OnClickRotatePay();
    void OnClickClearPayBtn();
    void OnClickCloseBtn();
    void PayMoney() {}
    void DataAnlysisChest(int totalChestCount);

    Engine::Handle<Engine::Button> m_BomPayBtn, m_RotatePayBtn, m_ClearPayBtn, m_CloseBtn;
    Engine::Handle<Engine::Text> m_BomPrice, m_RotatePrice, m_ClearPrice, m_MoneyText;
    int m_bombPrice = 0, m_rotatePrice = 0, m_clearPrice = 0;

protected:
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnClose() override;
    // Its opaque card ("Card") hides the board's sprites under it.
    void LateUpdate() override;
    void OnDisable() override;

private:
    // Buys one of a kind when the treasure covers a price above 0.
    void Pay(int price, PopType type);
    WoodCardCover m_Cover;
};

// Treasure in the player record.
int WoodTreasure();

} // namespace Corbell::Game
