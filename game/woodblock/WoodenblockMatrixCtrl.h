// The wood mode's controller: on the board object of "WoodGameScene". On
// start it builds the board view (100 cells with their grounds under
// "Block_Pool"), loads the board model, picks the tutorial or free play, and
// then drives a string-keyed state machine once a frame through six states
// (tutorial, free play, bomb aiming, waiting for a panel, the pause before
// the lose panel, game over). It turns touches into drags and drops of the
// three pieces, clears full lines, scores, refills, detects the end of the
// game and saves the board after every move.
//
// Board origin: the controller's position; cell (x, y) centred at
// (x + 0.5, y + 0.5, 0). A hit maps to the anchor (trunc(hit.x - origin.x),
// trunc(hit.y - origin.y)).
//
// Every timer it starts is cancelled when its object goes (scene unload).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "game/woodblock/WoodBlockViews.h"
#include "game/woodblock/WoodServices.h"
#include "game/woodblock/WoodenblockMatrixData.h"
#include "game/woodblock/fsm/FSM.h"
#include "framework/foundation/core/Args.h"

namespace Corbell::Game {

enum class WoodenCtrlFsmState : std::int32_t { Guid = 0, Game = 1, Over = 2, OverWaiting = 3, Wait = 4, Bomb = 5 };
OSTREL_ENUM_NAMES(WoodenCtrlFsmState, Guid, Game, Over, OverWaiting, Wait, Bomb);

class WoodenBlockBomb;

class WoodenblockMatrixCtrl : public Ostrel::TMonoSingleton<WoodenblockMatrixCtrl> {
public:
    static constexpr int kAnchorCount = 9;
    static constexpr float kTapSeconds = 0.1f;
    static constexpr float kClearDelay = 0.3f;
    static constexpr float kLoseDelay = 1.5f;
    static constexpr float kEndPanelDelay = 3.0f;

    // ---- called by panels, props and the HUD ----
    void ChangeFsmState(WoodenCtrlFsmState state, std::function<void()> action = nullptr);
    bool IsCanExit() const;
    void SetPuzzleHome(const std::vector<Engine::Vector3>& viewportPoints);
    bool isPuzzleCanGetDown(Engine::Vector3 hit, const WoodenBlockPuzzleData& shape) const;
    void PutDownPuzzle(Engine::Vector3 hit, WoodenBlockPuzzle* piece);
    void HighLightGround(Engine::Vector3 hit, const WoodenBlockPuzzleData& shape);
    void HighLightBlock(Engine::Vector3 hit, WoodenBlockPuzzle* piece);
    void SendPopUsedOver(PopType type);
    void UsePopCleaner();
    // Bomb button use (true) and cancel (false).
    void ChangeBoomAndPuzzle(bool useBomb);
    void UsePopRotater();
    void ResetCurPuzzleRotate();
    bool IsBombCanGetDown(Engine::Vector3 hit);
    void HighLightBombBlock(int x, int y);
    std::vector<WoodenblockMatrixGroupPtr> PutDownBomb(Engine::Vector3 hit);
    // The bomb waiting at home, if any.
    WoodenBlockBomb* Bomb() const;
    Engine::SceneObject* BombMarker() const { return m_BombMarker.Get(); }
    static int CalculateScore(int n_num, int x_num);
    // The prop shop opens from the play states only (tutorial, free play,
    // bomb aiming): the board waits meanwhile, and closing the shop returns
    // to the state it was opened from. False (nothing opened) elsewhere.
    bool OpenStore();
    void CloseStore();

    // ---- parts the tests and the HUD read ----
    Vector2Pos AnchorOf(Engine::Vector3 hit) const;
    Engine::Vector3 CellCentre(int x, int y) const;
    std::string CurrentState() const { return m_FSM.GetCurrState(); }
    const std::vector<Engine::Handle<WoodenBlockPuzzle>>& WoodenBlockPuzzleCurLst() const {
        return m_WoodenBlockPuzzleCurLst;
    }
    std::vector<WoodenBlockPuzzle*> CurrentPieces() const;
    WoodenBlockGround* GroundAt(int x, int y) const { return m_GroundMats[x][y].Get(); }
    WoodenBlockBase* BlockAt(int x, int y) const { return m_WoodenBlockBase[x][y].Get(); }
    Engine::Transform* Anchor(int k) const;
    bool IsUseQuicDown() const { return isUseQuicDown; }
    // Only outside the Release app mode.
    void IsUseQuicDown(bool v);
    void SetHud(IWoodHud* hud) { m_MainGamePanel = hud; }
    // Replaces the deferred action of this frame (the HUD's hourglass).
    void DoActionInNextUpdatye(std::function<void()> action) { m_ActionDoInNext = std::move(action); }
    int PendingTimerCount() const;

    void OnSingletonInit() override {}

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    IWoodHud& Hud();
    void BuildAnchors();
    void BuildBoardView();
    void RegisterStates();
    void LoacStatByGuid();
    void LoadBlocksFromMatrixData();
    void GeneratePuzzles();
    void GenerateBomb();
    WoodenBlockPuzzle* GenerateOnePuzzles(int index, int mirror, int rotate, Engine::Transform* home);
    void SavePuzsle();
    void HighLightPass();
    void HightLightBestPos();
    bool IsAllPuzzleCanDrop();
    bool IsNoPuzzle() const;
    // One frame of drag and drop; answers whether a release happened.
    bool DragAndDrop(bool scoring);
    void ClearAfterPut(bool scoring, int putBlocks);
    void SendPuzzleDown();
    int PostTimer(float delay, std::function<void()> fn);
    Ostrel::Args PieceListArgs() const;

    // ---- states ----
    void GuidEnter();
    void GuidUpdate();
    void GameEnter();
    void GameUpdate();
    void BombUpdate();
    void WaitEnter();
    void OverWaitingEnter();
    void OverEnter();
    void ShowButtonsOnExit();
    void OverWaitingExit();
    // Lets go of a held piece or bomb (a panel comes up or the game ends).
    void ReleaseHold();
    // The state the board plays in now or is about to: "" outside the play states.
    std::string PlayStateNow() const;
    void OnLosePanelClick(int key, const Ostrel::Args& args);
    void OnGuidPuss(int key, const Ostrel::Args& args);
    void OnMapSettings(int key, const Ostrel::Args& args);

    WoodenblockMatrixData* m_MyWoodenblockMatrixData = nullptr;
    std::vector<WoodenBlockPuzzleData> m_WoodenBlockPuzzleDataPres;
    std::vector<WoodenblockGuidStepData> m_WoodenblockGuidStepData;
    std::array<std::array<Engine::Handle<Engine::SceneObject>, 10>, 10> m_BloclParents{};
    std::array<std::array<Engine::Handle<WoodenBlockGround>, 10>, 10> m_GroundMats{};
    std::array<std::array<Engine::Handle<WoodenBlockBase>, 10>, 10> m_WoodenBlockBase{};
    std::vector<Engine::Handle<WoodenBlockPuzzle>> m_WoodenBlockPuzzleCurLst;
    std::vector<Engine::Handle<WoodenBlockPuzzle>> m_SiglePuzzleLsit;
    Engine::Handle<WoodenBlockPuzzle> m_WoodenBlockPuzzle;
    float m_PuzzleDataPressTime = 0;
    bool m_UsingBomb = false;
    std::vector<Engine::Handle<Engine::SceneObject>> m_PuzzleParents;
    std::vector<WoodenBlockGround*> m_GroundMatsHighLight;
    std::vector<WoodenBlockGround*> m_HighLightGround;
    std::vector<WoodenblockMatrixGroupPtr> m_BlockGroupHighLight;
    Tamsworth::Game::FSM m_FSM;
    bool isUseQuicDown = false;
    std::function<void()> m_ActionDoInNext;
    std::vector<int> m_Timers;
    IWoodHud* m_MainGamePanel = nullptr;
    Engine::Handle<WoodenBlockBomb> m_Bomb;
    Engine::Handle<Engine::SceneObject> m_BombMarker, m_BombFx;
    std::string m_StoreReturnState = "Game";
    int m_LoseTimer = -1;
    bool m_Started = false;
};

} // namespace Corbell::Game
