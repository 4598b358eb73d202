// The between-level panels are readable: every text on a button, and the map's
// numbers and titles, stand out from what is behind them by a contrast of
// 4.5:1 at least (relative luminance, as screen-reading guidelines measure it).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace Corbell::Game {
namespace {

using nlohmann::json;

// Reads the panel prefabs as plain JSON and compares text colours with the colours behind them,
// with no engine running. One test walks whole trees and checks the captions of opaque buttons;
// the other looks up fixed nodes of the map. The lookups return pointers into the loaded tree, so
// the tree must stay alive and unchanged while they are used. The path starts at the source
// folder, so the files there are what is measured.
std::filesystem::path Panels() { return std::filesystem::path(CORBELL_SOURCE_DIR) / "Resources/UI/Panels/GamePanels"; }

json Load(const std::string& relative) {
    std::ifstream in(Panels() / relative);
    // With exceptions turned off, bad or empty input gives a discarded value, so callers check
    // is_discarded() before they use the tree.
    return json::parse(in, nullptr, false);
}

// Turns an sRGB channel from 0 to 1 into linear light; the weights in Luminance apply to linear
// values.
double Channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(const json& rgba) {
    // The weights add up to 1, so white gives 1 and black 0. The fourth value, alpha, is not
    // looked at.
    return 0.2126 * Channel(rgba[0].get<double>()) + 0.7152 * Channel(rgba[1].get<double>()) +
           0.0722 * Channel(rgba[2].get<double>());
}
double Contrast(const json& a, const json& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // Lighter over darker, so the order of the arguments does not matter. White on black gives
    // 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A node's list of `key`, or an empty one (by reference: pointers into it are kept).
const json& List(const json& node, const char* key) {
    // Static because a reference to it is returned and must outlive the call.
    static const json none = json::array();
    return node.contains(key) ? node.at(key) : none;
}

// Gives the first component of that class, or null when there is none.
const json* Component(const json& node, const std::string& cls) {
    for (const json& c : List(node, "components"))
        if (c.value("class", "") == cls) return &c;
    return nullptr;
}
// Looks at direct children, not deeper, so a nested node is reached by one call per level.
const json* Child(const json& node, const std::string& name) {
    for (const json& c : List(node, "children"))
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

// Every button with a caption: the caption against the button's own colour.
void CheckButtons(const json& node, const std::string& file, int* checked) {
    const json* image = Component(node, "Image");
    const json* caption = Child(node, "Text");
    const json* text = caption ? Component(*caption, "Text") : nullptr;
    if (Component(node, "Button") && image && text && image->at("fields").contains("color")) {
        const json& back = image->at("fields").at("color");
        // A see-through button takes part of its look from what lies behind, so its own colour
        // would prove nothing; such buttons are left out and not counted.
        if (back.size() == 4 && back[3].get<double>() >= 0.99) {
            ++*checked;
            EXPECT_GE(Contrast(text->at("fields").at("color"), back), 4.5)
                << file << ": " << node.value("name", "") << " \"" << text->at("fields").value("text", "") << "\"";
        }
    }
    // Goes on below a node that was itself skipped, since buttons can sit anywhere in the tree.
    for (const json& c : List(node, "children")) CheckButtons(c, file, checked);
}

TEST(PanelContrastTest, EveryButtonCaptionStandsOut) {
    int checked = 0;
    for (const char* file : {"FaildPanel/FaildPanel.prefab.json", "SuccessPanel/SuccessPanel.prefab.json",
                             "SettingPanel/SettingPanel.prefab.json",
                             "LogOutConfirmPanel/LogoutConfirmPanel.prefab.json",
                             "LevelPanel/LevelPanelB.prefab.json", "ReviewPanel/ReviewPanel.prefab.json",
                             "CheatPlayVideoPanel/CheatPlayVideoPanel.prefab.json"}) {
        const json tree = Load(file);
        ASSERT_FALSE(tree.is_discarded()) << file;
        for (const json& root : tree.at("objects")) CheckButtons(root, file, &checked);
    }
    // Without this the test would pass on trees where no button matched, for instance after a
    // caption node was renamed.
    EXPECT_GT(checked, 10);
}

TEST(PanelContrastTest, TheMapsNumbersAndTitleStandOut) {
    const json tree = Load("LevelPanel/LevelPanelB.prefab.json");
    ASSERT_FALSE(tree.is_discarded());
    const json& root = tree.at("objects")[0];
    const json* page = Child(*Child(root, "Pages"), "Page0");
    ASSERT_NE(page, nullptr);
    const json& tint = Component(*page, "Image")->at("fields").at("color");
    const json& title = Component(*Child(*page, "Title"), "Text")->at("fields").at("color");
    EXPECT_GE(Contrast(title, tint), 4.5) << "Chapter title";
    const json* button = Child(*Child(*page, "Levels"), "Level1");
    ASSERT_NE(button, nullptr);
    const json& item = Component(*button, "LevelItem")->at("fields");
    // One text colour serves both open looks, so it has to stand out from both backgrounds; the
    // locked look has a text colour of its own.
    for (const char* look : {"Current", "Passed"})
        EXPECT_GE(Contrast(item.at("m_OpenTextColor"), Component(*Child(*button, look), "Image")->at("fields").at("color")),
                  4.5)
            << look;
    EXPECT_GE(Contrast(item.at("m_LockedTextColor"), Component(*Child(*button, "Locked"), "Image")->at("fields").at("color")),
              4.5)
        << "Locked";
}

} // namespace
} // namespace Corbell::Game
