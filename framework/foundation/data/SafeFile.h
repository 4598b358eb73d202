// The one way the framework replaces a file on disk.
//
//   std::string error;
//   if (!SafeFile::WriteAtomic(path, bytes, &error)) Log::e("Save failed:{0}", error);
//
// WriteAtomic writes the new content to "<path>.tmp" next to the target,
// flushes it to storage, then renames it over the target. A crash or a
// failure at any step leaves the old file as it was (a failed attempt removes
// its temporary file); the caller keeps its data dirty and tries again later.
// Data classes, package lists and records all save through here.
//
// WriteAtomicInBackground is the same replace for saves made on the main
// thread during play, with the waits for storage taken off that thread: the
// bytes are written to "<path>.tmp" and renamed to "<path>.pending" before
// the call returns (no sync: the system's file cache holds them whole, so a
// process killed from then on loses nothing), and one background thread
// syncs them, renames them over the target and syncs the folder. The target
// is only ever replaced by a file already on storage, so a power cut leaves
// the old or the new file whole; a pending replace survives a power cut
// once the background thread has done it, and always once Flush has
// returned (the application flushes when it goes to the background and at
// exit). The newest write of a path wins: one still pending is replaced.
// Readers of such a path call RecoverPending first: it waits for this run's
// pending replace and completes one a killed run left behind.
//
// SetAside moves a file that could not be read out of the way, to
// "<path>.corrupt-<n>" with the first free n, so that a later save never
// overwrites what may still be recovered by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Ostrel {

class SafeFile {
public:
    // Suffix of the temporary file written before the rename.
    static constexpr std::string_view kTempSuffix = ".tmp";
    // A whole new content waiting for the background thread.
    static constexpr std::string_view kPendingSuffix = ".pending";
    // A pending content the background thread has taken and is syncing.
    static constexpr std::string_view kSyncingSuffix = ".syncing";

    enum class Mode { Now, InBackground };

    // Replaces (or creates) the file at path with data. The folder must
    // exist. False, with the reason in error, when any step failed; the old
    // file is then untouched. Once done, what a failed background replace of
    // path left ("<path>.pending", "<path>.syncing") is removed and its
    // failure forgotten, so no later load puts the older content over this
    // one (a background write made meanwhile is newer and stays).
    static bool WriteAtomic(const std::string& path, std::span<const std::uint8_t> data, std::string* error = nullptr);
    static bool WriteAtomic(const std::string& path, std::string_view text, std::string* error = nullptr);
    static bool WriteAtomic(const std::string& path, std::string_view text, Mode mode, std::string* error = nullptr);

    // Writes "<path>.pending" and leaves the rest to the background thread
    // (see above). False, with the reason in error, when the pending file
    // could not be written; the old file and an earlier pending one are then
    // untouched. A failure on the background thread is logged and shows in
    // BackgroundWriteFailed: keep such data dirty and save it again.
    static bool WriteAtomicInBackground(const std::string& path, std::span<const std::uint8_t> data,
                                        std::string* error = nullptr);
    // True when the latest background replace of path failed (until one
    // succeeds).
    static bool BackgroundWriteFailed(const std::string& path);
    // Waits until no background replace of path is pending.
    static void WaitFor(const std::string& path);
    // Waits until every background replace is done.
    static void Flush();
    // Before reading a path saved in the background: waits for its pending
    // replace, then completes one a killed run left ("<path>.pending", else
    // "<path>.syncing") when accept holds for its content; one it refuses (cut
    // short by a power loss) is set aside. A leftover "<path>.tmp" is removed.
    static void RecoverPending(const std::string& path, const std::function<bool(std::string_view)>& accept);

    // Deletes the file at path with any replace of it pending (this run's,
    // once done, and a killed run's leftovers), so nothing brings it back.
    // True when no such file remains.
    static bool Remove(const std::string& path);

    // Syncs to storage the calling thread has made through this class (for
    // tests and diagnostics), and replaces the background thread has done.
    static std::size_t SyncsOnThisThread();
    static std::uint64_t BackgroundReplaces();

    // Renames the file at path to "<path>.corrupt-<n>" and answers the new
    // path; nothing when there is no file or the rename failed (logged).
    static std::optional<std::string> SetAside(const std::string& path);
};

} // namespace Ostrel
