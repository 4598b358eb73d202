/*
 * Cycles an image through a list of sprites, one step each time more than `interval` seconds have
 * gathered in Update. Awake shows the first sprite so the image is not blank until then.
 */
#include "framework/ui/widgets/WaitItem.h"

#include "framework/foundation/core/Run.h"
#include "framework/foundation/runtime/Timer.h"

namespace Ostrel {

void WaitItem::DeclareFields(Engine::FieldList<WaitItem>& f) {
    f.Add("img", &WaitItem::img).Add("spriteList", &WaitItem::spriteList).Add("interval", &WaitItem::interval);
}

// A filled `sprites` takes the place of spriteList. SpriteAt makes the same choice, so an index
// below Count() is valid there.
int WaitItem::Count() const { return static_cast<int>(sprites.empty() ? spriteList.size() : sprites.size()); }

std::shared_ptr<Engine::Sprite> WaitItem::SpriteAt(int i) const {
    if (!sprites.empty()) return sprites[static_cast<size_t>(i)];
    return spriteList[static_cast<size_t>(i)].Get();
}

void WaitItem::Awake() {
    if (!img) img = GetComponent<Engine::Image>();
    Engine::Image* image = img.Get();
    if (image && Count() > 0) image->sprite(SpriteAt(0));
}

void WaitItem::Update() {
    timer += Engine::Time::deltaTime();
    if (timer <= interval) return;
    // Time beyond the interval is dropped, so a long frame moves on by one sprite only.
    timer = 0;
    // An empty list has nothing to cycle through (and nothing to divide by).
    int n = Count();
    if (n <= 0) return;
    // With 3 sprites, index 2 wraps to 0.
    index = (index + 1) % n;
    if (Engine::Image* image = img.Get()) image->sprite(SpriteAt(index));
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::WaitItem)
ENGINE_REGISTER_FIELDS(Ostrel::WaitItem)
