/*
 * Runs a sum quiz: two random prices are shown, key presses build up a text entry, and the entry
 * is compared with the sum after each digit. NumberBtn turns a button click into an
 * OnClickNumberBtn event, so keys and manager meet only through the event system. What was typed
 * is kept only in the result label, which IsSuccess parses afresh. A match starts ShowRight, which
 * blocks the keys, counts the answer, then calls Init for a new pair or sends OnPassSmallGame.
 */
#include "game/minigames/ClacPrice.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "game/core/base/EventID.h"
#include "game/minigames/SmallGameWords.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

namespace Corbell::Game {

namespace {
[[maybe_unused]] const bool kClacPriceWords = SmallGameWords::Register("ClacPrice", "SmallGame_ClacPrice_Won", "");
} // namespace

namespace {
// White is the resting colour; red also covers unfinished entries: for a sum of 15, "1" is red and
// "15" turns green.
constexpr Engine::Color kWhite{1, 1, 1, 1};
constexpr Engine::Color kGreen{0.25f, 0.8f, 0.35f, 1};
constexpr Engine::Color kRed{0.9f, 0.25f, 0.2f, 1};
} // namespace

// ---- manager ----

void ClacPriceManager::DeclareFields(Engine::FieldList<ClacPriceManager>& f) {
    // The price ranges are half-open: 1 to 10 draws 1 up to 9. The header's copy constructor lists
    // these same nine members, so a new setting belongs in both.
    f.Add("numberAText", &ClacPriceManager::numberAText)
        .Add("numberBText", &ClacPriceManager::numberBText)
        .Add("resultText", &ClacPriceManager::resultText)
        .Add("num_1_min", &ClacPriceManager::num_1_min)
        .Add("num_1_max", &ClacPriceManager::num_1_max)
        .Add("num_2_min", &ClacPriceManager::num_2_min)
        .Add("num_2_max", &ClacPriceManager::num_2_max)
        .Add("sumMax", &ClacPriceManager::sumMax)
        .Add("m_CalcTotalCount", &ClacPriceManager::m_CalcTotalCount);
}

// Init runs first so that a pair stands before a key can be handled.
void ClacPriceManager::Start() {
    Init();
    if (!m_Listening) {
        m_Listening = true;
        Ostrel::EventSystem::S().Register(EventID::OnClickNumberBtn,
                                          Ostrel::OnEvent(this, &ClacPriceManager::OnClickNumberBtnMethod));
    }
}

void ClacPriceManager::OnDestroy() {
    if (m_Listening) {
        m_Listening = false;
        Ostrel::EventSystem::S().UnRegister(EventID::OnClickNumberBtn,
                                            Ostrel::OnEvent(this, &ClacPriceManager::OnClickNumberBtnMethod));
    }
}

bool ClacPriceManager::CheckSelectedNum(int value) const {
    return std::find(aryNum_1.begin(), aryNum_1.end(), value) != aryNum_1.end();
}

void ClacPriceManager::Init() {
    if (Engine::Text* t = resultText.Get()) {
        t->text("");
        t->color(kWhite);
    }
    numberA = Engine::EngineRandom::Range(num_1_min, num_1_max);
    // The limit ends the loop when the range holds fewer prices than there are rounds; a repeat is
    // then accepted.
    for (int i = 0; i < kMaxRedraws && CheckSelectedNum(numberA); ++i)
        numberA = Engine::EngineRandom::Range(num_1_min, num_1_max);
    aryNum_1.push_back(numberA);
    // With sumMax 20 and a first price of 12 the bound is 20 - 12 + 1 = 9, so the second price is
    // 8 at most and the sum 20.
    const int upper = SecondPriceUpperBound(numberA);
    if (upper <= num_2_min) {
        // No second price fits: its lower bound stands.
        Ostrel::Log::w(fmt::format("ClacPrice: no second price in [{}, {}) for {}; {} is used", num_2_min, upper,
                                   numberA, num_2_min));
        numberB = num_2_min;
    } else {
        numberB = Engine::EngineRandom::Range(num_2_min, upper);
    }
    Ostrel::Log::i(fmt::format("ClacPrice: {} + {}", numberA, numberB));
    if (Engine::Text* t = numberAText.Get()) t->text(std::to_string(numberA));
    if (Engine::Text* t = numberBText.Get()) t->text(std::to_string(numberB));
}

// The present pair counts too, because Init's fallback can pass sumMax: with sumMax 99, a first
// price of 97 and num_2_min 5, the sum is 102 and needs three digits.
int ClacPriceManager::MaxDigits() const {
    const int largest = sumMax != 0 ? sumMax : (num_1_max - 1) + (num_2_max - 1);
    return std::max<int>(1, static_cast<int>(std::to_string(std::max(largest, numberA + numberB)).size()));
}

bool ClacPriceManager::IsSuccess() const {
    const Engine::Text* t = resultText.Get();
    if (t == nullptr) return false;
    const std::string& s = t->text();
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // An entry that is empty, too large for an int or not wholly a number counts as 0.
    if (ec != std::errc() || end != s.data() + s.size()) value = 0;
    return value == numberA + numberB;
}

void ClacPriceManager::OnClickNumberBtnMethod(int /*key*/, const Ostrel::Args& args) {
    const int* value = Ostrel::ArgAs<int>(args, 0);
    // While a right answer is held, all keys are dropped, the clear key included.
    if (value == nullptr || m_IsCalcResult) return;
    Engine::Text* t = resultText.Get();
    if (t == nullptr) return;
    if (*value == NumberBtn::kClear) {
        t->text("");
        return;
    }
    // The entry holds as many digits as the largest sum of this game, so it keeps to its box.
    if (static_cast<int>(t->text().size()) >= MaxDigits()) return;
    t->text(t->text() + std::to_string(*value));
    if (IsSuccess()) {
        t->color(kGreen);
        StartRoutine(ShowRight());
    } else {
        t->color(kRed);
    }
}

Engine::Routine ClacPriceManager::ShowRight() {
    m_IsCalcResult = true;
    co_await Engine::WaitGameSeconds{kShowRightSeconds};
    if (Engine::Text* t = resultText.Get()) t->color(kWhite);
    m_IsCalcResult = false;
    ++m_CurrentCalcCount;
    // The count has already gone up, so with a total of 3 the third right answer sends the win,
    // one second after its last digit.
    if (m_CurrentCalcCount < m_CalcTotalCount)
        Init();
    else
        Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
}

// ---- keys ----

void NumberBtn::DeclareFields(Engine::FieldList<NumberBtn>& f) { f.Add("number", &NumberBtn::number); }

void NumberBtn::Start() {
    Engine::Button* button = sceneObject()->GetComponent<Engine::Button>();
    if (button == nullptr) return;
    // The listener captures a copy, not this component, so a later change to number does not reach
    // it.
    const int value = number;
    button->onClick().AddListener(
        [value] { Ostrel::EventSystem::S().Send(EventID::OnClickNumberBtn, Ostrel::MakeArgs(value)); });
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::ClacPriceManager, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::ClacPriceManager)
ENGINE_REGISTER_CLASS(Corbell::Game::NumberBtn, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::NumberBtn)
