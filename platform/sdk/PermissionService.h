// The runtime-permission plugin, a Java class reached through the Java bridge
// (AndroidBridge.h). One service object, made without arguments:
//
//     auto service = JavaBridge::New(kPermissionServiceClass, {});
//     bool granted = JavaBridge::Call<bool>(service, "IsPermissionGranted", {activity, name});
//     JavaBridge::Call(service, "RequestPermissionAsync", {activity, JavaStrings{...}, listener});
//
// The listener is a JavaProxy of kPermissionListenerInterface; the service
// calls its "OnPermissionGranted", "OnPermissionDenied" or
// "OnPermissionDeniedAndDontAskAgain" with one text, the permission name.
//
// The stand-in reads the script "Permissions" (StandInScript.h):
//
//     { "granted": ["android.permission.INTERNET"],
//       "answers": { "android.permission.READ_PHONE_STATE": "denied" },
//       "default": "granted", "afterFrames": 1, "fromOwnThread": true }
//
// "granted" lists what IsPermissionGranted answers true for. A request answers
// each name in order, by its entry in "answers" or else "default": "granted",
// "denied", "deniedDontAsk" or "silent" (no answer for that name). A granted
// answer adds the name to the granted list. The answers come "afterFrames"
// frames later (at least 1), from a thread of the stand-in's own unless
// "fromOwnThread" is false (then on the main thread at a frame's start).
// Without a script everything is granted. Every call is recorded in the SDK
// record, file "bridge", service "permission".
#pragma once

namespace Engine {

inline constexpr const char* kPermissionServiceClass = "com.halden.permission.PermissionService";
inline constexpr const char* kPermissionListenerInterface = "com.halden.permission.IPermissionListener";

// Waits until every answer handed to a thread of the stand-in has run (tests).
void WaitPermissionServiceIdle();

} // namespace Engine
