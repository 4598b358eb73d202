/*
 * Answers placement, line, bomb and hint questions over a grid of shared cell records, and
 * converts that grid to and from its saved, tutorial and debug forms. Placing is split into a
 * check and a write, so IsPuzzleCanPut has to pass before PutSownPuzzle is called. The line and
 * bomb scans only report cells; emptying them is left to the caller. Trial placements go into
 * m_CopyMatrixGroups, which shares its records with the live board except under the trial piece.
 * The loaders fill the same board and slots, and EnsureBoard closes any gaps before they are
 * indexed.
 */
#include "game/woodblock/WoodenblockMatrixData.h"

#include <string>

#include "framework/foundation/core/Log.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"

namespace Corbell::Game {

namespace {

constexpr int N = WoodenblockMatrixData::kBoardSize;
constexpr int SH = WoodenblockMatrixData::kShapeSize;

// Needed before any grid index: a 5 x 5 shape reaches two cells past its anchor, so anchors 0 and
// 9 give coordinates from -2 to 11.
bool OnBoard(int x, int y) { return x >= 0 && x < N && y >= 0 && y < N; }

// A missing record and a CantPlace cell both answer false, so a line holding either one is never
// full.
bool IsBlock(const WoodenblockMatrixGroupPtr& cell) {
    return cell && cell->MyMatrixGroupState() == MatrixGroupState::Block;
}

} // namespace

// ---- tutorial and debug inputs ----

bool WoodenblockGuidStepData::HasWellFormedMap() const {
    // LoadDataFromGuid indexes the strings without further bounds checks, so both dimensions must
    // be exact.
    if (GuidMap.size() != static_cast<std::size_t>(N)) return false;
    for (const std::string& row : GuidMap)
        if (row.size() != static_cast<std::size_t>(N)) return false;
    return true;
}

void WoodenblockSettingData::Init() {
    mapToggles = {};
    // A second Init starts the three grids afresh rather than adding three more.
    puzzleToggles.assign(WoodenblockMatrixData::kSlotCount, {});
}

// ---- rule questions ----

bool WoodenblockMatrixData::IsBlockCanPutdown(int x_c, int y_c) const {
    // Off the board is an answer, not an error: IsPuzzleCanPut uses it to reject overhanging
    // shapes, and GetBlockNearBlockCount to count the wall as a neighbour.
    if (!OnBoard(x_c, y_c)) return false;
    const WoodenblockMatrixGroupPtr& cell = m_woodenblockMatrixGroups[x_c][y_c];
    return cell && cell->CheckIsNullBlock();
}

// Shape cell (2, 2) lies on the anchor. Only filled cells are tested, so a shape with just that
// cell fits at (0, 0) even though its grid starts at (-2, -2). A shape with no filled cell passes
// everywhere.
bool WoodenblockMatrixData::IsPuzzleCanPut(int x_c, int y_c, const WoodenBlockPuzzleData& shape) const {
    for (int i = 0; i < SH; ++i)
        for (int j = 0; j < SH; ++j)
            if (shape.At(i, j) && !IsBlockCanPutdown(x_c + i - 2, y_c + j - 2)) return false;
    return true;
}

// Does not test whether the cells are free, and skips those off the board without a word. The
// existing records are changed in place, so other holders of the same pointers see the result.
void WoodenblockMatrixData::PutSownPuzzle(int x_c, int y_c, const WoodenBlockPuzzleData& shape) {
    for (int i = 0; i < SH; ++i) {
        for (int j = 0; j < SH; ++j) {
            if (!shape.At(i, j)) continue;
            const int x = x_c + i - 2, y = y_c + j - 2;
            if (OnBoard(x, y) && m_woodenblockMatrixGroups[x][y]) m_woodenblockMatrixGroups[x][y]->PutBlockDown();
        }
    }
}

// Lists anchors column by column, each from the bottom up: (0, 0), (0, 1) and so on. The best and
// worst searches settle ties by this order.
std::vector<Vector2Pos> WoodenblockMatrixData::GetAllPosCanPutDown(const WoodenBlockPuzzleData& shape) const {
    std::vector<Vector2Pos> out;
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y)
            if (IsPuzzleCanPut(x, y, shape)) out.emplace_back(x, y);
    return out;
}

// An empty shape fits at all 100 anchors and so is never dead.
bool WoodenblockMatrixData::IsDead(const WoodenBlockPuzzleData& shape) const {
    return GetAllPosCanPutDown(shape).empty();
}

// The row is the second index, so k walks across the columns.
bool WoodenblockMatrixData::IsCanEliminateRow(int row, const Board& grid) {
    for (int k = 0; k < N; ++k)
        if (!IsBlock(grid[k][row])) return false;
    return true;
}

bool WoodenblockMatrixData::IsCanEliminateColumn(int column, const Board& grid) {
    for (int k = 0; k < N; ++k)
        if (!IsBlock(grid[column][k])) return false;
    return true;
}

bool WoodenblockMatrixData::IsCanEliminate() const {
    for (int k = 0; k < N; ++k)
        if (IsCanEliminateRow(k, m_woodenblockMatrixGroups) || IsCanEliminateColumn(k, m_woodenblockMatrixGroups))
            return true;
    return false;
}

// With dedupe, a cell where a full row and a full column cross is listed once, otherwise twice:
// one of each gives 2 lines and 19 cells, or 20 without dedupe. eliminateNum must be non-null when
// dedupe is set, while lineCount may be null.
std::vector<WoodenblockMatrixGroupPtr> WoodenblockMatrixData::ScanFullLines(const Board& grid, bool dedupe,
                                                                            int* lineCount, int* eliminateNum) {
    std::vector<WoodenblockMatrixGroupPtr> out;
    auto take = [&](const WoodenblockMatrixGroupPtr& cell) {
        if (!IsBlock(cell)) return;
        if (dedupe) {
            // Pointers are compared, not coordinates; each board position has its own record, so
            // an equal pointer means the same cell.
            for (const auto& c : out)
                if (c == cell) return;
            ++*eliminateNum;
        }
        out.push_back(cell);
    };
    // Nothing is emptied during the scan; otherwise taking a full row would break the full columns
    // that cross it.
    for (int k = 0; k < N; ++k) {
        if (IsCanEliminateRow(k, grid)) {
            if (lineCount) ++*lineCount;
            for (int column = 0; column < N; ++column) take(grid[column][k]);
        }
        if (IsCanEliminateColumn(k, grid)) {
            if (lineCount) ++*lineCount;
            for (int row = 0; row < N; ++row) take(grid[k][row]);
        }
    }
    return out;
}

std::vector<WoodenblockMatrixGroupPtr> WoodenblockMatrixData::EliminateBlocks(int& lineCount,
                                                                              int& eliminateNum) const {
    // The scan only adds to the counters, so they have to start at zero.
    lineCount = 0;
    eliminateNum = 0;
    return ScanFullLines(m_woodenblockMatrixGroups, true, &lineCount, &eliminateNum);
}

// Copies the pointers, not the records. Cells the shape does not cover remain shared with the live
// board, so changing one through the copy would change the real game.
void WoodenblockMatrixData::GetCopyAppPuzzleMap(int x_c, int y_c, const WoodenBlockPuzzleData& shape) {
    m_CopyMatrixGroups = m_woodenblockMatrixGroups;
    for (int i = 0; i < SH; ++i) {
        for (int j = 0; j < SH; ++j) {
            if (!shape.At(i, j)) continue;
            const int x = x_c + i - 2, y = y_c + j - 2;
            if (!OnBoard(x, y)) continue;
            // A new record takes the place of the shared one in the copy; marking the shared one
            // would put the piece on the real board.
            auto cell = std::make_shared<WoodenblockMatrixGroup>();
            cell->Init(MatrixGroupState::Block, x, y);
            m_CopyMatrixGroups[x][y] = std::move(cell);
        }
    }
}

// Does not check that the shape fits. The result can mix live records with temporary ones under
// the trial piece, and lists crossing cells twice.
std::vector<WoodenblockMatrixGroupPtr> WoodenblockMatrixData::TestEliminateBlocks(int x_c, int y_c,
                                                                                  const WoodenBlockPuzzleData& shape) {
    GetCopyAppPuzzleMap(x_c, y_c, shape);
    return ScanFullLines(m_CopyMatrixGroups, false, nullptr, nullptr);
}

// The square is 4 x 4 and reaches one cell left and down but two right and up. At (0, 0) the board
// clips it to x and y 0..2, nine cells. CantPlace cells are left out.
std::vector<WoodenblockMatrixGroupPtr> WoodenblockMatrixData::ExplodeEliminateBlocks(int x_c, int y_c) const {
    std::vector<WoodenblockMatrixGroupPtr> out;
    for (int a = -1; a <= 2; ++a) {
        for (int b = -1; b <= 2; ++b) {
            const int x = x_c + a, y = y_c + b;
            if (OnBoard(x, y) && IsBlock(m_woodenblockMatrixGroups[x][y])) out.push_back(m_woodenblockMatrixGroups[x][y]);
        }
    }
    return out;
}

// Counts the sides that are not free, walls included: a corner cell with free neighbours scores 2.
int WoodenblockMatrixData::GetBlockNearBlockCount(int x, int y) const {
    return (IsBlockCanPutdown(x + 1, y) ? 0 : 1) + (IsBlockCanPutdown(x, y + 1) ? 0 : 1) +
           (IsBlockCanPutdown(x - 1, y) ? 0 : 1) + (IsBlockCanPutdown(x, y - 1) ? 0 : 1);
}

// The shape is not on the board yet, so its own cells count as free and the sum measures contact
// with the surroundings. A flat two-cell bar in the middle of an otherwise empty bottom row scores
// 2, one for the wall under each cell.
int WoodenblockMatrixData::GetPuzzleNearBlockCount(int x, int y, const WoodenBlockPuzzleData& shape) const {
    int sum = 0;
    for (int i = 0; i < SH; ++i)
        for (int j = 0; j < SH; ++j)
            if (shape.At(i, j)) sum += GetBlockNearBlockCount(x + i - 2, y + j - 2);
    return sum;
}

Vector2Pos WoodenblockMatrixData::GetBestPuzzlePos(const WoodenBlockPuzzleData& shape) const {
    const std::vector<Vector2Pos> all = GetAllPosCanPutDown(shape);
    // The row -1 is off the board, so a caller can recognise that nothing fits.
    if (all.empty()) return {5, -1};
    Vector2Pos best = all.front();
    int bestScore = GetPuzzleNearBlockCount(best.x, best.y, shape);
    for (const Vector2Pos& p : all) {
        const int score = GetPuzzleNearBlockCount(p.x, p.y, shape);
        // The strict comparison keeps the earliest of equal spots: on an empty board a shape with
        // only cell (2, 2) filled goes to (0, 0) with score 2, not to another corner.
        if (score > bestScore) best = p, bestScore = score;
    }
    return best;
}

Vector2Pos WoodenblockMatrixData::GetWorstPuzzlePos(const WoodenBlockPuzzleData& shape) const {
    const std::vector<Vector2Pos> all = GetAllPosCanPutDown(shape);
    // Unlike the answer of GetBestPuzzlePos, (5, 5) is a real board position, so it does not by
    // itself prove a fit; IsDead does.
    if (all.empty()) return {5, 5};
    Vector2Pos worst = all.front();
    int worstScore = GetPuzzleNearBlockCount(worst.x, worst.y, shape);
    for (const Vector2Pos& p : all) {
        const int score = GetPuzzleNearBlockCount(p.x, p.y, shape);
        if (score < worstScore) worst = p, worstScore = score;
    }
    return worst;
}

// ---- slots ----

WoodenBlockPuzzleData WoodenblockMatrixData::ShapeOfSlot(const Slot& slot) {
    WoodenBlockPuzzleData shape;
    if (!slot) return shape;
    for (int i = 0; i < SH; ++i)
        for (int j = 0; j < SH; ++j) {
            const WoodenblockMatrixGroupPtr& cell = (*slot)[i][j];
            shape.Set(i, j, cell && cell->MyMatrixGroupState() != MatrixGroupState::Null);
        }
    return shape;
}

WoodenblockMatrixData::Slot WoodenblockMatrixData::SlotOfShape(const WoodenBlockPuzzleData& shape) {
    auto slot = std::make_shared<Slot::element_type>();
    for (int i = 0; i < SH; ++i)
        for (int j = 0; j < SH; ++j) {
            auto cell = std::make_shared<WoodenblockMatrixGroup>();
            // The record keeps its place within the slot (0..4), which LoadData uses to put it
            // back.
            cell->Init(shape.At(i, j), i, j);
            (*slot)[i][j] = std::move(cell);
        }
    return slot;
}

// ---- saving and loading ----

void WoodenblockMatrixData::EnsureBoard() {
    // Only gaps are filled and existing records stay, so pointers held elsewhere still refer to
    // the board and repeated calls change nothing.
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y)
            if (!m_woodenblockMatrixGroups[x][y]) {
                auto cell = std::make_shared<WoodenblockMatrixGroup>();
                cell->Init(MatrixGroupState::Null, x, y);
                m_woodenblockMatrixGroups[x][y] = std::move(cell);
            }
    while (m_Puzzles.size() < static_cast<std::size_t>(kSlotCount)) m_Puzzles.push_back(nullptr);
}

void WoodenblockMatrixData::ClearToEmpty() {
    // The old records are dropped rather than reset, because the player record may share them and
    // would be emptied too. The scores are untouched.
    m_woodenblockMatrixGroups = {};
    m_Puzzles.assign(kSlotCount, nullptr);
    EnsureBoard();
}

void WoodenblockMatrixData::SaveData() {
    if (PlayerInfoData* player = GameDataMgr::S().GetPlayerInfoData()) SaveData(*player);
    else Ostrel::Log::e("WoodenblockMatrixData.SaveData: no player record");
}

// The player record receives the same shared cell records, not copies, so later changes to a cell
// show there as well.
void WoodenblockMatrixData::SaveData(PlayerInfoData& player) {
    EnsureBoard();
    player.SetCurScore(m_CurScore);
    player.SetBastScore(m_BestScore);
    player.woodenblockMatrixGroups.clear();
    player.puzzleDatas.clear();
    // Cell (x, y) lands at index 10 * x + y, so (3, 4) is entry 34. Loading goes by the
    // coordinates in each cell, not by this order.
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y) player.woodenblockMatrixGroups.push_back(m_woodenblockMatrixGroups[x][y]);
    for (const Slot& slot : m_Puzzles) {
        if (!slot) {
            // The null entry holds the place of a used piece, so the remaining pieces keep their
            // slots.
            player.puzzleDatas.push_back(nullptr);
            continue;
        }
        auto cells = std::make_shared<std::vector<WoodenblockMatrixGroupPtr>>();
        for (int i = 0; i < SH; ++i)
            for (int j = 0; j < SH; ++j) cells->push_back((*slot)[i][j]);
        player.puzzleDatas.push_back(std::move(cells));
    }
    // Comes last so that both lists are complete when it runs.
    player.SetList();
}

bool WoodenblockMatrixData::LoadData() {
    if (PlayerInfoData* player = GameDataMgr::S().GetPlayerInfoData()) return LoadData(*player);
    Ostrel::Log::e("WoodenblockMatrixData.LoadData: no player record, empty board");
    ClearToEmpty();
    return false;
}

bool WoodenblockMatrixData::LoadData(const PlayerInfoData& player) {
    // Read before any check, so a refused board does not cost the player the scores.
    m_CurScore = player.curScore;
    m_BestScore = player.bastScore;

    auto refuse = [this](const std::string& why) {
        Ostrel::Log::e("WoodenblockMatrixData.LoadData: " + why + "; the board starts empty");
        ClearToEmpty();
        return false;
    };

    // Starts with null cells, which is how both duplicates and gaps are detected. An empty saved
    // list is refused at (0, 0).
    Board board{};
    for (const WoodenblockMatrixGroupPtr& cell : player.woodenblockMatrixGroups) {
        if (!cell) return refuse("a board cell is missing");
        if (!OnBoard(cell->x, cell->y))
            return refuse("cell (" + std::to_string(cell->x) + ", " + std::to_string(cell->y) + ") is off the board");
        if (board[cell->x][cell->y])
            return refuse("cell (" + std::to_string(cell->x) + ", " + std::to_string(cell->y) + ") is saved twice");
        board[cell->x][cell->y] = cell;
    }
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y)
            if (!board[x][y]) return refuse("the board has no cell (" + std::to_string(x) + ", " + std::to_string(y) + ")");

    std::vector<Slot> slots;
    for (const WoodenblockPuzzleSlot& saved : player.puzzleDatas) {
        if (!saved) {
            slots.push_back(nullptr);
            continue;
        }
        // With exactly 25 cells, all in range and none twice, every position is filled, so slots
        // need no separate search for gaps.
        if (saved->size() != static_cast<std::size_t>(SH * SH))
            return refuse("a piece slot holds " + std::to_string(saved->size()) + " cells, not 25");
        auto slot = std::make_shared<Slot::element_type>();
        for (const WoodenblockMatrixGroupPtr& cell : *saved) {
            if (!cell || cell->x < 0 || cell->x >= SH || cell->y < 0 || cell->y >= SH || (*slot)[cell->x][cell->y])
                return refuse("a piece slot has a cell outside 5 x 5 or twice");
            (*slot)[cell->x][cell->y] = cell;
        }
        slots.push_back(std::move(slot));
    }

    // Reached only after all checks. From here the board and the player record share their cells.
    m_woodenblockMatrixGroups = board;
    m_Puzzles = std::move(slots);
    // Adds null slots when fewer than three were saved.
    EnsureBoard();
    return true;
}

bool WoodenblockMatrixData::LoadDataFromGuid(const WoodenblockGuidStepData& step) {
    if (!step.HasWellFormedMap()) {
        Ostrel::Log::e("WoodenblockMatrixData.LoadDataFromGuid: the tutorial board is not 10 strings of 10");
        return false;
    }
    EnsureBoard();
    for (int s = 0; s < N; ++s) {
        for (int k = 0; k < N; ++k) {
            const char ch = step.GuidMap[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)];
            const MatrixGroupState state = ch == '5'   ? MatrixGroupState::Null
                                           : ch == '4' ? MatrixGroupState::Block
                                                       : MatrixGroupState::CantPlace;
            // String 0 is the top row while y grows upward, so s is flipped: character 3 of string
            // 0 sets cell (3, 9).
            m_woodenblockMatrixGroups[k][N - 1 - s]->MyMatrixGroupState(state);
        }
    }
    const std::vector<std::string>* pieces[kSlotCount] = {&step.woodenBlockPuzzleData_L, &step.woodenBlockPuzzleData_M,
                                                          &step.woodenBlockPuzzleData_R};
    for (int n = 0; n < kSlotCount; ++n) {
        const std::vector<std::string>& rows = *pieces[n];
        if (rows.size() < static_cast<std::size_t>(SH)) {
            m_Puzzles[n] = nullptr;
            continue;
        }
        auto slot = std::make_shared<Slot::element_type>();
        for (int s = 0; s < SH; ++s)
            for (int k = 0; k < SH; ++k) {
                const std::string& row = rows[static_cast<std::size_t>(s)];
                // Characters past the end of a short string count as empty, so a string of three
                // leaves columns 3 and 4 free.
                const bool filled = static_cast<std::size_t>(k) < row.size() && row[static_cast<std::size_t>(k)] != '0';
                auto cell = std::make_shared<WoodenblockMatrixGroup>();
                // The same flip within the piece: character 2 of string 1 becomes slot cell (2,
                // 3).
                cell->Init(filled, k, SH - 1 - s);
                (*slot)[k][SH - 1 - s] = std::move(cell);
            }
        m_Puzzles[n] = std::move(slot);
    }
    return true;
}

void WoodenblockMatrixData::LoadDataFromSetting(const WoodenblockSettingData& setting) {
    EnsureBoard();
    // Toggle rows count from the top as in the tutorial map, so mapToggles[0][3] sets cell (3, 9).
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
            m_woodenblockMatrixGroups[c][N - 1 - r]->MyMatrixGroupState(setting.mapToggles[r][c] ? MatrixGroupState::Block
                                                                                             : MatrixGroupState::Null);
    for (int n = 0; n < kSlotCount; ++n) {
        if (static_cast<std::size_t>(n) >= setting.puzzleToggles.size()) {
            m_Puzzles[n] = nullptr;
            continue;
        }
        const auto& toggles = setting.puzzleToggles[static_cast<std::size_t>(n)];
        // Tracks whether any toggle is on. A blank grid becomes a null slot, not an empty shape
        // that would fit everywhere.
        bool any = false;
        auto slot = std::make_shared<Slot::element_type>();
        for (int r = 0; r < SH; ++r)
            for (int c = 0; c < SH; ++c) {
                any = any || toggles[r][c];
                auto cell = std::make_shared<WoodenblockMatrixGroup>();
                cell->Init(toggles[r][c], c, SH - 1 - r);
                (*slot)[c][SH - 1 - r] = std::move(cell);
            }
        m_Puzzles[n] = any ? std::move(slot) : nullptr;
    }
}

} // namespace Corbell::Game
