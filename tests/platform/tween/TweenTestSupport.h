// Shared helpers of the tween tests: plain value types and a fixture with
// its own manager and a log recorder.
#pragma once

#include "platform/engine/LogSink.h"
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TweenTest {

struct Vec2 {
    float x = 0, y = 0;
};
struct Vec3 {
    float x = 0, y = 0, z = 0;
};
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
};

inline constexpr float kFrame = 1.0f / 60.0f;

class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::LogSink::SetTerminalEnabled(false);
        m_Listener = Engine::LogSink::AddListener(
            [this](const std::string& message, const std::string&, Engine::LogKind type) {
                m_Log.push_back({type, message});
            });
    }
    void TearDown() override {
        Engine::LogSink::RemoveListener(m_Listener);
        Engine::LogSink::SetTerminalEnabled(true);
    }

    // Game and real time advance together unless told otherwise.
    void Step(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            m_Tweens.Update(dt, dt);
        }
    }

    Engine::Tween FloatTo(float& value, float end, float duration) {
        return m_Tweens.To<float>([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
    }

    int Count(Engine::LogKind type) const {
        int n = 0;
        for (const auto& entry : m_Log) {
            n += entry.first == type ? 1 : 0;
        }
        return n;
    }

    Engine::TweenManager m_Tweens;
    std::vector<std::pair<Engine::LogKind, std::string>> m_Log;
    int m_Listener = 0;
};

} // namespace TweenTest
