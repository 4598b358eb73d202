// A file's contents as text and as bytes (".txt", ".json", ".bytes", ...).
#pragma once

#include "platform/assets/Asset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class TextAsset : public Asset {
public:
    TextAsset() = default;
    TextAsset(std::string name, std::vector<std::uint8_t> bytes) : Asset(std::move(name)), m_Bytes(std::move(bytes)) {}

    // The bytes as UTF-8 text, without a leading byte-order mark.
    std::string text() const;
    const std::vector<std::uint8_t>& bytes() const { return m_Bytes; }

private:
    std::vector<std::uint8_t> m_Bytes;
};

} // namespace Engine
