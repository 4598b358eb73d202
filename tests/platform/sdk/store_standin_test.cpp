#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/LogSink.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/Store.h"
#include "platform/sdk/StoreStandIn.h"

namespace Engine {
namespace {

// Records what the store tells it.
class Client : public StoreClient {
public:
    void OnInitialized(StoreShelf& s, StoreExtras&) override { shelf = &s, ++ready; }
    void OnInitializeFailed(StoreInitFailure reason) override { failed.push_back(reason); }
    PurchaseProcessingResult ProcessPurchase(const StoreProduct& product) override {
        delivered.push_back(product);
        // With the default answer, Pending, a delivered purchase stays open until the test
        // confirms it.
        return answer;
    }
    void OnPurchaseFailed(const StoreProduct& product, StorePurchaseFailure reason) override {
        // Product and reason are joined, as in "coins:UserCancelled", so one list comparison
        // checks both and their order.
        refused.push_back(product.definitionId + ":" + StorePurchaseFailureName(reason));
    }

    StoreShelf* shelf = nullptr;
    int ready = 0;
    std::vector<StoreInitFailure> failed;
    std::vector<StoreProduct> delivered;
    std::vector<std::string> refused;
    PurchaseProcessingResult answer = PurchaseProcessingResult::Pending;
};

class StoreStandInTest : public ::testing::Test {
protected:
    // The store is shared between tests and was given a reference to `client`. It is reset here,
    // while that member still exists, and then gets the packaged script back.
    void TearDown() override {
        store().Reset();
        store().LoadDefaultScript();
    }
    static StoreStandIn& store() { return StoreStandIn::S(); }
    // Waits after each single frame, so work begun in one frame is finished before the next is
    // counted.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.RunFrames(1);
            store().WaitIdle();
        }
    }
    void Start(const char* script) {
        ASSERT_TRUE(store().LoadScript(script));
        // Built after the script is loaded, because the script selects the store whose product ids
        // apply.
        StoreCatalogBuilder builder(store().SelectedStore());
        // Three products go into the catalogue, but the scripts give "unpriced" no price, so it
        // must not reach the shelf.
        builder.AddProduct("coins", StoreProductType::Consumable, {{"GooglePlay", "gp.coins"}})
            .AddProduct("vip", StoreProductType::Subscription, {{"GooglePlay", "gp.vip"}})
            .AddProduct("unpriced", StoreProductType::Consumable, {{"GooglePlay", "gp.x"}});
        store().Initialize(client, builder);
        Frames(3);
    }

    EngineTestScope engine;
    Client client;
};

// The outcomes of "coins" are used one per purchase: a success, a cancellation, then a reason the
// store does not know. Each answer takes 2 frames.
const char* const kScript = R"({"store": "GooglePlay", "receiptKey": "k1", "init": {"frames": 1},
    "products": {"coins": {"price": "$0.99"}, "vip": {"price": "$4.99", "owned": true, "freeTrial": true}},
    "purchases": {"coins": {"outcomes": ["ok", "fail:UserCancelled", "fail:NoSuchReason"], "frames": 2}}})";

TEST_F(StoreStandInTest, InitialisationListsThePricedProductsWithReceiptsOfOwnedOnes) {
    Start(kScript);
    ASSERT_EQ(client.ready, 1);
    const auto all = client.shelf->all();
    // Has to be an ASSERT, because both entries are indexed below.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].definitionId, "coins");
    EXPECT_EQ(all[0].storeSpecificId, "gp.coins");
    EXPECT_EQ(all[0].localizedPriceString, "$0.99");
    EXPECT_FALSE(all[0].hasReceipt());
    ASSERT_TRUE(all[1].hasReceipt());
    // The same key as `receiptKey` in the script; another key would make the signature fail.
    const auto receipt = ReceiptValidator("k1").Validate(all[1].receipt);
    ASSERT_TRUE(receipt.has_value());
    EXPECT_EQ(receipt->productId, "gp.vip");
    EXPECT_TRUE(ReceiptHasSubscriptionDetails(all[1].receipt));
    EXPECT_TRUE(ReadSubscriptionInfo(all[1], "").isFreeTrial);
    EXPECT_FALSE(client.shelf->WithId("unpriced").has_value());
}

TEST_F(StoreStandInTest, PurchasesAnswerInTurnAndStayPendingUntilConfirmed) {
    Start(kScript);
    const StoreProduct coins = *client.shelf->WithId("coins");
    client.shelf->InitiatePurchase(coins);
    Frames(1);
    EXPECT_TRUE(client.delivered.empty()); // two frames later
    Frames(1);
    ASSERT_EQ(client.delivered.size(), 1u);
    // Delivered but not confirmed, so the transaction is still listed; the confirmation below
    // removes it.
    EXPECT_EQ(store().pendingTransactions(), std::vector<std::string>{client.delivered[0].transactionId});
    client.shelf->ConfirmPendingPurchase(client.delivered[0]);
    EXPECT_TRUE(store().pendingTransactions().empty());

    client.shelf->InitiatePurchase(coins);
    client.shelf->InitiatePurchase(coins);
    client.shelf->InitiatePurchase(coins); // the last outcome repeats
    // Three purchases of 2 frames each are all answered within 3 frames, so their delays overlap
    // instead of adding up.
    Frames(3);
    // The first outcome was used by the purchase above. The unknown reason name turns into
    // Unknown, and as the last outcome it answers the third purchase too.
    EXPECT_EQ(client.refused, (std::vector<std::string>{"coins:UserCancelled", "coins:Unknown", "coins:Unknown"}));
    EXPECT_EQ(store().purchaseCount("coins"), 4);
}

TEST_F(StoreStandInTest, InitialisationFailureAndAMalformedScript) {
    // Start runs as usual, but the client is told of a failure, so its shelf stays null in this
    // test.
    Start(R"({"store": "GooglePlay", "init": {"outcome": "fail:AppNotKnown"}})");
    EXPECT_EQ(client.failed, std::vector<StoreInitFailure>{StoreInitFailure::AppNotKnown});
    EXPECT_FALSE(store().LoadScript("{ not json"));
    // Drops the failure recorded above, so the comparison at the end sees only the second attempt.
    client.failed.clear();
    StoreCatalogBuilder builder(store().SelectedStore());
    store().Initialize(client, builder);
    Frames(3);
    EXPECT_EQ(client.failed, std::vector<StoreInitFailure>{StoreInitFailure::NoProductsAvailable});
}

TEST_F(StoreStandInTest, ADamagedPendingFileIsSetAsideAndNothingIsDelivered) {
    std::filesystem::create_directories(std::filesystem::path(StoreStandIn::PendingFilePath()).parent_path());
    // Written before Start, so the store meets the damaged file when it initialises.
    std::ofstream(StoreStandIn::PendingFilePath()) << "{broken";
    Start(kScript);
    Frames(4);
    EXPECT_TRUE(client.delivered.empty());
    // The damaged contents are kept under another name instead of being deleted.
    EXPECT_TRUE(std::filesystem::exists(StoreStandIn::PendingFilePath() + ".corrupt"));
}

TEST(ReceiptValidator, ChecksShapeAndSignature) {
    const ReceiptValidator validator("key");
    const std::string good = validator.Sign("GooglePlay", "T1", R"({"productId": "gp.coins"})");
    // Returns the good receipt with one top-level member taken out, so each such case has a single
    // defect.
    auto without = [&](const char* member) {
        nlohmann::json j = nlohmann::json::parse(good);
        j.erase(member);
        return j.dump();
    };
    struct Case {
        const char* what;
        std::string receipt;
        const char* why; // "" for a valid receipt
    } cases[] = {
        {"good", good, ""},
        {"no JSON", "receipt", "the receipt is no JSON object"},
        {"no Store", without("Store"), "missing Store"},
        {"no Payload", without("Payload"), "missing Payload"},
        {"no Signature", without("Signature"), "missing Signature"},
        {"another key", ReceiptValidator("other").Sign("GooglePlay", "T1", R"({"productId": "gp.coins"})"),
         "bad signature"},
        {"payload names no product", validator.Sign("GooglePlay", "T1", R"({"x": 1})"), "the payload names no product"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts empty and has to stay so for the valid receipt, which is why "" can stand for
        // success in the table.
        std::string why;
        const auto result = validator.Validate(c.receipt, &why);
        EXPECT_EQ(result.has_value(), std::string(c.why).empty());
        EXPECT_EQ(why, c.why);
    }
}

TEST(ReceiptSubscriptionDetails, EachMissingLevelIsRefused) {
    const ReceiptValidator v("k");
    // Signs every payload correctly, so a refusal can only come from what is inside it.
    auto google = [&](const nlohmann::json& payload) { return v.Sign("GooglePlay", "T", payload.dump()); };
    // The innermost of three levels. Each is JSON kept as a string in the one around it: the
    // payload holds "json", that holds "developerPayload", and that holds these two flags. The
    // cases stop one level earlier each time. An Apple receipt needs none of this and counts even
    // with an empty payload.
    const nlohmann::json full = {{"is_free_trial", false}, {"has_introductory_price_trial", false}};
    struct Case {
        const char* what;
        std::string receipt;
        bool details;
    } cases[] = {
        {"apple", v.Sign("AppleAppStore", "T", "{}"), true},
        {"another store", v.Sign("Elsewhere", "T", "{}"), false},
        {"no json", google({{"productId", "p"}}), false},
        {"no developerPayload", google({{"json", nlohmann::json{{"orderId", "o"}}.dump()}}), false},
        {"old purchase", google({{"json", nlohmann::json{{"developerPayload", "{}"}}.dump()}}), false},
        {"full", google({{"json", nlohmann::json{{"developerPayload", full.dump()}}.dump()}}), true},
        {"no receipt", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReceiptHasSubscriptionDetails(c.receipt), c.details);
    }
}

} // namespace
} // namespace Engine
