/*
 * Turns the text form of a piece into its grid, and counts, mirrors and rotates the filled cells.
 */
#include "game/woodblock/WoodenBlockPuzzleData.h"

namespace Corbell::Game {

void WoodenBlockPuzzleData::SetStringToData() {
    for (int i = 0; i < kSize; ++i) {
        for (int j = 0; j < kSize; ++j) {
            // Text rows run from the top and j from the bottom, so j = 0 reads string 4.
            const std::string& row = m_DataString[static_cast<std::size_t>(kSize - 1 - j)];
            m_PuzzleData[i][j] = static_cast<std::size_t>(i) < row.size() && row[static_cast<std::size_t>(i)] != '0';
        }
    }
}

bool WoodenBlockPuzzleData::IsWellFormed(const std::vector<std::string>& rows) {
    if (rows.size() != static_cast<std::size_t>(kSize)) return false;
    for (const std::string& r : rows)
        if (r.size() != static_cast<std::size_t>(kSize)) return false;
    return true;
}

int WoodenBlockPuzzleData::FilledCount() const {
    int n = 0;
    for (const auto& column : m_PuzzleData)
        for (bool filled : column) n += filled ? 1 : 0;
    return n;
}

void WoodenBlockPuzzleData::Mirror() {
    for (int i = 0; i < kSize / 2; ++i) std::swap(m_PuzzleData[i], m_PuzzleData[kSize - 1 - i]);
}

void WoodenBlockPuzzleData::Rotate() {
    // Built in a second grid, because turning in place would overwrite cells that are still to be
    // read.
    Grid turned{};
    for (int i = 0; i < kSize; ++i)
        for (int j = 0; j < kSize; ++j) turned[kSize - 1 - j][i] = m_PuzzleData[i][j];
    m_PuzzleData = turned;
}

} // namespace Corbell::Game
