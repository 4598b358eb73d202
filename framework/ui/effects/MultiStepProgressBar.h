// A progress bar of segments filled one after another.
#pragma once

#include <string>
#include <vector>

#include "framework/foundation/core/Run.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Ease.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Ostrel {

class MultiStepProgressBar : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<MultiStepProgressBar>& f);

    float progress() const { return m_Progress; }
    // Clamped to [0, 1]; refreshes the segments.
    void progress(float value);
    std::vector<Engine::Image*> targetImages() const;
    void targetImages(const std::vector<Engine::Image*>& images);
    const std::vector<float>& precents() const { return m_Precents; }
    void precents(std::vector<float> value) { m_Precents = std::move(value); }

    void InitPrecentData();
    void UpdateUI();
    // After the settings were changed from outside (the editor's notice).
    void OnValidate();

protected:
    void Awake() override { InitPrecentData(); }

private:
    bool m_AutoBiild = false;
    std::vector<Engine::Handle<Engine::Image>> m_TargetImages;
    float m_Progress = 0;
    std::vector<float> m_Precents;
};

} // namespace Ostrel
