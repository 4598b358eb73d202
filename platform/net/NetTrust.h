// Extra trust for the TLS clients of this folder (websocket, SMTP), for tests.
//
// Certificates are always verified against the system's trusted authorities,
// with the host name checked. A test that runs its own TLS server on
// 127.0.0.1 adds the authority that signed the server's certificate here;
// nothing else in the program sets it. An engine world reset clears it.
#pragma once

#include <string>

namespace Engine {

class NetTrust {
public:
    // A PEM file of one more authority to trust; "" for none.
    static void SetTestCaFile(std::string path);
    static std::string testCaFile();
};

} // namespace Engine
