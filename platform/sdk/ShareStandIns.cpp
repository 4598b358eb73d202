/*
 * Lets share and store calls run without the Android classes, by recording them instead of
 * carrying them out. A static initialiser registers three class objects with the Java bridge under
 * their Java names. A call then arrives as a method name with a list of arguments; a handled one
 * writes an entry to the "bridge" record and returns an empty value, or an intent object from
 * createChooser. Other names go on to the base class.
 */
#include "platform/sdk/ShareStandIns.h"

#include <nlohmann/json.hpp>

#include "platform/sdk/AndroidBridge.h"
#include "platform/sdk/SdkRecord.h"

namespace Engine {

namespace {

// These are the texts Android itself gives the constants, so recorded actions and extras read as
// they would on a device.
constexpr const char* kActionSend = "android.intent.action.SEND";
constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
constexpr const char* kExtraText = "android.intent.extra.TEXT";

// A missing argument counts as empty text, so a short list is still recorded and never read past
// its end.
std::string TextOf(const JavaArgs& args, std::size_t i) {
    return i < args.size() ? JavaAs<std::string>(args[i]) : std::string();
}

// An intent: each call is recorded in the order made.
class IntentObject final : public JavaObject {
public:
    IntentObject() : JavaObject(kIntentClass) {}

    JavaValue Call(std::string_view method, const JavaArgs& args) override {
        if (method == "setAction" || method == "setType") {
            SdkRecord::Write("bridge", "intent", method, TextOf(args, 0));
            return {};
        }
        // The key becomes the entry's name and the value its argument: an extra text "Hi" is
        // recorded under android.intent.extra.TEXT with the value "Hi".
        if (method == "putExtra") {
            SdkRecord::Write("bridge", "intent", method, TextOf(args, 0), {{"value", TextOf(args, 1)}});
            return {};
        }
        return JavaObject::Call(method, args);
    }
};

class IntentClass final : public JavaClassStandIn {
public:
    IntentClass() : JavaClassStandIn(kIntentClass) {}

    std::shared_ptr<JavaObject> New(const JavaArgs&) override {
        SdkRecord::Write("bridge", "intent", "new", "");
        return std::make_shared<IntentObject>();
    }
    JavaValue GetStatic(std::string_view field) override {
        if (field == "ACTION_SEND") return std::string(kActionSend);
        if (field == "EXTRA_SUBJECT") return std::string(kExtraSubject);
        if (field == "EXTRA_TEXT") return std::string(kExtraText);
        return JavaClassStandIn::GetStatic(field);
    }
    JavaValue CallStatic(std::string_view method, const JavaArgs& args) override {
        // Argument 0 is the intent and argument 1 the title; only the title is recorded. The
        // chooser is made directly, not through New, so no "new" entry appears for it.
        if (method == "createChooser") {
            SdkRecord::Write("bridge", "intent", method, TextOf(args, 1));
            auto chooser = std::make_shared<IntentObject>();
            return std::static_pointer_cast<JavaObject>(chooser);
        }
        return JavaClassStandIn::CallStatic(method, args);
    }
};

class AndroidShareClass final : public JavaClassStandIn {
public:
    AndroidShareClass() : JavaClassStandIn(kAndroidShareClass) {}
    JavaValue CallStatic(std::string_view method, const JavaArgs& args) override {
        // Argument 0 is the activity and stays out of the record, as in the other calls that take
        // one.
        if (method == "shareText") {
            SdkRecord::Write("bridge", "share", method, TextOf(args, 1),
                             {{"text", TextOf(args, 2)}, {"package", TextOf(args, 3)}});
            return {};
        }
        if (method == "sharePicture") {
            SdkRecord::Write("bridge", "share", method, TextOf(args, 1), {{"path", TextOf(args, 2)}});
            return {};
        }
        return JavaClassStandIn::CallStatic(method, args);
    }
};

class MarketHelperClass final : public JavaClassStandIn {
public:
    MarketHelperClass() : JavaClassStandIn(kMarketHelperClass) {}
    JavaValue CallStatic(std::string_view method, const JavaArgs& args) override {
        if (method == "openMarket") {
            SdkRecord::Write("bridge", "market", method, TextOf(args, 1));
            return {};
        }
        return JavaClassStandIn::CallStatic(method, args);
    }
};

// The factories build nothing until the bridge calls them. The constant exists to run the
// registrations.
[[maybe_unused]] const bool s_Registered = [] {
    JavaBridge::RegisterClass(kIntentClass, [] { return std::make_shared<IntentClass>(); });
    JavaBridge::RegisterClass(kAndroidShareClass, [] { return std::make_shared<AndroidShareClass>(); });
    JavaBridge::RegisterClass(kMarketHelperClass, [] { return std::make_shared<MarketHelperClass>(); });
    return true;
}();

} // namespace

} // namespace Engine
