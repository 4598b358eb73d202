#include "game/core/tables/TDLevelsTable.h"

#include <exception>

#include <fmt/format.h>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/data/FileMgr.h"
#include "framework/tables/CloudTextService.h"
#include "framework/tables/I18Mgr.h"
#include "game/core/ab/ABTestMgr_CHS.h"
#include "game/core/tables/LanguageTableName.h"
#include "platform/engine/World.h"

namespace Corbell::Game {

namespace {

// Main thread only. Each choice of the file is a generation; the cloud copy
// in the table belongs to s_CloudAppliedGeneration (0: none).
int s_Generation = 0;
int s_CloudAppliedGeneration = 0;

const int s_ResetOnWorldReset = Engine::World::AddResetListener([] { TDLevelsTable::Clear(); });

std::string BaseFile() { return std::string(TDLevelsTable::kTraits.fileName) + ".txt"; }

} // namespace

void TDLevelsTable::Clear() {
    Swap(Contents{});
    s_Generation = 0;
    s_CloudAppliedGeneration = 0;
}

std::string TDLevelsTable::FormatTableName(std::string_view rawName, std::string_view key) {
    Ostrel::Log::e(fmt::format("pelko  {0}", key));
    return fmt::format("{0}_{1}", rawName, key);
}

Ostrel::TDTableMetaData TDLevelsTable::GetLevelMetaData() {
    const int generation = ++s_Generation;
    const std::string& prefix = Ostrel::I18Mgr::S().langugePrefix();
    const std::string name = LanguageTableName(kTraits.fileName, prefix, FormatTableName(kTraits.fileName, prefix));
    if (Ostrel::AppConfig* config = Ostrel::AppConfig::S(); config != nullptr && config->isCloudLevel())
        RequestCloud(generation, name + ".txt", name != kTraits.fileName);

    // A local load of this choice gives way to a cloud copy of the same choice.
    Ostrel::DTableOnParse onParse = [generation](const std::optional<Ostrel::Bytes>& fileData,
                                                 std::string_view fileName) -> Ostrel::TableCommit {
        auto contents = ParseContents(fileData, fileName);
        const std::string file(fileName);
        return [generation, contents, file]() mutable {
            if (!contents) return;
            if (generation != s_Generation) {
                Ostrel::Log::i("Level table " + file + " for an earlier choice dropped");
                return;
            }
            if (s_CloudAppliedGeneration == generation) {
                Ostrel::Log::i("Level table " + file + ": the cloud copy is newer, local copy not used");
                return;
            }
            Swap(std::move(*contents));
            contents.reset();
        };
    };
    if (name != kTraits.fileName && Ostrel::FileMgr::S().FileExists(Ostrel::TableHelper::GetTableFilePath(name)))
        return Ostrel::TDTableMetaData(onParse, name);
    return Ostrel::TDTableMetaData(onParse, kTraits.fileName);
}

void TDLevelsTable::RequestCloud(int generation, const std::string& fileName, bool fallBack) {
    Ostrel::OnGetCloudTextSuccess success([generation](const std::string& text) { ApplyCloudText(generation, text); });
    Ostrel::OnGetCloudError error;
    if (fallBack) {
        error = Ostrel::OnGetCloudError([generation](const std::string& /*message*/) {
            if (generation == s_Generation) RequestCloud(generation, BaseFile(), false);
        });
    } else {
        error = Ostrel::OnGetCloudError([](const std::string&) {});
    }
    Ostrel::CloudTextService::Request(fileName, std::move(success), std::move(error));
}

void TDLevelsTable::ApplyCloudText(int generation, const std::string& text) {
    if (generation != s_Generation) {
        Ostrel::Log::i("Cloud level table for an earlier choice ignored");
        return;
    }
    std::shared_ptr<Contents> contents;
    try {
        contents = ParseContents(Ostrel::Bytes(text.begin(), text.end()), kTraits.fileName);
    } catch (const std::exception& ex) {
        Ostrel::Log::e("Cloud level table does not parse, the rows stay: {0}", ex.what());
        return;
    }
    if (!contents || contents->m_DataList.empty()) {
        Ostrel::Log::e("Cloud level table holds no row, the rows stay");
        return;
    }
    Swap(std::move(*contents));
    s_CloudAppliedGeneration = generation;
}

void TDLevelsTable::OnGetCloudTextSuccess(const std::string& text) { ApplyCloudText(s_Generation, text); }

void TDLevelsTable::OnGetCloudError(const std::string& /*message*/) { RequestCloud(s_Generation, BaseFile(), false); }

// A/B values may swap the file of these tables by class name.
CORBELL_AB_RELOADABLE_TABLE(TDLevelsTable)
CORBELL_AB_RELOADABLE_TABLE(TDLevelsEnTable)
CORBELL_AB_RELOADABLE_TABLE(TDLevelsIdTable)

} // namespace Corbell::Game
