/*
 * Keeps a list of running extractions and polls their futures each frame, so the callbacks run
 * from Update and not on the worker.
 */
#include "framework/resources/ZipMgr.h"

#include <chrono>

#include "framework/foundation/core/ERunner.h"

namespace Ostrel {

void ZipMgr::UnZip(const std::string& zipPath, const std::string& targetFolder, Run<bool, const std::string&> callback) {
    m_Jobs.push_back(std::make_shared<Job>(Job{Engine::ExtractZipAsync(zipPath, targetFolder), std::move(callback)}));
}

void ZipMgr::Update() {
    for (std::size_t i = 0; i < m_Jobs.size();) {
        if (m_Jobs[i]->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++i;
            continue;
        }
        // The job leaves the list before its callback runs, so the callback may call UnZip and
        // grow m_Jobs. The index stays, because the erase moves the next job into this place.
        std::shared_ptr<Job> job = m_Jobs[i];
        m_Jobs.erase(m_Jobs.begin() + static_cast<std::ptrdiff_t>(i));
        const Engine::ZipExtractResult result = job->result.get();
        if (job->callback) ERunner::Run(job->callback, result.ok, result.error);
    }
}

void ZipMgr::OnDestroy() {
    // The workers hold no reference to this component; wait so none outlives the run.
    for (auto& job : m_Jobs) job->result.wait();
    m_Jobs.clear();
}

} // namespace Ostrel
