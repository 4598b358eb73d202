// Sections: the stand-in's script | the pending file | the stand-in
#include "platform/sdk/StoreStandIn.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/crypto/Crypto.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/StandInScript.h"

namespace Engine {

// ---- the stand-in's script ----

namespace {

// Only products with an entry of this kind are listed by Initialize, so an id without one is not
// for sale even when the client registers it.
struct ProductScript {
    std::string price;
    bool owned = false;
    bool freeTrial = false;
    std::string introductoryPrice;
};

struct PurchaseScript {
    std::vector<std::string> outcomes{"ok"};
    int frames = 30;
};

// A default-constructed Script is the empty store: no products, and an initialisation that fails
// with NoProductsAvailable. LoadDefaultScript and LoadScript assign one whenever they have no
// usable text.
struct Script {
    std::string store = "GooglePlay";
    std::string receiptKey;
    std::string initOutcome = "fail:NoProductsAvailable";
    int initFrames = 1;
    std::map<std::string, ProductScript> products;
    std::map<std::string, PurchaseScript> purchases;
};

// Builds the whole Script before returning it. Bad JSON, and a value of the wrong JSON type, leave
// by exception, which LoadScript catches, so a half-read script is never put to use.
Script ParseScript(std::string_view text) {
    const nlohmann::json root = nlohmann::json::parse(text); // throws on bad JSON
    if (!root.is_object()) throw std::runtime_error("the script is no JSON object");
    Script s;
    // Replaces the failing default of the empty store: a script that parses but has no "init"
    // section initialises successfully.
    s.initOutcome = "ok";
    s.store = root.value("store", s.store);
    s.receiptKey = root.value("receiptKey", s.receiptKey);
    if (auto it = root.find("init"); it != root.end()) {
        s.initOutcome = it->value("outcome", s.initOutcome);
        s.initFrames = it->value("frames", s.initFrames);
    }
    if (auto it = root.find("products"); it != root.end()) {
        for (const auto& [id, p] : it->items()) {
            ProductScript product;
            product.price = p.value("price", "");
            product.owned = p.value("owned", false);
            product.freeTrial = p.value("freeTrial", false);
            product.introductoryPrice = p.value("introductoryPrice", "");
            s.products[id] = product;
        }
    }
    if (auto it = root.find("purchases"); it != root.end()) {
        for (const auto& [id, p] : it->items()) {
            PurchaseScript purchase;
            purchase.outcomes = p.value("outcomes", purchase.outcomes);
            // An empty list must not get through: InitiatePurchase clamps its index to size() - 1,
            // which for size 0 wraps to the largest size_t and would read element 0 of an empty
            // vector.
            if (purchase.outcomes.empty()) purchase.outcomes = {"ok"};
            purchase.frames = p.value("frames", purchase.frames);
            s.purchases[id] = purchase;
        }
    }
    return s;
}

// ---- the pending file ----

nlohmann::json ProductToJson(const StoreProduct& p) {
    // The price text is left out, so a purchase read back from the file has an empty
    // localizedPriceString. The type is stored as its enum number, which ReadPending clamps on the
    // way in.
    return {{"definitionId", p.definitionId},
            {"storeSpecificId", p.storeSpecificId},
            {"type", static_cast<int>(p.type)},
            {"receipt", p.receipt},
            {"transactionId", p.transactionId}};
}

// A file that cannot be opened counts as an empty list, the normal state before the first
// purchase. The file is read afresh at each call and no copy is held in memory, so it alone says
// what is unconfirmed.
std::vector<StoreProduct> ReadPending(const std::string& path) {
    std::vector<StoreProduct> out;
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions turned off, broken text gives a discarded value. That is no array either, so
    // malformed JSON and JSON of another shape both take the branch below.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_array()) {
        LogSink::Error("Store stand-in: " + path + " is no list of purchases; it is set aside");
        std::error_code ec;
        // Moving the file away keeps its contents for inspection; otherwise the next WritePending
        // would replace them. A failed rename is ignored and the list still counts as empty.
        std::filesystem::rename(path, path + ".corrupt", ec);
        return out;
    }
    for (const auto& item : root) {
        if (!item.is_object()) continue;
        StoreProduct p;
        p.definitionId = item.value("definitionId", "");
        p.storeSpecificId = item.value("storeSpecificId", "");
        // Keeps the number inside the enum: a stored 7 becomes 2 (Subscription) and -1 becomes 0
        // (Consumable).
        p.type = static_cast<StoreProductType>(std::clamp(item.value("type", 0), 0, 2));
        p.receipt = item.value("receipt", "");
        p.transactionId = item.value("transactionId", "");
        // Confirmation finds a purchase by these two ids together, so an entry lacking either
        // could not be matched to a real purchase and is dropped.
        if (!p.definitionId.empty() && !p.transactionId.empty()) out.push_back(std::move(p));
    }
    return out;
}

// Written beside the target and renamed over it, so a crash keeps the old list.
void WritePending(const std::string& path, const std::vector<StoreProduct>& pending) {
    nlohmann::json list = nlohmann::json::array();
    for (const StoreProduct& p : pending) list.push_back(ProductToJson(p));
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string temp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename, so the file that takes the target's
        // place is complete. A folder that could not be created shows up here as a failed write,
        // and the old list stays.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << list.dump();
        out.flush();
        if (!out) {
            LogSink::Error("Store stand-in: cannot write " + temp);
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) LogSink::Error("Store stand-in: cannot replace " + path + ": " + ec.message());
}

void Record(std::string_view call, std::string_view name,
            nlohmann::ordered_json args = nlohmann::ordered_json::object()) {
    SdkRecord::Write("store", "store", call, name, std::move(args));
}

} // namespace

// ---- the stand-in ----

struct StoreStandIn::Impl : StoreShelf, StoreExtras, GooglePlayExtras, AppleExtras {
    // Guards `listed`. It is not recursive, so code holding it must not call all() or WithId(),
    // nor call the client, which may do so itself.
    mutable std::mutex mutex;
    Script script;
    StoreClient* client = nullptr;
    std::vector<StoreProduct> listed;
    // An answer waiting for the main thread. `frames` counts the Ticks left: an entry queued with
    // 30 between frames runs in the 30th Tick after that.
    struct Due {
        int frames;
        std::function<void()> run;
    };
    std::vector<Due> due;
    // Ticks until the initialisation answer; -1 means none is awaited.
    int initCountdown = -1;
    std::thread storeThread;
    // std::less<> lets the count getters look up a string_view without building a string.
    // outcomeIndex is kept per product, so products that share the "*" plan each walk its outcomes
    // from the start.
    std::map<std::string, int, std::less<>> purchases, confirms, outcomeIndex;
    int initializations = 0;
    // Reset leaves this running, so ids stay distinct within a process even after the world is
    // reset.
    std::uint64_t transactionCounter = 0;
    // Tells this run's transactions from every earlier run's, as a real store's ids never repeat.
    std::string transactionRun = std::to_string(std::random_device{}());
    std::function<void(const StoreProduct&)> deferredListener;

    // ---- StoreShelf
    std::vector<StoreProduct> all() const override {
        std::lock_guard lock(mutex);
        return listed;
    }
    std::optional<StoreProduct> WithId(std::string_view id) const override {
        std::lock_guard lock(mutex);
        for (const StoreProduct& p : listed) {
            if (p.definitionId == id) return p;
        }
        return std::nullopt;
    }
    void InitiatePurchase(const StoreProduct& product) override;
    void ConfirmPendingPurchase(const StoreProduct& product) override;

    // ---- StoreExtras
    GooglePlayExtras* googlePlay() override { return script.store == "GooglePlay" ? this : nullptr; }
    AppleExtras* apple() override { return this; }

    // ---- restore, deferred, prices
    void RestoreTransactions(std::function<void(bool)> callback) override {
        // This one override serves both GooglePlayExtras and AppleExtras. The callback gets true
        // at a later Tick, not inside the call, and no purchase is delivered along with it.
        Record("restoreTransactions", "");
        due.push_back({1, [callback] {
                           if (callback) callback(true);
                       }});
    }
    void RegisterDeferredListener(std::function<void(const StoreProduct&)> listener) override {
        deferredListener = std::move(listener);
    }
    std::map<std::string, std::string> IntroductoryPrices() const override {
        std::map<std::string, std::string> prices;
        std::lock_guard lock(mutex);
        for (const StoreProduct& p : listed) {
            auto it = script.products.find(p.definitionId);
            // Products without an introductory price get no entry at all, so the caller must treat
            // a missing key as "none".
            if (it != script.products.end() && !it->second.introductoryPrice.empty()) {
                prices[p.storeSpecificId] = it->second.introductoryPrice;
            }
        }
        return prices;
    }

    // The receipt is JSON text nested in JSON text: developerPayload is dumped into `inner`, and
    // `inner` into the payload, so a reader parses again at each level. The product's
    // storeSpecificId must be set beforehand. Initialize calls this while holding the mutex, so it
    // must not lock.
    std::string MakeReceipt(const StoreProduct& product, const std::string& transactionId) const {
        const bool freeTrial =
            script.products.count(product.definitionId) != 0 && script.products.at(product.definitionId).freeTrial;
        const nlohmann::json developerPayload = {{"is_free_trial", freeTrial}, {"has_introductory_price_trial", false}};
        const nlohmann::json inner = {{"productId", product.storeSpecificId},
                                      {"orderId", transactionId},
                                      {"developerPayload", developerPayload.dump()}};
        nlohmann::json payload = {{"productId", product.storeSpecificId}};
        if (script.store == "GooglePlay") payload["json"] = inner.dump();
        return ReceiptValidator(script.receiptKey).Sign(script.store, transactionId, payload.dump());
    }
    std::string NextTransactionId() {
        // The third id of a run, made in frame 120, reads "T3-120-" followed by the run's random
        // number.
        return "T" + std::to_string(++transactionCounter) + "-" + std::to_string(Time::frameCount()) + "-" +
               transactionRun;
    }

    // Complete finishes a purchase the client did not confirm itself.
    void ConfirmIfPending(const StoreProduct& product) {
        // A client may call ConfirmPendingPurchase inside ProcessPurchase and still return
        // Complete. The transaction is then already gone from the file, and this check keeps the
        // confirmation from being counted and recorded twice.
        for (const StoreProduct& p : ReadPending(PendingFilePath())) {
            if (p.transactionId == product.transactionId) {
                ConfirmPendingPurchase(product);
                return;
            }
        }
    }

    void JoinStoreThread() {
        // A client called on the store thread may call back into Initialize or Detach, which join.
        // A thread cannot join itself, so in that case the join is skipped.
        if (storeThread.joinable() && storeThread.get_id() != std::this_thread::get_id()) storeThread.join();
    }
};

// Picks the outcome now but answers later through `due`, so the client is never called from inside
// its own call. The product's own plan wins over "*", and without either the default plan applies:
// "ok" after 30 frames.
void StoreStandIn::Impl::InitiatePurchase(const StoreProduct& product) {
    const std::string id = product.definitionId;
    ++purchases[id];
    auto scripted = script.purchases.find(id);
    if (scripted == script.purchases.end()) scripted = script.purchases.find("*");
    const PurchaseScript plan = scripted != script.purchases.end() ? scripted->second : PurchaseScript{};
    int& index = outcomeIndex[id];
    // With the outcomes fail:UserCancelled, silence, ok, the index runs 0, 1, 2 and then stays
    // clamped: the fourth purchase has index 3, min(3, 2) = 2, so "ok" again.
    const std::string outcome =
        plan.outcomes[std::min<std::size_t>(static_cast<std::size_t>(index), plan.outcomes.size() - 1)];
    ++index;
    Record("initiatePurchase", id, {{"outcome", outcome}});
    // The purchase has been counted and recorded, and the outcome index has moved on, but nothing
    // is queued.
    if (outcome == "silence") return;
    // A copy, which the queued answers capture by value: the caller's product may be gone by the
    // time they run.
    StoreProduct answered = product;
    if (outcome == "ok") {
        answered.transactionId = NextTransactionId();
        answered.receipt = MakeReceipt(answered, answered.transactionId);
        due.push_back(
            {std::max(plan.frames, 1), [this, answered] {
                 // Kept until confirmed: a run that ends now finds it again.
                 std::vector<StoreProduct> pending = ReadPending(PendingFilePath());
                 pending.push_back(answered);
                 // Must be on disk before the client hears of the purchase: a run that ends inside
                 // ProcessPurchase would otherwise lose it.
                 WritePending(PendingFilePath(), pending);
                 {
                     // From here on WithId() and all() show the receipt and transaction id. The
                     // lock ends before the client is called, because the client may well ask the
                     // shelf for products.
                     std::lock_guard lock(mutex);
                     for (StoreProduct& p : listed) {
                         if (p.definitionId == answered.definitionId) p = answered;
                     }
                 }
                 Record("processPurchase", answered.definitionId, {{"transactionId", answered.transactionId}});
                 // With no client the purchase stays in the pending file and is delivered after
                 // the next successful initialisation.
                 if (client == nullptr) return;
                 if (client->ProcessPurchase(answered) == PurchaseProcessingResult::Complete) {
                     ConfirmIfPending(answered);
                 }
             }});
        return;
    }
    // "fail:" is five characters, so "fail:UserCancelled" gives "UserCancelled". An outcome
    // without the prefix is looked up whole, and a name that is not found becomes Unknown.
    const std::string reasonName = outcome.rfind("fail:", 0) == 0 ? outcome.substr(5) : outcome;
    const StorePurchaseFailure reason =
        StorePurchaseFailureFromName(reasonName).value_or(StorePurchaseFailure::Unknown);
    due.push_back({std::max(plan.frames, 1), [this, answered, reason] {
                       Record("purchaseFailed", answered.definitionId, {{"reason", StorePurchaseFailureName(reason)}});
                       if (client != nullptr) client->OnPurchaseFailed(answered, reason);
                   }});
}

void StoreStandIn::Impl::ConfirmPendingPurchase(const StoreProduct& product) {
    ++confirms[product.definitionId];
    Record("confirmPendingPurchase", product.definitionId, {{"transactionId", product.transactionId}});
    std::vector<StoreProduct> pending = ReadPending(PendingFilePath());
    // A transaction that is not in the file removes nothing, yet the call is still counted and
    // recorded.
    std::erase_if(pending, [&](const StoreProduct& p) {
        return p.transactionId == product.transactionId && p.definitionId == product.definitionId;
    });
    WritePending(PendingFilePath(), pending);
}

StoreStandIn& StoreStandIn::S() {
    static StoreStandIn* s = [] {
        // Never deleted: the frame hook and the reset listener hold this raw pointer and may run
        // for as long as the process lives.
        auto* standIn = new StoreStandIn();
        FrameLoop::AddSystemHook(FramePhase::BeforeUpdate, [standIn] { standIn->Tick(); });
        World::AddResetListener([standIn] {
            standIn->Reset();
            // Reset keeps the current script, so a script loaded by a test would outlive the world
            // without this reload.
            standIn->LoadDefaultScript();
        });
        standIn->LoadDefaultScript();
        return standIn;
    }();
    return *s;
}

StoreStandIn::StoreStandIn() : m_Impl(std::make_unique<Impl>()) {}

// Destroying a std::thread that is still joinable ends the process, so the join has to come before
// Impl goes.
StoreStandIn::~StoreStandIn() { m_Impl->JoinStoreThread(); }

void StoreStandIn::LoadDefaultScript() {
    std::string text;
    std::string why;
    if (ReadStandInScript("Store", text, &why)) {
        LoadScript(text);
        return;
    }
    LogSink::Warning("Store stand-in: no script (" + why + "); the store has no products");
    m_Impl->script = Script{};
}

bool StoreStandIn::LoadScript(std::string_view json) {
    try {
        // Purchases follow the new script at once, but `listed` keeps the products and prices of
        // the old one until the next Initialize.
        m_Impl->script = ParseScript(json);
        return true;
    } catch (const std::exception& e) {
        LogSink::Error(std::string("Store stand-in: malformed script: ") + e.what());
        m_Impl->script = Script{};
        return false;
    }
}

void StoreStandIn::Reset() {
    // Joins before locking: the store thread takes the same mutex in all(), so waiting for it with
    // the lock held could deadlock.
    m_Impl->JoinStoreThread();
    std::lock_guard lock(m_Impl->mutex);
    m_Impl->client = nullptr;
    m_Impl->listed.clear();
    m_Impl->due.clear();
    m_Impl->initCountdown = -1;
    m_Impl->purchases.clear();
    m_Impl->confirms.clear();
    m_Impl->outcomeIndex.clear();
    m_Impl->initializations = 0;
    m_Impl->deferredListener = nullptr;
}

void StoreStandIn::WaitIdle() { m_Impl->JoinStoreThread(); }

// Joins the store thread first, then advances the initialisation, then hands out due answers. A
// purchase answer therefore cannot reach the client while OnInitialized is still running on the
// other thread.
void StoreStandIn::Tick() {
    Impl& impl = *m_Impl;
    // An answer given on the store thread has been posted by now.
    impl.JoinStoreThread();
    if (impl.initCountdown > 0 && --impl.initCountdown == 0) {
        impl.initCountdown = -1;
        // Assigning to a std::thread that is still joinable calls std::terminate, so the old one
        // must be joined before the next line replaces it.
        impl.JoinStoreThread();
        const std::string outcome = impl.script.initOutcome;
        // The answer comes from the store's own thread, as a real store's does.
        impl.storeThread = std::thread([&impl, outcome] {
            StoreClient* client = impl.client;
            if (client == nullptr) return;
            if (outcome == "ok") {
                Record("initialized", "", {{"products", static_cast<int>(impl.all().size())}});
                client->OnInitialized(impl, impl);
                return;
            }
            const std::string name = outcome.rfind("fail:", 0) == 0 ? outcome.substr(5) : outcome;
            // Stands for any name other than the two tested below, a misspelt one included.
            StoreInitFailure reason = StoreInitFailure::PurchasingUnavailable;
            if (name == "NoProductsAvailable") reason = StoreInitFailure::NoProductsAvailable;
            if (name == "AppNotKnown") reason = StoreInitFailure::AppNotKnown;
            Record("initializeFailed", StoreInitFailureName(reason));
            client->OnInitializeFailed(reason);
        });
        if (outcome == "ok") {
            // Purchases a run left unconfirmed come again once the client heard of the store.
            for (const StoreProduct& p : ReadPending(PendingFilePath())) {
                // The loop further down already counts this Tick, taking 3 to 2, so delivery comes
                // two Ticks later. The next Tick joins the store thread first, so OnInitialized
                // has returned by then.
                impl.due.push_back({3, [&impl, p] {
                                        Record("processPurchase", p.definitionId,
                                               {{"transactionId", p.transactionId}, {"again", true}});
                                        // Checked at delivery, since the client may have been
                                        // detached after the entry was queued. The purchase then
                                        // simply stays in the file.
                                        if (impl.client != nullptr &&
                                            impl.client->ProcessPurchase(p) == PurchaseProcessingResult::Complete) {
                                            impl.ConfirmIfPending(p);
                                        }
                                    }});
            }
        }
    }
    if (impl.due.empty()) return;
    // Due entries are moved out before any of them runs, because an answer may queue more work,
    // such as a new purchase, and growing `due` would invalidate the iterators. What is queued
    // meanwhile starts counting at the next Tick.
    std::vector<Impl::Due> ready;
    for (auto it = impl.due.begin(); it != impl.due.end();) {
        if (--it->frames <= 0) {
            ready.push_back(std::move(*it));
            it = impl.due.erase(it);
        } else {
            ++it;
        }
    }
    for (Impl::Due& d : ready) {
        // A client that throws loses only its own answer; the remaining ones of this frame still
        // run.
        try {
            d.run();
        } catch (const std::exception& e) {
            LogSink::Exception(e, "store answer");
        }
    }
}

int StoreStandIn::initializeCount() const { return m_Impl->initializations; }

int StoreStandIn::purchaseCount(std::string_view id) const {
    auto it = m_Impl->purchases.find(id);
    return it == m_Impl->purchases.end() ? 0 : it->second;
}

int StoreStandIn::confirmCount(std::string_view id) const {
    auto it = m_Impl->confirms.find(id);
    return it == m_Impl->confirms.end() ? 0 : it->second;
}

std::vector<std::string> StoreStandIn::pendingTransactions() const {
    std::vector<std::string> out;
    for (const StoreProduct& p : ReadPending(PendingFilePath())) out.push_back(p.transactionId);
    return out;
}

std::string StoreStandIn::PendingFilePath() {
    return (std::filesystem::path(Application::persistentDataPath()) / "sdk" / kPendingFile).string();
}

std::string StoreStandIn::SelectedStore() const { return m_Impl->script.store; }

std::string StoreStandIn::ReceiptKey() const { return m_Impl->script.receiptKey; }

// Calling this again replaces the client, rebuilds the list and restarts the countdown. Answers
// already queued stay in `due` and go to whichever client is set when they run.
void StoreStandIn::Initialize(StoreClient& client, const StoreCatalogBuilder& builder) {
    Impl& impl = *m_Impl;
    impl.JoinStoreThread();
    ++impl.initializations;
    Record("initialize", "", {{"products", static_cast<int>(builder.products().size())}});
    {
        std::lock_guard lock(impl.mutex);
        impl.client = &client;
        impl.listed.clear();
        for (const auto& entry : builder.products()) {
            auto scripted = impl.script.products.find(entry.id);
            if (scripted == impl.script.products.end()) continue; // the store does not sell it
            StoreProduct p;
            p.definitionId = entry.id;
            auto storeId = entry.storeIds.find(impl.script.store);
            // A product registered without an id for the selected store, or with an empty one, is
            // sold under the game's own id, so storeSpecificId is as filled as entry.id is.
            p.storeSpecificId =
                storeId != entry.storeIds.end() && !storeId->second.empty() ? storeId->second : entry.id;
            p.type = entry.type;
            p.localizedPriceString = scripted->second.price;
            // An owned product carries a receipt from the start under a fixed id, such as
            // "owned-vip_month". It never enters the pending file, so ProcessPurchase is not
            // called for it.
            if (scripted->second.owned) {
                p.transactionId = "owned-" + entry.id;
                p.receipt = impl.MakeReceipt(p, p.transactionId);
            }
            impl.listed.push_back(std::move(p));
        }
    }
    // At least 1, because Tick only counts down from a positive number: a scripted 0 would
    // otherwise never be answered.
    impl.initCountdown = std::max(impl.script.initFrames, 1);
}

void StoreStandIn::Detach(StoreClient& client) {
    // After this join the store thread no longer uses the client, which may then be destroyed. The
    // join precedes the lock for the same reason as in Reset.
    m_Impl->JoinStoreThread();
    std::lock_guard lock(m_Impl->mutex);
    // Detaching a client that has since been replaced leaves the newer one in place.
    if (m_Impl->client == &client) m_Impl->client = nullptr;
}

} // namespace Engine
