/*
 * Turns stored bytes into text, dropping a leading UTF-8 byte-order mark and copying everything
 * else unchanged.
 */
#include "platform/assets/TextAsset.h"

namespace Engine {

std::string TextAsset::text() const {
    std::size_t skip = 0;
    if (m_Bytes.size() >= 3 && m_Bytes[0] == 0xEF && m_Bytes[1] == 0xBB && m_Bytes[2] == 0xBF)
        skip = 3;
    return std::string(m_Bytes.begin() + static_cast<std::ptrdiff_t>(skip), m_Bytes.end());
}

} // namespace Engine
