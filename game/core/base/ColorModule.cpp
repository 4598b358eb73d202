/*
 * Holds its own copy of the palette and reads colours from it by position or by index.
 * OnSingletonInit makes the copy, and both getters depend on it. A failed load leaves the pointer
 * null, which they check on each call before touching the colours.
 */
#include "game/core/base/ColorModule.h"

#include "framework/foundation/core/Log.h"
#include "game/core/base/ColorGradientHelper.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFileKinds.h"

namespace Corbell::Game {

void ColorModule::OnSingletonInit() {
    auto asset = Engine::Resources::Default().Load<Engine::RecordAsset>(kConfigName);
    if (asset) m_Config = asset->Copy<Ostrel::ColorConfig>();
    // Catches both a missing asset and one that gives no ColorConfig.
    if (!m_Config) Ostrel::Log::e("Not Find Color Config.");
}

// Only logs; the palette is read in OnSingletonInit, and calling this does not load it again.
void ColorModule::Init() { Ostrel::Log::i("Init ColorModule."); }

Engine::Color ColorModule::GetColor(float percent) const {
    // An empty palette is caught here so that it is logged; the gradient helper would answer white
    // silently.
    if (!m_Config || m_Config->colors.empty()) {
        Ostrel::Log::e("ColorModule: no palette to read");
        return Engine::Color::white();
    }
    return ColorGradientHelper::CalcualteColor(m_Config->colors, percent);
}

Engine::Color ColorModule::GetColorByIndex(int index) const {
    // The null test comes first because the size is read through the pointer. With three colours,
    // 0 to 2 are valid; an empty palette rejects every index.
    if (!m_Config || index < 0 || index >= static_cast<int>(m_Config->colors.size())) {
        Ostrel::Log::e("ColorModule: no palette colour at index " + std::to_string(index));
        return Engine::Color::white();
    }
    return m_Config->colors[static_cast<std::size_t>(index)];
}

} // namespace Corbell::Game
