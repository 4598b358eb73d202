// The wood mode's screen: a component of "WoodGameScene" (not a panel of
// the UI manager). Scores, the hourglass meter (an hourglass wait every
// m_HourglassSignalNum points), the treasure and chest countdown, the prop
// buttons, store and back, floating "+points" and "+lines", and the staged
// tutorial (hand, bubble, spotlight mask).
//
// Hourglass cycle of 3N points: a = S mod 3N; d = a div N segments full;
// the slider reads a / 3N; the six labels show where this cycle's segments fill.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "game/woodblock/WoodServices.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Tween.h"

namespace Engine {
class Button;
class Camera;
class RectTransform;
class SceneObject;
class Slider;
class Text;
class Toggle;
class UISkeleton;
} // namespace Engine

namespace Corbell::Game {

class MainChestBtn;
class MainBombBtn;
class MainClearerBtn;
class MainRotatorBtn;

class WoodMainPanel : public Engine::Component, public IWoodHud {
public:
    static void DeclareFields(Engine::FieldList<WoodMainPanel>& f);
    static constexpr float kHourglassAfterLines = 0.7f;

    // ---- called by the controller ----
    std::vector<Engine::Vector3> Init() override;
    void CloseLoadImg() override;
    void ShowButtons(bool isShow) override;
    void ShowBombMissed() override;
    void StoreClosed() override;

    void ResetByGuid();
    void ResetPopDisplay();
    void ResetSandTxt(int S);
    // The first `on` of the meter's three markers on, the others off.
    void ShowSandMarks(int on);
    void SetGuidHandMovement(const std::string& target);
    void SetGuidHandMovement(const std::string& start, const std::string& end);
    void SetMask(Engine::SceneObject* target);
    void SetGuidText(const char* key, const std::string& anchor);
    void SetLeftTime(int seconds);
    void DataAnlysisMgr(int item);
    void RegisterEvent();
    void UnRegisterEvent();

    // ---- read by tests ----
    int HourglassData() const { return m_HourglassData; }
    bool IsAnimaTime() const { return isAnimaTime; }
    bool HandShown() const;
    const std::string& HandAnimation() const { return m_HandAnimation; }
    // The anchor the bubble sits at, "" when hidden.
    const std::string& GuidTextAnchor() const { return m_GuidTextAnchor; }
    Engine::SceneObject* LiftedObject() const { return m_GuidObj.Get(); }

    Engine::Handle<Engine::Slider> m_HourglassSlider;
    std::vector<Engine::Handle<Engine::Text>> m_ScoreTxt;
    std::vector<Engine::Handle<Engine::Toggle>> m_SandToggles;
    std::vector<Engine::Handle<Engine::Text>> m_SandTxt;
    Engine::Handle<Engine::Text> m_TreasureText;
    std::vector<Engine::Handle<Engine::Text>> m_WorldsOn;
    // Shown for a moment when a bomb went down where it cleared nothing.
    Engine::Handle<Engine::Text> m_BombMissedNote;
    Engine::Handle<MainChestBtn> m_MainChestBtn;
    bool isCheat = false;
    std::vector<Engine::Handle<Engine::SceneObject>> m_Fxs;
    Engine::Handle<Engine::SceneObject> m_Parent;
    Engine::Handle<Engine::RectTransform> m_GuidHand;
    Engine::Handle<Engine::UISkeleton> m_GuidHandSkeleton;
    Engine::Handle<Engine::Text> m_GuidText;
    Engine::Handle<Engine::RectTransform> m_GuidImage;
    std::vector<Engine::Handle<Engine::SceneObject>> m_GuidObject;
    Engine::Handle<Engine::SceneObject> m_GuidMask;
    std::vector<Engine::Handle<Engine::RectTransform>> m_PuzzleHomes;
    Engine::Handle<Engine::Camera> m_UICamera;
    Engine::Handle<Engine::Button> m_StoreBtn, m_BackBtn, m_CheatBtn;
    Engine::Handle<Engine::SceneObject> m_LoadImg;
    Engine::Handle<MainRotatorBtn> m_MainRotateBtn;
    Engine::Handle<MainBombBtn> m_MainBombBtn;
    Engine::Handle<MainClearerBtn> m_MainClearBtn;
    int m_HourglassSignalNum = 1000;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    int N() const { return m_HourglassSignalNum > 0 ? m_HourglassSignalNum : 1000; }
    void ScoreUpdate(int S, int points, int lines, bool floating);
    void FloatLabels(int points, int lines);
    void CountDown(int cut);
    void HideHand();
    void ShowGroups(int count);
    int PostTimer(float delay, std::function<void()> fn);
    void OnClickStore();
    void OnClickBack();
    void OnClickCheat();

    void OnPuzzleDown(int, const Ostrel::Args&) {}
    void OnEliminateBlocks(int, const Ostrel::Args& args);
    void OnChangeTreasure(int, const Ostrel::Args& args);
    void OnGameRestart(int, const Ostrel::Args&);
    void OnReduceTimeCountDown(int, const Ostrel::Args& args);
    void OnGuidPuss(int, const Ostrel::Args&) { ResetByGuid(); }
    void OnCollectTreasure(int, const Ostrel::Args&);
    void OnPopChange(int, const Ostrel::Args&) { ResetPopDisplay(); }
    void OnGameStateChange(int, const Ostrel::Args&);
    void OnWoodGameStart(int, const Ostrel::Args& args);

    Engine::Sequence GuidSequence;
    std::map<std::string, Engine::Handle<Engine::RectTransform>> M_GuidRoadDic;
    int m_HourglassLastNum = 0;
    int m_HourglassData = 0;
    // An hourglass due whose wait has not opened yet (its deferred action was replaced).
    bool m_HourglassOwed = false;
    bool isAnimaTime = false;
    bool isCanUpdate = false;
    bool m_Registered = false;
    Engine::Handle<Engine::SceneObject> m_GuidObj, m_GuidObjPar;
    std::string m_HandAnimation;
    bool m_HandBeforeStore = false; // the tutorial's hand was up when the shop opened
    std::string m_GuidTextAnchor;
    std::vector<int> m_Timers;
    std::vector<Engine::Handle<Engine::SceneObject>> m_Floating;
};

} // namespace Corbell::Game
