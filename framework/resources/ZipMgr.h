// Extracting ZIP archives into folders on a worker thread.
//
//   ZipMgr::S()->UnZip(zipPath, targetFolder, Run<bool, const std::string&>(this, &Updater::OnUnzipped));
//
// The archive is checked whole before anything is written (entries that
// would leave the folder, links, sizes: see platform/archive/ZipExtract.h);
// a refused archive writes nothing. The callback runs on the main thread at
// the frame update after the worker ends, with the result and the error text
// (empty on success). A component singleton on "[Tools]/ZipMgr".
#pragma once

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Run.h"
#include "platform/archive/ZipExtract.h"

namespace Ostrel {

class ZipMgr : public TMonoSingleton<ZipMgr> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::ZipMgr;

    void OnSingletonInit() override {}
    void UnZip(const std::string& zipPath, const std::string& targetFolder, Run<bool, const std::string&> callback);
    int runningCount() const { return static_cast<int>(m_Jobs.size()); }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct Job {
        std::future<Engine::ZipExtractResult> result;
        Run<bool, const std::string&> callback;
    };
    std::vector<std::shared_ptr<Job>> m_Jobs;
};

} // namespace Ostrel
