/*
 * Turns the two wood-mode data assets into the shapes and tutorial steps that the game plays with.
 * Each Load function fetches a record by path and hands it to its To function, which checks the
 * text and copies it into a list. A missing asset gives an error and an empty list, so callers
 * need no null check. Bad entries are treated differently: a malformed shape is dropped, while a
 * malformed tutorial board keeps its place.
 */
#include "game/woodblock/WoodDataAssets.h"

#include "framework/foundation/core/Log.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFileKinds.h"

namespace Corbell::Game {

// The names given to Add here and below are the keys in the JSON, so renaming one means changing
// the data as well.
void WoodenBlockPuzzleDataPre::DeclareFields(Engine::FieldList<WoodenBlockPuzzleDataPre>& f) {
    f.Add("m_DataString", &WoodenBlockPuzzleDataPre::m_DataString);
}

void WoodenblockPuzzleData::DeclareFields(Engine::FieldList<WoodenblockPuzzleData>& f) {
    f.Add("m_WoodenBlockPuzzleDataPres", &WoodenblockPuzzleData::m_WoodenBlockPuzzleDataPres);
}

void WoodenblockGuidStepRecord::DeclareFields(Engine::FieldList<WoodenblockGuidStepRecord>& f) {
    f.Add("GuidMap", &WoodenblockGuidStepRecord::GuidMap)
        .Add("woodenBlockPuzzleData_L", &WoodenblockGuidStepRecord::woodenBlockPuzzleData_L)
        .Add("woodenBlockPuzzleData_M", &WoodenblockGuidStepRecord::woodenBlockPuzzleData_M)
        .Add("woodenBlockPuzzleData_R", &WoodenblockGuidStepRecord::woodenBlockPuzzleData_R);
}

// Uses the same key as the shape asset, though the entries are tutorial steps.
void WoodenblockGuidData::DeclareFields(Engine::FieldList<WoodenblockGuidData>& f) {
    f.Add("m_WoodenBlockPuzzleDataPres", &WoodenblockGuidData::m_WoodenBlockPuzzleDataPres);
}

std::vector<WoodenBlockPuzzleData> ToPuzzlePresets(const WoodenblockPuzzleData& asset) {
    std::vector<WoodenBlockPuzzleData> out;
    for (std::size_t k = 0; k < asset.m_WoodenBlockPuzzleDataPres.size(); ++k) {
        const std::vector<std::string>& rows = asset.m_WoodenBlockPuzzleDataPres[k].m_DataString;
        if (!WoodenBlockPuzzleData::IsWellFormed(rows)) {
            Ostrel::Log::e("WoodenblockPuzzleData: shape " + std::to_string(k) +
                           " is not five strings of five characters; refused");
            // Later shapes move up by one. If shape 2 is refused, shape 3 of the asset ends at
            // index 2 of the result, while the log gives the index in the asset.
            continue;
        }
        WoodenBlockPuzzleData shape;
        for (int s = 0; s < WoodenBlockPuzzleData::kSize; ++s)
            shape.m_DataString[static_cast<std::size_t>(s)] = rows[static_cast<std::size_t>(s)];
        // Fills the grid from the rows just copied, so it must come after the loop.
        shape.SetStringToData();
        out.push_back(shape);
    }
    return out;
}

namespace {

// The record asset at `path`, or null with one error naming it.
template <class T>
std::shared_ptr<const T> LoadRecord(const std::string& path, const char* className, const char* fallback) {
    auto asset = Engine::Resources::Default().Load<Engine::RecordAsset>(path);
    // Null both when nothing was loaded and when As does not yield a T; one error covers both
    // cases.
    std::shared_ptr<const T> data = asset ? asset->As<T>() : nullptr;
    if (!data) Ostrel::Log::e(std::string("Not Find ") + className + ": " + path + "; " + fallback);
    return data;
}

} // namespace

// The shared pointer keeps the record alive during the conversion, and the returned shapes are
// separate copies.
std::vector<WoodenBlockPuzzleData> LoadPuzzlePresets(const std::string& path) {
    auto data = LoadRecord<WoodenblockPuzzleData>(path, "WoodenblockPuzzleData", "no pieces");
    return data ? ToPuzzlePresets(*data) : std::vector<WoodenBlockPuzzleData>{};
}

std::vector<WoodenblockGuidStepData> ToGuidSteps(const WoodenblockGuidData& asset) {
    std::vector<WoodenblockGuidStepData> out;
    for (std::size_t k = 0; k < asset.m_WoodenBlockPuzzleDataPres.size(); ++k) {
        const WoodenblockGuidStepRecord& r = asset.m_WoodenBlockPuzzleDataPres[k];
        // The values are matched by position, so this order must follow the members of
        // WoodenblockGuidStepData.
        WoodenblockGuidStepData step{r.GuidMap, r.woodenBlockPuzzleData_L, r.woodenBlockPuzzleData_M,
                                     r.woodenBlockPuzzleData_R};
        if (!step.HasWellFormedMap())
            Ostrel::Log::e("WoodenblockGuidData: tutorial board " + std::to_string(k) +
                           " is not 10 strings of 10; that step plays free");
        // Added even after the error above, so that step k of the result is still board k of the
        // asset.
        out.push_back(std::move(step));
    }
    return out;
}

std::vector<WoodenblockGuidStepData> LoadGuidSteps(const std::string& path) {
    auto data = LoadRecord<WoodenblockGuidData>(path, "WoodenblockGuidData", "no tutorial boards");
    return data ? ToGuidSteps(*data) : std::vector<WoodenblockGuidStepData>{};
}

} // namespace Corbell::Game

// Registers the two asset types; the entry structs inside them only declare their fields.
ENGINE_REGISTER_FIELDS(Corbell::Game::WoodenblockPuzzleData)
ENGINE_REGISTER_FIELDS(Corbell::Game::WoodenblockGuidData)
