/*
 * Adds to, formats and compares a large count held as base-1000 digits. Each public call loads the
 * four preference ints into a Places copy and works on that; AddCount alone writes back, and only
 * once the whole sum has succeeded. The code relies on the lower three places staying within
 * 0..999, which its borrow and carry steps preserve for amounts of -999..999.
 */
#include "game/core/input/MeasureUnitHelper.h"

#include <fmt/format.h>

#include "platform/prefs/Prefs.h"

namespace Corbell::Game {

MeasureUnitHelper::Places MeasureUnitHelper::Load() {
    Places p;
    p.bill = Engine::Prefs::GetInt(BILL_COUNT_KEY, 0);
    p.mill = Engine::Prefs::GetInt(MILLL_COUNT_KEY, 0);
    p.kill = Engine::Prefs::GetInt(THOUSAND_COUNT_KEY, 0);
    p.normal = Engine::Prefs::GetInt(NORAML_COUNT_KEY, 0);
    return p;
}

void MeasureUnitHelper::Save(const Places& p) {
    Engine::Prefs::SetInt(BILL_COUNT_KEY, p.bill);
    Engine::Prefs::SetInt(MILLL_COUNT_KEY, p.mill);
    Engine::Prefs::SetInt(THOUSAND_COUNT_KEY, p.kill);
    Engine::Prefs::SetInt(NORAML_COUNT_KEY, p.normal);
}

bool MeasureUnitHelper::AddCount(int BCount, int MCount, int KCount, int normal) {
    Places p = Load();
    // One lower place: adds its amount, borrows from or carries into the
    // places above; a borrow fails when every place above is 0.
    int* places[] = {&p.normal, &p.kill, &p.mill};
    const int amounts[] = {normal, KCount, MCount};
    bool ok = true;
    // Carries and borrows between the three lower places, then billions.
    auto borrowFrom = [&](int index) {
        // Takes one from the first non-zero place above `index`, filling the
        // places between with 999.
        for (int above = index + 1; above < 3; ++above) {
            if (*places[above] > 0) {
                // Taking 1 unit from 1M finds no thousands, so the million drops to 0, the
                // thousands become 999 and the loop below sets the units to -1 + 1000 = 999.
                --*places[above];
                for (int between = index + 1; between < above; ++between) *places[between] = m_Scale - 1;
                return true;
            }
        }
        if (p.bill > 0) {
            --p.bill;
            for (int between = index + 1; between < 3; ++between) *places[between] = m_Scale - 1;
            return true;
        }
        return false;
    };
    auto carryInto = [&](int index) {
        for (int above = index + 1; above < 3; ++above) {
            // A place already at 999 can't take the carry and rolls over to 0: 999 thousands and
            // 1,000 units become 1M.
            if (*places[above] < m_Scale - 1) {
                ++*places[above];
                for (int between = index + 1; between < above; ++between) *places[between] = 0;
                return;
            }
        }
        ++p.bill;
        for (int between = index + 1; between < 3; ++between) *places[between] = 0;
    };
    for (int i = 0; i < 3; ++i) {
        const int n = *places[i] + amounts[i];
        if (n < 0) {
            if (!borrowFrom(i)) {
                ok = false;
                continue;
            }
            *places[i] = n + m_Scale;
        } else {
            *places[i] = n;
            if (*places[i] >= m_Scale) {
                *places[i] %= m_Scale;
                carryInto(i);
            }
        }
    }
    p.bill += BCount;
    if (p.bill < 0) ok = false;
    // The places may be half changed by now, so a failed sum leaves without Save and the stored
    // count stays as it was.
    if (!ok) return false;
    Save(p);
    return true;
}

std::string MeasureUnitHelper::Short(int whole, int below, const char* suffix) {
    // Only the next lower place reaches the fraction: 1 million and 234 thousand give 1.234, and
    // the units are dropped.
    const float value = static_cast<float>(whole) + static_cast<float>(below) / static_cast<float>(m_Scale);
    return fmt::format("{:.7g}{}", value, suffix);
}

std::string MeasureUnitHelper::GetTotalCount() {
    const Places p = Load();
    if (p.bill != 0) return Short(p.bill, p.mill, m_Billion);
    if (p.mill != 0) return Short(p.mill, p.kill, m_Millsion);
    if (p.kill != 0) return Short(p.kill, p.normal, m_Thousand);
    return std::to_string(p.normal);
}

bool MeasureUnitHelper::CompareToTotal(int BCount, int MCount, int KCount, int normal) {
    const Places p = Load();
    const int mine[] = {p.bill, p.mill, p.kill, p.normal};
    const int given[] = {BCount, MCount, KCount, normal};
    // The first difference from billions down decides, which works only if the given places are
    // carried too: pass 1,500 as 1 thousand and 500 units.
    for (int i = 0; i < 4; ++i) {
        if (mine[i] != given[i]) return mine[i] > given[i];
    }
    return true;
}

} // namespace Corbell::Game
