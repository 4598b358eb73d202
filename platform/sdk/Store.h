// The store-purchasing service: product registration, initialisation,
// purchases, confirmation, receipts and the store-specific extras.
//
//   StoreCatalogBuilder builder(Store::Service().SelectedStore());
//   builder.AddProduct("coins_small", StoreProductType::Consumable,
//                      {{"GooglePlay", "gp.coins.small"}, {"AppleAppStore", "ios.coins.small"}});
//   Store::Service().Initialize(client, builder);   // client: a StoreClient
//   ...  client.OnInitialized(shelf, extras)  or  client.OnInitializeFailed(reason)
//   shelf.InitiatePurchase(*shelf.WithId("coins_small"));
//   ...  client.ProcessPurchase(product) -> Complete or Pending;  client.OnPurchaseFailed(product, reason)
//   shelf.ConfirmPendingPurchase(product);
//
// Sections:
//   products        StoreProductType, StoreProduct, StoreCatalogBuilder
//   receipts        the receipt text and ReceiptValidator
//   subscriptions   SubscriptionInfo and ReadSubscriptionInfo
//   the client      StoreClient, failure reasons
//   the service     StoreShelf, GooglePlayExtras, AppleExtras, IStoreService
//   the stand-in    StoreStandIn (the default)
//
// The stand-in answers from its script "Resources/Config/StandIns/Store.json"
// (a copy at "<persistent>/StandIns/Store.json" wins; tests load text):
//
//   { "store": "GooglePlay",                     // the selected store
//     "receiptKey": "...",                       // signs the receipts (HMAC-SHA256)
//     "init": { "outcome": "ok", "frames": 2 },  // or "fail:NoProductsAvailable"
//     "products": { "coins_small": { "price": "$0.99" },
//                   "vip_month": { "price": "$4.99", "owned": true, "freeTrial": false } },
//     "purchases": { "*": { "outcomes": ["ok"], "frames": 30 },
//                    "gems": { "outcomes": ["fail:UserCancelled", "silence", "ok"] } } }
//
// Initialisation answers `frames` frames later from a store thread of its
// own (WaitIdle() joins it); the products it lists are those registered
// that the script prices. Each purchase takes the product's next outcome
// ("ok", "fail:<reason>", or "silence": no answer ever; the last one
// repeats) and answers on the main thread `frames` frames later (at the
// start of a frame). An "ok" purchase gets a signed receipt and stays
// pending until confirmed: unconfirmed purchases are kept in
// "<persistent>/sdk/store_pending.json" and delivered again after each
// initialisation, so a run killed before its confirmation loses nothing.
// Every call and answer is written to the SDK record "store" (service
// "store"). A malformed script is logged and an empty store (no products,
// initialisation fails with NoProductsAvailable) is used.
//
// Receipts are JSON: {"Store", "TransactionID", "Payload", "Signature"}; the
// payload is JSON text with "productId" and, for Google Play, "json" (text
// holding "productId", "orderId" and "developerPayload", itself text with
// "is_free_trial" and "has_introductory_price_trial"). The signature is
// HMAC-SHA256 (hex) of Store + "\n" + TransactionID + "\n" + Payload under
// the receipt key.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// ---- products ------------------------------------------------------------------

enum class StoreProductType : int { Consumable = 0, NonConsumable = 1, Subscription = 2 };
const char* StoreProductTypeName(StoreProductType type);

struct StoreProduct {
    std::string definitionId;    // the game's product id
    std::string storeSpecificId; // the id in the selected store
    StoreProductType type = StoreProductType::Consumable;
    std::string localizedPriceString;
    std::string receipt; // empty: none
    std::string transactionId;
    bool hasReceipt() const { return !receipt.empty(); }
};

class StoreCatalogBuilder {
public:
    struct Entry {
        std::string id;
        StoreProductType type;
        std::map<std::string, std::string> storeIds; // store name -> id there
    };
    explicit StoreCatalogBuilder(std::string selectedStore) : m_Store(std::move(selectedStore)) {}
    // A product with its ids per store ("GooglePlay", "AppleAppStore"); an
    // id already added is replaced.
    StoreCatalogBuilder& AddProduct(const std::string& id, StoreProductType type,
                                    std::map<std::string, std::string> storeIds);
    const std::vector<Entry>& products() const { return m_Products; }
    const std::string& store() const { return m_Store; }

private:
    std::string m_Store;
    std::vector<Entry> m_Products;
};

// ---- receipts ---------------------------------------------------------------------

struct ValidatedReceipt {
    std::string store;
    std::string transactionId;
    std::string productId; // the store-specific id of the payload
    std::string payload;
};

class ReceiptValidator {
public:
    explicit ReceiptValidator(std::string key) : m_Key(std::move(key)) {}
    // The receipt's contents when it reads and its signature matches; else
    // nullopt with *why ("no JSON", "missing Payload", "bad signature", ...).
    std::optional<ValidatedReceipt> Validate(std::string_view receipt, std::string* why = nullptr) const;
    // A signed receipt (the stand-in's, and tests').
    std::string Sign(const std::string& store, const std::string& transactionId, const std::string& payload) const;

private:
    std::string m_Key;
};

// ---- subscriptions ------------------------------------------------------------------

struct SubscriptionInfo {
    std::string productId;
    std::string introductoryPrice; // empty: none
    bool isFreeTrial = false;
    bool hasIntroductoryPriceTrial = false;
};

// Whether a receipt carries the details a subscription record needs (the
// levels of the receipt format above; each missing level is logged with its
// own line); stores "AppleAppStore", "AmazonApps", "MacAppStore" always do.
bool ReceiptHasSubscriptionDetails(std::string_view receipt);
SubscriptionInfo ReadSubscriptionInfo(const StoreProduct& product, const std::string& introductoryPrice);

// ---- the client ------------------------------------------------------------------------

enum class StoreInitFailure : int { PurchasingUnavailable = 0, NoProductsAvailable = 1, AppNotKnown = 2 };
const char* StoreInitFailureName(StoreInitFailure reason);
enum class StorePurchaseFailure : int {
    PurchasingUnavailable = 0,
    AlreadyPending = 1,
    ProductUnavailable = 2,
    BadSignature = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
};
const char* StorePurchaseFailureName(StorePurchaseFailure reason);
std::optional<StorePurchaseFailure> StorePurchaseFailureFromName(std::string_view name);

enum class PurchaseProcessingResult : int { Complete = 0, Pending = 1 };

class StoreShelf;
class StoreExtras;

// Who hears the store. OnInitialized and OnInitializeFailed arrive on the
// store's thread; purchase answers on the main thread.
class StoreClient {
public:
    virtual ~StoreClient() = default;
    virtual void OnInitialized(StoreShelf& shelf, StoreExtras& extras) = 0;
    virtual void OnInitializeFailed(StoreInitFailure reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const StoreProduct& product) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, StorePurchaseFailure reason) = 0;
};

// ---- the service ----------------------------------------------------------------------

// The products of an initialised store.
class StoreShelf {
public:
    virtual ~StoreShelf() = default;
    virtual std::vector<StoreProduct> all() const = 0;
    virtual std::optional<StoreProduct> WithId(std::string_view definitionId) const = 0;
    virtual void InitiatePurchase(const StoreProduct& product) = 0;
    virtual void ConfirmPendingPurchase(const StoreProduct& product) = 0;
};

class GooglePlayExtras {
public:
    virtual ~GooglePlayExtras() = default;
    virtual void RestoreTransactions(std::function<void(bool)> callback) = 0;
};

class AppleExtras {
public:
    virtual ~AppleExtras() = default;
    virtual void RestoreTransactions(std::function<void(bool)> callback) = 0;
    // Called with a product whose purchase waits for approval (never here).
    virtual void RegisterDeferredListener(std::function<void(const StoreProduct&)> listener) = 0;
    // Introductory price texts by store-specific id.
    virtual std::map<std::string, std::string> IntroductoryPrices() const = 0;
};

class StoreExtras {
public:
    virtual ~StoreExtras() = default;
    // Null when the selected store is another.
    virtual GooglePlayExtras* googlePlay() = 0;
    virtual AppleExtras* apple() = 0;
};

class IStoreService {
public:
    virtual ~IStoreService() = default;
    // "GooglePlay", "AppleAppStore", ...
    virtual std::string SelectedStore() const = 0;
    virtual void Initialize(StoreClient& client, const StoreCatalogBuilder& builder) = 0;
    // Forgets `client` (it is going away): nothing reaches it any more.
    virtual void Detach(StoreClient& client) = 0;
    // The key the receipts are checked with.
    virtual std::string ReceiptKey() const = 0;
};

class Store {
public:
    static IStoreService& Service();
    // Another service (null: back to the stand-in).
    static void Install(std::shared_ptr<IStoreService> service);
};

} // namespace Engine
