// Sections: the shared base | PurchaseMgr | QuenbyIapMgr | small helpers
#include "framework/services/store/PurchaseMgr.h"

#include <algorithm>
#include <exception>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/ThreadMgr.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/core/SDKEventID.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/LogSink.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

namespace {

// Null when analytics is absent, so each use tests the pointer first and a purchase goes on
// without its report.
DataAnalysisMgr* Hub() { return DataAnalysisMgr::S(); }

} // namespace

// ---- the shared base ----

StorePurchaseBase::~StorePurchaseBase() = default;

// Registers the table's rows with the store; the answer comes later through OnInitialized or
// OnInitializeFailed. A failed start comes back here through ScheduleRetry, so the code must stand
// being run more than once.
void StorePurchaseBase::Init() {
    m_SelectedStore = Engine::Store::Service().SelectedStore();
    ThreadMgr::S().Init(); // the main-thread handler the store's answers come back through
    // An empty table registers nothing and schedules no retry, so the table has to be loaded
    // before this call. A controller that is already set means the store has answered, and a
    // repeated Init then changes nothing.
    if (TDPurchaseTable::count() == 0 || m_Controller != nullptr) return;
    Engine::StoreCatalogBuilder builder(m_SelectedStore);
    for (const auto& row : TDPurchaseTable::dataList()) {
        // The row's type is forced into the enum's range before the cast: -1 becomes 0 and 7
        // becomes 2. Both store keys go along with the id, whichever store is selected.
        builder.AddProduct(row->id(), static_cast<Engine::StoreProductType>(std::clamp(row->productType(), 0, 2)),
                           {{"GooglePlay", row->androidKey()}, {"AppleAppStore", row->iOSKey()}});
    }
    // Set before the store gets hold of this object, because OnDestroy detaches only when the flag
    // is up.
    m_Registered = true;
    Engine::Store::Service().Initialize(*this, builder);
}

void StorePurchaseBase::OnInitialized(Engine::StoreShelf& shelf, Engine::StoreExtras& extras) {
    // The shelf and the extras are captured by reference, so the store has to keep both alive
    // until the main thread has run this, and afterwards too, since m_Controller goes on pointing
    // at the shelf.
    PostToMain([this, &shelf, &extras] { OnStoreReady(shelf, extras); });
}

void StorePurchaseBase::OnInitializeFailed(Engine::StoreInitFailure reason) {
    PostToMain([this, reason] { OnStoreFailed(reason); });
}

void StorePurchaseBase::LocalPricesAndExtensions(Engine::StoreShelf& shelf, Engine::StoreExtras& extras) {
    // From here on isInitialized() is true and DoPurchase gets past its controller check.
    m_Controller = &shelf;
    // A success starts the back-off over, so a later failure would wait 10 s again.
    m_RetryDelay = kFirstRetryDelay;
    for (const auto& row : TDPurchaseTable::dataList()) {
        // The store's localized price is written into the table row itself; a row the shelf does
        // not know keeps the text it had.
        if (auto product = shelf.WithId(row->id())) row->localPriceString(product->localizedPriceString);
    }
    // The Google part is kept only when that store is selected, while the Apple part is taken as
    // the store gives it. Either pointer can be null and is tested before use.
    m_GooglePlayStoreExtensions = m_SelectedStore == "GooglePlay" ? extras.googlePlay() : nullptr;
    m_AppleExtensions = extras.apple();
}

void StorePurchaseBase::OnStoreReady(Engine::StoreShelf& shelf, Engine::StoreExtras& extras) {
    LocalPricesAndExtensions(shelf, extras);
    EventSystem::S().Send(SDKEventID::OnPurchaseInitSuccess);
}

void StorePurchaseBase::OnStoreFailed(Engine::StoreInitFailure) { ScheduleRetry(false); }

// Plans the next Init after m_RetryDelay and then doubles the delay for the failure after it.
// Starting from 10 s the waits are 10, 20, 40, 80, 160 and then 300, as 320 is cut to
// kMaxRetryDelay.
void StorePurchaseBase::ScheduleRetry(bool logLines) {
    Timer* timer = Timer::S();
    if (timer != nullptr) {
        // At most one retry waits at a time; without this an older timer would run Init as well.
        if (m_RetryTimer >= 0) timer->Cancel(m_RetryTimer);
        m_RetryTimer = timer->Post2Really(Run<int>([this, logLines](int) {
                                              // The timer has fired, so its id is dropped before
                                              // Init; otherwise a later cancel would name a timer
                                              // that is gone.
                                              m_RetryTimer = -1;
                                              if (logLines) Log::i("purchase OnInitializeFailed ReInitPurchaseInfo");
                                              Init();
                                          }),
                                          m_RetryDelay);
        m_RetryDelay = std::min(m_RetryDelay * 2.0f, kMaxRetryDelay);
    }
    if (DataAnalysisMgr* hub = Hub()) hub->CustomEventWithAppsflyer("ProductRequestFailed");
}

// Refuses with a log line when a purchase is running, the store is not ready or the id is unknown.
// Nothing is returned, so a caller learns of a refusal only from the log or, for a busy
// PurchaseMgr, from the event that OnBusy sends.
void StorePurchaseBase::DoPurchase(const std::string& id) {
    if (m_IsPurchaseInProgress) {
        OnBusy();
        Log::w("In Purchase progressing");
        return;
    }
    if (m_Controller == nullptr) {
        Log::e("Purchase Not Init ");
        return;
    }
    const std::optional<Engine::StoreProduct> product = m_Controller->WithId(id);
    if (!product) {
        Log::e("No Product has ID" + id);
        return;
    }
    // The flag and the id are set before the store is called, so an answer arriving during that
    // call already finds the purchase it belongs to.
    m_IsPurchaseInProgress = true;
    m_CurrentPurchasingID = id;
    m_Controller->InitiatePurchase(*product);
    if (DataAnalysisMgr* hub = Hub()) hub->CustomEventWithAppsflyer("PurchaseRequest", id);
    OnPurchaseStarted();
}

// The checks run from cheap to specific: a receipt exists, it validates under the key, it names
// this product, it comes from the selected store. `why` must not be null, as the failing branches
// write to it; transactionId is written only on success.
bool StorePurchaseBase::CheckReceipt(const Engine::StoreProduct& product, std::string* why,
                                     std::string* transactionId) const {
    if (!product.hasReceipt()) {
        *why = "no receipt";
        return false;
    }
    const Engine::ReceiptValidator validator(Engine::Store::Service().ReceiptKey());
    const std::optional<Engine::ValidatedReceipt> receipt = validator.Validate(product.receipt, why);
    if (!receipt) return false;
    // The receipt carries the store's own product id, so it is compared with storeSpecificId and
    // not with the table's definitionId.
    if (receipt->productId != product.storeSpecificId) {
        *why = "the receipt is for " + receipt->productId;
        return false;
    }
    // A receipt that validates can still belong to another store: one from "AppleAppStore" is
    // refused while "GooglePlay" is selected.
    if (receipt->store != Engine::Store::Service().SelectedStore()) {
        *why = "the receipt is from the store " + receipt->store;
        return false;
    }
    if (transactionId != nullptr) *transactionId = receipt->transactionId;
    return true;
}

bool StorePurchaseBase::WasGranted(const std::string& transactionId) {
    // An empty id never counts as granted and RememberGranted stores none. Otherwise all
    // transactions without an id would share the bare prefix as their key, and the first grant
    // would block the rest.
    return !transactionId.empty() && Engine::Prefs::GetInt(kGrantedTransactionPrefix + transactionId) == 1;
}

void StorePurchaseBase::RememberGranted(const std::string& transactionId) {
    if (!transactionId.empty()) Engine::Prefs::SetInt(kGrantedTransactionPrefix + transactionId, 1);
}

// Clears the flag and the id together. Code that still needs the id, such as the failure reports,
// has to read it before this call.
void StorePurchaseBase::EndPurchase() {
    m_IsPurchaseInProgress = false;
    m_CurrentPurchasingID.clear();
}

// Handles one delivered purchase in a fixed order: check the receipt, look for an earlier grant,
// grant by the product's row, remember the transaction, confirm with the store. Complete tells the
// store that the purchase is finished, Pending that it is still open.
Engine::PurchaseProcessingResult StorePurchaseBase::ProcessPurchase(const Engine::StoreProduct& product) {
    // Worked out once at the start, since EndPurchase clears the id it compares with. If "no_ads"
    // is being bought and an older "coins" purchase is delivered, this is false, and the time-out
    // and state of "no_ads" stay untouched.
    const bool isCurrent = !m_CurrentPurchasingID.empty() && product.definitionId == m_CurrentPurchasingID;
    // The purchase in progress ends whatever happens below, a throwing listener included.
    auto endCurrent = [this, isCurrent] {
        if (!isCurrent) return;
        CancelTimeout();
        EndPurchase();
    };
    try {
        std::string why;
        std::string transactionId;
        if (!CheckReceipt(product, &why, &transactionId)) {
            // Left unconfirmed: a good receipt for it may still come.
            Log::e("purchase receipt of " + product.definitionId + " refused: " + why);
            endCurrent();
            return Engine::PurchaseProcessingResult::Pending;
        }
        if (WasGranted(transactionId)) {
            // Delivered again (a restore, a re-delivery at start): the store forgets it, nothing is paid twice.
            Log::w("purchase " + transactionId + " of " + product.definitionId + " was granted before");
            if (m_Controller != nullptr) m_Controller->ConfirmPendingPurchase(product);
            return Engine::PurchaseProcessingResult::Complete;
        }
        // Stopped before any listener runs, so the time-out cannot fire for a purchase that has
        // been answered.
        if (isCurrent) CancelTimeout();
        // Runs before Grant, so a listener of the success event already finds the manager's own
        // records up to date.
        OnCheckedPurchase(product);
        Log::i("ProcessPurchase complete");
        // The delivered product's own row, whatever purchase is in progress.
        if (TDPurchaseTable::RowPtr row = TDPurchaseTable::GetData(product.definitionId)) {
            // Remembered even when a listener throws: the grant went out once.
            try {
                Grant(row, product);
            } catch (...) {
                // The rethrow skips the confirmation below, so the store may deliver the
                // transaction again. The id stored here then leads that delivery into the
                // WasGranted branch, which confirms it without a second grant.
                RememberGranted(transactionId);
                throw;
            }
            RememberGranted(transactionId);
        } else {
            Log::e("Invalid Config Key: " + product.definitionId);
        }
        // Confirmed only once the game was told, so a run that dies before is delivered it again.
        if (m_Controller != nullptr) m_Controller->ConfirmPendingPurchase(product);
        // The busy flag is lowered only after the listeners have run, so unless the time-out came
        // first, a DoPurchase made inside the success event is refused as busy.
        endCurrent();
        return Engine::PurchaseProcessingResult::Complete;
    } catch (const std::exception& e) {
        // The state is cleaned up before the exception goes on, so a caller that catches it can
        // start another purchase.
        endCurrent();
        Engine::LogSink::Error(std::string("purchase") + e.what());
        throw;
    } catch (...) {
        endCurrent();
        throw;
    }
}

// Stops the time-out, reports a cancel and a real failure under different event names, and frees
// the manager for the next purchase. The id is sent before EndPurchase empties it.
void StorePurchaseBase::OnPurchaseFailed(const Engine::StoreProduct&, Engine::StorePurchaseFailure reason) {
    CancelTimeout();
    DataAnalysisMgr* hub = Hub();
    if (reason == Engine::StorePurchaseFailure::UserCancelled) {
        Log::i("purchase failed UserCancelled");
        if (hub != nullptr) hub->CustomEventWithAppsflyer("PurchaseCancel", m_CurrentPurchasingID);
    } else {
        Log::i(std::string("purchase failed p") + Engine::StorePurchaseFailureName(reason));
        if (hub != nullptr) hub->CustomEventWithAppsflyer("PurchaseFailed", m_CurrentPurchasingID);
    }
    EndPurchase();
}

// ---- PurchaseMgr ----

void PurchaseMgr::OnSingletonInit() { Log::i("[QuenbyIapMgr.OnSingletonInit] IAP Init Success"); }

// Cuts off whatever could still call this object: first the store, then the two timers, whose
// callbacks hold a bare `this`. The singleton's own teardown comes last.
void PurchaseMgr::OnDestroy() {
    if (m_Registered) Engine::Store::Service().Detach(*this);
    if (Timer* timer = Timer::S()) {
        if (m_PurchaseCancelTimer >= 0) timer->Cancel(m_PurchaseCancelTimer);
        if (m_RetryTimer >= 0) timer->Cancel(m_RetryTimer);
    }
    TMonoSingleton<PurchaseMgr>::OnDestroy();
}

void PurchaseMgr::PostToMain(std::function<void()> work) {
    // The work captures a bare pointer to the manager. The handle is tested on the main thread
    // just before the work runs, so work that was queued for a destroyed manager is dropped.
    Engine::Handle<PurchaseMgr> self(this);
    ThreadMgr::S().mainThread().PostAction(Run<>([self, work = std::move(work)] {
        if (self) work();
    }));
}

// Rebuilds what the manager knows from the shelf: prices, owned products and subscription records.
// Listeners are told last, so they can query the manager from inside the events.
void PurchaseMgr::OnStoreReady(Engine::StoreShelf& shelf, Engine::StoreExtras& extras) {
    Log::i("purchase OnInitialized");
    m_IsGooglePlayStoreSelected = m_SelectedStore == "GooglePlay" && Engine::Application::isAndroid();
    // Has to come before the Apple steps below, as it sets m_AppleExtensions.
    LocalPricesAndExtensions(shelf, extras);
    if (m_AppleExtensions != nullptr) {
        m_AppleExtensions->RegisterDeferredListener(
            [](const Engine::StoreProduct& product) { Log::i("Purchase deferred: " + product.definitionId); });
    }
    const std::map<std::string, std::string> introductory =
        m_AppleExtensions != nullptr ? m_AppleExtensions->IntroductoryPrices() : std::map<std::string, std::string>{};
    // The list is built anew from the shelf, so entries from before do not pile up.
    m_PurchasedKeysList.clear();
    for (const Engine::StoreProduct& product : shelf.all()) {
        std::string why;
        // Only what the store shows a checked receipt for counts as bought.
        if (CheckReceipt(product, &why)) m_PurchasedKeysList.push_back(product.definitionId);
        if (!product.hasReceipt()) {
            Engine::LogSink::Info("the product should have a valid receipt" + product.definitionId);
        } else if (product.type != Engine::StoreProductType::Subscription) {
            Engine::LogSink::Info("the product is not a subscription product");
        } else if (Engine::ReceiptHasSubscriptionDetails(product.receipt)) {
            auto it = introductory.find(product.storeSpecificId);
            // Two ids are in play: introductory prices are looked up by the store's product id,
            // while the record is filed under the table's id, which GetSubscriptionManager
            // searches for.
            SubscriptionManagerDic[product.definitionId] =
                Engine::ReadSubscriptionInfo(product, it != introductory.end() ? it->second : std::string());
            Log::i("Purchase _ if " + product.definitionId);
        } else {
            Engine::LogSink::Info("This product is not available for SubscriptionManager class, only products that are "
                                  "purchase by 1.19+ SDK can use this class.");
        }
    }
    // Sent ahead of the general success event, and only when at least one record exists.
    if (!SubscriptionManagerDic.empty()) EventSystem::S().Send(SDKEventID::OnSubscriptionLoaded);
    EventSystem::S().Send(SDKEventID::OnPurchaseInitSuccess);
}

// The reason decides only what is logged; each one ends in the same retry.
void PurchaseMgr::OnStoreFailed(Engine::StoreInitFailure reason) {
    switch (reason) {
    case Engine::StoreInitFailure::PurchasingUnavailable: Engine::LogSink::Info("Billing disabled!"); break;
    case Engine::StoreInitFailure::NoProductsAvailable:
        Engine::LogSink::Info("No products available for purchase!");
        break;
    case Engine::StoreInitFailure::AppNotKnown:
        Engine::LogSink::Error("Is your App correctly uploaded on the relevant publisher console?");
        break;
    }
    Log::i("purchase OnInitializeFailed");
    ScheduleRetry(true);
}

void PurchaseMgr::OnBusy() { EventSystem::S().Send(SDKEventID::OnPurchaseProgressing); }

void PurchaseMgr::OnPurchaseStarted() {
    // Clears a time-out left from before, so one timer at most runs and m_PurchaseCancelTimer
    // always names it.
    CancelTimeout();
    if (Timer* timer = Timer::S()) {
        m_PurchaseCancelTimer = timer->Post2Scale(Run<int>([this](int) { OnPurchaseTimeout(); }), kPurchaseTimeout);
    }
}

// Lets the player start another purchase after kPurchaseTimeout seconds without an answer. If the
// late answer does come and no new purchase has replaced the id, ProcessPurchase still treats it
// as the current one.
void PurchaseMgr::OnPurchaseTimeout() {
    // The store's answer may still come: the product id stays for it.
    m_IsPurchaseInProgress = false;
    // The timer has just fired, so CancelTimeout must find nothing to cancel.
    m_PurchaseCancelTimer = -1;
}

void PurchaseMgr::CancelTimeout() {
    if (m_PurchaseCancelTimer < 0) return;
    if (Timer* timer = Timer::S()) timer->Cancel(m_PurchaseCancelTimer);
    m_PurchaseCancelTimer = -1;
}

void PurchaseMgr::OnCheckedPurchase(const Engine::StoreProduct& product) {
    m_PurchasedProduct = product;
    // A product can be bought more than once in a run, and its id is listed a single time.
    if (std::find(m_PurchasedKeysList.begin(), m_PurchasedKeysList.end(), product.definitionId) ==
        m_PurchasedKeysList.end()) {
        m_PurchasedKeysList.push_back(product.definitionId);
    }
    if (product.type != Engine::StoreProductType::Subscription) return;
    Log::i(std::string("purchase type") + Engine::StoreProductTypeName(product.type));
    if (Engine::ReceiptHasSubscriptionDetails(product.receipt)) {
        std::string introductory;
        if (m_AppleExtensions != nullptr) {
            const auto prices = m_AppleExtensions->IntroductoryPrices();
            if (auto it = prices.find(product.storeSpecificId); it != prices.end()) introductory = it->second;
        }
        // Overwrites the record made at start, so a renewed subscription shows the details of its
        // newest receipt.
        SubscriptionManagerDic[product.definitionId] = Engine::ReadSubscriptionInfo(product, introductory);
    } else {
        Engine::LogSink::Info("This product is not available for SubscriptionManager class, only products that are "
                              "purchase by 1.19+ SDK can use this class.");
    }
}

// Analytics come before the event, so a listener that throws cannot keep the payment from being
// reported.
void PurchaseMgr::Grant(const TDPurchaseTable::RowPtr& row, const Engine::StoreProduct& product) {
    if (DataAnalysisMgr* hub = Hub()) {
        // The table price is in hundredths: 499 is reported as 4.99.
        hub->Pay(row->price() / 100.0, row->itemNum());
        hub->CustomEvent("PurchaseSuccess", row->id());
    }
    EventSystem::S().Send(SDKEventID::OnPurchaseSuccess, Args{row, product});
    Engine::Prefs::SetInt(kPurchaseUserTag, 1);
}

// Both extension pointers are null until the store is ready, so an earlier call returns false. The
// callback is moved only into the branch that runs.
bool PurchaseMgr::Restore(std::function<void(bool)> callback) {
    if (m_IsGooglePlayStoreSelected && m_GooglePlayStoreExtensions != nullptr) {
        m_GooglePlayStoreExtensions->RestoreTransactions(std::move(callback));
        return true;
    }
    if (Engine::Application::platform() == Engine::PlatformKind::IPhonePlayer && m_AppleExtensions != nullptr) {
        m_AppleExtensions->RestoreTransactions(std::move(callback));
        return true;
    }
    return false;
}

std::optional<Engine::SubscriptionInfo> PurchaseMgr::GetSubscriptionManager(const TDPurchase& data) const {
    if (data.productType() != static_cast<int>(Engine::StoreProductType::Subscription)) return std::nullopt;
    auto it = SubscriptionManagerDic.find(data.id());
    // A true subscription row ends up here too as long as no receipt for it has been read.
    if (it == SubscriptionManagerDic.end()) {
        Log::w("this item is not a Subscription : " + data.id());
        return std::nullopt;
    }
    return it->second;
}

// The key is the table's product id. Until the store is ready the list is empty and the answer is
// false.
bool PurchaseMgr::CheckItemHadCharged(const std::string& key) const {
    return std::find(m_PurchasedKeysList.begin(), m_PurchasedKeysList.end(), key) != m_PurchasedKeysList.end();
}

// ---- QuenbyIapMgr ----

void QuenbyIapMgr::OnDestroy() {
    // The same order as in PurchaseMgr, with only the retry timer to cancel, as this manager keeps
    // no purchase time-out.
    if (m_Registered) Engine::Store::Service().Detach(*this);
    if (Timer* timer = Timer::S(); timer != nullptr && m_RetryTimer >= 0) timer->Cancel(m_RetryTimer);
    TMonoSingleton<QuenbyIapMgr>::OnDestroy();
}

void QuenbyIapMgr::PostToMain(std::function<void()> work) {
    // As in PurchaseMgr, the handle keeps queued work from touching a destroyed manager.
    Engine::Handle<QuenbyIapMgr> self(this);
    ThreadMgr::S().mainThread().PostAction(Run<>([self, work = std::move(work)] {
        if (self) work();
    }));
}

void QuenbyIapMgr::OnPurchaseFailed(const Engine::StoreProduct&, Engine::StorePurchaseFailure reason) {
    if (DataAnalysisMgr* hub = Hub()) {
        if (reason == Engine::StorePurchaseFailure::UserCancelled) {
            hub->CustomEventWithAppsflyer("PurchaseCancel", m_CurrentPurchasingID);
        }
        hub->CustomEventWithAppsflyer("PurchaseFailed", m_CurrentPurchasingID);
    }
    // Comes after the reports, which still read the purchase id.
    EndPurchase();
}

void QuenbyIapMgr::Grant(const TDPurchaseTable::RowPtr& row, const Engine::StoreProduct&) {
    if (DataAnalysisMgr* hub = Hub()) {
        hub->Pay(row->price() / 100.0, row->itemNum());
        hub->CustomEventWithAppsflyer("PurchaseSuccess", row->id());
    }
    // The event carries the row alone here, while PurchaseMgr adds the product, so a listener
    // serving both must not count on a second argument.
    EventSystem::S().Send(SDKEventID::OnPurchaseSuccess, Args{row});
    Engine::Prefs::SetInt(kPurchaseUserTag, 1);
}

// ---- small helpers ----

bool PurchaseDefine::NeedRestoreButton() {
    // This looks at the platform only, not at the selected store or whether it is ready, so the
    // result of Restore still has to be checked.
    return Engine::Application::platform() == Engine::PlatformKind::IPhonePlayer ||
           Engine::Application::platform() == Engine::PlatformKind::OSXPlayer;
}

} // namespace Ostrel
