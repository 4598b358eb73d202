/*
 * Asks for the name of the app whose icon is shown, offering one right and one wrong name on two
 * buttons. Init picks a question from the name table and stores the right name, against which
 * Check compares the pressed button's label. A wrong answer runs ShowError and leaves the question
 * standing; a right one goes through PassOne to AfterPass, which waits a second, tests for the win
 * and calls Init for the next question. AppNames remembers the questions drawn, so repeats are
 * avoided while redraws last.
 */
#include "game/minigames/guessapp/GuessAppName.h"

#include <algorithm>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "game/core/base/EventID.h"
#include "game/core/tables/TDGuessnameTable.h"
#include "game/minigames/SmallGameWords.h"
#include "game/minigames/appicons/AppIcons.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"

namespace Corbell::Game {

namespace {
[[maybe_unused]] const bool kGuessAppNameWords =
    SmallGameWords::Register("GuessAppName", "SmallGame_GuessAppName_Won", "");
} // namespace

// ---- fields ----

void DeterminedAppNameData::DeclareFields(Engine::FieldList<DeterminedAppNameData>& f) {
    f.Add("sceneAppIndex", &DeterminedAppNameData::sceneAppIndex)
        .Add("DeterminedAppName", &DeterminedAppNameData::DeterminedAppName);
}

// Copies the same settings that DeclareFields lists. Progress, the drawn questions and the current
// name are left out, so a copy starts a fresh game.
GuessAppNameManager::GuessAppNameManager(const GuessAppNameManager& o)
    : SmallGameMgrBase(o), m_AppIconImg(o.m_AppIconImg), m_FirstBtn(o.m_FirstBtn), m_SecondBtn(o.m_SecondBtn),
      m_FirstBtnText(o.m_FirstBtnText), m_SecondBtnText(o.m_SecondBtnText), passImag(o.passImag),
      DeterminedAppName(o.DeterminedAppName), m_GuessTotalCount(o.m_GuessTotalCount) {}

void GuessAppNameManager::DeclareFields(Engine::FieldList<GuessAppNameManager>& f) {
    f.Inherit<SmallGameMgrBase>()
        .Add("m_AppIconImg", &GuessAppNameManager::m_AppIconImg)
        .Add("m_FirstBtn", &GuessAppNameManager::m_FirstBtn)
        .Add("m_SecondBtn", &GuessAppNameManager::m_SecondBtn)
        .Add("m_FirstBtnText", &GuessAppNameManager::m_FirstBtnText)
        .Add("m_SecondBtnText", &GuessAppNameManager::m_SecondBtnText)
        .Add("passImag", &GuessAppNameManager::passImag)
        .Add("DeterminedAppName", &GuessAppNameManager::DeterminedAppName)
        .Add("m_GuessTotalCount", &GuessAppNameManager::m_GuessTotalCount);
}

// ---- questions ----

void GuessAppNameManager::Start() {
    if (Engine::Image* pass = passImag.Get()) pass->sceneObject()->SetActive(false);
    Init();
    // Listeners are added here and not in Init, which runs again after each right answer and would
    // add them twice.
    if (Engine::Button* b = m_FirstBtn.Get()) b->onClick().AddListener(this, &GuessAppNameManager::OnFirst);
    if (Engine::Button* b = m_SecondBtn.Get()) b->onClick().AddListener(this, &GuessAppNameManager::OnSecond);
}

// Without `only` the whole table serves. With {2, 5, 99} and 50 rows, 99 is logged and skipped; if
// row 5 then has no icon, one candidate is left and the list falls back to every row with an icon.
// The result can still hold one row or none.
std::vector<GuessAppNameManager::AppRow> GuessAppNameManager::Candidates(const std::vector<AppRow>& rows,
                                                                         const std::optional<std::vector<int>>& only) {
    std::vector<AppRow> out;
    if (only) {
        for (int r : *only) {
            if (r < 0 || r >= static_cast<int>(rows.size())) {
                Ostrel::Log::w("GuessAppName: row " + std::to_string(r) + " is outside the table; skipped");
                continue;
            }
            out.push_back(rows[static_cast<std::size_t>(r)]);
        }
    } else {
        out = rows;
    }
    // A candidate without its picture cannot be asked.
    std::erase_if(out, [](const AppRow& row) { return row.icon == nullptr; });
    if (out.size() < 2) {
        Ostrel::Log::e("GuessAppName: fewer than two candidates with icons; every row with an icon serves");
        out.clear();
        for (const AppRow& row : rows)
            if (row.icon) out.push_back(row);
    }
    return out;
}

bool GuessAppNameManager::Init() {
    // The first entry for this scene wins. No entry leaves the optional empty, which Candidates
    // reads as no restriction.
    CurDeterminedAppName.reset();
    for (const DeterminedAppNameData& d : DeterminedAppName) {
        if (d.sceneAppIndex == ScenesIndex) {
            CurDeterminedAppName = d.DeterminedAppName;
            break;
        }
    }
    m_AppIconList.clear();
    m_AppNameList.clear();
    std::vector<AppRow> rows;
    for (const auto& row : TDGuessnameTable::dataList()) {
        // Skipped entries leave no gap, so the indexes in DeterminedAppName count the kept rows.
        if (!row) continue;
        rows.push_back({row->name(), AppIcons::Load(row->icon())});
        m_AppNameList.push_back(row->name());
        m_AppIconList.push_back(rows.back().icon);
    }
    const std::vector<AppRow> candidates = Candidates(rows, CurDeterminedAppName);
    if (candidates.empty()) {
        Ostrel::Log::e("GuessAppName: no app to ask; the game waits for jump");
        for (Engine::Button* b : {m_FirstBtn.Get(), m_SecondBtn.Get()})
            if (b != nullptr) b->interactable(false);
        return false;
    }
    const int count = static_cast<int>(candidates.size());
    int i = Engine::EngineRandom::Range(0, count);
    // Redraws an index already asked: with 1 and 3 in AppNames, a 3 is drawn again. The limit ends
    // the loop when every candidate has been used, and a repeat is then accepted. The indexes
    // refer to the candidate list, so they compare only while that list stays the same between
    // calls.
    for (int redraw = 0; redraw < kMaxRedraws && std::find(AppNames.begin(), AppNames.end(), i) != AppNames.end(); ++redraw)
        i = Engine::EngineRandom::Range(0, count);
    AppNames.push_back(i);
    Ostrel::Log::i("GuessAppName: question " + std::to_string(i));

    std::vector<std::string> others;
    for (const AppRow& row : candidates) others.push_back(row.name);
    const std::string right = candidates[static_cast<std::size_t>(i)].name;
    // Erased by position, which works because others was filled in candidate order: from A, B, C
    // with i = 1, A and C remain as wrong answers.
    others.erase(others.begin() + i);
    // With a single candidate both buttons carry the right name and either one passes.
    const std::string wrong =
        others.empty() ? right : others[static_cast<std::size_t>(Engine::EngineRandom::Range(0, static_cast<int>(others.size())))];
    m_CurrentAppName = right;
    if (Engine::Image* img = m_AppIconImg.Get()) img->sprite(candidates[static_cast<std::size_t>(i)].icon);
    const bool rightFirst = Engine::EngineRandom::Range(0, 2) == 0;
    if (Engine::Text* t = m_FirstBtnText.Get()) t->text(rightFirst ? right : wrong);
    if (Engine::Text* t = m_SecondBtnText.Get()) t->text(rightFirst ? wrong : right);
    return true;
}

// ---- answers ----

void GuessAppNameManager::Check(Engine::Text* label, Engine::Button* button) {
    if (label == nullptr || button == nullptr || m_Won) return;
    // The answer is judged by the label's text, so which side holds the right name is not stored
    // anywhere.
    if (label->text() == m_CurrentAppName) PassOne(button);
    else StartRoutine(ShowError(label));
}

namespace {
// The card behind an answer's name: the image of the name's parent.
Engine::Image* CardOf(const Engine::Text* label) {
    const Engine::Transform* parent = label != nullptr ? label->transform()->parent() : nullptr;
    return parent != nullptr ? parent->sceneObject()->GetComponent<Engine::Image>() : nullptr;
}
// The name and the card behind it are coloured separately, so a label whose parent has no image
// still gets its ink.
void Paint(Engine::Text* label, Engine::Color fill, Engine::Color ink) {
    if (label == nullptr) return;
    label->color(ink);
    if (Engine::Image* card = CardOf(label)) card->color(fill);
}
} // namespace

void GuessAppNameManager::PassOne(Engine::Button* button) {
    ++m_GuessCurrentCount;
    // Turned off before the one-second wait, so pressing it again cannot count the same question
    // twice.
    button->interactable(false);
    Paint(button == m_FirstBtn.Get() ? m_FirstBtnText.Get() : m_SecondBtnText.Get(), kRightFill, Engine::Color::white());
    if (Engine::Image* pass = passImag.Get()) {
        pass->sceneObject()->SetActive(true);
        Engine::Transform* t = pass->transform();
        // Starts from nothing so that the tween makes the mark pop up, slightly past full size and
        // back, within 0.3 s.
        t->localScale({0, 0, 0});
        Engine::Tweens::Scale(t, 1.0f, 0.3f).SetEase(Engine::Ease::OutBack);
    }
    StartRoutine(AfterPass());
}

Engine::Routine GuessAppNameManager::AfterPass() {
    co_await Engine::WaitGameSeconds{1.0f};
    // Tested before the next question is drawn. Init runs even after the last right answer, but
    // m_Won then makes Check ignore presses.
    CheckWinOrLose();
    Init();
    // Comes after Init, so a press meets the new question's labels and name.
    for (Engine::Button* b : {m_FirstBtn.Get(), m_SecondBtn.Get()})
        if (b != nullptr) b->interactable(true);
    for (Engine::Text* t : {m_FirstBtnText.Get(), m_SecondBtnText.Get()}) Paint(t, kAnswerFill, kAnswerInk);
    if (Engine::Image* pass = passImag.Get()) pass->sceneObject()->SetActive(false);
}

// Takes a handle because the label is needed again after the wait; if it has gone by then, Paint
// gets null and does nothing. The count is untouched, so a wrong answer costs no progress.
Engine::Routine GuessAppNameManager::ShowError(Engine::Handle<Engine::Text> label) {
    Paint(label.Get(), kWrongFill, Engine::Color::white());
    if (Engine::Image* img = m_AppIconImg.Get()) m_IconShake.Start(img->transform(), 1.0f, 10.0f, 15, 90.0f);
    co_await Engine::WaitGameSeconds{1.0f};
    Paint(label.Get(), kAnswerFill, kAnswerInk);
}

void GuessAppNameManager::CheckWinOrLose() {
    // With a total of 3, counts 1 and 2 return here and the third goes on. m_Won keeps the pass
    // event from being sent more than once.
    if (m_GuessCurrentCount < m_GuessTotalCount || m_Won) return;
    m_Won = true;
    Ostrel::Log::i("GuessAppName: three right");
    Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::GuessAppNameManager, Corbell::Game::SmallGameMgrBase)
ENGINE_REGISTER_FIELDS(Corbell::Game::GuessAppNameManager)
