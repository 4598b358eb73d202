#include "framework/foundation/kit/RegexHelper.h"

#include "framework/foundation/core/Log.h"

namespace Ostrel {

RegexHelper::RegexHelper() : m_Regex("<([^<]*)>") {}

void RegexHelper::RegisterKeyProcess(const std::string& key, KeyProcess process) {
    if (!m_KeyProcess) m_KeyProcess = std::make_unique<std::map<std::string, KeyProcess>>();
    if (m_KeyProcess->count(key) != 0) {
        Log::w("Already Register Key Process:" + key);
        return;
    }
    m_KeyProcess->emplace(key, std::move(process));
}

void RegexHelper::UnRegisterKeyProcess(const std::string& key) {
    if (m_KeyProcess) m_KeyProcess->erase(key);
}

void RegexHelper::RemoveAllKeyProcess() {
    if (m_KeyProcess) m_KeyProcess->clear();
}

std::string RegexHelper::Key2Value(const std::string& key) {
    if (!m_KeyProcess) return key;
    auto it = m_KeyProcess->find(key);
    if (it == m_KeyProcess->end() || !it->second) return key;
    return it->second();
}

std::optional<std::string> RegexHelper::ProcessString(const std::optional<std::string>& rawValue) {
    if (!rawValue) return std::nullopt;
    m_Builder = *rawValue;
    for (auto it = std::sregex_iterator(rawValue->begin(), rawValue->end(), m_Regex); it != std::sregex_iterator(); ++it) {
        const std::string key = it->str();
        const std::string value = Key2Value(key);
        if (value == key) continue;
        for (std::size_t at = m_Builder.find(key); at != std::string::npos; at = m_Builder.find(key, at + value.size())) {
            m_Builder.replace(at, key.size(), value);
        }
    }
    return m_Builder;
}

} // namespace Ostrel
