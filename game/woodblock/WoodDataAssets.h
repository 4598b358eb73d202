// The wood mode's two data assets:
//
//   "Data/WoodenblockPuzzleData" (Data/WoodenblockPuzzleData.json): the preset
//   shapes in order, each five strings of five characters:
//     { "m_WoodenBlockPuzzleDataPres": [ { "m_DataString": ["00000", ...] }, ... ] }
//   Shape 0 is the rescue piece of the lose panel.
//
//   "Data/WoodenblockGuidData" (Data/WoodenblockGuidData.json): the tutorial
//   boards 0..4:
//     { "m_WoodenBlockPuzzleDataPres": [ { "GuidMap": [10 strings of 10],
//         "woodenBlockPuzzleData_L": [...], "_M": [...], "_R": [...] }, ... ] }
#pragma once

#include <string>
#include <vector>

#include "game/woodblock/WoodenBlockPuzzleData.h"
#include "game/woodblock/WoodenblockMatrixData.h"
#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

struct WoodenBlockPuzzleDataPre {
    std::vector<std::string> m_DataString;
    static void DeclareFields(Engine::FieldList<WoodenBlockPuzzleDataPre>& f);
};

class WoodenblockPuzzleData : public Engine::Record {
public:
    static constexpr const char* kResourcePath = "Data/WoodenblockPuzzleData";
    static void DeclareFields(Engine::FieldList<WoodenblockPuzzleData>& f);
    std::vector<WoodenBlockPuzzleDataPre> m_WoodenBlockPuzzleDataPres;
};

struct WoodenblockGuidStepRecord {
    std::vector<std::string> GuidMap;
    std::vector<std::string> woodenBlockPuzzleData_L;
    std::vector<std::string> woodenBlockPuzzleData_M;
    std::vector<std::string> woodenBlockPuzzleData_R;
    static void DeclareFields(Engine::FieldList<WoodenblockGuidStepRecord>& f);
};

class WoodenblockGuidData : public Engine::Record {
public:
    static constexpr const char* kResourcePath = "Data/WoodenblockGuidData";
    static void DeclareFields(Engine::FieldList<WoodenblockGuidData>& f);
    std::vector<WoodenblockGuidStepRecord> m_WoodenBlockPuzzleDataPres;
};

// The preset shapes, their grids filled from the text. A missing or
// malformed asset logs an error and gives an empty list; a shape that is not
// five strings of five is refused by its index (an error) and the rest kept.
std::vector<WoodenBlockPuzzleData> ToPuzzlePresets(const WoodenblockPuzzleData& asset);
std::vector<WoodenBlockPuzzleData> LoadPuzzlePresets(const std::string& path = WoodenblockPuzzleData::kResourcePath);

// The tutorial steps in order. A board that is not 10 by 10 is logged here
// and refused again when the step is loaded (that step then plays free).
std::vector<WoodenblockGuidStepData> ToGuidSteps(const WoodenblockGuidData& asset);
std::vector<WoodenblockGuidStepData> LoadGuidSteps(const std::string& path = WoodenblockGuidData::kResourcePath);

} // namespace Corbell::Game
