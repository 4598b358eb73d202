// Sections: delayed call and vibration | transforms and hierarchy | physics |
// colours and animation | time stamps | text and numbers | objects and platform
#include "framework/foundation/kit/CustomExtensions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <deque>

#include <nlohmann/json.hpp>

#include "framework/foundation/runtime/EngineDefine.h"
#include "platform/assets/Texture.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/anim/Animation.h"
#include "platform/net/NetInfo.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/Device.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toggle.h"

namespace Ostrel {

using Engine::Vector3;

void CustomVibration::Vibrate(std::int64_t milliseconds) { Engine::AndroidDevice::Vibrate(milliseconds); }

// ---- delayed call and vibration ----------------------------------------------

Engine::Routine CustomExtensions::doCallWithDelay(Run<> call, float delay) {
    // Even without a delay the call is put off by one frame instead of running in the same step.
    if (delay <= 0.0f) {
        co_await Engine::NextFrame{};
        if (call) call();
        co_return;
    }
    // The clock is checked once per frame, so the call comes on the first frame at or past the
    // deadline. With a delay of 0.5 and frames 0.2 s apart it runs after about 0.6 s.
    const double start = Engine::Time::realtimeSinceStartup();
    while (Engine::Time::realtimeSinceStartup() < start + delay) co_await Engine::NextFrame{};
    if (call) call();
}

Engine::RoutineHandle CustomExtensions::CallWithDelay(Engine::Component* host, Run<> call, float delay) {
    // The coroutine takes the call by value, so its frame owns the call for the whole wait and
    // nothing of the caller's needs to stay alive.
    return host->StartRoutine(doCallWithDelay(std::move(call), delay));
}

void CustomExtensions::DoBuzz(std::int64_t milliseconds) {
    if (Engine::Prefs::GetInt(EngineDefine::BUZZ_STATE, 1) > 0) CustomVibration::Vibrate(milliseconds);
}

// ---- transforms and hierarchy ------------------------------------------------

void CustomExtensions::SetX(Engine::Transform* t, float v) { Vector3 p = t->position(); p.x = v; t->position(p); }
// The setters read the whole vector, change one axis and write it back, so the other two axes keep
// their values.
void CustomExtensions::SetY(Engine::Transform* t, float v) { Vector3 p = t->position(); p.y = v; t->position(p); }
void CustomExtensions::SetZ(Engine::Transform* t, float v) { Vector3 p = t->position(); p.z = v; t->position(p); }
void CustomExtensions::SetLocalX(Engine::Transform* t, float v) { Vector3 p = t->localPosition(); p.x = v; t->localPosition(p); }
void CustomExtensions::SetLocalY(Engine::Transform* t, float v) { Vector3 p = t->localPosition(); p.y = v; t->localPosition(p); }
void CustomExtensions::SetLocalZ(Engine::Transform* t, float v) { Vector3 p = t->localPosition(); p.z = v; t->localPosition(p); }

// The target is brought to the object's own height, which keeps the line of sight level. An object
// at y = 2 with target (5, 9, 3) looks at (5, 2, 3).
void CustomExtensions::LookAtXZ(Engine::Transform* trans, Vector3 target) {
    trans->LookAt(Vector3(target.x, trans->position().y, target.z));
}

void CustomExtensions::ResetTrs(Engine::SceneObject* go) {
    Engine::Transform* t = go->transform();
    t->localPosition(Vector3::zero());
    t->localScale(Vector3::one());
    t->localRotation(Engine::Quaternion::identity());
}

// One rate scales all three axes, and since the values are local, the parent's own position,
// rotation and scale still apply on top.
void CustomExtensions::ResetTrans(Engine::Transform* trans, float scaleRate, bool /*local*/) {
    trans->localPosition(Vector3::zero());
    trans->localEulerAngles(Vector3::zero());
    trans->localScale(Vector3(scaleRate, scaleRate, scaleRate));
}

std::vector<Engine::Transform*> CustomExtensions::GetChildTrsList(Engine::Transform* trsRoot) {
    std::vector<Engine::Transform*> out;
    // Direct children only, in index order; grandchildren are left out.
    for (int i = 0; i < trsRoot->childCount(); ++i) out.push_back(trsRoot->GetChild(i));
    return out;
}

// A queue gives the level order: a root with children A and B, where A holds C, is visited as
// root, A, B, C. Children are queued before the handler sees their parent, so children it adds to
// the current object are not visited. The queue holds plain pointers, so the handler must not free
// an object that is still waiting.
void CustomExtensions::IterateSceneObject(Engine::SceneObject* go, const Delegate<void(Engine::SceneObject*)>& handle) {
    std::deque<Engine::SceneObject*> queue{go};
    while (!queue.empty()) {
        Engine::SceneObject* current = queue.front();
        queue.pop_front();
        Engine::Transform* t = current->transform();
        for (int i = 0; i < t->childCount(); ++i) queue.push_back(t->GetChild(i)->sceneObject());
        if (handle) handle(current);
    }
}

void CustomExtensions::SetAllLayer(Engine::SceneObject* go, int layer) {
    IterateSceneObject(go, Delegate<void(Engine::SceneObject*)>([layer](Engine::SceneObject* o) { o->layer(layer); }));
}

void CustomExtensions::ScreenPosition2UIPosition(Engine::Camera* sceneCamera, Engine::Camera* uiCamera, Vector3 posInScreen,
                                                 Engine::Transform* uiTarget) {
    // Viewport coordinates are the common ground of the two cameras: the scene camera maps the
    // point into them, and the UI camera maps it out to a world position.
    Vector3 viewport = sceneCamera->ScreenToViewportPoint(posInScreen);
    uiTarget->position(uiCamera->ViewportToWorldPoint(viewport));
    // This comes after the world position is set, because that assignment would overwrite it. It
    // drops the depth left by the conversion and puts the target on its parent's plane.
    SetLocalZ(uiTarget, 0.0f);
}

void CustomExtensions::ScenePosition2UIPosition(Engine::Camera* sceneCamera, Engine::Camera* uiCamera, Vector3 posInScene,
                                                Engine::Transform* uiTarget) {
    Vector3 viewport = sceneCamera->WorldToViewportPoint(posInScene);
    uiTarget->position(uiCamera->ViewportToWorldPoint(viewport));
    SetLocalZ(uiTarget, 0.0f);
}

// The way back from ScenePosition2UIPosition, through the same viewport step with the cameras
// swapped. Here the world z is cleared, not a local one, as only a point is returned.
Vector3 CustomExtensions::UIPosToScenePos(Engine::Camera* sceneCamera, Engine::Camera* uiCamera, Vector3 uiPos) {
    Vector3 viewport = uiCamera->WorldToViewportPoint(uiPos);
    Vector3 p = sceneCamera->ViewportToWorldPoint(viewport);
    p.z = 0.0f;
    return p;
}

// One dp equals one pixel at 160 dpi. At 320 dpi, 100 pixels give 100 * 160 / 320 = 50 dp, and
// DP2Pixel turns 50 dp back into 100 pixels.
float CustomExtensions::Pixel2DP(float pixel) { return pixel * 160.0f / Engine::Screen::dpi(); }
float CustomExtensions::DP2Pixel(float dp) { return Engine::Screen::dpi() / 160.0f * dp; }

Engine::Toggle* CustomExtensions::GetActive(Engine::ToggleGroup* aGroup) {
    // No active toggle gives null, so callers must check; with several active, the first one
    // listed is returned.
    auto active = aGroup->ActiveToggles();
    return active.empty() ? nullptr : active.front();
}

// Each level is asked through Find before its children are searched, so a direct child wins over a
// deeper one of the same name. With children A and X, where A also holds an X, the search for X
// returns the root's own child. A null start gives null.
Engine::Transform* CustomExtensions::FindFunc(Engine::Transform* transform, std::string_view name, bool fullMatch, bool ignoreCase) {
    if (transform == nullptr) return nullptr;
    if (Engine::Transform* hit = transform->Find(name)) return hit;
    for (int i = 0; i < transform->childCount(); ++i) {
        if (Engine::Transform* hit = FindFunc(transform->GetChild(i), name, fullMatch, ignoreCase)) return hit;
    }
    return nullptr;
}

// ---- physics -----------------------------------------------------------------

void CustomExtensions::SetRigidBodiesKinematic(Engine::SceneObject* obj, bool state) {
    // The tag forces the flag on and does not merely skip the body: a tagged body that was not
    // kinematic becomes so, even when state is false.
    for (Engine::Rigidbody* rb : obj->GetComponentsInChildren<Engine::Rigidbody>()) {
        rb->isKinematic(rb->sceneObject()->CompareTag("StayKinematic") ? true : state);
    }
}

void CustomExtensions::SetColliderEnable(Engine::SceneObject* obj, bool state) {
    for (Engine::Collider* c : obj->GetComponentsInChildren<Engine::Collider>()) c->enabled(state);
}

void CustomExtensions::AddRigidBodiesForce(Engine::SceneObject* obj, Vector3 force, Engine::ForceMode mode) {
    // Every body gets the full force, not a share of it, so an object with ten bodies receives ten
    // times the force in total.
    for (Engine::Rigidbody* rb : obj->GetComponentsInChildren<Engine::Rigidbody>()) rb->AddForce(force, mode);
}

void CustomExtensions::SetRigidBodiesDrag(Engine::SceneObject* obj, float dragVal) {
    for (Engine::Rigidbody* rb : obj->GetComponentsInChildren<Engine::Rigidbody>()) rb->drag(dragVal);
}

void CustomExtensions::SetRigidBodiesAngularDrag(Engine::SceneObject* obj, float dragVal) {
    for (Engine::Rigidbody* rb : obj->GetComponentsInChildren<Engine::Rigidbody>()) rb->angularDrag(dragVal);
}

// ---- colours and animation ---------------------------------------------------

namespace {
int HexPair(std::string_view text, std::size_t at) {
    // from_chars works on raw pointers, so the length must be checked before the two characters
    // are addressed.
    if (text.size() < at + 2) throw std::invalid_argument("HexToColor: text too short");
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + at + 2, value, 16);
    // The end pointer is compared as well, because from_chars stops quietly at the first bad
    // character: "4G" would otherwise be read as 4.
    if (ec != std::errc() || ptr != text.data() + at + 2) throw std::invalid_argument("HexToColor: not hexadecimal");
    return value;
}
} // namespace

// Everything up to and including the first '#' is dropped, then each pair is scaled by 255.
// "#FF8000" gives red 1.0, green 128 / 255 (about 0.5) and blue 0. Without `alpha` a fourth pair
// is not read and the colour is opaque.
Engine::Color CustomExtensions::HexToColor(std::string_view hex, bool alpha) {
    if (auto hash = hex.find('#'); hash != std::string_view::npos) hex = hex.substr(hash + 1);
    Engine::Color c(HexPair(hex, 0) / 255.0f, HexPair(hex, 2) / 255.0f, HexPair(hex, 4) / 255.0f, 1.0f);
    if (alpha) c.a = HexPair(hex, 6) / 255.0f;
    return c;
}

std::shared_ptr<Engine::Texture2D> CustomExtensions::toTexture2D(const std::shared_ptr<Engine::RenderTexture>& rTex, int size) {
    // ReadPixels takes its source from the active render texture, so rTex has to be made active
    // before the copy.
    Engine::RenderTexture::active(rTex);
    auto texture = std::make_shared<Engine::Texture2D>(size, size, Engine::TextureFormat::ARGB32, false);
    texture->ReadPixels(0, 0, rTex->width(), rTex->height(), 0, 0);
    texture->Apply();
    return texture;
}

void CustomExtensions::SampleAnim(Engine::Animator* animator, const std::string& stateName, float normalizedTime, int layer) {
    // Leaves the playback mode that an earlier call entered below, so that Play can move the
    // animator to the new time. Entering it again afterwards holds that pose.
    animator->StopPlayback();
    animator->Play(stateName, layer, normalizedTime);
    animator->StartPlayback();
}

void CustomExtensions::SampleAnim(Engine::Animation* anim, const std::string& stateName, float normalizedTime) {
    anim->Play(stateName);
    // A name without a state gives null, and then nothing is posed. Otherwise the time is set and
    // speed 0 keeps the animation from running on, so the pose stays.
    if (Engine::AnimationState* s = (*anim)[stateName]) {
        s->speed(1.0f);
        s->normalizedTime(normalizedTime);
        s->speed(0.0f);
    }
}

void CustomExtensions::PlayAnim(Engine::Animation* anim, const std::string& stateName) {
    anim->Play(stateName);
    // Speed is set back to 1 because SampleAnim leaves the same state at 0, where it would not
    // move.
    if (Engine::AnimationState* s = (*anim)[stateName]) s->speed(1.0f);
}

void CustomExtensions::AddAnimationEventAndPlay(Engine::Animation* anim, const std::string& clipName, const std::string& evnetFunction) {
    // Each call adds another event to the clip, so call this once per clip and function. An
    // unknown clip name does nothing.
    if (Engine::AnimationClip* clip = anim->GetClip(clipName)) clip->AddEvent({clip->length(), evnetFunction});
}

// ---- time stamps -------------------------------------------------------------

namespace {

// Local wall-clock time read as if it were UTC, in milliseconds since 1970.
std::int64_t LocalMilliseconds() {
    // ToUnixSeconds counts whole seconds, so the milliseconds are added separately: 5 s and 250 ms
    // give 5250.
    Engine::DateTime now = Engine::WallClock::Now();
    return now.ToUnixSeconds() * 1000 + now.millisecond;
}

// Rounds to the nearest whole number and does not cut off, so a seconds stamp can be up to half a
// second ahead: 1700 ms becomes "2". In the default rounding mode exact halves go to the even
// number, so 2500 ms also becomes "2".
std::string RoundedText(double value) { return std::to_string(static_cast<long long>(std::nearbyint(value))); }

long long ParseTimestamp(std::string_view text) {
    // Blanks around the number are accepted, while anything else left over makes ParseDecimal
    // return nothing and leads to the throw.
    if (auto v = CustomExtensions::ParseDecimal(CustomExtensions::TrimBlanks(text))) return *v;
    throw std::invalid_argument("Not A Time Stamp:" + std::string(text));
}

// Days since 1970-01-01 of a calendar date.
std::int64_t DayNumber(int year, int month, int day) {
    Engine::DateTime d;
    d.year = year;
    d.month = month;
    d.day = day;
    // Only the date is filled in, so the difference of two results counts calendar days.
    // 1970-01-02 gives 86400 / 86400 = 1.
    return d.ToUnixSeconds() / 86400;
}

bool ValidDate(int y, int m, int d) {
    // The month is checked before it is used as an index into the table below.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: 2000 has a February 29, 1900 has not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + ((m == 2 && leap) ? 1 : 0);
}

// "yyyy-MM-dd", or the older "M/d/yyyy" form (an optional time part after a blank is ignored).
std::optional<std::int64_t> ParseStoredDay(std::string_view text) {
    text = CustomExtensions::TrimBlanks(text);
    auto number = [](std::string_view s, int& out) {
        // At most four characters, with none left unread. A minus sign gets through here, but
        // ValidDate rejects the resulting value.
        if (s.empty() || s.size() > 4) return false;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    };
    int y = 0, m = 0, d = 0;
    // The dashes decide the form and not the length alone, since "12/25/2023" has ten characters
    // too.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        if (!number(text.substr(0, 4), y) || !number(text.substr(5, 2), m) || !number(text.substr(8, 2), d)) return std::nullopt;
    } else {
        if (auto blank = text.find(' '); blank != std::string_view::npos) text = text.substr(0, blank);
        auto s1 = text.find('/');
        // A missing first slash is passed on as npos; searching from s1 + 1 would wrap round to
        // position 0.
        auto s2 = s1 == std::string_view::npos ? s1 : text.find('/', s1 + 1);
        if (s2 == std::string_view::npos) return std::nullopt;
        // Month comes first. "3/7/2024 10:00" is cut to "3/7/2024", with slashes at 1 and 3, and
        // gives month 3, day 7, year 2024. A third slash would end up in the year part and fail
        // there.
        if (!number(text.substr(0, s1), m) || !number(text.substr(s1 + 1, s2 - s1 - 1), d) || !number(text.substr(s2 + 1), y)) return std::nullopt;
        // The year needs exactly four digits: 8 - 3 - 1 = 4 passes for "3/7/2024", while "3/7/24"
        // leaves 2 and is refused.
        if (text.size() - s2 - 1 != 4) return std::nullopt;
    }
    if (!ValidDate(y, m, d)) return std::nullopt;
    return DayNumber(y, m, d);
}

std::string TodayText() {
    Engine::DateTime now = Engine::WallClock::Now();
    // The zero padding matters: ParseStoredDay recognises this form by its ten characters and the
    // places of its dashes.
    return fmt::format("{:04}-{:02}-{:02}", now.year, now.month, now.day);
}

} // namespace

std::int64_t CustomExtensions::CurrentTimeMillis() { return Engine::WallClock::UnixMilliseconds(); }
// A millisecond has 10000 ticks of 100 ns, and the remainder is dropped: 25000 ticks past the 1970
// value give 2.
std::int64_t CustomExtensions::CurrentTimeMillis(std::int64_t ticks) { return (ticks - Jan1st1970Ms) / 10000; }
std::string CustomExtensions::GetTimeStamp() { return RoundedText(static_cast<double>(LocalMilliseconds())); }
std::string CustomExtensions::GetTimeStampSec() { return RoundedText(static_cast<double>(LocalMilliseconds()) / 1000.0); }
std::string CustomExtensions::GetTimeStampUni() { return RoundedText(static_cast<double>(Engine::WallClock::UnixMilliseconds())); }
std::string CustomExtensions::GetTimeStampUniSec() { return RoundedText(static_cast<double>(Engine::WallClock::UnixMilliseconds()) / 1000.0); }
// Whole seconds, unlike the overload without arguments; the functions below that read a stamp take
// milliseconds.
std::string CustomExtensions::GetTimeStamp(const Engine::DateTime& dt) { return std::to_string(dt.ToUnixSeconds()); }

Engine::DateTime CustomExtensions::GetTimeFromTimestamp(std::string_view timestamp) {
    const long long ms = ParseTimestamp(timestamp);
    long long seconds = ms / 1000, rest = ms % 1000;
    // Division truncates toward zero, so times before 1970 leave a negative rest. -1500 splits
    // into -1 and -500, which becomes -2 seconds plus 500 ms.
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    return Engine::DateTime::FromUnixSeconds(seconds, static_cast<int>(rest));
}

std::int64_t CustomExtensions::GetSecFromTimestamps(std::string_view timestamp) {
    // The stamp is compared with local wall-clock time, so it should come from GetTimeStamp. One
    // from GetTimeStampUni would shift the result by the zone offset, 7200 s at two hours from
    // UTC. Past stamps give positive values.
    return (LocalMilliseconds() - ParseTimestamp(timestamp)) / 1000;
}

std::string CustomExtensions::GetTimeStampAfterSec(std::string_view timestamp, double sec) {
    // The stamp is in milliseconds and `sec` in seconds: "1000" and 1.5 give "2500". A negative
    // `sec` goes back in time.
    return RoundedText(static_cast<double>(ParseTimestamp(timestamp)) + sec * 1000.0);
}

std::string CustomExtensions::TodayDateText() { return TodayText(); }

// Unlike CheckIsNewDay this writes nothing, and unreadable text gives an empty optional instead of
// a number.
std::optional<std::int64_t> CustomExtensions::DaysSinceStoredDay(std::string_view storedDay) {
    auto stored = ParseStoredDay(storedDay);
    if (!stored) return std::nullopt;
    Engine::DateTime now = Engine::WallClock::Now();
    return DayNumber(now.year, now.month, now.day) - *stored;
}

int CustomExtensions::CheckIsNewDay(const std::string& dayKey) {
    const std::string stored = Engine::Prefs::GetString(dayKey, "");
    // A missing key and an empty stored text are treated alike. Today is stored, so a second call
    // on the same day returns 0.
    if (stored.empty()) {
        Engine::Prefs::SetString(dayKey, TodayText());
        return 999999;
    }
    auto storedDay = ParseStoredDay(stored);
    if (!storedDay) {
        // The unreadable text is replaced, so the next call finds a date it can read.
        Engine::Prefs::SetString(dayKey, TodayText());
        return -1;
    }
    Engine::DateTime now = Engine::WallClock::Now();
    // Calendar days are counted, not spans of 24 hours: from 23:59 to 00:01 the next day is 1.
    const auto days = DayNumber(now.year, now.month, now.day) - *storedDay;
    // The date moves forward only. If the clock is set back, the later stored date stays, and no
    // new day is reported until the clock has passed it.
    if (days >= 1) Engine::Prefs::SetString(dayKey, TodayText());
    return static_cast<int>(days);
}

void CustomExtensions::ProcessFuncRunTime(std::string_view tag, const Run<>& run) {
    // The steady clock is not affected by changes to the system time. The result is cut to whole
    // milliseconds, so a run shorter than 1 ms is logged as 0, and a run that throws is not
    // logged.
    const auto start = std::chrono::steady_clock::now();
    if (run) run();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    Engine::LogSink::Info(fmt::format("{0} 运行用时 : {1} ", tag, ms));
}

// ---- text and numbers --------------------------------------------------------

std::string CustomExtensions::TrimHeadChar(std::string_view str, std::string_view item) {
    // Only a single byte can be trimmed; a longer or empty `item` returns the text unchanged. With
    // "0", "000120" becomes "120" and "000" becomes empty.
    if (item.size() != 1) return std::string(str);
    const auto first = str.find_first_not_of(item[0]);
    return first == std::string_view::npos ? std::string() : std::string(str.substr(first));
}

// `floatnum` is the power of ten for the decimals to keep: 10 for one, 100 for two. It must not be
// 0, as it is also the divisor.
std::string CustomExtensions::GetScienceValueString(float originValue, float floatnum) {
    // Truncated toward zero in double precision: an int cast would wrap
    // values beyond its range.
    const double scale = floatnum;
    // 12345 with 10 goes to 12.345, then 123.45, is cut to 123 and shown as "12.3k". The test is
    // on the signed value, so large negative numbers get no "k".
    if (originValue >= 1000.0f) {
        const double v = std::trunc(static_cast<double>(originValue) / 1000.0 * scale) / scale;
        return fmt::format("{}", v) + "k";
    }
    const double v = std::trunc(static_cast<double>(originValue) * scale) / scale;
    return fmt::format("{}", v);
}

// The result is a view into the caller's text and is valid only as long as that text is. Text of
// blanks alone gives an empty view.
std::string_view CustomExtensions::TrimBlanks(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::optional<long long> CustomExtensions::ParseDecimal(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::string_view digits = s;
    // from_chars reads a minus sign but no plus, so a leading plus is taken off first: "+42" gives
    // 42.
    if (digits.front() == '+') digits.remove_prefix(1);
    long long value = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Refuses a value beyond long long, trailing text as in "12ab", and a lone "+". Blanks are
    // refused too, so callers trim first.
    if (ec != std::errc() || p != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return value;
}

std::string CustomExtensions::LastNamePart(std::string_view fullName) {
    // Cuts after the last dot or colon, whichever comes later: "A.B.Shop" and "A::Shop" both give
    // "Shop". A name that ends in a separator gives empty text, which CreateHandler turns down.
    const auto dot = fullName.find_last_of(".:");
    return std::string(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
}

// ---- objects and platform ----------------------------------------------------

bool CustomExtensions::IsAfNonOrganic() {
    // The text returned by GetString must outlive the trimmed view, so the copy into `status` is
    // made within the same expression.
    std::string status(TrimBlanks(Engine::Prefs::GetString("AppsFlyerAttr", "")));
    // Lower case makes the comparison ignore case. The unsigned char parameter keeps bytes above
    // 127 from reaching tolower as negative values.
    std::transform(status.begin(), status.end(), status.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return status == "non-organic";
}

bool CustomExtensions::GetInternetState() {
    // Any kind of connection counts; this does not show that a particular server can be reached.
    return Engine::NetInfo::internetReachability() != Engine::NetworkReachability::NotReachable;
}

std::string CustomExtensions::GetLocalIPv4() {
    auto addresses = Engine::NetInfo::LocalIPv4Addresses();
    return addresses.empty() ? std::string() : addresses.front();
}

void CustomExtensions::SetGameOrientatio(bool isPortrait) {
    if (isPortrait) {
        Engine::Screen::orientation(Engine::ScreenOrientation::Portrait);
        // The setter is empty until the UI layer fills it in; until then only the screen
        // orientation changes.
        if (uiReferenceResolutionSetter) uiReferenceResolutionSetter(Engine::Vector2(750, 1334));
    } else {
        Engine::Screen::orientation(Engine::ScreenOrientation::LandscapeLeft);
        // The device may turn between the two landscape sides only.
        Engine::Screen::AllowRotation(Engine::ScreenOrientation::Portrait, false);
        Engine::Screen::AllowRotation(Engine::ScreenOrientation::PortraitUpsideDown, false);
        Engine::Screen::AllowRotation(Engine::ScreenOrientation::LandscapeLeft, true);
        Engine::Screen::AllowRotation(Engine::ScreenOrientation::LandscapeRight, true);
        if (uiReferenceResolutionSetter) uiReferenceResolutionSetter(Engine::Vector2(1334, 750));
    }
}

// ---- remote key-value fetch ---------------------------------------------------

namespace {

// Requests in flight, kept until their answer reached the main thread.
std::vector<Engine::HttpRequestPtr>& RemoteConfRequests() {
    // Built on first use and shared by all fetches. There is no lock, so it must be used from the
    // main thread only.
    static std::vector<Engine::HttpRequestPtr> requests;
    return requests;
}

} // namespace

Engine::HttpRequestOptions
CustomExtensions::GetRequestHelper_GetRemoteConf(const std::string& appName, const std::string& key,
                                                 const std::string& channelId, const std::string& baseUrl,
                                                 const std::map<std::string, std::string>& headers) {
    Engine::HttpRequestOptions options;
    // The parts are joined as they are, without escaping, so they must already be fit for a URL
    // path, and baseUrl should not end in a slash.
    options.url = baseUrl + "/v1/kv/" + appName + "/" + channelId + "/" + key;
    options.timeoutSeconds = 15.0;
    options.retries = 3;
    options.retryDelaySeconds = remoteConfRetryDelaySeconds;
    // The caller's headers may carry the service's credentials: they go to
    // the first host only, never along a redirect to another one.
    for (const auto& [name, value] : headers) options.credentialHeaders.emplace_back(name, value);
    options.headers.emplace_back("Content-Type", "application/json");
    return options;
}

bool CustomExtensions::ParseRemoteConfResponse(std::string_view body, RemoteConfResponse& out, std::string* why) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which the first check
    // below reports.
    const nlohmann::json root = nlohmann::json::parse(body, nullptr, false);
    auto fail = [why](std::string text) {
        if (why != nullptr) *why = std::move(text);
        return false;
    };
    if (root.is_discarded()) return fail("the answer is no JSON");
    if (!root.is_object()) return fail("the answer is no JSON object");
    // Filled separately and moved to `out` only at the end, so a failure halfway leaves the
    // caller's object unchanged.
    RemoteConfResponse read;
    // A missing or null member is accepted and keeps its empty text; only a value of another type
    // fails.
    auto text = [](const nlohmann::json& obj, const char* name, std::string& field) {
        auto it = obj.find(name);
        if (it == obj.end() || it->is_null()) return true;
        if (!it->is_string()) return false;
        field = it->get<std::string>();
        return true;
    };
    // Without this member `success` stays false: the body still parses, but FetchRemoteConfParams
    // does not call back.
    if (auto it = root.find("success"); it != root.end() && !it->is_null()) {
        if (!it->is_boolean()) return fail("\"success\" is no boolean");
        read.success = it->get<bool>();
    }
    if (!text(root, "msg", read.msg)) return fail("\"msg\" is no text");
    if (auto it = root.find("data"); it != root.end() && !it->is_null()) {
        if (!it->is_object()) return fail("\"data\" is no object");
        if (!text(*it, "app", read.data.app) || !text(*it, "k", read.data.k) || !text(*it, "ns", read.data.ns) ||
            !text(*it, "v", read.data.v)) {
            return fail("a member of \"data\" is no text");
        }
    }
    out = std::move(read);
    return true;
}

void CustomExtensions::FetchRemoteConfParams(const std::string& appName, const std::string& key,
                                             Run<std::string> callback, const std::string& channelId,
                                             const std::string& baseUrl,
                                             const std::map<std::string, std::string>& headers) {
    auto request = Engine::Http::Get(
        GetRequestHelper_GetRemoteConf(appName, key, channelId, baseUrl, headers),
        [callback](const Engine::HttpRequest& r) {
            // Takes the finished request off the in-flight list first, so every return below
            // leaves the list without it.
            std::erase_if(RemoteConfRequests(), [&r](const Engine::HttpRequestPtr& p) { return p.get() == &r; });
            if (r.statusCode() == 0) {
                Engine::LogSink::Error(r.error());
                return;
            }
            // The error text is checked along with the status, since a request can carry an error
            // even with status 200.
            if (r.statusCode() != 200 || !r.error().empty()) {
                Engine::LogSink::Error(std::to_string(r.statusCode()) + " >>> " + r.error());
                return;
            }
            // The try block also covers the caller's callback, so a standard exception thrown
            // there is logged and goes no further.
            try {
                RemoteConfResponse response;
                std::string why;
                if (!ParseRemoteConfResponse(r.text(), response, &why)) {
                    Engine::LogSink::Error("remote conf :" + why);
                    return;
                }
                // An answer with `success` false or an empty value ends here without a callback
                // and without a log line.
                if (response.success && !response.data.v.empty() && callback) callback(response.data.v);
            } catch (const std::exception& e) {
                Engine::LogSink::Error(std::string("remote conf :") + e.what());
            }
        });
    // Entries are removed only by the callback above, so a request that is already done is not
    // added; its entry would never be taken off.
    if (!request->isDone()) RemoteConfRequests().push_back(std::move(request));
}

} // namespace Ostrel
