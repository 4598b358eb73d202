// A throw-away certificate authority and a "localhost" server certificate
// for the tests' TLS servers, made with the openssl tool in a temporary
// folder (removed again by the destructor).
//
//   TestCertificates certs;                  // ok() tells whether it worked
//   server uses certs.serverCert(), certs.serverKey();
//   Engine::NetTrust::SetTestCaFile(certs.caFile());
//
// The server certificate names only the host "localhost" (no address), so
// a client that connects to 127.0.0.1 must reject it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class TestCertificates {
public:
    TestCertificates() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corbell-certs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        m_Folder = pattern;
        {
            std::ofstream ext(m_Folder + "/server.ext");
            ext << "subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n"
                   "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n";
        }
        const std::string f = m_Folder;
        const std::string quiet = " >/dev/null 2>&1";
        m_Ok = Run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=CorbellTestCA -keyout " + f +
                   "/ca.key -out " + f + "/ca.pem" + quiet) &&
               Run("openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout " + f + "/server.key -out " + f +
                   "/server.csr" + quiet) &&
               Run("openssl x509 -req -in " + f + "/server.csr -CA " + f + "/ca.pem -CAkey " + f +
                   "/ca.key -CAcreateserial -days 2 -extfile " + f + "/server.ext -out " + f + "/server.pem" + quiet);
    }
    ~TestCertificates() {
        if (m_Folder.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    bool ok() const { return m_Ok; }
    const std::string& folder() const { return m_Folder; }
    std::string caFile() const { return m_Folder + "/ca.pem"; }
    std::string serverCert() const { return m_Folder + "/server.pem"; }
    std::string serverKey() const { return m_Folder + "/server.key"; }

private:
    static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

    std::string m_Folder;
    bool m_Ok = false;
};
