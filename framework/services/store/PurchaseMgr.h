// Store purchases of the purchase table's products.
//
//   PurchaseMgr::S()->Init();                    // registers every row with the store
//   ... SDKEventID::OnPurchaseInitSuccess
//   PurchaseMgr::S()->DoPurchase("no_ads");      // one purchase at a time
//   ... SDKEventID::OnPurchaseSuccess (args: TDPurchaseTable::RowPtr, Engine::StoreProduct)
//
// Sections:
//   StorePurchaseBase   what PurchaseMgr and its twin QuenbyIapMgr share:
//                       registration, the main-thread hop of the store's
//                       answers, the initialisation retry, the purchase
//                       start, the receipt check and the grant; the twin's
//                       differences are its hooks
//   PurchaseMgr         the full manager: the 20 s time-out, subscriptions,
//                       the owned products, restore, the deferred listener
//   QuenbyIapMgr        the simpler twin
//   PurchaseDefine, PurchaseAdapter and its platform variants
//
// Rules that keep a purchase from being lost or given away:
// - A delivered purchase is granted by the row of the product delivered
//   (not the purchase in progress), also when no purchase is in progress:
//   a purchase that a killed run left unconfirmed is granted after the next
//   start.
// - Its receipt is checked first (signature under the store's receipt key,
//   the product's store id, the selected store); a failed check grants
//   nothing and leaves the purchase unconfirmed.
// - A transaction is granted once: its id is kept in the preference store
//   across runs, and a transaction delivered again is confirmed with the
//   store and grants nothing.
// - The game is told first and the store confirmed after, so a run that
//   dies in between is delivered the purchase again; the purchase in
//   progress ends even when a success listener throws.
// - Only products whose receipt checks count as charged (CheckItemHadCharged).
// - An initialisation that fails is tried again after 10 s of real time,
//   the delay doubling with each failure up to 5 min.
// The store's initialisation answers arrive on its thread and are handed
// to the main thread; everything else runs on the main thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Run.h"
#include "framework/tables/TDPurchaseTable.h"
#include "platform/sdk/Store.h"

namespace Ostrel {

// ---- the shared base ----

class StorePurchaseBase : public Engine::StoreClient {
public:
    static constexpr const char* kPurchaseUserTag = "PurchaseUserTag";
    static constexpr float kFirstRetryDelay = 10.0f;
    static constexpr float kMaxRetryDelay = 300.0f;
    // Preference key of a granted transaction, followed by its id (value 1).
    static constexpr const char* kGrantedTransactionPrefix = "PurchaseGranted.";

    ~StorePurchaseBase() override;

    void Init();
    void DoPurchase(const TDPurchase& data) { DoPurchase(data.id()); }
    void DoPurchase(const std::string& id);

    bool isInitialized() const { return m_Controller != nullptr; }
    bool isPurchaseInProgress() const { return m_IsPurchaseInProgress; }
    const std::string& currentPurchasingID() const { return m_CurrentPurchasingID; }
    float nextRetryDelay() const { return m_RetryDelay; }

    // Engine::StoreClient: the two initialisation answers hop to the main thread.
    void OnInitialized(Engine::StoreShelf& shelf, Engine::StoreExtras& extras) final;
    void OnInitializeFailed(Engine::StoreInitFailure reason) final;
    Engine::PurchaseProcessingResult ProcessPurchase(const Engine::StoreProduct& product) override;
    void OnPurchaseFailed(const Engine::StoreProduct& product, Engine::StorePurchaseFailure reason) override;

protected:
    // ---- hooks of the two managers
    // Runs `work` on the main thread while this manager lives.
    virtual void PostToMain(std::function<void()> work) = 0;
    virtual void OnStoreReady(Engine::StoreShelf& shelf, Engine::StoreExtras& extras);
    virtual void OnStoreFailed(Engine::StoreInitFailure reason);
    // DoPurchase found a purchase in progress.
    virtual void OnBusy() {}
    // The purchase was handed to the store.
    virtual void OnPurchaseStarted() {}
    // The time-out, when the manager keeps one.
    virtual void CancelTimeout() {}
    // Before the confirmation of a checked purchase.
    virtual void OnCheckedPurchase(const Engine::StoreProduct&) {}
    // Reports a granted purchase of `row`.
    virtual void Grant(const TDPurchaseTable::RowPtr& row, const Engine::StoreProduct& product) = 0;

    void LocalPricesAndExtensions(Engine::StoreShelf& shelf, Engine::StoreExtras& extras);
    // Checks a receipt against the store and the product; *why on failure,
    // else *transactionId (when given) is the receipt's signed transaction id.
    bool CheckReceipt(const Engine::StoreProduct& product, std::string* why,
                      std::string* transactionId = nullptr) const;
    // Whether a transaction was granted in this or an earlier run.
    static bool WasGranted(const std::string& transactionId);
    static void RememberGranted(const std::string& transactionId);
    void EndPurchase();
    void ScheduleRetry(bool logLines);

    Engine::StoreShelf* m_Controller = nullptr;
    bool m_IsPurchaseInProgress = false;
    std::string m_CurrentPurchasingID;
    Engine::AppleExtras* m_AppleExtensions = nullptr;
    Engine::GooglePlayExtras* m_GooglePlayStoreExtensions = nullptr;
    std::string m_SelectedStore;
    float m_RetryDelay = kFirstRetryDelay;
    int m_RetryTimer = -1;
    bool m_Registered = false;
};

// ---- PurchaseMgr ----

class PurchaseMgr : public TMonoSingleton<PurchaseMgr>, public StorePurchaseBase {
public:
    static constexpr float kPurchaseTimeout = 20.0f;

    void OnSingletonInit() override;
    void InitPurchaseInfo() {}

    // Restores earlier purchases where the store needs it (Google Play on
    // Android, the iPhone); false elsewhere, and the callback is not called.
    bool Restore(std::function<void(bool)> callback);
    // The subscription record of a subscription row, filed by its product id.
    std::optional<Engine::SubscriptionInfo> GetSubscriptionManager(const TDPurchase& data) const;
    bool CheckItemHadCharged(const std::string& key) const;

    bool isGooglePlayStoreSelected() const { return m_IsGooglePlayStoreSelected; }
    const std::map<std::string, Engine::SubscriptionInfo>& subscriptions() const { return SubscriptionManagerDic; }
    const std::optional<Engine::StoreProduct>& purchasedProduct() const { return m_PurchasedProduct; }
    int purchaseCancelTimer() const { return m_PurchaseCancelTimer; }

protected:
    void OnDestroy() override;
    void PostToMain(std::function<void()> work) override;
    void OnStoreReady(Engine::StoreShelf& shelf, Engine::StoreExtras& extras) override;
    void OnStoreFailed(Engine::StoreInitFailure reason) override;
    void OnBusy() override;
    void OnPurchaseStarted() override;
    void CancelTimeout() override;
    void OnCheckedPurchase(const Engine::StoreProduct& product) override;
    void Grant(const TDPurchaseTable::RowPtr& row, const Engine::StoreProduct& product) override;

private:
    void OnPurchaseTimeout();

    bool m_IsGooglePlayStoreSelected = false;
    std::map<std::string, Engine::SubscriptionInfo> SubscriptionManagerDic;
    int m_PurchaseCancelTimer = -1;
    std::optional<Engine::StoreProduct> m_PurchasedProduct;
    std::vector<std::string> m_PurchasedKeysList;
};

// ---- QuenbyIapMgr ----

class QuenbyIapMgr : public TMonoSingleton<QuenbyIapMgr>, public StorePurchaseBase {
public:
    void OnSingletonInit() override {}
    void InitPurchseInfo() {}
    bool Restore(std::function<void(bool)>) { return true; }

    void OnPurchaseFailed(const Engine::StoreProduct& product, Engine::StorePurchaseFailure reason) override;

protected:
    void OnDestroy() override;
    void PostToMain(std::function<void()> work) override;
    void Grant(const TDPurchaseTable::RowPtr& row, const Engine::StoreProduct& product) override;
};

// ---- small helpers ----

class PurchaseDefine {
public:
    // The platforms whose stores want a restore button (none of ours runs there but the iPhone).
    static bool NeedRestoreButton();
};

class PurchaseAdapter {
public:
    virtual ~PurchaseAdapter() = default;
    virtual bool IsPurchaseReady() { return true; }
    virtual bool IsSupportPurchase() { return true; }
    virtual void InitPurchaseInfo(const std::string&) {}
    virtual void DoPurchase(const std::string&) {}
};

class PurchaseAdapterAndroid : public PurchaseAdapter {
public:
    bool IsSupportPurchase() override { return true; }
};

class PurchaseAdapterIOS : public PurchaseAdapter {
public:
    void InitPurchaseInfo(const std::string&) override {}
    void DoPurchase(const std::string&) override {}
};

} // namespace Ostrel
