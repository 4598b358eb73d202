/*
 * Groups the integer digits of a number text in one left-to-right pass through a shared builder,
 * whose content is returned as a copy.
 */
#include "framework/foundation/util/BigIntHelper.h"

namespace Ostrel {

std::string BigIntHelper::Convert2CurrencyFormat(std::string_view msg, int offset) {
    m_Builder.clear();
    if (offset < 1) {
        m_Builder.assign(msg);
        return m_Builder;
    }
    size_t begin = 0;
    if (!msg.empty() && (msg[0] == '-' || msg[0] == '+')) {
        m_Builder.push_back(msg[0]);
        begin = 1;
    }
    size_t end = msg.find('.', begin);
    if (end == std::string_view::npos) end = msg.size();
    for (size_t i = begin; i < end; ++i) {
        m_Builder.push_back(msg[i]);
        size_t after = end - i - 1;
        // For "1234567" and offset 3, commas follow '1' (6 digits left) and '4' (3 left).
        if (after > 1 && after % static_cast<size_t>(offset) == 0) m_Builder.push_back(',');
    }
    m_Builder.append(msg.substr(end));
    return m_Builder;
}

} // namespace Ostrel
