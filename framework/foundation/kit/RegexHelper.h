// RegexHelper: replaces placeholders in angle brackets ("<coin>") by the
// texts that registered callbacks give. The key of a placeholder is the
// whole bracketed text, brackets included:
//
//     RegexHelper helper;
//     helper.RegisterKeyProcess("<name>", [] { return std::string("Ann"); });
//     helper.ProcessString("Hi <name>!");   // "Hi Ann!"
//
// A placeholder without a callback stays as it is.
#pragma once

#include "framework/foundation/core/Delegate.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Ostrel {

class RegexHelper {
public:
    using KeyProcess = Delegate<std::string()>;

    RegexHelper();

    // A key keeps its first callback ("Already Register Key Process:" + key).
    void RegisterKeyProcess(const std::string& key, KeyProcess process);
    void UnRegisterKeyProcess(const std::string& key);
    void RemoveAllKeyProcess();

    // Nothing for nothing.
    std::optional<std::string> ProcessString(const std::optional<std::string>& rawValue);
    // The callback's text for `key`, or `key` itself.
    std::string Key2Value(const std::string& key);

private:
    std::string m_Builder;
    std::unique_ptr<std::map<std::string, KeyProcess>> m_KeyProcess;
};

} // namespace Ostrel
