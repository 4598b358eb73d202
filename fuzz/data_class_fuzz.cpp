// A persisted data-class file on arbitrary input: the decipher of an
// enciphered file and the JSON load into a data class, as a saved file from
// an earlier run is read. The first byte picks enciphered or plain.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/data/DataDirtyHandler.h"
#include "framework/foundation/data/ItemPair.h"
#include "framework/foundation/data/SerializeHelper.h"
#include "platform/engine/LogSink.h"

namespace FuzzSave {

class Progress : public Ostrel::IDataClass {
public:
    int level = 0;
    float volume = 1.0f;
    bool music = true;
    std::string name;
    std::vector<int> stars;
    std::map<std::string, long long> counters;
    Ostrel::ItemPairHandler items;
};

void to_json(nlohmann::ordered_json& j, const Progress& p) {
    j = {{"level", p.level}, {"volume", p.volume}, {"music", p.music}, {"name", p.name},
         {"stars", p.stars}, {"counters", p.counters}, {"items", p.items}};
}
void from_json(const nlohmann::ordered_json& j, Progress& p) {
    j.at("level").get_to(p.level);
    j.at("volume").get_to(p.volume);
    j.at("music").get_to(p.music);
    j.at("name").get_to(p.name);
    j.at("stars").get_to(p.stars);
    j.at("counters").get_to(p.counters);
    j.at("items").get_to(p.items);
}

} // namespace FuzzSave

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::LogSink::SetTerminalEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool encry = (data[0] & 1) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    (void)Ostrel::SerializeHelper::FromFileText<FuzzSave::Progress>(text, encry);
    try {
        (void)Ostrel::SerializeHelper::FileTextToJson(text, true);
    } catch (const std::exception&) {
        // documented: a cipher failure throws
    }
    return 0;
}
