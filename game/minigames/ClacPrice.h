// The price keypad: two prices are shown and the player types their sum on
// a keypad. The typed number is green when it equals the sum, red otherwise;
// the clear key (-1) empties it. A right answer holds the keys for 1 s, then
// a new pair follows; the m_CalcTotalCount-th right answer wins. No loss.
//
// Keys are named "Key_<n>" and "Key_Clear" for scripts.
#pragma once

#include <vector>

#include "framework/foundation/core/Args.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class ClacPriceManager : public Engine::Component {
public:
    static constexpr float kShowRightSeconds = 1.0f;
    static constexpr int kMaxRedraws = 10;

    ClacPriceManager() = default;
    ClacPriceManager(const ClacPriceManager& other)
        : Engine::Component(other), numberAText(other.numberAText), numberBText(other.numberBText),
          resultText(other.resultText), num_1_min(other.num_1_min), num_1_max(other.num_1_max),
          num_2_min(other.num_2_min), num_2_max(other.num_2_max), sumMax(other.sumMax),
          m_CalcTotalCount(other.m_CalcTotalCount) {}
    static void DeclareFields(Engine::FieldList<ClacPriceManager>& f);

    // Draws a new pair (first prices not repeated within a game, up to ten redraws).
    void Init();
    bool CheckSelectedNum(int value) const;
    bool IsSuccess() const;
    void OnClickNumberBtnMethod(int key, const Ostrel::Args& args);
    // The range of the second price for a first price `a`: [min, max).
    int SecondPriceUpperBound(int a) const { return sumMax != 0 ? sumMax - a + 1 : num_2_max; }
    // Digits the entry may hold: those of the largest sum this game can ask.
    int MaxDigits() const;

    Engine::Handle<Engine::Text> numberAText;
    Engine::Handle<Engine::Text> numberBText;
    Engine::Handle<Engine::Text> resultText;
    int numberA = 0;
    int numberB = 0;
    int num_1_min = 0;
    int num_1_max = 0;
    int num_2_min = 0;
    int num_2_max = 0;
    int sumMax = 0;
    int m_CalcTotalCount = 3;
    int m_CurrentCalcCount = 0;
    std::vector<int> aryNum_1;
    bool m_IsCalcResult = false;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine ShowRight();
    bool m_Listening = false;
};

class NumberBtn : public Engine::Component {
public:
    static constexpr int kClear = -1;
    NumberBtn() = default;
    NumberBtn(const NumberBtn& other) = default;
    static void DeclareFields(Engine::FieldList<NumberBtn>& f);

    int number = 0;

protected:
    void Start() override;
};

} // namespace Corbell::Game
