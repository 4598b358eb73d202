// A display for the window tests: the one in DISPLAY, or an Xvfb server of
// our own (started on a free display number, stopped at the end) when
// DISPLAY is unset and Xvfb is installed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace Engine::RenderTest {

class TestDisplay {
public:
    TestDisplay() = default;
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;
    ~TestDisplay() { Stop(); }

    // True when a display is there to use; else `why` says what is missing.
    bool Ensure(std::string& why) {
        if (const char* d = std::getenv("DISPLAY"); d && *d) return true;
        std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty()) {
            why = "no DISPLAY and no Xvfb installed";
            return false;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            why = "no pipe for Xvfb";
            return false;
        }
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {xvfb, "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawn(&m_Pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            m_Pid = -1;
            why = "Xvfb did not start";
            return false;
        }
        // Xvfb writes its display number once it accepts clients; a server
        // that fails closes the pipe instead.
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) {
            Stop();
            why = "Xvfb gave no display";
            return false;
        }
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        m_SetDisplay = true;
        return true;
    }

    void Stop() {
        if (m_Pid > 0) {
            ::kill(m_Pid, SIGTERM);
            int status = 0;
            ::waitpid(m_Pid, &status, 0);
            m_Pid = -1;
        }
        if (m_SetDisplay) ::unsetenv("DISPLAY");
        m_SetDisplay = false;
    }

private:
    static std::string FindProgram(const std::string& name) {
        const char* path = std::getenv("PATH");
        std::string dirs = path && *path ? path : "/usr/bin:/bin";
        dirs += ":/usr/bin";
        size_t start = 0;
        while (start <= dirs.size()) {
            size_t end = dirs.find(':', start);
            std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!dir.empty()) {
                std::filesystem::path p = std::filesystem::path(dir) / name;
                if (::access(p.c_str(), X_OK) == 0) return p.string();
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return {};
    }

    pid_t m_Pid = -1;
    bool m_SetDisplay = false;
};

// One display for a whole test suite: Start in SetUpTestSuite, Stop in
// TearDownTestSuite, and skip each test while available() is false. SDL's
// video system (and the X11 libraries SDL loads for it) stays up until the
// program ends, so leak reports can name those libraries.
class SuiteDisplay {
public:
    static void Start() {
        Display() = new TestDisplay();
        if (!Display()->Ensure(Why())) {
            Stop();
            return;
        }
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    static void Stop() {
        delete Display();
        Display() = nullptr;
    }
    static bool available() { return Display() != nullptr; }
    // Why there is none.
    static const std::string& why() { return Why(); }

private:
    static TestDisplay*& Display() {
        static TestDisplay* display = nullptr;
        return display;
    }
    static std::string& Why() {
        static std::string why;
        return why;
    }
};

} // namespace Engine::RenderTest
