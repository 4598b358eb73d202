/*
 * Runs the wood mode's board, from loading the record to the end of a game. The record in
 * m_MyWoodenblockMatrixData holds the cells, the tray and the score; m_WoodenBlockBase and
 * m_WoodenBlockPuzzleCurLst are the objects that show them, and methods that change one side must
 * bring the other along. After Start, Update runs the state machine and then at most one deferred
 * action. The playing states read the touch, put pieces or the bomb down and finish with
 * HighLightPass, which shows the marks gathered in that frame. Delayed effects go through
 * PostTimer, so that they end with the scene.
 */
#include "game/woodblock/WoodenblockMatrixCtrl.h"

#include <cmath>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/sdk/analytics/UpEventMgr.h"
#include "framework/services/memory/UtilityMgr.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/DeveloperKeys.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/widgets/FlashEffect.h"
#include "game/woodblock/WoodChest.h"
#include "game/woodblock/WoodDataAssets.h"
#include "game/woodblock/WoodMainPanel.h"
#include "game/woodblock/WoodProps.h"
#include "game/woodblock/WoodRules.h"
#include "game/woodblock/fsm/TouchX.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Random.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Camera.h"

namespace Corbell::Game {

using Engine::Vector3;
using Ostrel::EventSystem;
using Tamsworth::Game::TouchX;

namespace {

// Shape cell (i, j) put down at anchor a lands on board cell (a.x + i - 2, a.y + j - 2), because
// the centre of a shape is (2, 2). The loops below all use this offset.
constexpr int N = WoodenblockMatrixData::kBoardSize;
constexpr int SH = WoodenBlockPuzzleData::kSize;

// The HUD until the mode's panel exists.
IWoodHud& NoHud() {
    // One object for the whole run, so the reference handed out stays valid and callers need no
    // null check.
    static IWoodHud hud;
    return hud;
}

PlayerInfoData* Player() { return GameDataMgr::S().GetPlayerInfoData(); }

bool DebugKeysAllowed() { return DeveloperKeys::On(); }

// Where the nine anchors sit when the scene gives none: three homes below
// the board, three spots above it for the dead pieces, and three for the
// rescue pieces in front of the homes (hidden by the lose panel, out of the
// board's picture).
const Vector3 kAnchorPlaces[WoodenblockMatrixCtrl::kAnchorCount] = {
    {1.5f, -2.5f, 0},  {5.0f, -2.5f, 0},  {8.5f, -2.5f, 0},  // homes
    {2.5f, 12.5f, -1}, {5.0f, 12.5f, -1}, {7.5f, 12.5f, -1}, // dead pieces
    {2.0f, -2.5f, -2}, {5.0f, -2.5f, -2}, {8.0f, -2.5f, -2}, // rescue pieces
};

} // namespace

// ---- small queries ----

IWoodHud& WoodenblockMatrixCtrl::Hud() { return m_MainGamePanel ? *m_MainGamePanel : NoHud(); }

// Two lines cleared with a piece of four blocks give 100 * (1 + 2) + 10 * 4 = 340.
int WoodenblockMatrixCtrl::CalculateScore(int n_num, int x_num) { return Game::CalculateScore(n_num, x_num); }

// The cell under a point, where the shape's centre will go. Cells are one unit wide, so with the
// board at the origin the point (3.7, 5.2) gives (3, 5).
Vector2Pos WoodenblockMatrixCtrl::AnchorOf(Vector3 hit) const {
    const Vector3 o = transform()->position();
    return {static_cast<int>(hit.x - o.x), static_cast<int>(hit.y - o.y)};
}

Vector3 WoodenblockMatrixCtrl::CellCentre(int x, int y) const {
    return transform()->position() + Vector3(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0);
}

Engine::Transform* WoodenblockMatrixCtrl::Anchor(int k) const {
    if (k < 0 || k >= static_cast<int>(m_PuzzleParents.size()) || !m_PuzzleParents[k]) return nullptr;
    return m_PuzzleParents[k]->transform();
}

// The pieces still in the tray, with empty slots left out. An index into this list is therefore
// not a slot number: once slot 0 is used up, entry 0 is the piece of slot 1 or 2.
std::vector<WoodenBlockPuzzle*> WoodenblockMatrixCtrl::CurrentPieces() const {
    std::vector<WoodenBlockPuzzle*> out;
    for (const auto& h : m_WoodenBlockPuzzleCurLst)
        if (h) out.push_back(h.Get());
    return out;
}

void WoodenblockMatrixCtrl::IsUseQuicDown(bool v) {
    if (DebugKeysAllowed()) isUseQuicDown = v;
}

bool WoodenblockMatrixCtrl::IsCanExit() const {
    return m_FSM.GetCurrState() == "Game" || m_FSM.GetCurrState() == "Bomb";
}

bool WoodenblockMatrixCtrl::isPuzzleCanGetDown(Vector3 hit, const WoodenBlockPuzzleData& shape) const {
    const Vector2Pos a = AnchorOf(hit);
    return m_MyWoodenblockMatrixData && m_MyWoodenblockMatrixData->IsPuzzleCanPut(a.x, a.y, shape);
}

// Ids stay in m_Timers after their timer has run, so the size of that list would count too many;
// only those still enabled are counted.
int WoodenblockMatrixCtrl::PendingTimerCount() const {
    int n = 0;
    if (Ostrel::Timer::S() != nullptr)
        for (int id : m_Timers) {
            const Ostrel::TimeItem* item = Ostrel::TimeItem::GetTimeItemByID(id);
            n += item && item->isEnable() ? 1 : 0;
        }
    return n;
}

// Runs `fn` once after `delay`. The id is kept so that OnDestroy can cancel it, which matters
// because many callbacks capture `this`. Without a timer service the result is -1 and `fn` never
// runs.
int WoodenblockMatrixCtrl::PostTimer(float delay, std::function<void()> fn) {
    Ostrel::Timer* timer = Ostrel::Timer::S();
    if (!timer) return -1;
    const int id = timer->Post2Scale(Ostrel::Run<int>([fn = std::move(fn)](int) { fn(); }), delay, 1);
    m_Timers.push_back(id);
    return id;
}

Ostrel::Args WoodenblockMatrixCtrl::PieceListArgs() const { return Ostrel::MakeArgs(CurrentPieces()); }

void WoodenblockMatrixCtrl::SendPuzzleDown() { EventSystem::S().Send(EventID::OnPuzzleDown, PieceListArgs()); }

void WoodenblockMatrixCtrl::SendPopUsedOver(PopType type) {
    EventSystem::S().Send(EventID::OnPopUsedOver, Ostrel::MakeArgs(type));
}

// ---- start-up ----

void WoodenblockMatrixCtrl::Start() {
    if (!m_MainGamePanel) m_MainGamePanel = Engine::Object::FindFirst<WoodMainPanel>();
    Hud().CloseLoadImg();
    EventSystem& events = EventSystem::S();
    events.Register(EventID::OnLosePanelClick, Ostrel::OnEvent(this, &WoodenblockMatrixCtrl::OnLosePanelClick));
    events.Register(EventID::OnGuidPuss, Ostrel::OnEvent(this, &WoodenblockMatrixCtrl::OnGuidPuss));
    events.Register(EventID::OnMapSettings, Ostrel::OnEvent(this, &WoodenblockMatrixCtrl::OnMapSettings));

    m_MyWoodenblockMatrixData = &WoodenblockMatrixData::S();
    m_WoodenBlockPuzzleDataPres = LoadPuzzlePresets();
    m_WoodenblockGuidStepData = LoadGuidSteps();

    // The order counts from here on: LoacStatByGuid creates blocks under the cells and pieces
    // under the anchors, and asks for a state that RegisterStates must already have added.
    BuildAnchors();
    BuildBoardView();
    m_MyWoodenblockMatrixData->LoadData();
    // A tutorial step left half-way starts again from its beginning, since LoacStatByGuid loads
    // the boards of steps 0 to 3 only while sonGuidNum is 0.
    if (PlayerInfoData* p = Player()) p->SetSonGuidNum(0);
    HighLightPass();
    RegisterStates();
    LoacStatByGuid();

    // The cameras are placed before SetPuzzleHome, which casts its rays through the main camera
    // from wherever that stands.
    for (Engine::Camera* cam : Engine::Camera::allCameras())
        if (auto* placer = cam->sceneObject()->GetComponent<MapCameraInit>()) placer->SetPosition();
    SetPuzzleHome(Hud().Init());
    Engine::Prefs::SetInt("GuidHandShowInThisTime", 0);
    // Update does nothing until this is set, so no state runs on a half-built board.
    m_Started = true;
    EventSystem::S().Send(EventID::OnWoodGameStart, Ostrel::MakeArgs(m_MyWoodenblockMatrixData->CurScore()));
}

void WoodenblockMatrixCtrl::OnDestroy() {
    EventSystem& events = EventSystem::S();
    events.UnRegister(EventID::OnLosePanelClick, Ostrel::OnEvent(this, &WoodenblockMatrixCtrl::OnLosePanelClick));
    events.UnRegister(EventID::OnGuidPuss, Ostrel::OnEvent(this, &WoodenblockMatrixCtrl::OnGuidPuss));
    events.UnRegister(EventID::OnMapSettings, Ostrel::OnEvent(this, &WoodenblockMatrixCtrl::OnMapSettings));
    // Timers outlive a state change, never the scene.
    if (Ostrel::Timer* timer = Ostrel::Timer::S())
        for (int id : m_Timers) timer->Cancel(id);
    m_Timers.clear();
}

void WoodenblockMatrixCtrl::BuildAnchors() {
    // The scene's anchors are the children named "PuzzleParent_k"; missing ones are made.
    m_PuzzleParents.clear();
    for (int k = 0; k < kAnchorCount; ++k) {
        const std::string name = "PuzzleParent_" + std::to_string(k);
        // An anchor found in the scene keeps its place; kAnchorPlaces applies only to those made
        // here.
        Engine::Transform* t = transform()->Find(name);
        if (!t) {
            t = Engine::SceneObject::Create(name, transform())->transform();
            t->localPosition(kAnchorPlaces[k]);
        }
        m_PuzzleParents.emplace_back(t->sceneObject());
    }
}

// Builds one object per cell, with its origin at the cell's centre. Blocks are later parented to
// it, so a block at local position zero sits in the middle of its cell.
void WoodenblockMatrixCtrl::BuildBoardView() {
    Engine::SceneObject* pool = Engine::SceneObject::Create("Block_Pool", transform());
    pool->transform()->localPosition(Vector3(0, 0, 0));
    const int groundLayer = Engine::Layers::NameToLayer("WoodenGround");
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y) {
            Engine::SceneObject* cell =
                Engine::SceneObject::Create("Block_" + std::to_string(x) + "_" + std::to_string(y), pool->transform());
            cell->transform()->localPosition(Vector3(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0));
            Engine::SceneObject* ground = Engine::SceneObject::Create("Ground", cell->transform());
            ground->transform()->localPosition(Vector3(0, 0, 0.5f));
            // A negative number means the layer name is unknown; the ground then goes on layer 0.
            ground->layer(groundLayer < 0 ? 0 : groundLayer);
            // The picture lies in the board's plane, the collider behind it.
            Engine::SceneObject* look = Engine::SceneObject::Create("Look", ground->transform());
            // 0.5 - 0.49 leaves the picture 0.01 behind the blocks, which lie at depth 0.
            look->transform()->localPosition(Vector3(0, 0, -0.49f));
            auto* r = look->AddComponent<Engine::SpriteRenderer>();
            r->sprite(WoodArt::Ground());
            r->sortingOrder(0);
            ground->AddComponent<Engine::BoxCollider>()->size(Vector3(1, 1, 0.2f));
            m_BloclParents[x][y] = cell;
            m_GroundMats[x][y] = ground->AddComponent<WoodenBlockGround>();
        }
}

// Moves the anchors under points given in viewport coordinates, in slot order. Points beyond the
// number of anchors are ignored, and an empty list leaves the anchors where they are.
void WoodenblockMatrixCtrl::SetPuzzleHome(const std::vector<Vector3>& viewportPoints) {
    Engine::Camera* cam = Engine::Camera::main();
    if (!cam) return;
    const float distance = -cam->transform()->position().z;
    for (std::size_t i = 0; i < viewportPoints.size() && i < m_PuzzleParents.size(); ++i) {
        if (!m_PuzzleParents[i]) continue;
        const Engine::Ray ray = cam->ViewportPointToRay(viewportPoints[i]);
        // Stretches the ray until it has covered the camera's distance to z = 0: with the camera
        // at z -17.87 and direction.z 0.5, t is 35.74. A ray parallel to the board would divide by
        // zero, so it gets 0.
        const float t = ray.direction.z != 0 ? distance / ray.direction.z : 0;
        m_PuzzleParents[i]->transform()->position(ray.GetPoint(t));
    }
}

// The names must equal Ostrel::EnumName of the WoodenCtrlFsmState values, because ChangeFsmState
// asks for a state by that text. Over, OverWaiting and Wait have no update, so pieces and bomb
// cannot be dragged in them.
void WoodenblockMatrixCtrl::RegisterStates() {
    auto bind = [this](void (WoodenblockMatrixCtrl::*fn)()) -> Tamsworth::Game::FSMStateEventDg {
        if (!fn) return nullptr;
        return [this, fn] { (this->*fn)(); };
    };
    using C = WoodenblockMatrixCtrl;
    m_FSM.AddState("Guid", bind(&C::GuidEnter), bind(&C::GuidUpdate), nullptr, false);
    m_FSM.AddState("Game", bind(&C::GameEnter), bind(&C::GameUpdate), nullptr, false);
    m_FSM.AddState("Over", bind(&C::OverEnter), nullptr, bind(&C::ShowButtonsOnExit), false);
    m_FSM.AddState("Bomb", nullptr, bind(&C::BombUpdate), nullptr, false);
    m_FSM.AddState("OverWaiting", bind(&C::OverWaitingEnter), nullptr, bind(&C::OverWaitingExit), false);
    m_FSM.AddState("Wait", bind(&C::WaitEnter), nullptr, bind(&C::ShowButtonsOnExit), false);
}

// Asks for a state and replaces the deferred action, even when `action` is empty. A caller that
// sets m_ActionDoInNext itself must therefore do so after this call.
void WoodenblockMatrixCtrl::ChangeFsmState(WoodenCtrlFsmState state, std::function<void()> action) {
    m_FSM.SetNextState(Ostrel::EnumName(state), false, false);
    m_ActionDoInNext = std::move(action);
    // The lambda captures nothing because the routine goes on after the lambda itself is gone.
    // Listeners hear of the change a frame later.
    StartRoutine([]() -> Engine::Routine {
        co_await Engine::NextFrame{};
        EventSystem::S().Send(EventID::OnGameStateChange);
    }());
}

void WoodenblockMatrixCtrl::Update() {
    if (!m_Started) return;
    m_FSM.Update();
    if (m_ActionDoInNext) {
        // The action is moved out before it runs: it may call ChangeFsmState, which assigns
        // m_ActionDoInNext and would otherwise destroy the function being executed.
        std::function<void()> action = std::move(m_ActionDoInNext);
        m_ActionDoInNext = nullptr;
        action();
        // An action stored while the deferred one ran is dropped.
        m_ActionDoInNext = nullptr;
    }
}

// ---- tutorial loader ----

void WoodenblockMatrixCtrl::LoacStatByGuid() {
    // Picks board and state from the tutorial progress. Pairs not named below, such as g = 2 with
    // s = 1, change nothing, so a board in play survives the events sent in the middle of a step.
    PlayerInfoData* p = Player();
    // Without a player record the tutorial counts as finished, as 5 and above mean free play.
    const int g = p ? p->guidNum : 5;
    const int s = p ? p->sonGuidNum : 0;
    auto loadStep = [this](int step) {
        if (step < 0 || step >= static_cast<int>(m_WoodenblockGuidStepData.size())) {
            Ostrel::Log::e("WoodenblockMatrixCtrl: no tutorial board " + std::to_string(step) + "; it plays free");
            return false;
        }
        return m_MyWoodenblockMatrixData->LoadDataFromGuid(m_WoodenblockGuidStepData[static_cast<std::size_t>(step)]);
    };
    // This tutorial board is played in the Game state, where moves score and the tray refills.
    if (g == 4 && s == 2) {
        loadStep(4);
        LoadBlocksFromMatrixData();
        ChangeFsmState(WoodenCtrlFsmState::Game);
    } else if (s == 0 && g <= 3) {
        // A board that cannot be loaded plays free from the saved board.
        const bool loaded = loadStep(g);
        LoadBlocksFromMatrixData();
        ChangeFsmState(loaded ? WoodenCtrlFsmState::Guid : WoodenCtrlFsmState::Game);
    } else if (g >= 5) {
        LoadBlocksFromMatrixData();
        ChangeFsmState(WoodenCtrlFsmState::Game);
    }
}

void WoodenblockMatrixCtrl::OnGuidPuss(int, const Ostrel::Args&) {
    PlayerInfoData* p = Player();
    const int g = p ? p->guidNum : 5;
    const int s = p ? p->sonGuidNum : 0;
    LoacStatByGuid();
    // For steps 0 to 3 the tray was just rebuilt, so the pieces listeners heard of earlier are
    // gone and they need the new list.
    if (g <= 4 && s == 0) SendPuzzleDown();
    Ostrel::UpEventMgr::S().w_guide_trig(g);
}

void WoodenblockMatrixCtrl::OnMapSettings(int, const Ostrel::Args& args) {
    if (args.empty()) return;
    // The pointer form of any_cast gives null for another type, so an event with a foreign
    // argument is ignored.
    if (const auto* setting = std::any_cast<WoodenblockSettingData>(&args[0])) {
        m_MyWoodenblockMatrixData->LoadDataFromSetting(*setting);
        LoadBlocksFromMatrixData();
    }
}

// ---- view ----

void WoodenblockMatrixCtrl::LoadBlocksFromMatrixData() {
    // Rebuilds the blocks and the tray from the record. Objects shown before are removed first, so
    // this may be called at any time after BuildBoardView.
    auto& board = m_MyWoodenblockMatrixData->WoodenblockMatrixGroups();
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y) {
            if (m_WoodenBlockBase[x][y]) Engine::Object::DestroyImmediate(m_WoodenBlockBase[x][y]->sceneObject());
            m_WoodenBlockBase[x][y] = {};
            if (board[x][y] && board[x][y]->MyMatrixGroupState() == MatrixGroupState::Block && m_BloclParents[x][y]) {
                WoodenBlockBase* block = WoodenBlockBase::CreateBlock(m_BloclParents[x][y]->transform());
                block->Init();
                block->SetShadowLayerIsOnUi(false);
                m_WoodenBlockBase[x][y] = block;
            }
        }
    for (WoodenBlockPuzzle* piece : CurrentPieces()) piece->ClearSelf();
    m_WoodenBlockPuzzleCurLst.clear();
    auto& slots = m_MyWoodenblockMatrixData->Puzzles();
    // The list gets an entry for each slot, empty ones included, so that an index in it stays the
    // same as the index of the slot and of its home anchor.
    for (int k = 0; k < WoodenblockMatrixData::kSlotCount; ++k) {
        if (k >= static_cast<int>(slots.size()) || !slots[k]) {
            m_WoodenBlockPuzzleCurLst.emplace_back();
            continue;
        }
        WoodenBlockPuzzle* piece = WoodenBlockPuzzle::CreatePiece(Anchor(k));
        piece->Init(WoodenblockMatrixData::ShapeOfSlot(slots[k]), Anchor(k));
        m_WoodenBlockPuzzleCurLst.emplace_back(piece);
    }
}

// Makes a piece from preset `index`, which must exist. Note the sense of `mirror`: 0 mirrors the
// shape and 1 leaves it. `rotate` is the number of quarter turns.
WoodenBlockPuzzle* WoodenblockMatrixCtrl::GenerateOnePuzzles(int index, int mirror, int rotate,
                                                             Engine::Transform* home) {
    WoodenBlockPuzzle* piece = WoodenBlockPuzzle::CreatePiece(home);
    piece->transform()->localPosition(Vector3(0, 0, 0));
    piece->Init(m_WoodenBlockPuzzleDataPres[static_cast<std::size_t>(index)], home);
    if (mirror == 0) piece->MirrorPuzzle();
    for (int k = 0; k < rotate; ++k) piece->RotatePuzzle();
    // The blocks are made after mirroring and turning, which change the shape. The form saved next
    // is the one ResetCurPuzzleRotate brings back when turns are cancelled.
    piece->GenerateBlocks();
    piece->SaveOrginWoodenBlockPuzzleData();
    return piece;
}

void WoodenblockMatrixCtrl::GeneratePuzzles() {
    // The old handles are dropped without destroying their pieces, so a caller with pieces left
    // must destroy them first, as UsePopCleaner does.
    m_WoodenBlockPuzzleCurLst.clear();
    GameAudioMgr::S().PlayOneShot(GameAudioClips::PuzzleRegenerate);
    const int count = static_cast<int>(m_WoodenBlockPuzzleDataPres.size());
    if (count == 0) {
        // No presets: an empty tray (the error was logged when they were read).
        m_WoodenBlockPuzzleCurLst.assign(WoodenblockMatrixData::kSlotCount, {});
        return;
    }
    int first = 0;
    for (int k = 0; k < WoodenblockMatrixData::kSlotCount; ++k) {
        const int r = Engine::EngineRandom::Range(0, count);
        const int m = Engine::EngineRandom::Range(0, 2);
        const int t = Engine::EngineRandom::Range(0, 4);
        if (k == 0) first = r;
        m_WoodenBlockPuzzleCurLst.emplace_back(GenerateOnePuzzles(r, m, t, Anchor(k)));
    }
    // The first piece walks the presets downwards until it fits, stopping at 0.
    WoodenBlockPuzzle* piece = m_WoodenBlockPuzzleCurLst[0].Get();
    // With a first draw of 7 that fits nowhere, presets 6, 5 and so on are tried, each in a single
    // random pose. Preset 0 is kept whether it fits or not. The other two pieces are not checked.
    int r = first;
    while (piece && r > 0 && m_MyWoodenblockMatrixData->IsDead(piece->WoodenBlockPuzzleDataRef())) {
        --r;
        piece->Init(m_WoodenBlockPuzzleDataPres[static_cast<std::size_t>(r)], Anchor(0));
        if (Engine::EngineRandom::Range(0, 2) == 0) piece->MirrorPuzzle();
        const int turns = Engine::EngineRandom::Range(0, 4);
        for (int k = 0; k < turns; ++k) piece->RotatePuzzle();
        piece->GenerateBlocks();
        piece->SaveOrginWoodenBlockPuzzleData();
    }
    // The callers write the file once the new pieces are saved into the record.
}

// Copies the tray and saves the record. An empty slot is stored as null, which
// LoadBlocksFromMatrixData reads back as empty. A cleared list gives three empty slots.
void WoodenblockMatrixCtrl::SavePuzsle() {
    auto& slots = m_MyWoodenblockMatrixData->Puzzles();
    slots.resize(WoodenblockMatrixData::kSlotCount);
    for (int k = 0; k < WoodenblockMatrixData::kSlotCount; ++k) {
        WoodenBlockPuzzle* piece =
            k < static_cast<int>(m_WoodenBlockPuzzleCurLst.size()) ? m_WoodenBlockPuzzleCurLst[k].Get() : nullptr;
        slots[k] = piece ? WoodenblockMatrixData::SlotOfShape(piece->WoodenBlockPuzzleDataRef()) : nullptr;
    }
    m_MyWoodenblockMatrixData->SaveData();
}

// Hands the piece's blocks over to the board and enters the shape in the record. Blocks are paired
// with filled cells in loop order, column by column and upwards, so WoodenBlockBases must list
// them in that order.
void WoodenblockMatrixCtrl::PutDownPuzzle(Vector3 hit, WoodenBlockPuzzle* piece) {
    const Vector2Pos a = AnchorOf(hit);
    const WoodenBlockPuzzleData& shape = piece->WoodenBlockPuzzleDataRef();
    std::vector<WoodenBlockBase*> blocks = piece->WoodenBlockBases();
    std::size_t next = 0;
    for (int i = 0; i < SH; ++i)
        for (int j = 0; j < SH; ++j) {
            if (!shape.At(i, j) || next >= blocks.size()) continue;
            const int x = a.x + i - 2, y = a.y + j - 2;
            // The block is taken before the bounds check, so a cell off the board uses up its own
            // block and the later ones still match.
            WoodenBlockBase* block = blocks[next++];
            if (x < 0 || x >= N || y < 0 || y >= N || !m_BloclParents[x][y]) continue;
            // `true` keeps the block where it is on the screen; the move then slides it into the
            // cell's centre over 0.3 seconds.
            block->transform()->SetParent(m_BloclParents[x][y]->transform(), true);
            m_WoodenBlockBase[x][y] = block;
            Engine::Tweens::LocalMove(block->transform(), Vector3(0, 0, 0), 0.3f).SetEase(Engine::Ease::OutQuad);
        }
    m_MyWoodenblockMatrixData->PutSownPuzzle(a.x, a.y, shape);
}

// Only gathers the cells; HighLightPass lights them later in the frame. Cells off the board are
// left out: with a.x = 0, column i = 0 would be x = -2.
void WoodenblockMatrixCtrl::HighLightGround(Vector3 hit, const WoodenBlockPuzzleData& shape) {
    const Vector2Pos a = AnchorOf(hit);
    for (int i = 0; i < SH; ++i)
        for (int j = 0; j < SH; ++j) {
            const int x = a.x + i - 2, y = a.y + j - 2;
            if (shape.At(i, j) && x >= 0 && x < N && y >= 0 && y < N && m_GroundMats[x][y])
                m_GroundMatsHighLight.push_back(m_GroundMats[x][y].Get());
        }
}

void WoodenblockMatrixCtrl::HighLightBlock(Vector3 hit, WoodenBlockPuzzle* piece) {
    const Vector2Pos a = AnchorOf(hit);
    for (auto& cell : m_MyWoodenblockMatrixData->TestEliminateBlocks(a.x, a.y, piece->WoodenBlockPuzzleDataRef()))
        m_BlockGroupHighLight.push_back(cell);
}

// Shows the marks gathered since the last pass and empties the lists. They are gathered anew each
// frame, so a mark goes out in the first pass for which nothing asked for it.
void WoodenblockMatrixCtrl::HighLightPass() {
    auto contains = [](const std::vector<WoodenBlockGround*>& list, WoodenBlockGround* g) {
        for (auto* e : list)
            if (e == g) return true;
        return false;
    };
    // Two separate marks: the lit ground shows where the held piece would land, the effect shows
    // the suggested place.
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y) {
            WoodenBlockGround* g = m_GroundMats[x][y].Get();
            if (!g) continue;
            if (contains(m_GroundMatsHighLight, g)) g->OpenHightLightGround();
            else g->CloseHightLightGround();
            if (contains(m_HighLightGround, g)) g->SetFX();
            else g->CloseFx();
        }
    m_GroundMatsHighLight.clear();
    m_HighLightGround.clear();
    // The blocks are first all switched off and then the listed ones on; the other order would put
    // out the new marks.
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y)
            if (WoodenBlockBase* b = m_WoodenBlockBase[x][y].Get(); b && !b->isDestroyed) b->HighLightSelf(false);
    for (auto& cell : m_BlockGroupHighLight) {
        if (cell->x < 0 || cell->x >= N || cell->y < 0 || cell->y >= N) continue;
        if (WoodenBlockBase* b = m_WoodenBlockBase[cell->x][cell->y].Get(); b && !b->isDestroyed) b->HighLightSelf(true);
    }
    m_BlockGroupHighLight.clear();
}

void WoodenblockMatrixCtrl::HightLightBestPos() {
    WoodenBlockPuzzle* piece = m_WoodenBlockPuzzle.Get();
    if (!piece) return;
    const WoodenBlockPuzzleData& shape = piece->WoodenBlockPuzzleDataRef();
    const Vector2Pos best = m_MyWoodenblockMatrixData->GetBestPuzzlePos(shape);
    // A y of -1 means the shape fits nowhere, so there is nothing to suggest.
    if (best.y == -1) return;
    for (int i = 0; i < SH; ++i)
        for (int j = 0; j < SH; ++j) {
            const int x = best.x + i - 2, y = best.y + j - 2;
            if (shape.At(i, j) && x >= 0 && x < N && y >= 0 && y < N && m_GroundMats[x][y])
                m_HighLightGround.push_back(m_GroundMats[x][y].Get());
        }
}

// True when at least one piece still fits, not only when all do. It also darkens the pieces that
// do not fit and brightens the others, so some callers want just that effect. An empty tray gives
// false, so GameUpdate refills before it asks.
bool WoodenblockMatrixCtrl::IsAllPuzzleCanDrop() {
    bool any = false;
    for (WoodenBlockPuzzle* piece : CurrentPieces()) {
        const bool dead = m_MyWoodenblockMatrixData->IsDead(piece->WoodenBlockPuzzleDataRef());
        piece->DarkAllBlock(dead);
        any = any || !dead;
    }
    return any;
}

bool WoodenblockMatrixCtrl::IsNoPuzzle() const { return CurrentPieces().empty(); }

// ---- drag and drop ----

bool WoodenblockMatrixCtrl::DragAndDrop(bool scoring) {
    // Handles one frame of a drag: first the pick-up, then holding, then the release. The result
    // is true only in the frame of a release, whether the piece was put down, turned or sent home.
    if (!m_WoodenBlockPuzzle) {
        m_PuzzleDataPressTime = 0;
        if (auto touch = TouchX::GetTouchBegan(true, &WoodenBlockBase::IsFlying); touch && touch->target) {
            // The touch may land on a block of the piece: the piece is its parent.
            Engine::Transform* t = touch->target->transform();
            for (; t; t = t->parent())
                if (auto* piece = t->sceneObject()->GetComponent<WoodenBlockPuzzle>()) {
                    // Only a piece of the current tray can be taken; a rescue piece not yet
                    // accepted is not in that list.
                    for (WoodenBlockPuzzle* current : CurrentPieces())
                        if (current == piece) {
                            // Taken in the air: the finger has it, not its flight home.
                            Engine::Tweens::Kill(piece->transform());
                            m_WoodenBlockPuzzle = piece;
                        }
                    break;
                }
        }
        return false;
    }
    WoodenBlockPuzzle* piece = m_WoodenBlockPuzzle.Get();
    if (TouchX::GetTouchStay()) {
        m_PuzzleDataPressTime += Engine::Time::deltaTime();
        // The piece follows the finger only once the press outlasts kTapSeconds; until then it may
        // still be a tap.
        if (m_PuzzleDataPressTime > kTapSeconds) {
            piece->MoveWithTouch(TouchX::curTouchPosition());
            if (piece->IsCanGetDown()) {
                piece->HighLightGround();
                piece->HighLightBlock();
            }
        }
        return false;
    }
    // Released.
    if (m_PuzzleDataPressTime <= kTapSeconds) {
        // State 2 is set by UsePopRotater; in other states a tap turns nothing.
        if (piece->BlockPopState() == 2) {
            piece->RotatePuzzle();
            piece->GenerateBlocks();
            GameAudioMgr::S().PlayOneShot(GameAudioClips::Pop_Rotate);
        }
        // A piece at home stays put; one tapped on its way home goes on there.
        piece->BackToHome();
    } else if (piece->IsCanGetDown()) {
        // Counted before the blocks are put down, for the 10 points that each block is worth.
        const int blocks = piece->GetBlockcount();
        piece->PutAllBlockDown();
        GameAudioMgr::S().PlayOneShot(GameAudioClips::PuzzleDown);
        ClearAfterPut(scoring, blocks);
        // The slot is emptied, not erased, so the other pieces keep their slot numbers for
        // SavePuzsle.
        for (auto& h : m_WoodenBlockPuzzleCurLst)
            if (h.Get() == piece) h = {};
        piece->ClearSelf();
    } else {
        piece->BackToHome();
        GameAudioMgr::S().PlayOneShot(GameAudioClips::PuzzleReturn);
    }
    m_WoodenBlockPuzzle = {};
    return true;
}

// Clears full lines after a move and counts the points. The record changes at once, while the
// blocks stay visible until the timer runs. With `scoring` false, as in the tutorial, lines still
// clear but the score and its event are left out.
void WoodenblockMatrixCtrl::ClearAfterPut(bool scoring, int putBlocks) {
    int lines = 0, num = 0;
    if (m_MyWoodenblockMatrixData->IsCanEliminate()) {
        Ostrel::UtilityMgr::S().Vibrate();
        auto cells = m_MyWoodenblockMatrixData->EliminateBlocks(lines, num);
        // The blocks are remembered by handle, not by cell: a new piece may take the cell before
        // the delay is over, and the timer must remove the old block. A handle whose block is
        // already gone is skipped.
        std::vector<Engine::Handle<WoodenBlockBase>> flying;
        for (auto& cell : cells) {
            cell->DestroyBlock();
            if (WoodenBlockBase* b = m_WoodenBlockBase[cell->x][cell->y].Get()) flying.emplace_back(b);
        }
        if (scoring) {
            // One line with four blocks gives 100 + 40 = 140 points.
            const int points = CalculateScore(lines, putBlocks);
            m_MyWoodenblockMatrixData->CurScore(m_MyWoodenblockMatrixData->CurScore() + points);
            EventSystem::S().Send(EventID::OnEliminateBlocks,
                                  Ostrel::MakeArgs(m_MyWoodenblockMatrixData->CurScore(), points, lines));
        }
        PostTimer(kClearDelay, [flying] {
            GameAudioMgr::S().PlayOneShot(GameAudioClips::PuzzleEliminate);
            for (const auto& h : flying)
                if (h) h->DestroySelf();
        });
        return;
    }
    if (scoring) {
        // Without a line only the blocks count: four give 40 points.
        const int points = CalculateScore(0, putBlocks);
        m_MyWoodenblockMatrixData->CurScore(m_MyWoodenblockMatrixData->CurScore() + points);
        EventSystem::S().Send(EventID::OnEliminateBlocks,
                              Ostrel::MakeArgs(m_MyWoodenblockMatrixData->CurScore(), points, 0));
    }
}

// ---- states ----

void WoodenblockMatrixCtrl::GuidEnter() {
    SendPuzzleDown();
    // Called to darken the pieces that do not fit; the answer is not needed here.
    IsAllPuzzleCanDrop();
}

void WoodenblockMatrixCtrl::GuidUpdate() {
    const bool released = DragAndDrop(false);
    if (released) {
        SendPuzzleDown();
        PlayerInfoData* p = Player();
        const bool fits = IsAllPuzzleCanDrop();
        // Step 3 goes back and forth between two sub-steps: 1 while no remaining piece fits, 2 as
        // soon as one does. The event is sent only when the sub-step really changes.
        if (p && p->guidNum == 3) {
            if (fits && p->sonGuidNum == 1) {
                p->SetSonGuidNum(2);
                EventSystem::S().Send(EventID::OnGuidPuss);
            } else if (!fits && p->sonGuidNum == 2) {
                p->SetSonGuidNum(1);
                EventSystem::S().Send(EventID::OnGuidPuss);
            }
        }
    }
    if (IsNoPuzzle()) {
        ChangeFsmState(WoodenCtrlFsmState::Wait);
        if (PlayerInfoData* p = Player()) p->AddSonGuidNum();
        EventSystem::S().Send(EventID::OnGuidPuss);
        // Stored last, since ChangeFsmState above would overwrite it. Two seconds later the
        // tutorial moves on: from step 1 straight to 4, otherwise to the next number.
        m_ActionDoInNext = [this] {
            PostTimer(2.0f, [this] {
                SendPuzzleDown();
                if (PlayerInfoData* p = Player()) {
                    if (p->guidNum == 1) p->SetGuidNumber(4);
                    else p->AddGuidNumber();
                }
                EventSystem::S().Send(EventID::OnGuidPuss);
            });
        };
    }
    HighLightPass();
}

void WoodenblockMatrixCtrl::GameEnter() {
    // Only an empty tray is refilled, so coming back from the shop or the chest keeps the pieces.
    if (IsNoPuzzle()) {
        GeneratePuzzles();
        SavePuzsle();
        GameDataMgr::S().Save();
    }
    SendPuzzleDown();
    EventSystem::S().Send(EventID::OnGameRestart);
}

void WoodenblockMatrixCtrl::GameUpdate() {
    if (!m_WoodenBlockPuzzle) {
        DragAndDrop(true);
        if (!m_WoodenBlockPuzzle && DebugKeysAllowed()) {
            const bool best = Engine::Input::GetKey(Engine::KeyCode::F) || isUseQuicDown;
            const bool worst = Engine::Input::GetKey(Engine::KeyCode::C);
            if (best || worst) {
                isUseQuicDown = false;
                for (WoodenBlockPuzzle* piece : CurrentPieces()) {
                    const Vector2Pos p = best ? m_MyWoodenblockMatrixData->GetBestPuzzlePos(piece->WoodenBlockPuzzleDataRef())
                                              : m_MyWoodenblockMatrixData->GetWorstPuzzlePos(piece->WoodenBlockPuzzleDataRef());
                    m_WoodenBlockPuzzle = piece;
                    piece->MoveTo(transform()->position() + Vector3(p.x + 0.5f, p.y + 0.5f, -5), 1, true);
                    // The extra second makes this look like a drag. With no finger down, the next
                    // frame's DragAndDrop sees a release and puts the piece down where it was
                    // moved.
                    m_PuzzleDataPressTime += 1;
                    break;
                }
            }
        }
    } else {
        // Both are read before DragAndDrop, which may put the piece down and let go of it.
        WoodenBlockPuzzle* held = m_WoodenBlockPuzzle.Get();
        const bool staying = TouchX::GetTouchStay();
        const bool released = DragAndDrop(true);
        if (staying && held) {
            const int n = static_cast<int>(m_MyWoodenblockMatrixData->GetAllPosCanPutDown(held->WoodenBlockPuzzleDataRef()).size());
            // The fewer places are left, the sooner the hint comes: up to 2 places after 0.2
            // seconds, 3 to 30 after 5 seconds, and with more than 30 none.
            if ((n <= 2 && m_PuzzleDataPressTime > 0.2f) || (n >= 3 && n <= 30 && m_PuzzleDataPressTime > 5.0f))
                HightLightBestPos();
        }
        if (released) {
            // Listeners hear of the move first and, after a possible refill, of the tray as it now
            // stands.
            SendPuzzleDown();
            const bool refill = IsNoPuzzle();
            if (refill) GeneratePuzzles();
            SendPuzzleDown();
            SavePuzsle();
            // A new tray is written with the move that emptied the last one.
            if (refill) GameDataMgr::S().Save();
        }
    }
    HighLightPass();
    // A due chest is opened through the deferred action. If the game is lost in the same frame,
    // the action below replaces this one; the countdown is not reset then, so the chest is still
    // due when play goes on.
    if (TreasureChestDataMgr::S().m_LeftCountDown <= 0) {
        m_ActionDoInNext = [this] {
            TreasureChestDataMgr::S().ResetTimer();
            EventSystem::S().Send(EventID::CollectTreasure);
            if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->OpenPanel(UIID::TreasureChestPanel);
            ChangeFsmState(WoodenCtrlFsmState::Wait);
        };
    }
    // Checked each frame, so pieces are darkened again as the board changes. A prop that makes
    // room or brings new pieces therefore counts from the next frame on.
    if (!IsAllPuzzleCanDrop()) {
        m_ActionDoInNext = [this] {
            ChangeFsmState(WoodenCtrlFsmState::OverWaiting);
            EventSystem::S().Send(EventID::OnGameFailure);
            Engine::LogSink::Info("你输了");
        };
    }
}

void WoodenblockMatrixCtrl::BombUpdate() {
    WoodenBlockBomb* bomb = m_Bomb.Get();
    if (!bomb) {
        ChangeFsmState(WoodenCtrlFsmState::Game);
        return;
    }
    // m_UsingBomb tells whether the finger has the bomb. Until then a touch counts only if it hits
    // the bomb itself, and the press time is held at 0.
    if (!m_UsingBomb) {
        m_PuzzleDataPressTime = 0;
        if (auto touch = TouchX::GetTouchBegan(true, &WoodenBlockBase::IsFlying);
            touch && touch->target && bomb->IsAt(touch->target.Get())) {
            Engine::Tweens::Kill(bomb->transform());
            m_UsingBomb = true;
        }
    } else if (TouchX::GetTouchStay()) {
        m_PuzzleDataPressTime += Engine::Time::deltaTime();
        if (m_PuzzleDataPressTime > 0) {
            bomb->MoveWithTouch(TouchX::curTouchPosition());
            bomb->IsCanGetDown();
        }
    } else {
        if (m_PuzzleDataPressTime > 0) {
            if (bomb->IsCanGetDown()) {
                GameAudioMgr::S().PlayOneShot(GameAudioClips::Pop_Bom);
                // Let go before ChangeBoomAndPuzzle, which would otherwise hide the bomb before
                // its PutDown. The next use then finds no bomb and makes a new one.
                m_Bomb = {};
                ChangeBoomAndPuzzle(false);
                Ostrel::UtilityMgr::S().Vibrate();
                for (auto& cell : bomb->PutDown()) {
                    // Record and view are cleared together and at once, unlike lines, whose blocks
                    // wait for a timer.
                    cell->DestroyBlock();
                    if (cell->x >= 0 && cell->x < N && cell->y >= 0 && cell->y < N)
                        if (WoodenBlockBase* b = m_WoodenBlockBase[cell->x][cell->y].Get()) b->DestroySelf();
                }
            } else {
                bomb->BackToHome();
                GameAudioMgr::S().PlayOneShot(GameAudioClips::PuzzleReturn);
            }
        } else {
            bomb->BackToHome(); // a tap: at home it stays, in the air it goes on home
        }
        SavePuzsle();
        m_UsingBomb = false;
    }
    HighLightPass();
}

// Ends a drag cut short by a change of state, so that the next playing state does not start with a
// piece in hand. A held piece is only let go of and stays where it is; WaitEnter sends the pieces
// home itself.
void WoodenblockMatrixCtrl::ReleaseHold() {
    m_WoodenBlockPuzzle = {};
    if (m_UsingBomb)
        if (WoodenBlockBomb* bomb = m_Bomb.Get()) bomb->BackToHome();
    m_UsingBomb = false;
    m_PuzzleDataPressTime = 0;
}

void WoodenblockMatrixCtrl::WaitEnter() {
    ReleaseHold();
    for (WoodenBlockPuzzle* piece : CurrentPieces()) piece->BackToHome();
    Hud().ShowButtons(false);
}

void WoodenblockMatrixCtrl::ShowButtonsOnExit() { Hud().ShowButtons(true); }

// The playing state the mode is in or about to enter, or an empty string. A requested state
// outranks the current one: in "Game" with "Wait" already asked for, the answer is empty and
// OpenStore refuses.
std::string WoodenblockMatrixCtrl::PlayStateNow() const {
    const std::string& next = m_FSM.GetNextState();
    const std::string& state = next.empty() ? m_FSM.GetCurrState() : next;
    return state == "Guid" || state == "Game" || state == "Bomb" ? state : std::string();
}

bool WoodenblockMatrixCtrl::OpenStore() {
    const std::string from = PlayStateNow();
    if (from.empty()) return false;
    // Remembered for CloseStore, so that a bomb or a tutorial step in progress is taken up again.
    m_StoreReturnState = from;
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->OpenPanel(UIID::PopStorePanel);
    ChangeFsmState(WoodenCtrlFsmState::Wait);
    return true;
}

void WoodenblockMatrixCtrl::CloseStore() {
    // Game is the answer unless the shop was opened from Guid or Bomb.
    WoodenCtrlFsmState back = WoodenCtrlFsmState::Game;
    for (WoodenCtrlFsmState s : {WoodenCtrlFsmState::Guid, WoodenCtrlFsmState::Bomb})
        if (m_StoreReturnState == Ostrel::EnumName(s)) back = s;
    m_StoreReturnState = "Game";
    ChangeFsmState(back);
    Hud().StoreClosed();
}

void WoodenblockMatrixCtrl::OverWaitingExit() {
    // The lose panel belongs to this pause only.
    if (Ostrel::Timer* timer = Ostrel::Timer::S(); timer && m_LoseTimer >= 0) timer->Cancel(m_LoseTimer);
    m_LoseTimer = -1;
    ShowButtonsOnExit();
}

void WoodenblockMatrixCtrl::OverWaitingEnter() {
    ReleaseHold();
    Hud().ShowButtons(false);
    m_LoseTimer = PostTimer(kLoseDelay, [this] {
        // The timer has run, so OverWaitingExit has nothing left to cancel.
        m_LoseTimer = -1;
        std::vector<WoodenBlockPuzzle*> pieces = CurrentPieces();
        // The dead pieces move above the board: a single one to the middle spot, two to the outer
        // ones.
        if (pieces.size() == 1) {
            pieces[0]->MoveTo(Anchor(4)->position(), 0.7f, true);
        } else if (pieces.size() >= 2) {
            pieces[0]->MoveTo(Anchor(3)->position(), 0.7f, true);
            pieces[1]->MoveTo(Anchor(5)->position(), 0.7f, true);
        }
        // Rescue pieces left from an earlier loss are removed before new ones are made.
        for (auto& h : m_SiglePuzzleLsit)
            if (h) h->ClearSelf();
        m_SiglePuzzleLsit.clear();
        // All three come from preset 0, the one the search in GeneratePuzzles also ends on. They
        // stay out of the tray until the player accepts them.
        if (!m_WoodenBlockPuzzleDataPres.empty())
            for (int k = 6; k <= 8; ++k) {
                WoodenBlockPuzzle* rescue = WoodenBlockPuzzle::CreatePiece(Anchor(k));
                rescue->Init(m_WoodenBlockPuzzleDataPres[0], Anchor(k));
                m_SiglePuzzleLsit.emplace_back(rescue);
            }
        if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->OpenPanel(UIID::LosePanel);
    });
}

void WoodenblockMatrixCtrl::OnLosePanelClick(int, const Ostrel::Args& args) {
    if (args.empty()) return;
    const int* answer = std::any_cast<int>(&args[0]);
    if (!answer) return;
    // 0 accepts the rescue pieces and plays on, 1 ends the game; other numbers are ignored.
    if (*answer == 0) {
        ChangeFsmState(WoodenCtrlFsmState::Game);
        for (WoodenBlockPuzzle* piece : CurrentPieces()) piece->DestroySelf();
        m_WoodenBlockPuzzleCurLst.clear();
        // Rescue piece k becomes tray piece k and moves from anchor 6 + k to home k. An empty
        // handle still takes its slot, which keeps the numbers in step.
        for (std::size_t k = 0; k < m_SiglePuzzleLsit.size(); ++k) {
            WoodenBlockPuzzle* rescue = m_SiglePuzzleLsit[k].Get();
            m_WoodenBlockPuzzleCurLst.emplace_back(rescue);
            if (!rescue) continue;
            rescue->SetHome(Anchor(static_cast<int>(k)));
            rescue->BackToHome();
        }
        m_SiglePuzzleLsit.clear();
        // The rescue tray is the game now: a restart finds it, not the dead one.
        SavePuzsle();
        GameDataMgr::S().Save();
    } else if (*answer == 1) {
        for (auto& h : m_SiglePuzzleLsit)
            if (h) h->DestroySelf();
        m_SiglePuzzleLsit.clear();
        ChangeFsmState(WoodenCtrlFsmState::Over);
    }
}

void WoodenblockMatrixCtrl::OverEnter() {
    ReleaseHold();
    Hud().ShowButtons(false);
    WoodenblockMatrixData& data = *m_MyWoodenblockMatrixData;
    // Read before the score is reset below, because the last score and the best score still need
    // it.
    const int score = data.CurScore();
    if (PlayerInfoData* p = Player()) {
        p->SetSandCount(0);
        p->lastScore = score;
        p->SetList();
    }
    data.CurScore(0);
    if (score > data.BestScore()) data.BestScore(score);
    data.SaveData();
    // Tells listeners that the score is back at 0.
    EventSystem::S().Send(EventID::OnEliminateBlocks, Ostrel::MakeArgs(0, 0, 0));
    for (WoodenBlockPuzzle* piece : CurrentPieces()) piece->DestroySelf();
    m_WoodenBlockPuzzleCurLst.clear();
    auto& board = data.WoodenblockMatrixGroups();
    // The record's board is emptied at once, while the blocks on the screen go row by row below.
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y)
            if (board[x][y]) board[x][y]->DestroyBlock();
    // Rows go from the top down, a tenth of a second apart: k = 3 darkens after 0.3 seconds and is
    // destroyed after 1.3. The blocks are gathered now, so the timers touch only blocks of the
    // game that ended.
    for (int k = 0; k < N; ++k) {
        const int row = N - 1 - k;
        std::vector<Engine::Handle<WoodenBlockBase>> blocks;
        for (int x = 0; x < N; ++x)
            if (m_WoodenBlockBase[x][row] && !m_WoodenBlockBase[x][row]->isDestroyed)
                blocks.push_back(m_WoodenBlockBase[x][row]);
        PostTimer(k * 0.1f, [blocks] {
            for (const auto& h : blocks)
                if (h) h->DarkSelf(true);
        });
        PostTimer(k * 0.1f + 1.0f, [blocks] {
            for (const auto& h : blocks)
                if (h) h->DestroySelf();
        });
    }
    PostTimer(kEndPanelDelay, [this] {
        if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S())
            ui->OpenPanel(UIID::GameEndPanel, Ostrel::MakeArgs(m_MyWoodenblockMatrixData));
    });
    SavePuzsle(); // the empty tray with the empty board
    GameDataMgr::S().Save();
}

// ---- props ----

WoodenBlockBomb* WoodenblockMatrixCtrl::Bomb() const { return m_Bomb.Get(); }

void WoodenblockMatrixCtrl::GenerateBomb() {
    // Marker and blast are made on the first use and then kept; both start hidden.
    if (!m_BombMarker) {
        // The marker of the square a bomb would take, and the explosion.
        for (auto* slot : {&m_BombMarker, &m_BombFx}) {
            Engine::SceneObject* o =
                Engine::SceneObject::Create(slot == &m_BombMarker ? "BombMarker" : "BombFx", transform());
            Engine::SceneObject* look = Engine::SceneObject::Create("Look", o->transform());
            look->transform()->localScale(Vector3(4, 4, 1));
            auto* r = look->AddComponent<Engine::SpriteRenderer>();
            r->sprite(slot == &m_BombMarker ? WoodArt::GroundLit() : WoodArt::Blast());
            r->color(slot == &m_BombMarker ? Engine::Color(1, 0.4f, 0.3f, 0.6f) : Engine::Color(1, 0.8f, 0.3f, 0.8f));
            r->sortingOrder(15);
            if (slot == &m_BombFx) o->AddComponent<FlashEffect>(); // the blast plays once, then hides
            o->SetActive(false);
            *slot = o;
        }
    }
    // A bomb left from a cancelled use is taken again and put back at its home.
    if (WoodenBlockBomb* bomb = m_Bomb.Get()) {
        bomb->transform()->localPosition(Vector3(0, 0, 0));
        return;
    }
    m_Bomb = WoodenBlockBomb::CreateBomb(Anchor(1));
}

// Swaps the tray for the bomb or back and asks for the matching state. The pieces are only hidden,
// so cancelling returns the same tray.
void WoodenblockMatrixCtrl::ChangeBoomAndPuzzle(bool useBomb) {
    if (useBomb) {
        GenerateBomb();
        if (WoodenBlockBomb* bomb = m_Bomb.Get()) bomb->sceneObject()->SetActive(true);
        for (WoodenBlockPuzzle* piece : CurrentPieces()) piece->sceneObject()->SetActive(false);
        ChangeFsmState(WoodenCtrlFsmState::Bomb);
    } else {
        if (WoodenBlockBomb* bomb = m_Bomb.Get()) bomb->sceneObject()->SetActive(false);
        if (Engine::SceneObject* marker = m_BombMarker.Get()) marker->SetActive(false);
        for (WoodenBlockPuzzle* piece : CurrentPieces()) piece->sceneObject()->SetActive(true);
        ChangeFsmState(WoodenCtrlFsmState::Game);
    }
}

void WoodenblockMatrixCtrl::UsePopRotater() {
    // In state 2 a tap turns the piece, see DragAndDrop.
    for (WoodenBlockPuzzle* piece : CurrentPieces()) piece->BlockPopState(2);
}

// Undoes the turns of a cancelled rotator by restoring the saved shape; the blocks are then made
// again to match it.
void WoodenblockMatrixCtrl::ResetCurPuzzleRotate() {
    for (WoodenBlockPuzzle* piece : CurrentPieces())
        if (piece->BlockPopState() == 2) {
            piece->LoadOrginWoodenBlockPuzzleData();
            piece->GenerateBlocks();
        }
}

bool WoodenblockMatrixCtrl::IsBombCanGetDown(Vector3 hit) {
    const Vector3 o = transform()->position();
    // The bomb snaps to the nearest corner between cells, not to a cell: 4.6 becomes 5.
    const int e = static_cast<int>(hit.x - o.x + 0.5f);
    const int f = static_cast<int>(hit.y - o.y + 0.5f);
    for (auto* slot : {&m_BombMarker, &m_BombFx})
        if (Engine::SceneObject* fx = slot->Get()) fx->transform()->position(o + Vector3(e, f, -1));
    if (Engine::SceneObject* fx = m_BombFx.Get()) fx->SetActive(false);
    // The marker is four cells wide around that corner, so 2 to 8 keeps it within 0 to 10: at 2 it
    // spans 0 to 4, at 8 it spans 6 to 10.
    const bool inside = e >= 2 && e <= 8 && f >= 2 && f <= 8;
    if (Engine::SceneObject* marker = m_BombMarker.Get()) marker->SetActive(inside);
    // The cell left of and below the corner, the same one PutDownBomb works out: 4.6 gives 5 - 1 =
    // 4 here and 4.6 - 0.5, cut to 4, there.
    if (inside) HighLightBombBlock(e - 1, f - 1);
    return inside;
}

void WoodenblockMatrixCtrl::HighLightBombBlock(int x, int y) {
    // Replaces the list instead of adding to it, so only the bomb's cells are lit.
    m_BlockGroupHighLight = m_MyWoodenblockMatrixData->ExplodeEliminateBlocks(x, y);
}

// Shows the blast where IsBombCanGetDown last placed it and returns the cells hit. Clearing them
// is left to the caller.
std::vector<WoodenblockMatrixGroupPtr> WoodenblockMatrixCtrl::PutDownBomb(Vector3 hit) {
    if (Engine::SceneObject* fx = m_BombFx.Get()) fx->SetActive(true);
    if (Engine::SceneObject* marker = m_BombMarker.Get()) marker->SetActive(false);
    const Vector3 o = transform()->position();
    auto cleared = m_MyWoodenblockMatrixData->ExplodeEliminateBlocks(static_cast<int>(hit.x - o.x - 0.5f),
                                                                     static_cast<int>(hit.y - o.y - 0.5f));
    if (cleared.empty()) Hud().ShowBombMissed();
    return cleared;
}

void WoodenblockMatrixCtrl::UsePopCleaner() {
    // The old pieces are destroyed here because GeneratePuzzles only forgets them.
    for (WoodenBlockPuzzle* piece : CurrentPieces()) piece->DestroySelf();
    GeneratePuzzles();
    // The new pieces are saved at once, so a restart does not bring the old ones back.
    SavePuzsle();
    SendPopUsedOver(PopType::Clearer);
    // Written with the clearer it cost.
    GameDataMgr::S().Save();
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::WoodenblockMatrixCtrl)
