// Runs tests/platform/net/smtp_test_server.py (Debian's python3-aiosmtpd) on
// 127.0.0.1 for one test: STARTTLS with the test certificate, one user, each
// message written as JSON to a folder of its own.
//
//   TestCertificates certs;
//   LocalSmtpServer server(certs, "sender@example.test", "pass1234");
//   ASSERT_TRUE(server.Start()) << server.problem();
//   ... send to "localhost", server.port() ...
//   ASSERT_TRUE(server.WaitForMessages(1));
//   nlohmann::json m = server.Message(0);   // "body", "subject", "attachments", ...
//
// The interpreter is the first of /usr/bin/python3 and the python3 on PATH
// that has the aiosmtpd module. The server stops when this object goes
// (its standard input closes), and after two minutes whatever happens.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/test_certificates.h"

class LocalSmtpServer {
public:
    LocalSmtpServer(const TestCertificates& certs, std::string user, std::string password)
        : m_Certs(certs), m_User(std::move(user)), m_Password(std::move(password)) {}
    ~LocalSmtpServer() { Stop(); }
    LocalSmtpServer(const LocalSmtpServer&) = delete;
    LocalSmtpServer& operator=(const LocalSmtpServer&) = delete;

    // The interpreter that has aiosmtpd, or "".
    static std::string Interpreter() {
        for (const char* candidate : {"/usr/bin/python3", "python3"}) {
            const std::string command = std::string(candidate) + " -c 'import aiosmtpd' >/dev/null 2>&1";
            if (std::system(command.c_str()) == 0) return candidate;
        }
        return {};
    }

    bool Start() {
        if (!m_Certs.ok()) return Fail("no test certificates");
        const std::string python = Interpreter();
        if (python.empty()) return Fail("no python3 with the aiosmtpd module (python3-aiosmtpd)");
        m_Folder = m_Certs.folder() + "/mail";
        std::filesystem::create_directories(m_Folder);
        const std::string script = std::string(CORBELL_SOURCE_DIR) + "/tests/platform/net/smtp_test_server.py";
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return Fail("pipe");
        m_Pid = ::fork();
        if (m_Pid < 0) return Fail("fork");
        if (m_Pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const int log = ::open((m_Folder + "/../smtp-server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log >= 0) ::dup2(log, 2);
            ::close(in[1]);
            ::close(out[0]);
            std::vector<std::string> args = {python, script, "--folder", m_Folder, "--cert", m_Certs.serverCert(),
                                             "--key", m_Certs.serverKey(), "--user", m_User, "--password", m_Password};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_Stdin = in[1];
        const int reader = out[0];
        // "PORT <n>" within 20 s.
        std::string line;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd p{reader, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(reader, buffer, sizeof(buffer));
            if (n <= 0) break;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(reader);
        if (line.rfind("PORT ", 0) != 0) return Fail("the server did not start: " + line);
        m_Port = std::atoi(line.c_str() + 5);
        return m_Port > 0;
    }

    void Stop() {
        if (m_Stdin >= 0) ::close(m_Stdin), m_Stdin = -1;
        if (m_Pid > 0) {
            int status = 0;
            // It ends when its input closes; give it 5 s, then end it.
            for (int i = 0; i < 100 && ::waitpid(m_Pid, &status, WNOHANG) == 0; ++i) {
                pollfd none{-1, 0, 0};
                ::poll(&none, 0, 50);
                if (i == 99) {
                    ::kill(m_Pid, SIGKILL);
                    ::waitpid(m_Pid, &status, 0);
                }
            }
            m_Pid = -1;
        }
    }

    int port() const { return m_Port; }
    const std::string& problem() const { return m_Problem; }

    std::vector<std::string> MessageFiles() const {
        std::vector<std::string> files;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(m_Folder, ec))
            if (e.path().extension() == ".json") files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }
    // Waits (bounded, in short polls) for `n` messages.
    bool WaitForMessages(std::size_t n, double maxSeconds = 20.0) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (MessageFiles().size() < n) {
            if (std::chrono::steady_clock::now() > until) return false;
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 20);
        }
        return true;
    }
    nlohmann::json Message(std::size_t index) const {
        const auto files = MessageFiles();
        if (index >= files.size()) return {};
        std::ifstream in(files[index]);
        return nlohmann::json::parse(in, nullptr, false);
    }

private:
    bool Fail(std::string why) {
        m_Problem = std::move(why);
        return false;
    }

    const TestCertificates& m_Certs;
    std::string m_User, m_Password, m_Folder, m_Problem;
    pid_t m_Pid = -1;
    int m_Stdin = -1;
    int m_Port = 0;
};
