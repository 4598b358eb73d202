#include "framework/tables/TableMgr.h"

#include <utility>

namespace Ostrel {

std::unique_ptr<TableReadThreadWork> TableMgr::CreateTableReadJobs(const std::vector<TDTableMetaData>* tableArrayA,
                                                                   const std::vector<TDTableMetaData>* tableArrayB) {
    auto job = std::make_unique<TableReadThreadWork>();
    for (const auto* tables : {tableArrayA, tableArrayB}) {
        if (tables == nullptr) continue;
        for (const auto& entry : *tables) job->AddJob(entry.tableName(), entry.onParse());
    }
    return job;
}

Engine::Routine TableMgr::PreReadAll(Run<> onLoadFinish) {
    // Cleared however the routine ends; a stopped one drops the waiting work.
    struct PreReadingFlag {
        TableMgr& mgr;
        ~PreReadingFlag() {
            mgr.m_IsPreReading = false;
            mgr.m_AfterPreRead.clear();
        }
    } preReading{*this};
    m_IsPreReading = true;
    auto job = CreateTableReadJobs(&TableConfig::preLoadTableArray(), nullptr);
    job->Start();
    // The done flag is polled once a frame, starting with the next one: a
    // worker that happens to finish at once must not make the load finish
    // inside the call that started it on one run and a frame later on another.
    if (job->readMaxCount() > 0) {
        do co_await Engine::NextFrame{};
        while (!job->IsDone());
    }
    job->Commit();
    if (onLoadFinish) onLoadFinish();
    m_IsPreReading = false;
    // Work queued by what runs here waits for nothing: it runs at once.
    std::vector<Run<>> waiting = std::move(m_AfterPreRead);
    m_AfterPreRead.clear();
    for (auto& work : waiting) {
        if (work) work();
    }
    co_await Engine::NextFrame{};
}

void TableMgr::AfterPreRead(Run<> work) {
    if (!work) return;
    if (!m_IsPreReading) {
        work();
        return;
    }
    m_AfterPreRead.push_back(std::move(work));
}

Engine::Routine TableMgr::ReadAll(std::vector<TDTableMetaData> dataArray, Run<> onLoadFinish) {
    // A routine stopped before its job is done must not leave isLoading set.
    struct LoadingFlag {
        bool& flag;
        ~LoadingFlag() { flag = false; }
    } loading{m_IsLoading};
    m_IsLoading = true;
    auto job = CreateTableReadJobs(&dataArray, nullptr);
    job->Start();
    // Polled once a frame from the next one on (see PreReadAll). An empty
    // list is complete at once: nothing is left to read.
    if (job->readMaxCount() == 0) m_TableReadProgress = 1.0f;
    if (job->readMaxCount() > 0) {
        do {
            const int max = job->readMaxCount();
            m_TableReadProgress = static_cast<float>(job->finishedCount()) / static_cast<float>(max);
            co_await Engine::NextFrame{};
        } while (!job->IsDone());
    }
    m_IsLoading = false;
    job->Commit();
    if (onLoadFinish) onLoadFinish();
    co_await Engine::NextFrame{};
}

void TableMgr::ReloadAll() {
    auto job = CreateTableReadJobs(&TableConfig::preLoadTableArray(), &TableConfig::delayLoadTableArray());
    job->Start();
    job->Join();
    job->Commit();
}

} // namespace Ostrel
