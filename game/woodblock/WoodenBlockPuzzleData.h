// One piece shape: a 5 x 5 grid of filled cells, indexed [i, j] with i the
// column (left to right) and j the row (bottom to top); the centre is (2, 2).
//
// The text form is five strings of five characters: string 0 is the top row
// (j = 4), character 0 the left column; only '0' means empty.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace Corbell::Game {

class WoodenBlockPuzzleData {
public:
    static constexpr int kSize = 5;
    using Grid = std::array<std::array<bool, kSize>, kSize>; // [i][j]

    WoodenBlockPuzzleData() { m_DataString.fill(std::string()); }

    // Fills the grid from m_DataString. A short string leaves the missing
    // cells empty (callers check the text form first: IsWellFormed).
    void SetStringToData();
    // Five strings of exactly five characters each.
    static bool IsWellFormed(const std::vector<std::string>& rows);

    const Grid& PuzzleData() const { return m_PuzzleData; }
    void PuzzleData(const Grid& grid) { m_PuzzleData = grid; }
    bool At(int i, int j) const { return m_PuzzleData[i][j]; }
    void Set(int i, int j, bool filled) { m_PuzzleData[i][j] = filled; }
    int FilledCount() const;

    // Column i and column 4 - i swap, for every row.
    void Mirror();
    // A quarter turn counter-clockwise about the centre: cell (4 - j, i)
    // takes the value of old cell (i, j).
    void Rotate();

    bool operator==(const WoodenBlockPuzzleData& other) const { return m_PuzzleData == other.m_PuzzleData; }

    std::array<std::string, kSize> m_DataString;

private:
    Grid m_PuzzleData{};
};

} // namespace Corbell::Game
