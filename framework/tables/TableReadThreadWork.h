// One table read job: a queue of tables read and parsed one after another on
// a worker thread of the job's own.
//
//   auto job = TableMgr::CreateTableReadJobs(&tables, nullptr);
//   job->Start();                          // main thread: the worker starts
//   ... once per frame: if (job->IsDone()) { job->Commit(); ... }
//
// The worker reads each file with FileMgr::ReadSync (a downloaded copy
// first, else the package) and runs the table's parse routine, which builds
// fresh contents and leaves a swap step; it touches no table. Commit, on the
// main thread once IsDone is seen, runs the swaps in queue order, so a table
// listed twice ends with its later parse. IsDone is published with release
// ordering after the last parse and read with acquire, so whoever sees it
// set sees every parse of the job complete.
//
// Failures: a table name that would leave the config folder, and a file in
// neither place, reach the parse routine as no bytes; a failing parse logs
// "Parse table error TD" + the file name and then the error, swaps nothing
// (the table keeps its contents) and counts as finished. An error raised by
// the file read itself is logged and that table is not counted.
//
// A job is used once. Destroying it stops the worker after the table it is
// on and waits for that (a stopped load swaps nothing).
#pragma once

#include <atomic>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/tables/TDTableMetaData.h"

namespace Ostrel {

class TableReadThreadWork {
public:
    struct TableInfo {
        TableInfo(DTableOnParse run, std::string name) : parseRun(std::move(run)), fileName(std::move(name)) {}
        DTableOnParse parseRun;
        std::string fileName;
    };

    struct ReadParams {
        TableInfo tableInfo;
        std::optional<Bytes> fileData;
        std::string filePath;
    };

    TableReadThreadWork() = default;
    TableReadThreadWork(const TableReadThreadWork&) = delete;
    TableReadThreadWork& operator=(const TableReadThreadWork&) = delete;
    ~TableReadThreadWork();

    // Queues a table; nothing for an empty parse routine. Before Start only.
    void AddJob(std::string tableName, DTableOnParse onParse);
    static ReadParams CreateReadParams(DTableOnParse onParse, std::string tableName);

    // Main thread: counts reset, then the worker starts (a job without
    // tables is done at once). Once.
    void Start();
    bool IsDone() const { return m_IsDone.load(std::memory_order_acquire); }
    int finishedCount() const { return m_FinishedCount.load(std::memory_order_relaxed); }
    int readMaxCount() const { return m_ReadMaxCount; }
    bool started() const { return m_Started; }
    // The queued tables (before Start).
    const std::deque<ReadParams>& queue() const { return m_RequestFilePathQueue; }

    // Main thread, once IsDone: swaps every parsed table in, in queue order.
    // Returns the number swapped; later calls swap nothing.
    int Commit();
    // Waits for the worker to end (ReloadAll, destruction).
    void Join();

    // Parses one table read by the job: the swap step, or nothing when the
    // parse failed (logged).
    static std::optional<TableCommit> ParseTable(ReadParams& readParams);
    static std::optional<TableCommit> ReadTable(const TableInfo* tableInfo, const std::optional<Bytes>& data);
    // Reads and parses one table at once on the calling thread and swaps it
    // in there; the same messages as the worker. True when it was swapped.
    static bool ReadSync(DTableOnParse onParse, std::string fileName);

private:
    // Reads one queued file; nothing for a refused name or a missing file.
    static std::optional<Bytes> ReadFile(const ReadParams& readParams);
    void Work();

    std::deque<ReadParams> m_RequestFilePathQueue;
    std::thread m_Thread;
    std::atomic<int> m_FinishedCount{0};
    int m_ReadMaxCount = 0;
    std::atomic<bool> m_IsDone{false};
    std::atomic<bool> m_Cancelled{false};
    bool m_Started = false;
    std::vector<TableCommit> m_Commits; // written by the worker, run by Commit
};

} // namespace Ostrel
