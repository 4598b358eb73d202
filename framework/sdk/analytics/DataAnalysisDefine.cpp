/*
 * Holds the two ad-network lists, the language groups and the lookup that joins the lists. The
 * mediation SDK's index selects a name in RavsdkPlatformList, and that name's position in
 * PLATFORMLIST is the result. Order in both lists is therefore data: moving an entry changes what
 * an index means.
 */
#include "framework/sdk/analytics/DataAnalysisDefine.h"

#include <algorithm>

namespace Ostrel {

// "unknown" must stay at position 37, because kUnknownPlatformIndex repeats that position as a
// number. Append new names at the end.
const std::array<std::string_view, 41> DataAnalysisDefine::PLATFORMLIST = {
    "mopub",  "adx",     "admob",    "facebook",  "applovin", "max",      "quenby",       "fyber",
    "ironsource", "adcolony", "chartboost", "vungle", "displayio", "alt",  "senjoy",       "appnext",
    "bat",    "inmobi",  "inneractive", "csj",    "gdt",      "spread",   "dspmob",       "ravmob",
    "360",    "4399",    "baidu",    "mobvista",  "oppo",     "vivo",     "xiaomi",       "creative",
    "duadplatform", "amazon", "flurry", "tapjoy", "nend",     "unknown",  "adgeneration", "maio",
    "aligames"};

const std::array<std::string_view, 40> DataAnalysisDefine::RavsdkPlatformList = {
    "unknown", "adcolony", "admob",    "applovin", "chartboost",   "facebook", "ironsource",   "mopub",
    "quenby",  "marketplace", "fyber", "inmobi",   "vungle",       "dfp",      "creative",     "duadplatform",
    "baidu",   "displayio", "csj",     "gdt",      "amazon",       "flurry",   "tapjoy",       "360",
    "xiaomi",  "4399",     "oppo",     "vivo",     "mobvista",     "nend",     "adgeneration", "maio",
    "aligames", "criteo",  "zhonghuiads", "tms",   "five",         "kuaishou", "imobile",      "pangle"};

const std::vector<std::pair<float, std::vector<std::string_view>>>& DataAnalysisDefine::countryRatioDic() {
    // Built on the first call and never destroyed, so the returned reference stays valid through
    // program exit.
    static const auto* groups = new std::vector<std::pair<float, std::vector<std::string_view>>>{
        {1.0f, {"Dutch", "English", "German", "Swedish", "German", "Dutch", "Japanese", "Norwegian", "Danish"}},
        {0.6f, {"ChineseTraditional", "Icelandic", "English", "French", "Finnish", "Spanish"}},
        {0.36f, {"Korean", "Spanish", "Portuguese", "Estonian", "Slovenian", "Latvian", "Italian", "Greek", "Bulgarian"}},
        {0.1f, {"Romanian", "Belarusian", "Polish", "Slovak", "Czech", "SerboCroatian", "Indonesian", "Hungarian",
                "Russian", "Ukrainian"}},
    };
    return *groups;
}

int DataAnalysisDefine::GetPlatformIndexByRavsdkIndex(int index) {
    // Checked first because operator[] on std::array does no range check.
    if (index < 0 || index >= static_cast<int>(RavsdkPlatformList.size())) return kUnknownPlatformIndex;
    // Matched by exact name: index 6, "ironsource", gives 8, while index 9, "marketplace", is not
    // in PLATFORMLIST and gives 37.
    auto it = std::find(PLATFORMLIST.begin(), PLATFORMLIST.end(), RavsdkPlatformList[index]);
    if (it == PLATFORMLIST.end()) return kUnknownPlatformIndex;
    return static_cast<int>(it - PLATFORMLIST.begin());
}

} // namespace Ostrel
