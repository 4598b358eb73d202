/*
 * Runs a table job in two halves: the worker turns the queued files into swap steps, and the
 * owner's thread later runs those steps. The queue and the step list have no lock; the queue
 * belongs to the worker from Start on, and the steps pass to the owner through the m_IsDone flag.
 * So the order is AddJob, Start, IsDone or Join, then Commit. ReadSync takes the same read and
 * parse path on the calling thread, without a job.
 */
#include "framework/tables/TableReadThreadWork.h"

#include <exception>

#include "framework/foundation/data/FileMgr.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/PathSafety.h"

namespace Ostrel {

TableReadThreadWork::~TableReadThreadWork() {
    // Nobody will swap what is left: the worker stops after its current table.
    m_Cancelled.store(true, std::memory_order_relaxed);
    // The worker uses this object's members, so they must outlive it; destroying a std::thread
    // that is still joinable would also end the program.
    Join();
}

void TableReadThreadWork::AddJob(std::string tableName, DTableOnParse onParse) {
    if (!onParse) return;
    m_RequestFilePathQueue.push_back(CreateReadParams(std::move(onParse), std::move(tableName)));
}

TableReadThreadWork::ReadParams TableReadThreadWork::CreateReadParams(DTableOnParse onParse, std::string tableName) {
    std::string path = TableHelper::GetTableFilePath(tableName);
    return ReadParams{TableInfo(std::move(onParse), std::move(tableName)), std::nullopt, std::move(path)};
}

void TableReadThreadWork::Start() {
    if (m_Started) {
        Log::w("Table read job already started");
        return;
    }
    m_Started = true;
    FileMgr::S().InitStreamingAssetPath();
    m_IsDone.store(false, std::memory_order_relaxed);
    m_FinishedCount.store(0, std::memory_order_relaxed);
    // Taken before the worker starts popping, so it stays the fixed total that progress is divided
    // by.
    m_ReadMaxCount = static_cast<int>(m_RequestFilePathQueue.size());
    if (m_RequestFilePathQueue.empty()) {
        // Nothing to read: done at once, without a thread.
        m_IsDone.store(true, std::memory_order_release);
        return;
    }
    m_Commits.reserve(m_RequestFilePathQueue.size());
    // Started last, so the worker sees the plain members written above.
    m_Thread = std::thread([this] { Work(); });
}

void TableReadThreadWork::Join() {
    if (m_Thread.joinable()) m_Thread.join();
}

int TableReadThreadWork::Commit() {
    if (!IsDone()) {
        Log::e("Table read job not done: nothing swapped");
        return 0;
    }
    // Taken out first, so a second call finds an empty list and returns 0. With three tables and
    // one failed parse, two steps run and 2 is returned.
    std::vector<TableCommit> commits;
    commits.swap(m_Commits);
    for (auto& commit : commits) commit();
    return static_cast<int>(commits.size());
}

std::optional<Bytes> TableReadThreadWork::ReadFile(const ReadParams& readParams) {
    // The table names come from lists that may be downloaded: keep them
    // inside the config folder.
    if (!PathSafety::IsConfinedName(readParams.tableInfo.fileName)) {
        Log::e("Refused table name: {0}", readParams.tableInfo.fileName);
        return std::nullopt;
    }
    return FileMgr::S().ReadSync(readParams.filePath);
}

void TableReadThreadWork::Work() {
    // Cancellation is looked at between tables only; a read or parse under way runs to its end.
    while (!m_RequestFilePathQueue.empty() && !m_Cancelled.load(std::memory_order_relaxed)) {
        ReadParams params = std::move(m_RequestFilePathQueue.front());
        m_RequestFilePathQueue.pop_front();
        try {
            params.fileData = ReadFile(params);
        } catch (const std::exception& e) {
            Log::e("Read table file error {0}: {1}", params.filePath, e.what());
            // Skips the count below: with three tables and one read that throws, finishedCount
            // ends at 2 of 3, so completion has to be taken from IsDone.
            continue;
        } catch (...) {
            Log::e("Read table file error {0}", params.filePath);
            continue;
        }
        if (auto commit = ParseTable(params)) m_Commits.push_back(std::move(*commit));
        params.fileData.reset();
        m_FinishedCount.fetch_add(1, std::memory_order_relaxed);
    }
    m_IsDone.store(true, std::memory_order_release);
}

std::optional<TableCommit> TableReadThreadWork::ParseTable(ReadParams& readParams) {
    return ReadTable(&readParams.tableInfo, readParams.fileData);
}

std::optional<TableCommit> TableReadThreadWork::ReadTable(const TableInfo* tableInfo, const std::optional<Bytes>& data) {
    if (tableInfo == nullptr || !tableInfo->parseRun) return std::nullopt;
    try {
        TableCommit commit = tableInfo->parseRun(data, tableInfo->fileName);
        if (commit) return commit;
        // An empty step is treated like a failed parse, but without a message.
        return std::nullopt;
    } catch (const std::exception& e) {
        Log::e("Parse table error TD" + tableInfo->fileName);
        Log::e(std::string_view(e.what()));
    } catch (...) {
        Log::e("Parse table error TD" + tableInfo->fileName);
        Log::e("unknown error");
    }
    return std::nullopt;
}

bool TableReadThreadWork::ReadSync(DTableOnParse onParse, std::string fileName) {
    ReadParams params = CreateReadParams(std::move(onParse), std::move(fileName));
    try {
        params.fileData = ReadFile(params);
    } catch (const std::exception& e) {
        Log::e("Read table file error {0}: {1}", params.filePath, e.what());
        return false;
    }
    auto commit = ParseTable(params);
    if (!commit) return false;
    (*commit)();
    return true;
}

} // namespace Ostrel
