// Two panels of the wood mode opened over the board: the hourglass panel
// (cuts the chest time for an advertisement, free in the tutorial) and the
// tester's board editor (draws a board and three pieces with toggles).
#pragma once

#include <vector>

#include "framework/ui/AbstractPanel.h"
#include "game/woodblock/WoodenblockMatrixData.h"
#include "platform/engine/Handle.h"

namespace Engine {
class Button;
class RectTransform;
class SceneObject;
class Text;
class Toggle;
} // namespace Engine

namespace Corbell::Game {

class SandglassPanel : public Ostrel::AbstractPanel {
public:
    static void DeclareFields(Engine::FieldList<SandglassPanel>& f);
    static constexpr int kSmallOfferBelow = 21; // draws 0..20 show the small offer

    // "-" minutes (rounded up) "m".
    static std::string CutLabel(int seconds);
    void GetSandGlassQuitTime();
    void GetSandGlassAdTime();
    void SetLeftTime();
    void OnClickAdBtn();
    void OnClickFreeAdBtn();
    void OnClickAdQuitBtn();
    void OnClickQuitBtnA();
    // The rewarded video's success; ignored once the panel has closed.
    void OnRewardSuccess();
    bool IsOpen() const { return m_IsOpen; }

    Engine::Handle<Engine::Button> m_QuitButton;
    std::vector<Engine::Handle<Engine::Button>> m_ChangePuzzleButton;
    std::vector<Engine::Handle<Engine::Text>> m_TimeText;
    Engine::Handle<Engine::Text> m_RewoardTimeText, m_QuitTimeText;
    Engine::Handle<Engine::RectTransform> m_MainObj;
    Engine::Handle<Engine::SceneObject> m_BackGround;
    std::vector<Engine::Handle<Engine::SceneObject>> m_SandFx;
    Engine::Handle<Engine::SceneObject> m_GuidADImg, m_Adpanel_A;
    Engine::Handle<Engine::Button> m_AdBtn_A, m_QuitBtn_A;
    Engine::Handle<Engine::Text> m_Text_A;
    int countInOneGame = 0;
    int reduceTime_AD = 0, reduceTime_ADQuit = 0;
    int getReduceTime_AD = 0, getReduceTime_ADQuit = 0;
    bool isOpenedTips = false;
    // The draw that picks the offer (0..99), set before opening by tests; -1 draws.
    int m_OfferDraw = -1;

protected:
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnClose() override;
    void BeforDestroy() override;
    void Update() override;

private:
    void CutAndClose(int seconds, int type);
    void RequestInterstitial();
    void Report(int type);
    void CloseSelf();
    std::vector<int> m_Timers;
    bool m_IsOpen = false;
};

class CheatingPanel : public Ostrel::AbstractPanel {
public:
    static void DeclareFields(Engine::FieldList<CheatingPanel>& f);

    void BuildUI();
    void SaveSettinghData();
    void LoadSettinghData() {}
    void OnClickConfirmButton();
    void OnClickSuccessWithDraw();

    // Board toggle [i, j] (row i from the top, column j) and piece toggles [p][k, l].
    Engine::Toggle* MapToggle(int i, int j) const;
    Engine::Toggle* PuzzleToggle(int p, int k, int l) const;
    const WoodenblockSettingData& Setting() const { return m_woodenblockSettingData; }

    Engine::Handle<Engine::Button> m_ConfirmButton, m_SuccessWithDraw;
    Engine::Handle<Engine::SceneObject> m_Toggle, m_MapToggleC;
    std::vector<Engine::Handle<Engine::SceneObject>> m_Puzzle_C;

protected:
    void OnPanelOpen(const Ostrel::Args& args) override;

private:
    std::vector<std::vector<Engine::Handle<Engine::Toggle>>> m_MapToggles;
    std::vector<std::vector<std::vector<Engine::Handle<Engine::Toggle>>>> m_PuzzleToggles;
    WoodenblockSettingData m_woodenblockSettingData;
};

} // namespace Corbell::Game
