#include "framework/tables/TDLanguageTable.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdint>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/data/FileMgr.h"
#include "framework/foundation/util/CompositeFormat.h"
#include "framework/foundation/util/Helper.h"
#include "framework/foundation/core/Log.h"
#include "framework/tables/AutoTranslation.h"
#include "framework/tables/CloudTextService.h"
#include "framework/tables/I18Mgr.h"
#include "framework/tables/TxtReader.h"
#include "platform/engine/World.h"

namespace Ostrel {

namespace {

// Main thread only.
int s_Generation = 0;
// The generation whose cloud copy is in the table (0: none).
int s_CloudAppliedGeneration = 0;

const int s_ResetOnWorldReset = Engine::World::AddResetListener([] { TDLanguageTable::Clear(); });

std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

void OnLanguageTableSwitched(int /*key*/, const Args& /*args*/) { AutoTranslation::ReTranslationAll(); }

// Every finished language switch (the table module's reload, a cloud copy)
// re-translates the texts: the table module only sends the event.
void EnsureSwitchListener() {
    static EventSystem* s_RegisteredWith = nullptr;
    EventSystem& events = EventSystem::S();
    if (s_RegisteredWith == &events) return;
    s_RegisteredWith = &events;
    events.Register(EngineEventID::OnLanguageTableSwitchFinish, OnEvent(&OnLanguageTableSwitched));
}

} // namespace

void TDLanguageTable::InstallReTranslationOnSwitch() { EnsureSwitchListener(); }

TDLanguageTable::Contents& TDLanguageTable::Live() {
    static Contents contents;
    return contents;
}

void TDLanguageTable::Swap(Contents&& fresh) { Live() = std::move(fresh); }

void TDLanguageTable::Clear() {
    Swap(Contents{});
    s_Generation = 0;
    s_CloudAppliedGeneration = 0;
}

int TDLanguageTable::generation() { return s_Generation; }

const TDTableMetaData& TDLanguageTable::metaData() {
    static const TDTableMetaData meta(&TDLanguageTable::ParseAside, kBaseName);
    return meta;
}

std::string TDLanguageTable::FormatTableName(std::string_view rawName, std::string_view key) {
    return fmt::format("{0}_{1}", rawName, key);
}

TDTableMetaData TDLanguageTable::GetLanguageMetaData() {
    EnsureSwitchListener();
    const int generation = ++s_Generation;
    const std::string name = FormatTableName(kBaseName, I18Mgr::S().langugePrefix());
    if (AppConfig* config = AppConfig::S(); config != nullptr && config->isCloudLanguage())
        RequestCloud(generation, name + ".txt", true);

    // A local load of this choice gives way to a cloud copy of the same choice.
    DTableOnParse onParse = [generation](const std::optional<Bytes>& fileData, std::string_view fileName) -> TableCommit {
        auto contents = ParseContents(fileData);
        const std::string file(fileName);
        return [generation, contents, file]() mutable {
            if (!contents) return;
            if (generation != s_Generation) {
                // Read for a language chosen before the last choice: the
                // table keeps the language chosen last.
                Log::i("Language table " + file + " for an earlier language choice dropped");
                return;
            }
            if (s_CloudAppliedGeneration == generation) {
                Log::i("Language table " + file + ": the cloud copy is newer, local copy not used");
                return;
            }
            Swap(std::move(*contents));
            contents.reset();
        };
    };
    if (FileMgr::S().FileExists(TableHelper::GetTableFilePath(name))) return TDTableMetaData(onParse, name);
    return TDTableMetaData(onParse, kBaseName);
}

void TDLanguageTable::RequestCloud(int generation, const std::string& fileName, bool fallBack) {
    Ostrel::OnGetCloudTextSuccess success([generation](const std::string& msg) { ApplyCloudText(generation, msg); });
    Ostrel::OnGetCloudError error;
    if (fallBack) {
        error = Ostrel::OnGetCloudError([generation](const std::string& /*msg*/) {
            if (generation != s_Generation) return;
            RequestCloud(generation, std::string(kBaseName) + ".txt", false);
        });
    } else {
        error = Ostrel::OnGetCloudError([](const std::string&) {});
    }
    CloudTextService::Request(fileName, std::move(success), std::move(error));
}

void TDLanguageTable::ApplyCloudText(int generation, const std::string& msg) {
    if (generation != s_Generation) {
        Log::i("Cloud language text for an earlier language choice ignored");
        return;
    }
    // A text that cannot be read as a table (an empty body, an error page)
    // leaves the current one in place.
    auto contents = ParseContents(Bytes(msg.begin(), msg.end()));
    if (!contents || contents->m_DataList.empty()) {
        Log::w("Cloud language text is not a language table, the current table stays");
        return;
    }
    Swap(std::move(*contents));
    s_CloudAppliedGeneration = generation;
    EnsureSwitchListener();
    EventSystem::S().Send(EngineEventID::OnLanguageTableSwitchFinish);  // re-translates the texts
}

void TDLanguageTable::OnGetCloudTextSuccess(const std::string& msg) { ApplyCloudText(s_Generation, msg); }

void TDLanguageTable::OnGetCloudError(const std::string& /*msg*/) {
    RequestCloud(s_Generation, std::string(kBaseName) + ".txt", false);
}

std::shared_ptr<TDLanguageTable::Contents> TDLanguageTable::ParseContents(const std::optional<Bytes>& fileData) {
    auto contents = std::make_shared<Contents>();
    if (!fileData) return contents;
    TxtReader reader;
    reader.ParseData(std::string(fileData->begin(), fileData->end()), 0, 2, 3);
    for (int row = 3; row < reader.GetRows(); ++row) {
        const auto cells = reader.GetARow(row);
        if (cells.empty()) continue;
        auto language = std::make_shared<TDLanguage>();
        language->m_Id = std::string(cells[0]);
        if (cells.size() > 1) language->m_Value = Unescape(cells[1]);
        if (contents->m_DataCache.contains(language->m_Id)) {
            Log::e("Invaild,  TDLanguageTable Id already exists {0}", language->m_Id);
            continue;
        }
        contents->m_DataList.push_back(language);
        contents->m_DataCache.emplace(language->m_Id, std::move(language));
    }
    Log::i("Parse Success TDLanguage");
    return contents;
}

TableCommit TDLanguageTable::ParseAside(const std::optional<Bytes>& fileData, std::string_view /*fileName*/) {
    auto contents = ParseContents(fileData);
    return [contents]() mutable {
        if (!contents) return;
        Swap(std::move(*contents));
        contents.reset();
    };
}

void TDLanguageTable::Parse(const std::optional<Bytes>& fileData) { ParseAside(fileData, kBaseName)(); }

std::string TDLanguageTable::Get(std::string_view key) {
    if (!Helper::IsConfigStringValid(key)) return {};
    const auto& cache = Live().m_DataCache;
    if (auto it = cache.find(key); it != cache.end()) return it->second->m_Value;
    Log::w("Can't find key {0} in TDLanguage", key);
    return std::string(key);
}

bool TDLanguageTable::TryGet(std::string_view key, std::string& value) {
    const auto& cache = Live().m_DataCache;
    if (auto it = cache.find(key); it != cache.end()) {
        value = it->second->m_Value;
        return true;
    }
    value.clear();
    return false;
}

std::string TDLanguageTable::FormatText(const std::string& text, const Args& args) {
    try {
        return CompositeFormat::Format(text, args);
    } catch (const std::exception& e) {
        Log::w("Text is not a format, used as it is: \"{0}\" ({1})", text, e.what());
        return text;
    }
}

std::string TDLanguageTable::GetFormat(std::string_view key, const Args& args) {
    std::string text = Get(key);
    if (text.empty()) return text;
    return FormatText(text, args);
}

void TDLanguageTable::DumppAllKey() {
    const auto& list = Live().m_DataList;
    for (auto it = list.rbegin(); it != list.rend(); ++it) Log::i((*it)->m_Id);
}

} // namespace Ostrel
