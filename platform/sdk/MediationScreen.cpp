/*
 * Keeps the UI objects on screen in step with the list of ads it is handed. Sync matches that list
 * by serial against a static map of what is already drawn, removes what has gone, builds what is
 * new through one of two builders, and then lets Update refresh each ad. The builders run once per
 * ad, so text and figures are fixed at that point, while countdown, buttons, position and size
 * follow the list on later calls. The root handle and the map are shared without a lock, which
 * ties this code to one thread. Taps leave through MediationStandIn, carrying the serial alone.
 */
#include "platform/sdk/MediationScreen.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "platform/assets/Resources.h"
#include "platform/assets/Sprite.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/UI.h"

namespace Engine {

namespace {

constexpr int kUILayer = 5;

// The object can vanish without Sync removing it, for instance in a world reset, so it is held
// through a handle and Get() is checked for null. The unit id is a copy because the list passed to
// Sync need not outlive the call.
struct Drawn {
    Handle<SceneObject> object;
    std::string unitId;
    bool fullScreen = false;
};

// A static inside a function is constructed on first use, so it does not depend on the start-up
// order of globals in other source files. DrawnAds does the same.
Handle<SceneObject>& RootHandle() {
    static Handle<SceneObject> root;
    return root;
}

std::map<std::int64_t, Drawn>& DrawnAds() {
    static std::map<std::int64_t, Drawn> drawn;
    return drawn;
}

// The made-up products the stand-in advertises, shown in rotation (by the
// ad's place in the rotation). Their pictures are drawn by scripts/make-standin-ads.py.
struct Advert {
    const char* picture; // under kArtFolder
    const char* name;
    const char* line;
    const char* action;
    Color backdrop;
    Color accent;
};

constexpr const char* kArtFolder = "StandIns/Ads/";

const std::array<Advert, 3> kAdverts = {{
    {"garden",
     "Pebble Garden",
     "Grow a calm little garden, one pebble at a time.",
     "Play free",
     {0.13f, 0.36f, 0.26f, 1},
     {0.96f, 0.55f, 0.10f, 1}},
    {"brewly",
     "Brewly",
     "Hot coffee at your door in 15 minutes.",
     "Order now",
     {0.29f, 0.17f, 0.12f, 1},
     {0.86f, 0.33f, 0.22f, 1}},
    {"skyhop",
     "Skyhop",
     "Weekend trips to the sea, booked in a tap.",
     "Find flights",
     {0.10f, 0.23f, 0.47f, 1},
     {0.95f, 0.62f, 0.05f, 1}},
}};

// The remainder is taken twice because % keeps the sign in C++. Rotation 4 gives 4 % 3 = 1, the
// second advert; rotation -1 gives (-1 + 3) % 3 = 2, the third, where a single % would index out
// of the array.
const Advert& AdvertOf(const MediationScreenAd& ad) {
    const auto n = static_cast<std::int64_t>(kAdverts.size());
    return kAdverts[static_cast<std::size_t>(((ad.rotation % n) + n) % n)];
}

constexpr Color kInk{0.13f, 0.14f, 0.18f, 1};     // titles on the white card
constexpr Color kSoftInk{0.30f, 0.32f, 0.38f, 1}; // the advert's line (over 7:1 on white)
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kTagColour{0.98f, 0.80f, 0.18f, 1};
constexpr Color kButtonColour{0.06f, 0.07f, 0.10f, 0.72f};

// With zero sizeDelta and position the node fills exactly the span between its anchors, so layouts
// here are written as fractions of the parent. When both anchors are the same point the node has
// no size until the caller sets sizeDelta, as the icon and the tag area do.
RectTransform* Node(const std::string& name, RectTransform* parent, Vector2 anchorMin, Vector2 anchorMax) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->sceneObject()->layer(kUILayer);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->sizeDelta({0, 0});
    rt->anchoredPosition({0, 0});
    return rt;
}

// A picture of the stand-in's art, tinted; a plain block of the colour when
// the picture is missing.
Image* Fill(RectTransform* rt, Color colour, const char* picture = nullptr) {
    auto* image = rt->sceneObject()->AddComponent<Image>();
    if (picture != nullptr) {
        if (auto sprite = Resources::Default().Load<Sprite>(std::string(kArtFolder) + picture)) image->sprite(sprite);
    }
    image->color(colour);
    return image;
}

// Labels take no raycasts, so a tap on text reaches the card or button behind it. The size is kept
// at 1 or more because sizes derived from a very small screen can round down to 0.
Text* Label(const std::string& name, RectTransform* parent, Vector2 anchorMin, Vector2 anchorMax, int size,
            Color colour = kWhite, TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false) {
    auto* text = Node(name, parent, anchorMin, anchorMax)->sceneObject()->AddComponent<Text>();
    text->fontSize(std::max(size, 1));
    text->alignment(alignment);
    text->color(colour);
    if (bold) text->fontStyle(FontStyle::Bold);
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

// Writes only on a change, since Sync comes through here for full-screen ads on each call. A path
// that is not found is ignored.
void SetActive(SceneObject* ad, std::string_view path, bool active) {
    if (Transform* t = ad->transform()->Find(path); t && t->sceneObject()->activeOwn() != active)
        t->sceneObject()->SetActive(active);
}

std::atomic<MediationScreen::FiguresQuery> s_FiguresQuery{nullptr};

std::string Details(const MediationScreenAd& ad) {
    return fmt::format("unit {} - network {} - eCPM {}", ad.unitId, ad.network, ad.ecpm);
}

// The largest font size up to `wanted` at which `text` fits `lines` lines
// of `width` pixels.
int FitSize(float wanted, float width, std::string_view text, int lines) {
    // Solves lines x width = 0.56 x size x (characters + lines), which leaves about one spare
    // glyph per line for wrapping. Ten characters on one line of 100 pixels give 100 / (5.6 +
    // 0.56) = 16.2, so 16. Empty text counts as one character, and size() counts bytes, so
    // non-ASCII text comes out smaller.
    const float fit =
        lines * width / (0.56f * static_cast<float>(std::max<std::size_t>(text.size(), 1)) + 0.56f * lines);
    // The lower bound wins over fitting: text that would need less than 7 gets 7 and may run over.
    return std::clamp(static_cast<int>(std::min(wanted, fit)), 7, 72);
}

// A wrapped line narrowed to even lines (no word alone on the last one)
// within `room` pixels, keeping its left edge (`keep` 0) or its centre (0.5).
void Balance(Text* text, float room, float keep) {
    // Needs the final text and font size, because both feed the balanced width. The pivot is set
    // before the width, as the resize holds the pivot still: 0 pulls in the right edge only, 0.5
    // pulls in both sides equally.
    RectTransform* rt = RectTransform::Of(text);
    rt->pivot({keep, rt->pivot().y});
    rt->SetSizeWithCurrentAnchors(
        RectAxis::Horizontal,
        Text::BalancedWidth(text->text(), static_cast<float>(text->fontSize()), room, text->supportRichText()));
}

// The small "Ad" tag every advert carries.
void Tag(RectTransform* parent, Vector2 anchorMin, Vector2 anchorMax, int size) {
    RectTransform* tag = Node("AdTag", parent, anchorMin, anchorMax);
    Fill(tag, kTagColour, "tag")->raycastTarget(false);
    Label("Text", tag, {0, 0}, {1, 1}, size, kInk, TextAnchor::MiddleCenter, true)->text("Ad");
}

SceneObject* BuildFullScreen(const MediationScreenAd& ad, RectTransform* root) {
    // Font sizes below are thousandths of the screen width, rounded down: at 1080 pixels the title
    // gets 1080 x 68 / 1000 = 73.
    const int w = std::max(Screen::width(), 1);
    const std::int64_t serial = ad.serial;
    const Advert& advert = AdvertOf(ad);
    RectTransform* top = Node("Ad-" + ad.unitId, root, {0, 0}, {1, 1});
    // Covers the game: taps stop here.
    Fill(Node("Backdrop", top, {0, 0}, {1, 1}), advert.backdrop);

    // The advert: its picture, name, line and call to action on a white
    // card; a tap anywhere on it visits the advertiser.
    RectTransform* card = Node("Card", top, {0.06f, 0.12f}, {0.94f, 0.78f});
    Fill(card, kWhite, "card");
    Tappable(card->sceneObject(), [serial] { MediationStandIn::S().TapAd(serial); });
    Fill(Node("Picture", card, {0, 0.46f}, {1, 1}), kWhite, advert.picture)->raycastTarget(false);
    Label("Title", card, {0.06f, 0.33f}, {0.94f, 0.44f}, w * 68 / 1000, kInk, TextAnchor::MiddleCenter, true)
        ->text(advert.name);
    Text* line = Label("Line", card, {0.08f, 0.2f}, {0.92f, 0.33f}, w * 40 / 1000, kSoftInk);
    line->horizontalOverflow(HorizontalWrapMode::Wrap);
    line->text(advert.line);
    // The room is the line's share of the card times the card's share of the screen: 0.84 x 0.88 x
    // 1080 is about 798 pixels. It has to follow the anchors given to "Line" and "Card".
    Balance(line, (0.92f - 0.08f) * (0.94f - 0.06f) * static_cast<float>(w), 0.5f);
    RectTransform* action = Node("Hint", card, {0.16f, 0.04f}, {0.84f, 0.16f});
    Fill(action, advert.accent, "pill")->raycastTarget(false);
    Label("Text", action, {0, 0}, {1, 1}, w * 48 / 1000, kWhite, TextAnchor::MiddleCenter, true)->text(advert.action);

    // What the network served, for developers only.
    Text* details = Label("Details", top, {0.04f, 0.02f}, {0.96f, 0.1f}, w * 30 / 1000);
    details->text(Details(ad));
    if (!MediationScreen::ShowsFigures()) details->sceneObject()->SetActive(false);

    Tag(top, {0.04f, 0.93f}, {0.115f, 0.965f}, w * 30 / 1000);
    Label("Countdown", top, {0.14f, 0.925f}, {0.72f, 0.97f}, w * 38 / 1000, kWhite, TextAnchor::MiddleLeft);
    // Both buttons occupy the same spot. Update shows at most one of them, since an ad is
    // skippable only before its countdown ends and closable only after. Both call TapClose, which
    // works out from the ad's state whether this is a skip or a close.
    for (const char* name : {"Skip", "Close"}) {
        RectTransform* button = Node(name, top, {0.76f, 0.925f}, {0.96f, 0.975f});
        Fill(button, kButtonColour, "chip");
        Label("Text", button, {0, 0}, {1, 1}, w * 40 / 1000, kWhite, TextAnchor::MiddleCenter, true)->text(name);
        Tappable(button->sceneObject(), [serial] { MediationStandIn::S().TapClose(serial); });
    }
    return top->sceneObject();
}

// A banner (wide) or a mixed view: the app's icon, its name and line, and
// the call to action, on white; a mixed view that is tall enough shows the
// picture above them.
SceneObject* BuildRectangle(const MediationScreenAd& ad, RectTransform* root) {
    const std::int64_t serial = ad.serial;
    const Advert& advert = AdvertOf(ad);
    // Anchor and pivot are both the parent's top-left corner, matching the origin PixelRectOf
    // measures from. Position and size stay unset here; Update fills them in within the same Sync.
    RectTransform* top = RectTransform::Create("Ad-" + ad.unitId, root);
    top->sceneObject()->layer(kUILayer);
    top->SetAnchors({0, 1}, {0, 1});
    top->pivot({0, 1});
    Fill(top, kWhite);
    Tappable(top->sceneObject(), [serial] { MediationStandIn::S().TapAd(serial); });
    const Rect r = MediationScreen::PixelRectOf(ad);
    // A 960 x 150 rectangle is not tall (150 is below 432) and its row takes the full height. A
    // 900 x 750 one is tall (750 is above 405), so the row keeps the lower 0.3, 225 pixels, and
    // the picture gets the rest.
    const bool tall = r.height > r.width * 0.45f;
    const float rowTop = tall ? 0.3f : 1.0f;
    const float rowHeight = r.height * rowTop;
    if (tall) {
        Fill(Node("Picture", top, {0, rowTop}, {1, 1}), kWhite, advert.picture)->raycastTarget(false);
    }
    // The icon: a square at the left of the row.
    const float iconSide = rowHeight * 0.76f;
    // Icon and two pads add up to 0.76 + 0.24 = one row height, so the text starts that far from
    // the left. For a row of 150 the icon is 114, the pad 18 and the text begins at 150.
    const float pad = rowHeight * 0.12f;
    RectTransform* icon = Node("Icon", top, {0, 0}, {0, 0});
    icon->pivot({0, 0});
    icon->anchoredPosition({pad, pad});
    icon->sizeDelta({iconSide, iconSide});
    // The temporary string lives until the end of this statement, so the pointer stays valid while
    // Fill builds the path from it.
    Fill(icon, kWhite, (std::string(advert.picture) + "_icon").c_str())->raycastTarget(false);
    const float textLeft = (pad * 2 + iconSide) / std::max(r.width, 1.0f);
    // Sizes that fit: the name on one line, the line on two, the call to
    // action on one (a glyph is about 0.56 of the size wide).
    const float textWidth = (0.7f - textLeft) * r.width;
    const int nameSize = FitSize(rowHeight * 0.3f, textWidth, advert.name, 1);
    const int lineSize = FitSize(rowHeight * 0.165f, textWidth, advert.line, 2);
    Label("Label", top, {textLeft, rowTop * 0.52f}, {0.7f, rowTop * 0.94f}, nameSize, kInk, TextAnchor::LowerLeft, true)
        ->text(advert.name);
    const bool figures = MediationScreen::ShowsFigures();
    Text* line = Label("Line", top, {textLeft, rowTop * 0.06f}, {0.7f, rowTop * 0.5f}, lineSize, kSoftInk,
                       TextAnchor::UpperLeft);
    line->horizontalOverflow(HorizontalWrapMode::Wrap);
    // In debug mode the line gives way to what the network served.
    line->text(figures ? Details(ad) : std::string(advert.line));
    Balance(line, textWidth, 0.0f);
    RectTransform* action = Node("Hint", top, {0.72f, rowTop * 0.2f}, {0.97f, rowTop * 0.8f});
    Fill(action, advert.accent, "pill")->raycastTarget(false);
    // The pill spans 0.72 to 0.97 of the width, hence 0.25, and 0.85 of that leaves a margin for
    // the rounded ends. At 960 pixels the label has 204 to fit in.
    Label("Text", action, {0, 0}, {1, 1}, FitSize(rowHeight * 0.2f, 0.25f * r.width * 0.85f, advert.action, 1), kWhite,
          TextAnchor::MiddleCenter, true)
        ->text(advert.action);
    // A row of 150 pixels gives a tag 36 high and 57.6 wide with font size 22. The floor of 6
    // keeps the tag from shrinking to nothing on a flat banner.
    const float tagH = std::max(rowHeight * 0.24f, 6.0f);
    RectTransform* tagArea = Node("TagArea", top, {0, 1}, {0, 1});
    tagArea->pivot({0, 1});
    tagArea->sizeDelta({tagH * 1.6f, tagH});
    tagArea->anchoredPosition({0, 0});
    Tag(tagArea, {0, 0}, {1, 1}, static_cast<int>(tagH * 0.62f));
    return top->sceneObject();
}

// Rectangles are moved and resized on each call, so a change of position or screen size shows
// without rebuilding. Full-screen ads are stretched by their anchors and only need their countdown
// and buttons refreshed.
void Update(SceneObject* go, const MediationScreenAd& ad) {
    if (!ad.fullScreen) {
        auto* rt = go->GetComponent<RectTransform>();
        const Rect r = MediationScreen::PixelRectOf(ad);
        // PixelRectOf counts y downwards from the top, while UI positions grow upwards, so y
        // changes sign.
        rt->anchoredPosition({r.x, -r.y});
        rt->sizeDelta({r.width, r.height});
        return;
    }
    // Rounded up, so 2.5 seconds left reads 3 and the text does not reach 0 while time remains. A
    // closable ad that is not a rewarded video leaves the text empty, which blanks the label.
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

void MediationScreen::InstallFiguresQuery(FiguresQuery query) { s_FiguresQuery.store(query); }

bool MediationScreen::ShowsFigures() {
    // Read once into a local, so the null check and the call use the same pointer even if another
    // query is installed in between.
    FiguresQuery query = s_FiguresQuery.load();
    return query != nullptr && query();
}

SceneObject* MediationScreen::Root() { return RootHandle().Get(); }

// Two ads may share a unit id. The map is ordered by serial, so the one with the lowest serial
// answers.
SceneObject* MediationScreen::AdObject(const std::string& unitId) {
    for (auto& [serial, drawn] : DrawnAds()) {
        if (drawn.unitId == unitId) return drawn.object.Get();
    }
    return nullptr;
}

// At 480 dpi the scale is 3, so 400 x 300 dp would be 1200 x 900 pixels. On a screen 1080 wide the
// fit is 0.9 and the result is 1080 x 810. The height shrinks by the same factor to keep the
// shape, but a tall ad is not limited to the screen's height.
Rect MediationScreen::PixelRectOf(const MediationScreenAd& ad) {
    const float scale = Screen::dpi() / 160.0f;
    const float sw = static_cast<float>(Screen::width());
    const float sh = static_cast<float>(Screen::height());
    // An ad wider than the screen is shown smaller, to fit its width.
    const float raw = static_cast<float>(ad.widthDp) * scale;
    const float fit = raw > sw && raw > 0 ? sw / raw : 1.0f;
    const float w = raw * fit;
    const float h = static_cast<float>(ad.heightDp) * scale * fit;
    // Offsets are scaled by dpi but not by the fit, so a shrunken ad keeps its requested distance.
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
    // Offsets go right and down for every preset, so lifting a bottom ad takes a negative yDp.
    return {base.x + x, base.y + y, w, h};
}

void MediationScreen::Sync(const std::vector<MediationScreenAd>& ads) {
    auto& drawn = DrawnAds();
    SceneObject* root = RootHandle().Get();
    if (!root) {
        // The drawn objects were children of the lost root, so their entries are dropped without
        // destroying anything. With no ads to show, no new root is made.
        drawn.clear(); // the world was reset
        if (ads.empty()) return;
        root = MakeRoot();
        RootHandle() = Handle<SceneObject>(root);
    }
    for (auto it = drawn.begin(); it != drawn.end();) {
        const bool still =
            std::any_of(ads.begin(), ads.end(), [&](const MediationScreenAd& ad) { return ad.serial == it->first; });
        // An ad that is still listed but whose object is gone also falls through: its entry is
        // erased here and the loop below builds it again in the same call.
        if (still && it->second.object.Get()) {
            ++it;
            continue;
        }
        if (SceneObject* go = it->second.object.Get()) Object::DestroyImmediate(go);
        it = drawn.erase(it);
    }
    // Switches the overlay before anything new is built under it, and only when its state really
    // changes.
    if (root->activeOwn() != !ads.empty()) root->SetActive(!ads.empty());
    for (const auto& ad : ads) {
        auto found = drawn.find(ad.serial);
        if (found == drawn.end()) {
            auto* parent = root->GetComponent<RectTransform>();
            SceneObject* go = ad.fullScreen ? BuildFullScreen(ad, parent) : BuildRectangle(ad, parent);
            found = drawn.emplace(ad.serial, Drawn{Handle<SceneObject>(go), ad.unitId, ad.fullScreen}).first;
        }
        // Runs for a newly built ad too. Without it a rectangle would have no position, and Skip
        // and Close would both be visible.
        Update(found->second.object.Get(), ad);
    }
}

} // namespace Engine
