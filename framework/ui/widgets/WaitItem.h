// Cycles the image through spriteList every `interval` seconds.
#pragma once

#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class WaitItem : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<WaitItem>& f);

    Engine::Handle<Engine::Image> img;
    std::vector<Engine::AssetRef<Engine::Sprite>> spriteList;
    // Sprites given by code; used instead of spriteList when not empty.
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;
    float interval = 0.2f;
    int index = 0;
    float timer = 0;

protected:
    void Awake() override;
    void Update() override;

private:
    int Count() const;
    std::shared_ptr<Engine::Sprite> SpriteAt(int i) const;
};

} // namespace Ostrel
