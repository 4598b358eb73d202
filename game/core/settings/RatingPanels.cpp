/*
 * Runs three star prompts on one set of helpers: a star that turns on lights those before it, and
 * the result goes to preferences, analytics or the store page. OnUIInit gives the star toggles a
 * listener that captures their zero-based index, which becomes the argument of ShowStar.
 * ReviewPanel lets the player change the stars and counts them only in ClickOk. GameRatePanel
 * stores the index and acts on it from a timer, while RatePanel reports and starts hiding within
 * the tap itself.
 */
#include "game/core/settings/RatingPanels.h"

#include <string>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/services/social/SocialMgr.h"
#include "framework/tables/TDLanguageTable.h"
#include "framework/ui/UIDefine.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/prefs/Prefs.h"

namespace Corbell::Game {

namespace {

using Stars = std::vector<Engine::Handle<Engine::Toggle>>;

// The range check comes before the cast, so a negative index gives null instead of wrapping to a
// huge one. Callers must test for null.
Engine::Toggle* StarAt(const Stars& stars, int i) {
    if (i < 0 || i >= static_cast<int>(stars.size())) return nullptr;
    return stars[static_cast<std::size_t>(i)].Get();
}

// Stars first .. last on (or off), without their change notices.
void SetStars(const Stars& stars, int first, int last, bool on) {
    // Both ends are included, and last below first does nothing: turning off the last of five
    // stars asks for 5 to 4. Missing toggles are skipped.
    for (int i = first; i <= last; ++i) {
        if (Engine::Toggle* t = StarAt(stars, i)) t->SetIsOnWithoutNotify(on);
    }
}

void Event(const std::string& id, const std::string& label = {}) {
    // Without an analytics manager the event is dropped. An empty label selects the call that
    // carries no value.
    if (Ostrel::DataAnalysisMgr* hub = Ostrel::DataAnalysisMgr::S()) {
        if (label.empty()) hub->CustomEvent(id);
        else hub->CustomEvent(id, Ostrel::AnalyticsValue(label));
    }
}

void OpenStorePage() {
    Ostrel::Log::i("OpenMarketRatePage");
    Ostrel::SocialMgr::S().OpenMarketRatePage();
}

} // namespace

// ---- ReviewPanel --------------------------------------------------------------------------

void ReviewPanel::DeclareFields(Engine::FieldList<ReviewPanel>& f) {
    f.Inherit<Ostrel::AbstractPanel>();
    f.Add("m_StarToggles", &ReviewPanel::m_StarToggles)
        .Add("m_BtnClose", &ReviewPanel::m_BtnClose)
        .Add("m_BtnSure", &ReviewPanel::m_BtnSure);
}

Engine::Toggle* ReviewPanel::star(int i) const { return StarAt(m_StarToggles, i); }

void ReviewPanel::OnUIInit() {
    // Leaving by this button sends no rating event, because only ClickOk reports.
    if (auto* b = m_BtnClose.Get()) b->onClick().AddListener([this] { CloseSelfPanel(); });
    if (auto* b = m_BtnSure.Get()) b->onClick().AddListener(this, &ReviewPanel::ClickOk);
    for (int i = 0; i < static_cast<int>(m_StarToggles.size()); ++i) {
        Engine::Toggle* t = star(i);
        if (t == nullptr) continue;
        // Turning a star off clears the ones after it, so the lit stars stay an unbroken run. With
        // indexes 0 to 3 lit, switching off index 1 also clears 2 and 3 and leaves a rating of 1.
        // The other stars change silently, otherwise this listener would start itself again
        // through them.
        t->onValueChanged().AddListener([this, i](bool isOn) {
            if (isOn) ShowStar(i);
            else SetStars(m_StarToggles, i + 1, static_cast<int>(m_StarToggles.size()) - 1, false);
        });
    }
}

void ReviewPanel::OnPanelOpen(const Ostrel::Args& /*args*/) {
    OpenDependPanel(Ostrel::EngineUI::MaskPanel, -1, Ostrel::EmptyArgs);
    Event("OpenRatePanel");
}

void ReviewPanel::ShowStar(int index) { SetStars(m_StarToggles, 0, index, true); }

int ReviewPanel::Rating() const {
    // n is both the next index and the count so far. A missing toggle ends the count just as an
    // unlit one does: on, on, off, on gives 2.
    int n = 0;
    while (n < static_cast<int>(m_StarToggles.size()) && star(n) != nullptr && star(n)->isOn()) ++n;
    return n;
}

void ReviewPanel::ClickOk() {
    // Read once, so the log, the events and the threshold agree. With no star lit it is 0, which
    // is still reported and takes the low branch.
    const int n = Rating();
    const std::string label = std::to_string(n);
    Engine::LogSink::Info("QDX:评价了星星：" + label);
    Event("RateStar", label);
    // This compares a count, not an index: 3 sends "RateStarWin" with "3" and opens the store
    // page, 2 sends "RateStarFail" with "2".
    if (n >= 3) {
        Event("RateStarWin", label);
        Engine::Prefs::SetInt(kHasRateKey, 1);
        OpenStorePage();
    } else {
        Event("RateStarFail", label);
    }
    CloseSelfPanel();
}

// A low rating or a plain dismissal leaves the same mark that ClickOk sets for a high rating.
void ReviewPanel::OnClose() { Engine::Prefs::SetInt(kHasRateKey, 1); }

// ---- GameRatePanel ------------------------------------------------------------------------

void GameRatePanel::DeclareFields(Engine::FieldList<GameRatePanel>& f) {
    f.Inherit<Ostrel::AbstractPanel>();
    f.Add("m_StarToggles", &GameRatePanel::m_StarToggles)
        .Add("m_TitleText", &GameRatePanel::m_TitleText)
        .Add("m_DescribeLabel", &GameRatePanel::m_DescribeLabel);
}

Engine::Toggle* GameRatePanel::star(int i) const { return StarAt(m_StarToggles, i); }

void GameRatePanel::OnUIInit() {
    if (auto* t = m_TitleText.Get()) t->text(Ostrel::TDLanguageTable::Get("RateTitle"));
    if (auto* t = m_DescribeLabel.Get()) t->text(Ostrel::TDLanguageTable::Get("RateDescription"));
    for (int i = 0; i < static_cast<int>(m_StarToggles.size()); ++i) {
        if (Engine::Toggle* t = star(i)) {
            // Only turning on counts here. Switching a lit star off starts no timer and leaves the
            // chosen index as it was.
            t->onValueChanged().AddListener([this, i](bool isOn) {
                if (isOn) ShowStar(i);
            });
        }
    }
}

void GameRatePanel::OnPanelOpen(const Ostrel::Args& /*args*/) {
    // Clears the stars of an earlier opening silently. An empty list gives the range 0 to -1,
    // which does nothing.
    SetStars(m_StarToggles, 0, static_cast<int>(m_StarToggles.size()) - 1, false);
    OpenDependPanel(Ostrel::EngineUI::MaskPanel, -1, Ostrel::EmptyArgs);
}

void GameRatePanel::ShowStar(int index) {
    // Written at the tap rather than in the timer, so the mark stays even if the panel is gone
    // before the delay ends.
    Engine::Prefs::SetInt(kHasRateKey, 1);
    SetStars(m_StarToggles, 0, index, true);
    m_StarIndex = index;
    // The callback holds a handle instead of the bare pointer, so it can tell that the panel was
    // destroyed during the delay and do nothing.
    Engine::Handle<GameRatePanel> self(this);
    if (Ostrel::Timer* timer = Ostrel::Timer::S()) {
        timer->Post2Really(Ostrel::Run<int>([self](int) {
                               if (self) self->OnStarTimer();
                           }),
                           0.3f);
    }
}

void GameRatePanel::OnStarTimer() {
    // Index 4 is the fifth star. The value is read when the timer fires, so a later tap within the
    // delay decides the outcome.
    if (m_StarIndex == 4) OpenStorePage();
    // Quick taps can leave several timers pending; the flag lets only the first of them reach
    // CloseSelfPanel.
    if (!IsClose) {
        CloseSelfPanel();
        IsClose = true;
    }
}

void GameRatePanel::OnSubmitButtonClick() {
    // Four or five stars pass. Index 3 opens the store page and reports "4", while lower choices
    // return without any effect.
    if (m_StarIndex != 3 && m_StarIndex != 4) return;
    OpenStorePage();
    // The rating itself, as many stars as were chosen.
    Event("RateStar", std::to_string(m_StarIndex + 1));
}

} // namespace Corbell::Game

// ---- RatePanel ----------------------------------------------------------------------------

void RatePanel::DeclareFields(Engine::FieldList<RatePanel>& f) {
    f.Inherit<Ostrel::AbstractAnimPanel>();
    f.Add("m_StarToggles", &RatePanel::m_StarToggles)
        .Add("m_TitleText", &RatePanel::m_TitleText)
        .Add("m_DescribText", &RatePanel::m_DescribText)
        .Add("m_RateTipText", &RatePanel::m_RateTipText)
        .Add("m_CloseBtn", &RatePanel::m_CloseBtn);
}

// RatePanel lives in the global namespace, so it has to name Corbell::Game to reach the helpers in
// that namespace's unnamed part.
Engine::Toggle* RatePanel::star(int i) const { return Corbell::Game::StarAt(m_StarToggles, i); }

void RatePanel::OnUIInit() {
    AbstractAnimPanel::OnUIInit();
    for (int i = 0; i < static_cast<int>(m_StarToggles.size()); ++i) {
        if (Engine::Toggle* t = star(i)) {
            t->onValueChanged().AddListener([this, i](bool isOn) {
                if (isOn) ShowStar(i);
            });
        }
    }
    if (auto* t = m_DescribText.Get()) t->text(Ostrel::TDLanguageTable::Get("rate_panel_rateContent"));
    if (auto* t = m_RateTipText.Get()) t->text(Ostrel::TDLanguageTable::Get("rate_panel_rate_tip"));
    // Starts the hide animation only; the close itself follows in OnPanelHideComplete.
    if (auto* b = m_CloseBtn.Get()) b->onClick().AddListener([this] { HideSelfWithAnim(); });
}

void RatePanel::OnPanelOpen(const Ostrel::Args& /*args*/) {
    OpenDependPanel(Ostrel::EngineUI::MaskPanel, -1, Ostrel::EmptyArgs);
}

void RatePanel::ShowStar(int index) {
    Engine::Prefs::SetInt("rate", -1);
    // The label is the zero-based index, so the third star sends "2" here, whereas ReviewPanel
    // would send "3" for three stars. Keep this in mind when comparing the two under the same
    // event name.
    Corbell::Game::Event("RateStar", std::to_string(index));
    if (index >= 0) {
        Corbell::Game::SetStars(m_StarToggles, 0, index, true);
        // Index 3 opens the store page, index 2 does not.
        if (index > 2) Ostrel::SocialMgr::S().OpenMarketRatePage();
    }
    // Stands outside the index check, so the prompt hides whichever star was chosen.
    HideSelfWithAnim();
}

Ostrel::BackKeyCodeResult RatePanel::OnBackKeyDown() {
    HideSelfWithAnim();
    return Ostrel::BackKeyCodeResult::PROCESS;
}

void RatePanel::OnPanelHideComplete() {
    // The close waits for this hook, so the animation can finish first. Calling CloseSelfPanel
    // directly from the buttons would cut it short.
    AbstractAnimPanel::OnPanelHideComplete();
    CloseSelfPanel();
}

ENGINE_REGISTER_CLASS(Corbell::Game::ReviewPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::ReviewPanel)
ENGINE_REGISTER_CLASS(Corbell::Game::GameRatePanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::GameRatePanel)
ENGINE_REGISTER_CLASS(RatePanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(RatePanel)
