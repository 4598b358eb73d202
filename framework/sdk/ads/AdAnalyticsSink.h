// Where the ad layer's analytics calls go until the analytics hub takes them.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace Ostrel::AdAnalytics {

struct Call {
    std::string form;
    std::string eventID;
    std::string label;
    float value = 0.0f;
    std::map<std::string, std::string> dic;
    bool max = false;
};

class Sink {
public:
    static void Emit(const Call& call);
    static void Set(std::function<void(const Call&)> sink);
};

} // namespace Ostrel::AdAnalytics
