// The maker's install-referrer helper, a Java class reached through the Java
// bridge (AndroidBridge.h):
//
//     JavaBridge::CallStatic(kInstallReferrerHelperClass, "initInstallReferer", {activity, proxy});
//
// starts reading the install referrer; the answer comes later through the
// proxy's method "onReceiveRefererResult" with one bool, true for an organic
// install. The stand-in answers from the "installReferrer" member of the
// attribution script (Attribution.h):
//
//     "installReferrer": { "organic": false, "afterFrames": 120, "fromOwnThread": true }
//
// (default: organic, one frame later, on the main thread at a frame's start).
// With "fromOwnThread" the proxy is called on a thread of the stand-in's own,
// as the Java side does. A call without a proxy is logged and ignored.
#pragma once

namespace Engine {

inline constexpr const char* kInstallReferrerHelperClass = "com.haldenutils.installreferer.IntallRefererHelper";
inline constexpr const char* kInstallReferrerResultInterface = "com.haldenutils.installreferer.IInstallRefererResult";

// Waits until every answer handed to a thread of the stand-in has run (tests).
void WaitInstallReferrerIdle();

} // namespace Engine
