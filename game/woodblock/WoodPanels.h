// The lose panel (continue after a rewarded video, or give up) and the
// game-end panel (score, best score, props granted, next game). Their
// answers reach the controller as events and state requests.
#pragma once

#include <string>
#include <vector>

#include "framework/ui/AbstractAnimPanel.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Handle.h"

namespace Engine {
class Button;
class Camera;
class Image;
class RawImage;
class Text;
} // namespace Engine

namespace Corbell::Game {

class WoodenBlockPuzzle;

// A panel's opaque card over the board: while it is fully shown (a plain
// image, not faded, not turned), the board's camera leaves out the sprites
// wholly under it (`Camera::coveredRect`), as nothing of them shows.
class WoodCardCover {
public:
    // Each frame, after the tweens: the card (the image at `path` under
    // `panel`, found once), or no panel while none is up.
    void Update(const Engine::Transform* panel, const char* path);
    void Clear();

private:
    Engine::Handle<Engine::Camera> m_Camera;
    Engine::Handle<Engine::Image> m_Card;
};

// Opens with the animation of its own element (named "LosePanel").
class LosePanel : public Ostrel::AbstractAnimPanel {
public:
    static void DeclareFields(Engine::FieldList<LosePanel>& f);

    // Continue: a rewarded video; its success answers 0.
    void OnClickChangePuzzle();
    // The video's success report; ignored once the panel has closed.
    void OnRewardSuccess();
    // Give up: answers 1.
    void OnClickQuit();
    void DataAnlysisRestart();
    void DataAnlysiswFailTrig();
    bool IsOpen() const { return m_IsOpen; }

    Engine::Handle<Engine::Button> m_ChangePuzzleButton;
    Engine::Handle<Engine::Button> m_QuitButton;
    Engine::Handle<Engine::RawImage> m_RawImg;
    bool isBubbleing = false;

protected:
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnClose() override;
    // While its opaque card ("Box") is fully shown, the board's camera
    // leaves out the sprites wholly under it (`Camera::coveredRect`).
    void LateUpdate() override;
    void OnDisable() override;

private:
    // The row under the board ("Box/Pieces"): the waiting pieces, none of
    // which fits, drawn by their shapes (three at most); hidden without any.
    void ShowPieces(const std::vector<WoodenBlockPuzzle*>& pieces);
    static constexpr int kShownPieces = 3;
    static constexpr float kPieceGap = 270; // canvas units between the pieces' centres
    void Close();
    bool m_IsOpen = false;
    WoodCardCover m_Cover;
};

class GameEndPanel : public Ostrel::AbstractPanel {
public:
    static void DeclareFields(Engine::FieldList<GameEndPanel>& f);

    // What opening does after the sound: scores from the record, props, report.
    void ShowResult();
    void SetPop();
    void AddPop();
    void OnClickNext();
    void DataAnlysisSkill(float item, int type, int number);
    void DataAnlysisEnd(float item);

    Engine::Handle<Engine::Text> m_BestScoreText, m_CurScoreText;
    Engine::Handle<Engine::Button> m_NextBtn;
    Engine::Handle<Engine::Text> m_BomCountText, m_RotateCountText, m_ClearCountText;
    int m_CurScore = 0, m_BestScore = 0;
    int m_AddBomCount = 0, m_AddRotateCount = 0, m_AddClearCount = 0;
    int m_EndType = 0;
    int countInOneGame = 0, ADType = 0, reduceTime_AD = 0, getReduceTime_AD = 0;

protected:
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnClose() override;
};

} // namespace Corbell::Game
