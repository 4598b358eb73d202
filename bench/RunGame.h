// Runs the game as a child process for the benchmarks that measure the whole
// process: `corbell` with the given arguments, a given persistent data folder
// and the built package, output dropped.
#pragma once

#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

#ifdef CORBELL_APP_PATH
class GameProcess {
public:
    GameProcess(const std::vector<std::string>& args, const std::string& dataFolder) {
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("CORBELL_DATA_DIR=", 0) != 0 && entry.rfind("CORBELL_PACKAGE_ARCHIVE=", 0) != 0) m_Env.push_back(entry);
        }
        m_Env.push_back("CORBELL_DATA_DIR=" + dataFolder);
#ifdef CORBELL_PACKAGE_PATH
        m_Env.push_back(std::string("CORBELL_PACKAGE_ARCHIVE=") + CORBELL_PACKAGE_PATH);
#endif
        for (auto& e : m_Env) m_Envp.push_back(e.data());
        m_Envp.push_back(nullptr);
        m_Args.push_back(CORBELL_APP_PATH);
        m_Args.insert(m_Args.end(), args.begin(), args.end());
        for (auto& a : m_Args) m_Argv.push_back(a.data());
        m_Argv.push_back(nullptr);
        posix_spawn_file_actions_init(&m_Actions);
        posix_spawn_file_actions_addopen(&m_Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&m_Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    ~GameProcess() { posix_spawn_file_actions_destroy(&m_Actions); }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // One run to its end: false when it could not start or did not exit with
    // 0. `usage` (when given) receives the child's resource account.
    bool Run(struct rusage* usage = nullptr) {
        pid_t pid = -1;
        if (posix_spawn(&pid, m_Args[0].c_str(), &m_Actions, nullptr, m_Argv.data(), m_Envp.data()) != 0) return false;
        int status = 0;
        struct rusage own {};
        if (::wait4(pid, &status, 0, usage != nullptr ? usage : &own) < 0) return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    std::vector<std::string> m_Env, m_Args;
    std::vector<char*> m_Envp, m_Argv;
    posix_spawn_file_actions_t m_Actions;
};
#endif

} // namespace bench
