/*
 * Builds ad-unit rows and finds them by platform, interface and type. Reset normalises a row: it
 * derives the birthday date and lower-cases the platform, and the platform lookup then compares
 * trimmed, lower-cased copies. The lookups scan dataList() from front to back, so results keep
 * table order. RefreshDataList fills a separate Contents and puts it live with one Swap.
 */
#include "framework/tables/TDAdConfigTable.h"

#include <algorithm>
#include <cctype>

#include "framework/foundation/util/Helper.h"

namespace Ostrel {

namespace {

// Characters pass through unsigned char because std::isspace and std::tolower are undefined for
// negative char values, which bytes of UTF-8 text can have.
std::string LowerTrimmed(std::string_view text, bool trim) {
    if (trim) {
        const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
        while (!text.empty() && blank(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
        while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    }
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as month - 1 is the array index. February 2024 gives 29, February
// 1900 gives 28.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

} // namespace

void TDAdConfig::Reset() {
    InitBirthdayDateTime();
    m_AdPlatform = LowerTrimmed(m_AdPlatform, false);
}

void TDAdConfig::InitBirthdayDateTime() {
    if (m_Birthday.empty()) return;
    // "2001_2_3" splits into 2001, 2 and 3; parts after the third are ignored.
    const auto parts = Helper::String2IntArray(m_Birthday, "_");
    if (parts.size() < 3) return;
    const int year = parts[0], month = parts[1], day = parts[2];
    // DaysInMonth comes last so that the month range is already proven; "2023_2_29" fails because
    // 29 is above 28.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        throw TableFormatError(fmt::format("Birthday \"{}\" is no valid date", m_Birthday));
    }
    Engine::DateTime date;
    date.year = year;
    date.month = month;
    date.day = day;
    m_BirthdayTime = date;
    m_IsBirthDayConfiged = true;
}

std::vector<TDAdConfigTable::RowPtr> TDAdConfigTable::GetAdDataByPlatform(std::string_view platform) {
    const std::string wanted = LowerTrimmed(platform, true);
    std::vector<RowPtr> rows;
    for (const auto& row : dataList()) {
        // Reset lower-cases the stored platform but keeps its blanks, so the row side is trimmed
        // here too.
        if (LowerTrimmed(row->adPlatform(), true) == wanted) rows.push_back(row);
    }
    return rows;
}

std::vector<TDAdConfigTable::RowPtr> TDAdConfigTable::GetAdDataByInterface(std::string_view interfaceName) {
    std::vector<RowPtr> rows;
    for (const auto& row : dataList()) {
        if (row->adInterface() == interfaceName) rows.push_back(row);
    }
    return rows;
}

std::vector<TDAdConfigTable::RowPtr> TDAdConfigTable::GetAdDataByPlatformAndType(std::string_view platform, std::int32_t type) {
    std::vector<RowPtr> rows;
    // These rows sit in a temporary vector, so moving pointers out of it leaves the table's own
    // list untouched.
    for (auto& row : GetAdDataByPlatform(platform)) {
        if (row->adType() == type) rows.push_back(std::move(row));
    }
    return rows;
}

void TDAdConfigTable::RefreshDataList(const std::vector<AdsUnitConfig>& configList) {
    Contents fresh;
    for (const auto& config : configList) {
        auto row = std::make_shared<TDAdConfig>();
        row->id(config.Id);
        row->adType(config.AdType);
        row->adInterface(config.AdInterface);
        row->adPlatform(config.AdPlatform);
        row->ecpm(config.Ecpm);
        row->unitID(config.UnitIDAndroid);
        try {
            row->Reset();
        } catch (...) {
            Swap(std::move(fresh));
            throw;
        }
        OnAddRow(fresh, std::move(row));
    }
    Swap(std::move(fresh));
}

} // namespace Ostrel
