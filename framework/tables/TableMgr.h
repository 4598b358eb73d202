// The table loader.
//
//   actor->StartRoutine(TableMgr::S().PreReadAll(Run<>(this, &Module::OnLoaded)));
//   actor->StartRoutine(TableMgr::S().ReadAll({TDRemoteConfigTable::metaData(), TDAdConfigTable::metaData()}, {}));
//
// Each routine starts one read job (TableReadThreadWork: its own worker
// thread) on its first step, then checks the job's done flag once per frame.
// When it is set, the routine swaps the job's tables in (main thread), calls
// `onLoadFinish`, waits one more frame and ends. Until then the tables the
// job lists keep their old contents and stay readable. A routine stopped
// early (its component went) waits for the table its worker is on, then
// ends without swapping anything.
//
// `AfterPreRead(work)` runs `work` on the main thread once the preload under
// way has swapped its tables in and called its `onLoadFinish`, or at once when
// no preload is under way. A preload stopped early drops what was waiting.
//
// ReadAll also keeps isLoading (true from its first step until its job is
// done) and tableReadProgress (finished / queued tables, set on each frame
// the job still runs). With two ReadAll at once, both describe whichever
// wrote last.
#pragma once

#include <memory>
#include <vector>

#include "framework/foundation/core/Run.h"
#include "framework/foundation/core/Singleton.h"
#include "framework/tables/TDTableMetaData.h"
#include "framework/tables/TableReadThreadWork.h"
#include "platform/engine/Routine.h"

namespace Ostrel {

class TableMgr : public TSingleton<TableMgr> {
public:
    // Reads every table of TableConfig::preLoadTableArray().
    Engine::Routine PreReadAll(Run<> onLoadFinish);
    Engine::Routine ReadAll(std::vector<TDTableMetaData> dataArray, Run<> onLoadFinish);
    // Reads the preload, then the delayed list in one job, blocking the
    // calling thread until it is done, and swaps them in on that thread.
    void ReloadAll();

    // A job, not started, with one entry per table of `tableArrayA`, then of
    // `tableArrayB` (null: none).
    static std::unique_ptr<TableReadThreadWork> CreateTableReadJobs(const std::vector<TDTableMetaData>* tableArrayA,
                                                                    const std::vector<TDTableMetaData>* tableArrayB);

    void AfterPreRead(Run<> work);
    bool isPreReading() const { return m_IsPreReading; }

    float tableReadProgress() const { return m_TableReadProgress; }
    bool isLoading() const { return m_IsLoading; }

private:
    bool m_IsPreReading = false;
    std::vector<Run<>> m_AfterPreRead;
    float m_TableReadProgress = 0;
    bool m_IsLoading = false;
};

} // namespace Ostrel
