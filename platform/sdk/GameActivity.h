// The game's own Android activity class (the application identifier +
// ".MainActivity"), reached through the Java bridge with the current
// activity as first argument of each static method:
//
//     GetOpenUdid(activity)              -> the device id (text)
//     HttpCompress(activity, text)       -> zlib-compressed bytes
//     HttpEncrypt(activity, bytes)       -> AES-128-CBC: a random 16-byte IV, then the cipher text
//     HttpDecrypt(activity, bytes)       -> the deciphered bytes (no decompression); null when they do not decipher
//     AfInitSuccess(activity)            -> true: the attribution SDK has started
//
// The stand-in reads the script "GameActivity" (StandInScript.h):
//
//     { "openUdid": "sample-device-0001", "cipherKey": "<32 hex digits>" }
//
// The cipher key is a secret: it is never logged nor written to the SDK
// record. Without a key the cipher calls answer null (logged). Calls are
// recorded in the SDK record, file "bridge", service "activity" (sizes, not
// contents).
#pragma once

#include <string>

namespace Engine {

class GameActivity {
public:
    static constexpr const char* kClassSuffix = ".MainActivity";
    // The class name for the current identifier; its stand-in is registered
    // on first use of each name.
    static std::string ClassName();
};

} // namespace Engine
