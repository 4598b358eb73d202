// Saved data survives a process killed at any moment.
//
// A child process saves a data class (enciphered, through DataClassHandler)
// and writes the preference store in a loop, reporting each save that
// returned through a pipe. The parent kills it with SIGKILL after a random
// delay, then reopens both and checks that
//   - both load (no data file set aside as unreadable, the store persistent),
//   - the data equals one of the states the child wrote (every state is a
//     function of its generation number, so a torn or mixed file shows),
//   - nothing reported as saved was lost: the generation on disk is at least
//     the last one reported, and at most the one being written at the kill.
// The next child continues from what it finds, so every round also loads
// what the previous kill left.
//
// Three rounds in four wait for the child's first reported save before the
// delay starts, so most kills land inside the save loop.
//
// Rounds: CORBELL_CRASH_KILLS, else 200 when CI=true, else 30. The delays
// come from a generator seeded with CORBELL_CRASH_SEED (default fixed), so a
// failing run can be repeated.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "framework/foundation/data/DataClassHandler.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/World.h"
#include "platform/prefs/PrefsStore.h"

namespace fs = std::filesystem;

namespace CrashTest {

// The saved state of generation g: sizes vary, so a file of one generation
// never lines up with another's.
std::vector<int> ValuesOf(int g) {
    std::vector<int> v(static_cast<std::size_t>(g % 97 + 1));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = g * 31 + static_cast<int>(i);
    return v;
}
std::string TextOf(int g) { return "generation " + std::to_string(g) + std::string(static_cast<std::size_t>(g % 13), '#'); }

class Progress : public Ostrel::IDataClass {
public:
    static constexpr const char* kDataClassFullName = "Corbell.CrashTest.Progress";
    int generation = 0;
    std::vector<int> values;
    std::string text;

    Progress() { SetDirtyRecorder(std::make_shared<Ostrel::DataDirtyRecorder>()); }
    void InitWithEmptyData() override { Set(0); }
    void Set(int g) {
        generation = g;
        values = ValuesOf(g);
        text = TextOf(g);
        SetDataDirty();
    }
    bool Consistent() const { return values == ValuesOf(generation) && text == TextOf(generation); }
};

void to_json(nlohmann::ordered_json& j, const Progress& p) {
    j = {{"generation", p.generation}, {"values", p.values}, {"text", p.text}};
}
void from_json(const nlohmann::ordered_json& j, Progress& p) {
    j.at("generation").get_to(p.generation);
    j.at("values").get_to(p.values);
    j.at("text").get_to(p.text);
}

using Handler = Ostrel::DataClassHandler<Progress>;

// What the child reports after each completed save.
struct Report {
    std::int32_t kind; // 1: data class saved, 2: preference write returned
    std::int32_t generation;
};

std::string PrefsValueOf(int g) { return "value-" + std::to_string(g * 7); }

[[noreturn]] void Child(const std::string& prefsPath, int reportFd) {
    Engine::LogSink::SetTerminalEnabled(false);
    Handler::Load();
    Progress* data = Handler::data();
    Engine::PrefsStore store;
    if (data == nullptr || !store.Open(prefsPath)) _exit(2);
    int dataGen = data->generation;
    int prefsGen = store.GetInt("generation", 0);
    for (int i = 0; i < 10000000; ++i) {
        data->Set(++dataGen);
        if (!Handler::Save(false)) _exit(3);
        const Report d{1, dataGen};
        if (write(reportFd, &d, sizeof d) != static_cast<ssize_t>(sizeof d)) _exit(4);

        ++prefsGen;
        store.SetString("key_" + std::to_string(prefsGen), PrefsValueOf(prefsGen));
        store.SetInt("generation", prefsGen);
        if (prefsGen % 64 == 0) store.Flush(); // a checkpoint now and then, so a kill may land in one
        const Report p{2, prefsGen};
        if (write(reportFd, &p, sizeof p) != static_cast<ssize_t>(sizeof p)) _exit(4);
    }
    _exit(0);
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

int KillCount() {
    const char* ci = std::getenv("CI");
    return EnvInt("CORBELL_CRASH_KILLS", ci != nullptr && std::string_view(ci) == "true" ? 200 : 30);
}

int CountSetAside(const fs::path& folder) {
    int n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().find(".corrupt-") != std::string::npos) ++n;
    }
    return n;
}

} // namespace CrashTest

using namespace CrashTest;

TEST(SavedDataKill, DataClassAndPreferencesSurviveSigkillAtRandomMoments) {
    std::string folder = (fs::temp_directory_path() / "corbell-crash-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    Engine::World::Reset();
    Engine::Application::SetPersistentDataPath(folder);
    const std::string prefsPath = folder + "/prefs/prefs.sqlite";

    const int kills = KillCount();
    const unsigned seed = static_cast<unsigned>(EnvInt("CORBELL_CRASH_SEED", 20261226));
    std::mt19937 random(seed);
    // Up to 25 ms: from before the first save to a few saves into the loop.
    std::uniform_int_distribution<int> delayMicros(0, 25000);
    SCOPED_TRACE("seed " + std::to_string(seed));

    int lastData = 0, lastPrefs = 0; // the last generations reported saved, over all rounds
    int killedMidway = 0;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Child(prefsPath, fds[1]);
        }
        close(fds[1]);

        // Three rounds in four wait for the child's first save, so those kills
        // land inside its save loop; the fourth may also land while it starts
        // and loads. The kill moment is what this test varies; nothing is timed.
        int reports = 0;
        if (round % 4 != 0) {
            Report first{};
            ASSERT_EQ(read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first)) << "the child died early";
            lastData = std::max(lastData, static_cast<int>(first.generation));
            ++reports;
        }
        const int micros = delayMicros(random);
        const timespec pause{0, static_cast<long>(micros) * 1000L};
        nanosleep(&pause, nullptr);
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with status " << status;

        for (Report r; read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r); ++reports) {
            if (r.kind == 1) lastData = std::max(lastData, static_cast<int>(r.generation));
            if (r.kind == 2) lastPrefs = std::max(lastPrefs, static_cast<int>(r.generation));
        }
        close(fds[0]);
        if (reports > 0) ++killedMidway;

        // The data class loads, holds one whole written state, and loses
        // nothing reported saved (the one in flight may or may not be there).
        Handler::Unload();
        Handler::Load();
        const Progress* data = Handler::data();
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->Consistent()) << "generation " << data->generation << " is not a state that was written";
        EXPECT_GE(data->generation, lastData) << "a save reported done was lost";
        EXPECT_LE(data->generation, lastData + 1);
        EXPECT_EQ(CountSetAside(folder), 0) << "a data file was unreadable after the kill";
        lastData = data->generation;
        Handler::Unload();

        // The preference store opens on disk and keeps every returned write.
        Engine::PrefsStore store;
        ASSERT_TRUE(store.Open(prefsPath));
        EXPECT_TRUE(store.IsPersistent());
        const int stored = store.GetInt("generation", 0);
        EXPECT_GE(stored, lastPrefs) << "a preference write that had returned was lost";
        EXPECT_LE(stored, lastPrefs + 1);
        for (int g = std::max(1, lastPrefs - 20); g <= lastPrefs; ++g) {
            EXPECT_EQ(store.GetString("key_" + std::to_string(g)), PrefsValueOf(g)) << "key_" << g;
        }
        lastPrefs = std::max(lastPrefs, store.GetInt("generation", 0));
        store.Close();
        if (HasFailure()) break;
    }

    // Every key ever reported written is still there at the end.
    Engine::PrefsStore store;
    ASSERT_TRUE(store.Open(prefsPath));
    for (int g = 1; g <= lastPrefs; ++g) {
        ASSERT_EQ(store.GetString("key_" + std::to_string(g)), PrefsValueOf(g)) << "key_" << g;
    }
    store.Close();
    RecordProperty("kills", kills);
    RecordProperty("kills_after_a_save", killedMidway);
    RecordProperty("data_generations", lastData);

    Engine::World::Reset();
    Engine::Application::SetPersistentDataPath({});
    std::error_code ec;
    fs::remove_all(folder, ec);
}
