// StoreStandIn: the local stand-in of the store, the one Store::Service()
// answers with unless another service was installed. It sells, fails and
// restores as its script says (Resources/Config/StandIns/Store.json), signs
// receipts with the script's key, keeps unconfirmed purchases in a pending
// file of the persistent folder, and records what it was asked in the SDK
// record.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/Store.h"

namespace Engine {

class StoreStandIn : public IStoreService {
public:
    static constexpr const char* kPendingFile = "store_pending.json";

    // The process-wide stand-in (its answers and counters reset with the world).
    static StoreStandIn& S();
    StoreStandIn();
    ~StoreStandIn() override;

    void LoadDefaultScript();
    // False (logged) for a malformed script, which leaves an empty store.
    bool LoadScript(std::string_view json);
    // Forgets answers due and the client (keeps the script and the pending file).
    void Reset();
    // Joins the store thread once its answer has run.
    void WaitIdle();
    // Answers due are handed out at the start of each frame.
    void Tick();

    // What happened (tests).
    int initializeCount() const;
    int purchaseCount(std::string_view definitionId) const;
    int confirmCount(std::string_view definitionId) const;
    // Transaction ids not yet confirmed, as kept in the pending file.
    std::vector<std::string> pendingTransactions() const;
    static std::string PendingFilePath();

    // IStoreService
    std::string SelectedStore() const override;
    void Initialize(StoreClient& client, const StoreCatalogBuilder& builder) override;
    void Detach(StoreClient& client) override;
    std::string ReceiptKey() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace Engine
