#include "platform/sdk/SdkRecord.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/PathSafety.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace Engine {

namespace {

// A record file kept open for appending, and what it was when opened.
struct OpenFile {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    std::uintmax_t size = 0;
};

struct RecordState {
    std::mutex mutex;
    std::int64_t seq = 0;
    std::map<std::string, std::deque<SdkEntry>, std::less<>> memory;
    std::set<std::string, std::less<>> failedFiles;
    std::map<std::string, OpenFile, std::less<>> open; // by full path

    void CloseAll() {
        for (auto& [path, file] : open) ::close(file.fd);
        open.clear();
    }
};

// The frame and real time of the current frame, taken on the main thread at
// each frame start, so a stand-in's own thread can stamp its entries too.
std::atomic<std::int64_t> s_Frame{0};
std::atomic<double> s_Time{0};
// Relaxed order is enough, as the two values are only stamps and guard no other data. A thread
// that writes while the hook runs may pair the new frame with the previous time.
[[maybe_unused]] const int s_FrameHook = FrameLoop::AddSystemHook(FramePhase::BeforeUpdate, [] {
    s_Frame.store(Time::frameCount(), std::memory_order_relaxed);
    s_Time.store(Time::realtimeSinceStartup(), std::memory_order_relaxed);
});

RecordState& State() {
    // Made on first use and never deleted, so static initialisers elsewhere can use it early and
    // threads can still use it during exit.
    static auto* state = new RecordState();
    return *state;
}

[[maybe_unused]] const int s_ResetListener = World::AddResetListener([] {
    RecordState& s = State();
    std::lock_guard lock(s.mutex);
    s.seq = 0;
    s.memory.clear();
    s_Frame.store(0, std::memory_order_relaxed);
    s_Time.store(0, std::memory_order_relaxed);
    s.failedFiles.clear();
    s.CloseAll(); // the next run may use another folder
});

std::filesystem::path Folder() { return std::filesystem::path(Application::persistentDataPath()) / "sdk"; }

// The open file for path: the one kept open while it is still the file at
// that path (not moved or deleted since), else opened anew.
OpenFile* OpenFor(RecordState& s, const std::filesystem::path& file, std::string& why) {
    const std::string key = file.string();
    struct stat now {};
    const bool there = ::stat(key.c_str(), &now) == 0;
    auto it = s.open.find(key);
    if (it != s.open.end()) {
        if (there && now.st_dev == it->second.device && now.st_ino == it->second.inode) return &it->second;
        ::close(it->second.fd);
        s.open.erase(it);
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        why = ec.message();
        return nullptr;
    }
    OpenFile opened;
    opened.fd = ::open(key.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    struct stat info {};
    if (opened.fd < 0 || ::fstat(opened.fd, &info) != 0) {
        why = std::string("cannot open for appending: ") + std::strerror(errno);
        if (opened.fd >= 0) ::close(opened.fd);
        return nullptr;
    }
    opened.device = info.st_dev;
    opened.inode = info.st_ino;
    opened.size = static_cast<std::uintmax_t>(info.st_size);
    return &s.open.emplace(key, opened).first->second;
}

// Appends `line` to the file, moving a full file aside first. Each line goes
// to the system at once (nothing waits in a buffer of ours), so a killed
// process loses none. Called under the lock.
bool AppendLine(RecordState& s, const std::filesystem::path& file, std::string_view stem, const std::string& line,
                std::string& why) {
    OpenFile* out = OpenFor(s, file, why);
    if (out == nullptr) return false;
    if (out->size + line.size() + 1 > SdkRecord::kRotateBytes) {
        std::error_code ec;
        std::filesystem::path old = file.parent_path() / (std::string(stem) + ".1.jsonl");
        std::filesystem::rename(file, old, ec);
        if (ec) {
            why = "cannot move the full file aside: " + ec.message();
            return false;
        }
        out = OpenFor(s, file, why);
        if (out == nullptr) return false;
    }
    std::string bytes = line + '\n';
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(out->fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::string("write failed: ") + std::strerror(errno);
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
        out->size += static_cast<std::uintmax_t>(n);
    }
    return true;
}

} // namespace

std::string SdkEntry::ToLine() const {
    nlohmann::ordered_json j;
    j["seq"] = seq;
    j["frame"] = frame;
    j["time"] = time;
    j["service"] = service;
    j["call"] = call;
    j["name"] = name;
    j["args"] = args;
    // The replace handler substitutes bytes that are not valid UTF-8, where the default one would
    // throw. The indent of -1 keeps the object on a single line.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Strict about the shape, lenient about members: a missing or wrongly typed one keeps its default,
// so {"seq":5,"name":3} reads as seq 5 with an empty name. The output is written only on success.
bool SdkEntry::FromLine(std::string_view line, SdkEntry& out) {
    auto j = nlohmann::ordered_json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    SdkEntry e;
    auto num = [&](const char* key, auto& field) {
        auto it = j.find(key);
        if (it != j.end() && it->is_number()) field = it->get<std::decay_t<decltype(field)>>();
    };
    auto text = [&](const char* key, std::string& field) {
        auto it = j.find(key);
        if (it != j.end() && it->is_string()) field = it->get<std::string>();
    };
    num("seq", e.seq);
    num("frame", e.frame);
    num("time", e.time);
    text("service", e.service);
    text("call", e.call);
    text("name", e.name);
    if (auto it = j.find("args"); it != j.end() && it->is_object()) e.args = *it;
    out = std::move(e);
    return true;
}

void SdkRecord::Write(std::string_view file, std::string_view service, std::string_view call, std::string_view name,
                      nlohmann::ordered_json args) {
    if (auto why = PathRefusal(file, PathRule::Strict); why || file.find('/') != std::string_view::npos) {
        LogSink::Error("SdkRecord: refused file name \"" + std::string(file) + "\": " + (why ? *why : "not a plain name"));
        return;
    }
    SdkEntry e;
    e.frame = s_Frame.load(std::memory_order_relaxed);
    e.time = s_Time.load(std::memory_order_relaxed);
    e.service = service;
    e.call = call;
    e.name = name;
    e.args = args.is_object() ? std::move(args) : nlohmann::ordered_json::object();

    RecordState& s = State();
    std::lock_guard lock(s.mutex);
    e.seq = ++s.seq;
    std::string line = e.ToLine();
    std::string why;
    std::filesystem::path path = Folder() / (std::string(file) + ".jsonl");
    if (!AppendLine(s, path, file, line, why)) {
        if (s.failedFiles.insert(std::string(file)).second) {
            LogSink::Error("SdkRecord: cannot write " + path.string() + ": " + why);
        }
    }
    auto it = s.memory.find(file);
    if (it == s.memory.end()) it = s.memory.emplace(std::string(file), std::deque<SdkEntry>()).first;
    it->second.push_back(std::move(e));
    if (it->second.size() > kMemoryLimit) it->second.pop_front();
}

std::vector<SdkEntry> SdkRecord::Entries(std::string_view file) {
    RecordState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.memory.find(file);
    if (it == s.memory.end()) return {};
    return {it->second.begin(), it->second.end()};
}

std::vector<SdkEntry> SdkRecord::Entries(std::string_view file, std::string_view service, std::string_view call) {
    std::vector<SdkEntry> out;
    // The one-argument overload returns a copy made under the lock, so the filter runs without it
    // and may move entries out.
    for (auto& e : Entries(file)) {
        if (e.service == service && (call.empty() || e.call == call)) out.push_back(std::move(e));
    }
    return out;
}

// The numbering goes on, unlike after a world reset: if the last entry was 7, the next is 8.
void SdkRecord::ClearMemory() {
    RecordState& s = State();
    std::lock_guard lock(s.mutex);
    s.memory.clear();
}

std::string SdkRecord::FilePath(std::string_view file) { return (Folder() / (std::string(file) + ".jsonl")).string(); }

// A file that cannot be opened gives an empty list. Only the given path is read, so entries moved
// to the ".1.jsonl" file need a call of their own.
std::vector<SdkEntry> SdkRecord::ReadFile(const std::string& path) {
    std::vector<SdkEntry> out;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        SdkEntry e;
        if (SdkEntry::FromLine(line, e)) out.push_back(std::move(e));
    }
    return out;
}

std::string SdkRecord::MaskId(std::string_view id) {
    if (id.empty()) return {};
    if (id.size() <= 8) return "***";
    return "***" + std::string(id.substr(id.size() - 4));
}

} // namespace Engine
