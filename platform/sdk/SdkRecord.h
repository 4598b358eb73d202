// SdkRecord: what the SDK stand-ins were asked to do, written down.
//
//     SdkRecord::Write("analytics", "appsflyer", "sendEvent", "af_app_opened",
//                      {{"description", "hotLa"}});
//
// Each call appends one JSON object per line to
// "<persistent folder>/sdk/<file>.jsonl", kept open between calls (reopened
// when the file was moved or deleted meanwhile, closed at a world reset).
// Each line is handed to the system before the call returns, so a killed
// process loses none; nothing is synced to storage:
//
//     {"seq":12,"frame":340,"time":5.667,"service":"appsflyer","call":"sendEvent",
//      "name":"af_app_opened","args":{"description":"hotLa"}}
//
// `seq` counts every record of the run (all files), `frame` and `time` are the
// frame count and real time since start-up. `args` keeps its JSON types
// (integer, float, bool, text, object) and its member order. A file that
// reaches 4 MiB is moved to "<file>.1.jsonl" (replacing an older one) and a
// new file begins, so a long run cannot fill the disk.
//
// Every record is also kept in memory (the latest kMemoryLimit per file), so a
// test can read back what a stand-in received without parsing files. An
// engine world reset clears the memory and the sequence, not the files.
//
// Thread-safe: stand-ins write from their own threads too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

struct SdkEntry {
    std::int64_t seq = 0;
    std::int64_t frame = 0;
    double time = 0;
    std::string service;
    std::string call;
    std::string name;
    nlohmann::ordered_json args = nlohmann::ordered_json::object();

    // The entry as one line of its file (no newline).
    std::string ToLine() const;
    // An entry from one line; false when the line is not such an object.
    static bool FromLine(std::string_view line, SdkEntry& out);
};

class SdkRecord {
public:
    static constexpr std::size_t kRotateBytes = 4u << 20;
    static constexpr std::size_t kMemoryLimit = 20000;

    // Appends one entry to "sdk/<file>.jsonl" and to memory. `file` is a plain
    // name chosen by the stand-in; one that would leave the folder is refused
    // (logged). A file that cannot be written is logged once per file; the
    // entry is still kept in memory.
    static void Write(std::string_view file, std::string_view service, std::string_view call, std::string_view name,
                      nlohmann::ordered_json args = nlohmann::ordered_json::object());

    // The entries written to `file` in this run (after the last reset), oldest first.
    static std::vector<SdkEntry> Entries(std::string_view file);
    // Those of one service and, when given, one call.
    static std::vector<SdkEntry> Entries(std::string_view file, std::string_view service, std::string_view call = {});
    // Forgets the entries in memory (files stay).
    static void ClearMemory();

    // "<persistent folder>/sdk/<file>.jsonl".
    static std::string FilePath(std::string_view file);

    // A device or user identifier as a record or a log line may keep it:
    // "***" and its last four characters, "***" alone for one of eight
    // characters or fewer, empty when empty. The service itself gets it whole.
    static std::string MaskId(std::string_view id);
    // Every entry in a file on disk, oldest first; lines that do not read are skipped.
    static std::vector<SdkEntry> ReadFile(const std::string& path);
};

} // namespace Engine
