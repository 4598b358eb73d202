// The wood board model: a 10 x 10 board of shared cell records, the three
// waiting piece slots, the running score and the best score. It answers the
// rule questions of the mode (fit, full lines, bomb square, best spot) and
// moves the board to and from the player record. It draws nothing.
//
// Every grid here is indexed [x, y]: x the column (0..9, left to right),
// y the row (0..9, bottom to top). A shape placed at the anchor (x, y) puts
// its cell (i, j) on (x + i - 2, y + j - 2).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/core/Singleton.h"
#include "game/core/data/WoodenblockMatrixGroup.h"
#include "game/woodblock/WoodenBlockPuzzleData.h"

namespace Corbell::Game {

class PlayerInfoData;

struct Vector2Pos {
    int x = 0;
    int y = 0;
    Vector2Pos() = default;
    Vector2Pos(int x_, int y_) : x(x_), y(y_) {}
    bool operator==(const Vector2Pos&) const = default;
};

// One tutorial board: ten strings of ten characters (string 0 the top row;
// '5' free, '4' a block, anything else blocked) and the pieces of the three
// slots in the five-string shape form (fewer than five strings: no piece).
struct WoodenblockGuidStepData {
    std::vector<std::string> GuidMap;
    std::vector<std::string> woodenBlockPuzzleData_L;
    std::vector<std::string> woodenBlockPuzzleData_M;
    std::vector<std::string> woodenBlockPuzzleData_R;

    // Ten strings of exactly ten characters.
    bool HasWellFormedMap() const;
};

// The debug board: toggles indexed [r, c] with r the row counted from the
// top. Init gives an all-false board and three all-false piece grids.
struct WoodenblockSettingData {
    std::array<std::array<bool, 10>, 10> mapToggles{};
    std::vector<std::array<std::array<bool, 5>, 5>> puzzleToggles;
    bool isWithDraw = false;
    void Init();
};

class WoodenblockMatrixData : public Ostrel::TSingleton<WoodenblockMatrixData> {
public:
    static constexpr int kBoardSize = 10;
    static constexpr int kSlotCount = 3;
    static constexpr int kShapeSize = WoodenBlockPuzzleData::kSize;

    using Board = std::array<std::array<WoodenblockMatrixGroupPtr, kBoardSize>, kBoardSize>; // [x][y]
    using Slot = std::shared_ptr<std::array<std::array<WoodenblockMatrixGroupPtr, kShapeSize>, kShapeSize>>;

    WoodenblockMatrixData() = default;

    // ---- rule questions ----
    bool IsBlockCanPutdown(int x_c, int y_c) const;
    bool IsPuzzleCanPut(int x_c, int y_c, const WoodenBlockPuzzleData& shape) const;
    void PutSownPuzzle(int x_c, int y_c, const WoodenBlockPuzzleData& shape);
    std::vector<Vector2Pos> GetAllPosCanPutDown(const WoodenBlockPuzzleData& shape) const;
    bool IsDead(const WoodenBlockPuzzleData& shape) const;
    static bool IsCanEliminateRow(int row, const Board& grid);
    static bool IsCanEliminateColumn(int column, const Board& grid);
    bool IsCanEliminate() const;
    std::vector<WoodenblockMatrixGroupPtr> EliminateBlocks(int& lineCount, int& eliminateNum) const;
    std::vector<WoodenblockMatrixGroupPtr> TestEliminateBlocks(int x_c, int y_c, const WoodenBlockPuzzleData& shape);
    void GetCopyAppPuzzleMap(int x_c, int y_c, const WoodenBlockPuzzleData& shape);
    std::vector<WoodenblockMatrixGroupPtr> ExplodeEliminateBlocks(int x_c, int y_c) const;
    int GetBlockNearBlockCount(int x, int y) const;
    int GetPuzzleNearBlockCount(int x, int y, const WoodenBlockPuzzleData& shape) const;
    // (5, -1) / (5, 5) when the shape fits nowhere.
    Vector2Pos GetBestPuzzlePos(const WoodenBlockPuzzleData& shape) const;
    Vector2Pos GetWorstPuzzlePos(const WoodenBlockPuzzleData& shape) const;

    // ---- saving and loading ----
    // Into / from the player record (the game data manager's when none given).
    void SaveData();
    void SaveData(PlayerInfoData& player);
    // A saved board with a cell off the board, a position missing or twice,
    // or a slot not of 25 cells inside 0..4 loads as an empty board and empty
    // slots, with an error; the scores still load. Returns false then.
    bool LoadData();
    bool LoadData(const PlayerInfoData& player);
    // Board and slots from a tutorial step; refused (false, nothing changed,
    // an error) when its map is not 10 strings of 10.
    bool LoadDataFromGuid(const WoodenblockGuidStepData& step);
    void LoadDataFromSetting(const WoodenblockSettingData& setting);

    // A slot's shape: a cell is filled when its record is not Null.
    static WoodenBlockPuzzleData ShapeOfSlot(const Slot& slot);
    // A new slot of new records built from a shape (Block where filled).
    static Slot SlotOfShape(const WoodenBlockPuzzleData& shape);

    // ---- fields ----
    Board& WoodenblockMatrixGroups() { return m_woodenblockMatrixGroups; }
    const Board& WoodenblockMatrixGroups() const { return m_woodenblockMatrixGroups; }
    Board& CopyMatrixGroups() { return m_CopyMatrixGroups; }
    std::vector<Slot>& Puzzles() { return m_Puzzles; }
    const std::vector<Slot>& Puzzles() const { return m_Puzzles; }
    int BestScore() const { return m_BestScore; }
    void BestScore(int v) { m_BestScore = v; }
    int CurScore() const { return m_CurScore; }
    void CurScore(int v) { m_CurScore = v; }

private:
    void EnsureBoard();
    void ClearToEmpty();
    static std::vector<WoodenblockMatrixGroupPtr> ScanFullLines(const Board& grid, bool dedupe, int* lineCount,
                                                                int* eliminateNum);

    Board m_woodenblockMatrixGroups{};
    Board m_CopyMatrixGroups{};
    std::vector<Slot> m_Puzzles;
    int m_BestScore = 0;
    int m_CurScore = 0;
};

} // namespace Corbell::Game
