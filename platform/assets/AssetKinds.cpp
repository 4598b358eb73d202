/*
 * Keeps one table of asset kinds for the process and supplies the helpers that load functions use
 * through AssetSource. The AssetKinds methods reach the entries through Table, which puts the
 * built-in kinds in first, and hold the table's mutex while they touch them. Ordered returns a
 * sorted copy, so its caller can run probes and loaders without holding the lock.
 */
#include "platform/assets/AssetKinds.h"

#include "platform/assets/Resources.h"
#include "platform/engine/LogSink.h"

#include <algorithm>
#include <mutex>

namespace Engine {

void RegisterBuiltinAssetKinds(); // BuiltinKinds.cpp

namespace {

// The sequence number records when a kind was registered and settles ties between equal orders.
struct KindEntry {
    AssetKind kind;
    std::size_t sequence;
};

struct KindTable {
    std::mutex mutex; // kinds may register from static initialisers of several libraries
    std::vector<KindEntry> entries;
    std::size_t nextSequence = 0;
};

// The table is built on first use, so a static initialiser in another source file can register a
// kind whatever the initialisation order.
KindTable& RawTable() {
    static KindTable table;
    return table;
}

// The built-in kinds go in before the first kind of anyone else, so that a
// name clash always refuses the newcomer. Registration runs on one thread
// (static initialisers, then the main thread).
void EnsureBuiltins() {
    static bool done = false;
    static bool running = false;
    if (done || running)
        return;
    running = true;
    RegisterBuiltinAssetKinds(); // re-enters Register, which now skips this
    running = false;
    done = true;
}

// Call this before locking the mutex: adding the built-in kinds goes through Register, which takes
// the same non-recursive mutex and would deadlock.
KindTable& Table() {
    EnsureBuiltins();
    return RawTable();
}

} // namespace

bool AssetKinds::Register(AssetKind kind) {
    if (kind.name.empty() || kind.suffix.empty() || !kind.load) {
        LogSink::Write(LogKind::Error, "Resources: refused an asset kind without name, suffix or loader (\"" +
                                           kind.name + "\")");
        return false;
    }
    KindTable& table = Table();
    std::lock_guard lock(table.mutex);
    for (const auto& e : table.entries) {
        if (e.kind.name == kind.name) {
            LogSink::Write(LogKind::Error, "Resources: asset kind \"" + kind.name + "\" is already registered");
            return false;
        }
    }
    // The kind is moved only after the checks, whose messages still need its name.
    table.entries.push_back({std::move(kind), table.nextSequence++});
    return true;
}

// Sequence numbers are not reused, so a kind that is removed and registered again comes after the
// others of its order.
bool AssetKinds::Unregister(std::string_view name) {
    KindTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = std::find_if(table.entries.begin(), table.entries.end(),
                           [&](const KindEntry& e) { return e.kind.name == name; });
    if (it == table.entries.end())
        return false;
    table.entries.erase(it);
    return true;
}

std::vector<AssetKind> AssetKinds::Ordered() {
    KindTable& table = Table();
    std::vector<KindEntry> copy;
    {
        std::lock_guard lock(table.mutex);
        copy = table.entries;
    }
    // Orders 50, 50 and 10 with sequences 3, 1 and 7 come out as 10, then 50 with sequence 1, then
    // 50 with sequence 3. The sort works on the copy, outside the lock.
    std::stable_sort(copy.begin(), copy.end(), [](const KindEntry& a, const KindEntry& b) {
        if (a.kind.order != b.kind.order)
            return a.kind.order < b.kind.order;
        return a.sequence < b.sequence;
    });
    std::vector<AssetKind> out;
    out.reserve(copy.size());
    for (auto& e : copy)
        out.push_back(std::move(e.kind));
    return out;
}

bool AssetKinds::Has(std::string_view name) {
    KindTable& table = Table();
    std::lock_guard lock(table.mutex);
    return std::any_of(table.entries.begin(), table.entries.end(),
                       [&](const KindEntry& e) { return e.kind.name == name; });
}

bool AssetSource::ReadBytes(std::vector<std::uint8_t>& out, std::string* error) const {
    return ReadFileBytes(file, Resources::kMaxFileBytes, out, error);
}

AssetPtr AssetSource::Fail(std::string_view what) const {
    LogSink::Write(LogKind::Error, "Resources: " + kind.name + " " + file.string() + ": " + std::string(what));
    return nullptr;
}

// An asset at the top level has no folder, and the separator is left out so that the result does
// not begin with "/". The relative part is appended as it is; a ".." in it is not resolved here.
std::string AssetSource::SiblingPath(std::string_view relative) const {
    std::string folder = ResourceFolder(path);
    return folder.empty() ? std::string(relative) : folder + "/" + std::string(relative);
}

std::string AssetSource::BaseName() const { return ResourceBaseName(path); }

} // namespace Engine
