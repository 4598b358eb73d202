// The framework's guide triggers.
//
//   EmptyTrigger   always ready; reports once inside Start.
#pragma once

#include "framework/guide/GuideCore.h"

namespace Ostrel {

class EmptyTrigger : public ITrigger {
public:
    bool isReady() const override { return true; }
    void SetParam(const Args&) override {}
    void Start(TriggerListener listener) override {
        if (listener) listener(true, this);
    }
    void Stop() override {}
};

} // namespace Ostrel
