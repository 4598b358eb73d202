// Guess the app (scene "GuessAppName"): an icon and two names; three right
// answers win. Answers are white cards with dark names; a wrong answer
// turns its card a soft red (white name) for 1 s and shakes the icon, a
// right one turns its card green until the next question.
// Names and icons come from the guess-name table ("AppIconTex/" + icon);
// a scene variant may narrow the draw to listed rows.
//
// Bounded draws: rows outside the table are skipped and rows without an icon
// drop out; with fewer than two usable candidates every row with an icon
// serves (logged); with none the game waits for jump. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/minigames/RestShake.h"
#include "game/minigames/SmallGameMgrBase.h"
#include "platform/assets/Sprite.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

struct DeterminedAppNameData {
    int sceneAppIndex = 0;
    std::vector<int> DeterminedAppName;
    static void DeclareFields(Engine::FieldList<DeterminedAppNameData>& f);
};

class GuessAppNameManager : public SmallGameMgrBase {
public:
    static constexpr int kMaxRedraws = 100;
    static constexpr Engine::Color kAnswerFill{1, 1, 1, 1};
    static constexpr Engine::Color kAnswerInk{0.16f, 0.18f, 0.26f, 1};
    static constexpr Engine::Color kWrongFill{0.93f, 0.42f, 0.42f, 1};
    static constexpr Engine::Color kRightFill{0.3f, 0.72f, 0.42f, 1};

    // One row of the table as the game sees it.
    struct AppRow {
        std::string name;
        std::shared_ptr<Engine::Sprite> icon;
    };

    GuessAppNameManager() = default;
    GuessAppNameManager(const GuessAppNameManager& other);
    static void DeclareFields(Engine::FieldList<GuessAppNameManager>& f);

    // The next question; false when nothing can be asked.
    bool Init();
    void CheckWinOrLose();
    // The candidates of `rows` for the row list `only` (none: all rows).
    static std::vector<AppRow> Candidates(const std::vector<AppRow>& rows, const std::optional<std::vector<int>>& only);
    void SetVariant(int v) { ScenesIndex = v; }

    std::vector<std::shared_ptr<Engine::Sprite>> m_AppIconList;
    std::vector<std::string> m_AppNameList;
    Engine::Handle<Engine::Image> m_AppIconImg;
    Engine::Handle<Engine::Button> m_FirstBtn;
    Engine::Handle<Engine::Button> m_SecondBtn;
    Engine::Handle<Engine::Text> m_FirstBtnText;
    Engine::Handle<Engine::Text> m_SecondBtnText;
    Engine::Handle<Engine::Image> passImag;
    std::vector<DeterminedAppNameData> DeterminedAppName;
    std::optional<std::vector<int>> CurDeterminedAppName;
    std::vector<int> AppNames;
    std::string m_CurrentAppName;
    int m_GuessTotalCount = 3;
    int m_GuessCurrentCount = 0;

protected:
    void Start() override;

private:
    void Check(Engine::Text* label, Engine::Button* button);
    void PassOne(Engine::Button* button);
    Engine::Routine AfterPass();
    Engine::Routine ShowError(Engine::Handle<Engine::Text> label);
    void OnFirst() { Check(m_FirstBtnText.Get(), m_FirstBtn.Get()); }
    void OnSecond() { Check(m_SecondBtnText.Get(), m_SecondBtn.Get()); }
    bool m_Won = false;
    RestShake m_IconShake;
};

} // namespace Corbell::Game
