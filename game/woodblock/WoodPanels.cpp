/*
 * Runs the two panels shown around the end of a wood game. The lose panel draws the waiting pieces
 * on opening, then answers through the OnLosePanelClick event: 0 after a rewarded video, 1 for
 * giving up. m_IsOpen gates both answers, so one that comes after closing is dropped. While that
 * panel is up, its LateUpdate keeps WoodCardCover feeding the card's screen rectangle to the main
 * camera. The game-end panel reads the scores first, derives the prop grant from them, and adds
 * the props to the player record only when the next button is clicked, before it asks the
 * controller for the Game state.
 */
#include "game/woodblock/WoodPanels.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/widgets/RenderHelpers.h"
#include "game/woodblock/WoodServices.h"
#include "game/woodblock/WoodenblockMatrixCtrl.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

namespace {

// The log line is written even when no analytics manager exists, so the event can still be
// followed there.
void Report(const std::string& name) {
    if (Ostrel::DataAnalysisMgr* a = Ostrel::DataAnalysisMgr::S()) a->CustomEvent(name);
    Engine::LogSink::Info("事件埋点：" + name);
}

// The dictionary is taken by value, so the pointer handed to the manager refers to this call's own
// copy and dies with it. The flag governs the log line only; the event is sent either way.
void ReportDic(const std::string& name, Ostrel::EventDic dic, bool logged) {
    if (Ostrel::DataAnalysisMgr* a = Ostrel::DataAnalysisMgr::S()) a->CustomEventDic(name, &dic);
    if (logged) Engine::LogSink::Info("事件埋点：" + name);
}

} // namespace

// ---- LosePanel ----

void LosePanel::DeclareFields(Engine::FieldList<LosePanel>& f) {
    f.Inherit<AbstractAnimPanel>();
    f.Add("m_ChangePuzzleButton", &LosePanel::m_ChangePuzzleButton)
        .Add("m_QuitButton", &LosePanel::m_QuitButton)
        .Add("m_RawImg", &LosePanel::m_RawImg);
}

// m_IsOpen goes up before the buttons are wired, because the quit click, the video's success and
// the cover all test it.
void LosePanel::OnPanelOpen(const Ostrel::Args& args) {
    AbstractAnimPanel::OnPanelOpen(args);
    m_IsOpen = true;
    GameAudioMgr::S().PlayOneShot(GameAudioClips::OpenPanel);
    if (Engine::Button* b = m_ChangePuzzleButton.Get()) b->onClick().AddListener(this, &LosePanel::OnClickChangePuzzle);
    if (Engine::Button* b = m_QuitButton.Get()) b->onClick().AddListener(this, &LosePanel::OnClickQuit);
    if (Engine::RawImage* img = m_RawImg.Get())
        if (auto* cams = Engine::Object::FindFirst<RenderCamMgr>()) img->texture(cams->GetTexture());
    if (WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S()) ShowPieces(ctrl->CurrentPieces());
}

// Fills the fixed slots from the front and switches off the rest; a missing row or slot is
// skipped. The first kShownPieces pointers must not be null, as each is dereferenced for its
// shape.
void LosePanel::ShowPieces(const std::vector<WoodenBlockPuzzle*>& pieces) {
    Engine::Transform* row = transform()->Find("Box/Pieces");
    if (row == nullptr) return;
    const int shown = std::min(static_cast<int>(pieces.size()), kShownPieces);
    row->sceneObject()->SetActive(shown > 0);
    for (int k = 0; k < kShownPieces; ++k) {
        Engine::Transform* slot = row->Find("Piece" + std::to_string(k));
        if (slot == nullptr) continue;
        slot->sceneObject()->SetActive(k < shown);
        if (k >= shown) continue;
        // Side by side along the row, each shape centred in its slot.
        auto* at = slot->sceneObject()->GetComponent<Engine::RectTransform>();
        // Centres the row around x = 0 whatever the count: three pieces stand at -270, 0 and 270,
        // two at -135 and 135, a single one at 0. The slot's own y is kept.
        at->anchoredPosition(Engine::Vector2((static_cast<float>(k) - static_cast<float>(shown - 1) / 2) * kPieceGap,
                                             at->anchoredPosition().y));
        auto cellAt = [slot](int i, int j) -> Engine::RectTransform* {
            Engine::Transform* t = slot->Find("Cells/Cell_" + std::to_string(i) + "_" + std::to_string(j));
            return t != nullptr ? t->sceneObject()->GetComponent<Engine::RectTransform>() : nullptr;
        };
        const WoodenBlockPuzzleData& shape = pieces[k]->WoodenBlockPuzzleDataRef();
        // The bounds start inside out, so the first filled cell sets all four. A shape without
        // filled cells leaves right at -1, which the code below takes as nothing to centre.
        int left = WoodenBlockPuzzleData::kSize, right = -1, bottom = WoodenBlockPuzzleData::kSize, top = -1;
        for (int i = 0; i < WoodenBlockPuzzleData::kSize; ++i)
            for (int j = 0; j < WoodenBlockPuzzleData::kSize; ++j) {
                // Each cell is switched on or off, not just on, so a slot filled earlier keeps
                // nothing of its former shape.
                if (Engine::RectTransform* cell = cellAt(i, j)) cell->sceneObject()->SetActive(shape.At(i, j));
                if (!shape.At(i, j)) continue;
                left = std::min(left, i), right = std::max(right, i);
                bottom = std::min(bottom, j), top = std::max(top, j);
            }
        // The middle of the filled cells' box goes to the slot's middle.
        Engine::Transform* cells = slot->Find("Cells");
        // These two corner cells need not be filled themselves, as in an L shape; only their
        // positions are read. With corners at x = 0 and x = 90 the cells' parent moves to x = -45.
        const Engine::RectTransform* low = right >= 0 ? cellAt(left, bottom) : nullptr;
        const Engine::RectTransform* high = right >= 0 ? cellAt(right, top) : nullptr;
        if (cells != nullptr && low != nullptr && high != nullptr)
            cells->sceneObject()->GetComponent<Engine::RectTransform>()->anchoredPosition(
                (low->anchoredPosition() + high->anchoredPosition()) * -0.5f);
    }
}

// Dropping the cover here gives the board's camera its full picture back without waiting for the
// next LateUpdate.
void LosePanel::OnClose() {
    AbstractAnimPanel::OnClose();
    m_IsOpen = false;
    m_Cover.Clear();
}

namespace {

// The screen pixels a plain opaque image covers, axis-aligned; empty when it
// is see-through anywhere (a picture, a fade, a program) or turned.
Engine::Rect OpaqueScreenRect(const Engine::Image* image) {
    // An empty result makes the caller clear the cover, so each doubtful case ends here. Alpha is
    // tested on the image's colour, on its render alpha and on the canvas groups above it, since a
    // fade may come from any of them.
    if (!image || !image->isActiveAndEnabled() || image->overrideSprite() || image->material() ||
        image->color().a < 1.0f || image->renderAlpha() < 1.0f ||
        Engine::CanvasGroup::EffectiveAlpha(image->sceneObject()) < 1.0f)
        return {};
    // A nested canvas defers to its root, whose render mode and camera decide how the corners
    // reach the screen. An overlay canvas passes no camera.
    const Engine::Canvas* canvas = image->sceneObject()->GetComponentInParent<Engine::Canvas>();
    if (canvas && canvas->rootCanvas()) canvas = canvas->rootCanvas();
    const Engine::Camera* cam =
        canvas && canvas->renderMode() != Engine::RenderMode::ScreenSpaceOverlay ? canvas->worldCamera() : nullptr;
    const auto corners = image->rectTransform()->GetWorldCorners(); // bottom-left, top-left, top-right, bottom-right
    Engine::Vector2 s[4];
    for (int k = 0; k < 4; ++k) s[k] = Engine::RectTransformUtility::WorldToScreenPoint(cam, corners[k]);
    // Compares with a hundredth of a pixel of slack, so rounding in the projection does not make
    // an upright card count as turned.
    auto same = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    // The left and right edges must each keep one x, the bottom and top edges one y. A tilted card
    // fails this and covers nothing.
    if (!same(s[0].x, s[1].x) || !same(s[2].x, s[3].x) || !same(s[0].y, s[3].y) || !same(s[1].y, s[2].y)) return {};
    // A card that is mirrored or turned by half a circle passes the edge test with its corners
    // swapped, so min and max put them in order. Corners (500,600) and (100,200) give 100 to 500
    // by 200 to 600.
    return Engine::Rect::MinMaxRect(std::min(s[0].x, s[2].x), std::min(s[0].y, s[2].y), std::max(s[0].x, s[2].x),
                                    std::max(s[0].y, s[2].y));
}

} // namespace

// ---- WoodCardCover ----

void WoodCardCover::Update(const Engine::Transform* panel, const char* path) {
    // The lookup repeats each frame until the image is found and is then kept, so one cover object
    // serves one panel and one path.
    if (panel != nullptr && !m_Card)
        if (const Engine::Transform* t = panel->Find(path)) m_Card = t->sceneObject()->GetComponent<Engine::Image>();
    const Engine::Rect covered = OpaqueScreenRect(panel != nullptr ? m_Card.Get() : nullptr);
    Engine::Camera* camera = Engine::Camera::main();
    if (covered.width <= 0 || covered.height <= 0 || !camera) return Clear();
    // When the main camera changes, the old one must lose its rectangle first; otherwise it would
    // go on leaving out sprites with nobody left to reset it.
    if (m_Camera && m_Camera.Get() != camera) Clear();
    camera->coveredRect(covered);
    m_Camera = camera;
}

// Resets the camera that was last given a rectangle, not the current main one. Without such a
// camera it does nothing, so repeated calls from closing and disabling do no more.
void WoodCardCover::Clear() {
    if (Engine::Camera* camera = m_Camera.Get()) camera->coveredRect({});
    m_Camera = {};
}

// A closed panel passes null, which makes the cover clear itself even if the object stays active
// while it closes.
void LosePanel::LateUpdate() {
    m_Cover.Update(m_IsOpen ? transform() : nullptr, "Box");
}

// A disabled component gets no further LateUpdate, so the rectangle has to be withdrawn here.
void LosePanel::OnDisable() { m_Cover.Clear(); }

// The flag drops before the panel manager is involved, so an answer arriving during the close is
// already refused.
void LosePanel::Close() {
    m_IsOpen = false;
    CloseSelfPanel();
}

void LosePanel::OnClickChangePuzzle() {
    // The video outlasts this call and the panel may be gone when it reports, so the callback
    // holds a handle and looks the panel up again instead of capturing this.
    Engine::Handle<LosePanel> self(this);
    Ostrel::AdsMgr::S().PlayRewardAd("LosePanelReward", Ostrel::Run<bool>([self](bool) {
                                         if (LosePanel* panel = self.Get()) panel->OnRewardSuccess();
                                     }),
                                     Ostrel::Run<>(), "Reward0");
}

void LosePanel::OnRewardSuccess() {
    // A success arriving after the panel closed (given up meanwhile) is ignored.
    if (!m_IsOpen) return;
    // The answer goes out while the panel still counts as open; Close then lowers the flag, and a
    // second success finds the check above shut.
    Ostrel::EventSystem::S().Send(EventID::OnLosePanelClick, Ostrel::MakeArgs(0));
    DataAnlysiswFailTrig();
    Close();
}

// Closes before it sends, the reverse of the reward path, so listeners that react to giving up
// already see IsOpen() as false.
void LosePanel::OnClickQuit() {
    if (!m_IsOpen) return;
    Close();
    Ostrel::EventSystem::S().Send(EventID::OnLosePanelClick, Ostrel::MakeArgs(1));
    DataAnlysisRestart();
    GameAudioMgr::S().PlayOneShot(GameAudioClips::Fail);
}

void LosePanel::DataAnlysisRestart() { Report("w_restart_click"); }
void LosePanel::DataAnlysiswFailTrig() { Report("w_fail_trig"); }

// ---- GameEndPanel ----

void GameEndPanel::DeclareFields(Engine::FieldList<GameEndPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_BestScoreText", &GameEndPanel::m_BestScoreText)
        .Add("m_CurScoreText", &GameEndPanel::m_CurScoreText)
        .Add("m_NextBtn", &GameEndPanel::m_NextBtn)
        .Add("m_BomCountText", &GameEndPanel::m_BomCountText)
        .Add("m_RotateCountText", &GameEndPanel::m_RotateCountText)
        .Add("m_ClearCountText", &GameEndPanel::m_ClearCountText);
}

void GameEndPanel::OnPanelOpen(const Ostrel::Args& args) {
    AbstractPanel::OnPanelOpen(args);
    GameAudioMgr::S().PlayOneShot(GameAudioClips::OpenPanel);
    ShowResult();
    if (Engine::Button* b = m_NextBtn.Get()) b->onClick().AddListener(this, &GameEndPanel::OnClickNext);
}

// The scores must be read before SetPop, which compares them. Without a player record both keep
// the values they had.
void GameEndPanel::ShowResult() {
    ADType = 3;
    if (PlayerInfoData* p = GameDataMgr::S().GetPlayerInfoData()) {
        m_CurScore = p->lastScore;
        m_BestScore = p->bastScore;
    }
    if (Engine::Text* t = m_CurScoreText.Get()) t->text(std::to_string(m_CurScore));
    if (Engine::Text* t = m_BestScoreText.Get()) t->text(std::to_string(m_BestScore));
    SetPop();
    Ostrel::EventDic dic;
    dic.Set("start_type", std::string("failure"));
    dic.Set("game_type", std::string("specialLevel"));
    dic.Set("game_id", std::string("10086"));
    // Every wood game ends so; reports rely on "is_win" being "true".
    dic.Set("is_win", std::string("true"));
    dic.Set("end_type", std::string("failure"));
    dic.Set("game_detail", std::string("null"));
    ReportDic("game_end", std::move(dic), false);
}

// Chooses the grant by comparing with the best score. With a best of 500, a score of 499 gives 2
// of each prop and end type 1; 500 or more gives 4 of each and end type 2, so a tie counts as a
// record.
void GameEndPanel::SetPop() {
    const int n = m_CurScore < m_BestScore ? 2 : 4;
    m_EndType = m_CurScore < m_BestScore ? 1 : 2;
    m_AddBomCount = m_AddRotateCount = m_AddClearCount = n;
    DataAnlysisEnd(static_cast<float>(m_EndType));
    const std::string label = "+" + std::to_string(n);
    for (auto* t : {m_BomCountText.Get(), m_RotateCountText.Get(), m_ClearCountText.Get()})
        if (t) t->text(label);
}

// Adds the amounts that SetPop stored, so SetPop must have run. The event follows the setters so
// that listeners read the new counts.
void GameEndPanel::AddPop() {
    if (PlayerInfoData* p = GameDataMgr::S().GetPlayerInfoData()) {
        p->SetRotateCount(p->rotateCount + m_AddRotateCount);
        p->SetBomCount(p->bomCount + m_AddBomCount);
        p->SetClearerCount(p->clearerCount + m_AddClearCount);
    }
    DataAnlysisSkill(1, m_EndType, m_AddBomCount);
    DataAnlysisSkill(2, m_EndType, m_AddRotateCount);
    Ostrel::EventSystem::S().Send(EventID::OnPopChange);
}

void GameEndPanel::OnClickNext() {
    Ostrel::EventDic dic;
    dic.Set("start_type", std::string("failureRestartGame"));
    dic.Set("game_type", std::string("specialLevel"));
    dic.Set("game_id", std::string("10086"));
    ReportDic("game_start", std::move(dic), false);
    // The grant hangs on this click: OnClose also asks for the Game state but adds no props.
    CloseSelfPanel();
    AddPop();
    if (WoodenblockMatrixCtrl* ctrl = Engine::Object::FindFirst<WoodenblockMatrixCtrl>())
        ctrl->ChangeFsmState(WoodenCtrlFsmState::Game);
    // The record is only needed for the level passed to the ad; without one, level 1 is used.
    PlayerInfoData* p = GameDataMgr::S().GetPlayerInfoData();
    Ostrel::AdsMgr::S().PlayInterAd("GameEndSandPanelInter", Ostrel::Run<bool>(), p ? p->curLevel : 1, "Inter0",
                                    "MainInter");
}

// Asks for the Game state too, so a close that did not come from the next button still leads into
// a new game.
void GameEndPanel::OnClose() {
    AbstractPanel::OnClose();
    if (WoodenblockMatrixCtrl* ctrl = Engine::Object::FindFirst<WoodenblockMatrixCtrl>())
        ctrl->ChangeFsmState(WoodenCtrlFsmState::Game);
}

// The float item is cut to a whole number before it becomes text, so 1.0 is reported as "1" and
// not "1.000000".
void GameEndPanel::DataAnlysisSkill(float item, int type, int number) {
    Ostrel::EventDic dic;
    dic.Set("item", std::to_string(static_cast<int>(item)));
    dic.Set("type", std::to_string(type));
    dic.Set("number", std::to_string(number));
    ReportDic("w_skill_get", std::move(dic), true);
}

void GameEndPanel::DataAnlysisEnd(float item) {
    Ostrel::EventDic dic;
    dic.Set("item", std::to_string(static_cast<int>(item)));
    ReportDic("w_play_end", std::move(dic), true);
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::LosePanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::LosePanel)
ENGINE_REGISTER_CLASS(Corbell::Game::GameEndPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::GameEndPanel)
