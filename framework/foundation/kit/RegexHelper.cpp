/*
 * Replaces placeholders in two phases: the raw text is scanned for keys, then each key that has a
 * callback is replaced throughout a working copy in m_Builder. The scan never sees callback
 * results, so a placeholder inside such a result is replaced only if the same key comes later in
 * the raw text's list.
 */
#include "framework/foundation/kit/RegexHelper.h"

#include "framework/foundation/core/Log.h"

#include <vector>

namespace Ostrel {

RegexHelper::RegexHelper() = default;

namespace {

// The placeholders of `text` in order, as the pattern "<([^<]*)>" finds
// them: from a "<" to the last ">" before the next "<". One pass over the
// text, so a placeholder of any length costs no stack.
std::vector<std::string> FindPlaceholders(const std::string& text) {
    std::vector<std::string> keys;
    std::size_t open = text.find('<');
    while (open != std::string::npos) {
        const std::size_t next = text.find('<', open + 1);
        const std::size_t limit = next == std::string::npos ? text.size() : next;
        // The limit keeps the search before the next "<". In "<a<b>" the first "<" finds no ">"
        // and the scan goes on to "<b>", while "<a>b>" is one key as a whole.
        const std::size_t close = text.rfind('>', limit - 1);
        if (close != std::string::npos && close > open) {
            keys.push_back(text.substr(open, close - open + 1));
            open = text.find('<', close + 1);
        } else {
            open = next;
        }
    }
    return keys;
}

} // namespace

void RegexHelper::RegisterKeyProcess(const std::string& key, KeyProcess process) {
    // The map is made by the first registration, so the other methods test the pointer before they
    // use it.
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
    for (const std::string& key : FindPlaceholders(*rawValue)) {
        const std::string value = Key2Value(key);
        if (value == key) continue;
        // The search goes on behind the inserted text, so a value that contains its own key does
        // not loop forever.
        for (std::size_t at = m_Builder.find(key); at != std::string::npos; at = m_Builder.find(key, at + value.size())) {
            m_Builder.replace(at, key.size(), value);
        }
    }
    return m_Builder;
}

} // namespace Ostrel
