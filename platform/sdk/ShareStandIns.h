// Stand-ins of the Java classes that share and open store pages:
//
//     android.content.Intent              new Intent(); setAction, setType, putExtra;
//                                         static ACTION_SEND, EXTRA_SUBJECT, EXTRA_TEXT, createChooser(intent, title)
//     the activity's startActivity(intent) (AndroidBridge.cpp)
//     com.halden.share.AndroidShare       static shareText(activity, title, text, package),
//                                         sharePicture(activity, title, path)
//     com.halden.share.MarketHelper       static openMarket(activity, appId)
//
// Each call is recorded in the SDK record, file "bridge": service "intent"
// (with the intent's action, type and extras at startActivity), "share" or
// "market". Nothing is shown.
#pragma once

namespace Engine {

inline constexpr const char* kIntentClass = "android.content.Intent";
inline constexpr const char* kAndroidShareClass = "com.halden.share.AndroidShare";
inline constexpr const char* kMarketHelperClass = "com.halden.share.MarketHelper";

} // namespace Engine
