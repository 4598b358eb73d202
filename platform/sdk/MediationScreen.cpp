#include "platform/sdk/MediationScreen.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/UI.h"

namespace Engine {

namespace {

constexpr int kUILayer = 5;

struct Drawn {
    Handle<SceneObject> object;
    std::string unitId;
    bool fullScreen = false;
};

Handle<SceneObject>& RootHandle() {
    static Handle<SceneObject> root;
    return root;
}

std::map<std::int64_t, Drawn>& DrawnAds() {
    static std::map<std::int64_t, Drawn> drawn;
    return drawn;
}

const char* KindTitle(MediationAdKind kind) {
    switch (kind) {
    case MediationAdKind::RewardedVideo: return "Rewarded video";
    case MediationAdKind::Interstitial: return "Interstitial";
    case MediationAdKind::MixFullScreen: return "Mixed full-screen";
    case MediationAdKind::Splash: return "Splash";
    case MediationAdKind::Banner: return "Banner";
    case MediationAdKind::MixView: return "Mixed view";
    }
    return "Ad";
}

Color CardColour(MediationAdKind kind) {
    switch (kind) {
    case MediationAdKind::RewardedVideo: return {0.16f, 0.42f, 0.78f, 1};
    case MediationAdKind::Interstitial: return {0.55f, 0.25f, 0.60f, 1};
    case MediationAdKind::MixFullScreen: return {0.15f, 0.55f, 0.40f, 1};
    case MediationAdKind::Splash: return {0.85f, 0.45f, 0.15f, 1};
    case MediationAdKind::Banner: return {0.95f, 0.78f, 0.20f, 1};
    case MediationAdKind::MixView: return {0.30f, 0.75f, 0.85f, 1};
    }
    return {0.5f, 0.5f, 0.5f, 1};
}

RectTransform* Node(const std::string& name, RectTransform* parent, Vector2 anchorMin, Vector2 anchorMax) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->sceneObject()->layer(kUILayer);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->sizeDelta({0, 0});
    rt->anchoredPosition({0, 0});
    return rt;
}

Image* Fill(RectTransform* rt, Color colour) {
    auto* image = rt->sceneObject()->AddComponent<Image>();
    image->color(colour);
    return image;
}

Text* Label(const std::string& name, RectTransform* parent, Vector2 anchorMin, Vector2 anchorMax, int size,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    auto* text = Node(name, parent, anchorMin, anchorMax)->sceneObject()->AddComponent<Text>();
    text->fontSize(size);
    text->alignment(alignment);
    text->color({1, 1, 1, 1});
    text->raycastTarget(false);
    return text;
}

template <class F>
Button* Tappable(SceneObject* go, F onTap) {
    auto* button = go->AddComponent<Button>();
    button->onClick().AddListener(std::move(onTap));
    return button;
}

Text* FindText(SceneObject* ad, std::string_view path) {
    Transform* t = ad->transform()->Find(path);
    return t ? t->sceneObject()->GetComponent<Text>() : nullptr;
}

void SetActive(SceneObject* ad, std::string_view path, bool active) {
    if (Transform* t = ad->transform()->Find(path); t && t->sceneObject()->activeOwn() != active)
        t->sceneObject()->SetActive(active);
}

std::string Details(const MediationScreenAd& ad) {
    return fmt::format("unit {}\nnetwork {}\neCPM {}", ad.unitId, ad.network, ad.ecpm);
}

SceneObject* BuildFullScreen(const MediationScreenAd& ad, RectTransform* root) {
    const int w = std::max(Screen::width(), 1);
    const std::int64_t serial = ad.serial;
    RectTransform* top = Node("Ad-" + ad.unitId, root, {0, 0}, {1, 1});
    // Covers the game: taps stop here.
    Fill(Node("Backdrop", top, {0, 0}, {1, 1}), {0.04f, 0.05f, 0.08f, 1});

    RectTransform* card = Node("Card", top, {0.08f, 0.28f}, {0.92f, 0.72f});
    Fill(card, CardColour(ad.kind));
    Tappable(card->sceneObject(), [serial] { MediationStandIn::S().TapAd(serial); });
    Label("Title", card, {0.05f, 0.74f}, {0.95f, 0.95f}, w * 6 / 100)->text(KindTitle(ad.kind));
    Label("Details", card, {0.05f, 0.26f}, {0.95f, 0.72f}, w * 42 / 1000)->text(Details(ad));
    Label("Hint", card, {0.05f, 0.04f}, {0.95f, 0.2f}, w * 3 / 100)->text("Tap the card to visit the advertiser");

    Label("Countdown", top, {0.04f, 0.925f}, {0.7f, 0.975f}, w * 4 / 100, TextAnchor::MiddleLeft);
    for (const char* name : {"Skip", "Close"}) {
        RectTransform* button = Node(name, top, {0.76f, 0.925f}, {0.96f, 0.975f});
        Fill(button, {0.12f, 0.13f, 0.17f, 0.95f});
        Label("Text", button, {0, 0}, {1, 1}, w * 4 / 100)->text(name);
        Tappable(button->sceneObject(), [serial] { MediationStandIn::S().TapClose(serial); });
    }
    return top->sceneObject();
}

SceneObject* BuildRectangle(const MediationScreenAd& ad, RectTransform* root) {
    const std::int64_t serial = ad.serial;
    RectTransform* top = RectTransform::Create("Ad-" + ad.unitId, root);
    top->sceneObject()->layer(kUILayer);
    top->SetAnchors({0, 1}, {0, 1});
    top->pivot({0, 1});
    Fill(top, CardColour(ad.kind));
    Tappable(top->sceneObject(), [serial] { MediationStandIn::S().TapAd(serial); });
    const Rect r = MediationScreen::PixelRectOf(ad);
    const int size = std::clamp(static_cast<int>(r.height * 0.3f), 10, 64);
    Label("Label", top, {0.03f, 0}, {0.97f, 1}, size)
        ->text(fmt::format("Ad - {} - {} - eCPM {}", KindTitle(ad.kind), ad.unitId, ad.ecpm));
    return top->sceneObject();
}

void Update(SceneObject* go, const MediationScreenAd& ad) {
    if (!ad.fullScreen) {
        auto* rt = go->GetComponent<RectTransform>();
        const Rect r = MediationScreen::PixelRectOf(ad);
        rt->anchoredPosition({r.x, -r.y});
        rt->sizeDelta({r.width, r.height});
        return;
    }
    const int left = static_cast<int>(std::ceil(ad.secondsLeft));
    std::string countdown;
    if (ad.kind == MediationAdKind::RewardedVideo) {
        countdown = ad.skippable ? fmt::format("Reward in {} s", left) : "Reward earned";
    } else if (!ad.closable) {
        countdown = fmt::format("Close in {} s", left);
    }
    if (Text* text = FindText(go, "Countdown"); text && text->text() != countdown) text->text(countdown);
    SetActive(go, "Skip", ad.skippable);
    SetActive(go, "Close", ad.closable);
}

SceneObject* MakeRoot() {
    RectTransform* rt = RectTransform::Create("MediationScreen");
    SceneObject* go = rt->sceneObject();
    go->layer(kUILayer);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->renderMode(RenderMode::ScreenSpaceOverlay);
    canvas->sortingOrder(MediationScreen::kSortingOrder);
    go->AddComponent<GraphicRaycaster>();
    // Taps need an event system; the UI root brings one, a bare scene not.
    if (UIEventSystem::current() == nullptr) go->AddComponent<UIEventSystem>();
    Object::KeepAcrossSceneLoads(go);
    return go;
}

} // namespace

SceneObject* MediationScreen::Root() { return RootHandle().Get(); }

SceneObject* MediationScreen::AdObject(const std::string& unitId) {
    for (auto& [serial, drawn] : DrawnAds()) {
        if (drawn.unitId == unitId) return drawn.object.Get();
    }
    return nullptr;
}

Rect MediationScreen::PixelRectOf(const MediationScreenAd& ad) {
    const float scale = Screen::dpi() / 160.0f;
    const float w = static_cast<float>(ad.widthDp) * scale;
    const float h = static_cast<float>(ad.heightDp) * scale;
    const float sw = static_cast<float>(Screen::width());
    const float sh = static_cast<float>(Screen::height());
    const float x = static_cast<float>(ad.xDp) * scale;
    const float y = static_cast<float>(ad.yDp) * scale;
    if (ad.customPosition) return {x, y, w, h};
    Vector2 base;
    switch (ad.positionPreset) {
    case MediationPosition::Top: base = {(sw - w) / 2, 0}; break;
    case MediationPosition::TopLeft: base = {0, 0}; break;
    case MediationPosition::TopRight: base = {sw - w, 0}; break;
    case MediationPosition::BottomLeft: base = {0, sh - h}; break;
    case MediationPosition::BottomRight: base = {sw - w, sh - h}; break;
    case MediationPosition::Center: base = {(sw - w) / 2, (sh - h) / 2}; break;
    default: base = {(sw - w) / 2, sh - h}; break; // Bottom
    }
    return {base.x + x, base.y + y, w, h};
}

void MediationScreen::Sync(const std::vector<MediationScreenAd>& ads) {
    auto& drawn = DrawnAds();
    SceneObject* root = RootHandle().Get();
    if (!root) {
        drawn.clear(); // the world was reset
        if (ads.empty()) return;
        root = MakeRoot();
        RootHandle() = Handle<SceneObject>(root);
    }
    for (auto it = drawn.begin(); it != drawn.end();) {
        const bool still =
            std::any_of(ads.begin(), ads.end(), [&](const MediationScreenAd& ad) { return ad.serial == it->first; });
        if (still && it->second.object.Get()) {
            ++it;
            continue;
        }
        if (SceneObject* go = it->second.object.Get()) Object::DestroyImmediate(go);
        it = drawn.erase(it);
    }
    if (root->activeOwn() != !ads.empty()) root->SetActive(!ads.empty());
    for (const auto& ad : ads) {
        auto found = drawn.find(ad.serial);
        if (found == drawn.end()) {
            auto* parent = root->GetComponent<RectTransform>();
            SceneObject* go = ad.fullScreen ? BuildFullScreen(ad, parent) : BuildRectangle(ad, parent);
            found = drawn.emplace(ad.serial, Drawn{Handle<SceneObject>(go), ad.unitId, ad.fullScreen}).first;
        }
        Update(found->second.object.Get(), ad);
    }
}

} // namespace Engine
