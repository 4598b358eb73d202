// The game's colour palette, read once from the resource "ColorConfig" (a
// record of `colors`) when the singleton is first used.
//
//   ColorModule::S().Init();                 // "Init ColorModule."
//   Engine::Color c = ColorModule::S().GetColor(0.25f);
//
// Without a palette, or for an index outside it, the getters log an error
// and answer white.
#pragma once

#include <memory>

#include "framework/foundation/core/Singleton.h"
#include "framework/ui/widgets/ColorConfig.h"
#include "platform/engine/Math.h"

namespace Corbell::Game {

class ColorModule : public Ostrel::TSingleton<ColorModule> {
public:
    static constexpr const char* kConfigName = "ColorConfig";

    void OnSingletonInit() override;
    void Init();
    // Null when the palette was not found.
    const Ostrel::ColorConfig* colorConfig() const { return m_Config.get(); }
    Engine::Color GetColor(float percent) const;
    Engine::Color GetColorByIndex(int index) const;

private:
    std::unique_ptr<Ostrel::ColorConfig> m_Config;
};

} // namespace Corbell::Game
