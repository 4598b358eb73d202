#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/core/SDKConfig.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/services/store/PurchaseMgr.h"
#include "framework/tables/TDPurchaseTable.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/Store.h"
#include "platform/sdk/StoreStandIn.h"
#include "tests/framework/foundation/log_capture.h"
#include "tests/framework/services/analytics_recorder.h"

namespace Ostrel {
namespace {

// Three heading lines come first, then one row for each product. Price is in hundredths: the 199
// of tips_10 is reported as a payment of 1.99. The row "unsold" is left out of the script below,
// which gives the tests a product the table knows and the store does not sell.
const char* const kTable = "product\titem\tkind\tprice\tcount\tios\tandroid\n"
                           "string\tint\tint\tint\tint\tstring\tstring\n"
                           "Id\tItemID\tProductType\tPrice\tItemNum\tIOSKey\tAndroidKey\n"
                           "no_ads\t1\t1\t299\t1\tios.noads\tgp.noads\n"
                           "tips_10\t2\t0\t199\t10\tios.tips\tgp.tips\n"
                           "vip\t3\t2\t499\t1\tios.vip\tgp.vip\n"
                           "unsold\t4\t0\t100\t1\tios.unsold\tgp.unsold\n";

// Outcomes are used up in order, one for each purchase of that product, so the first no_ads
// purchase is cancelled and the second declined. Products without an entry of their own fall under
// "*" and succeed after 5 frames. The receiptKey must equal the key the tests sign with, or their
// good receipts would be refused.
const char* const kScript = R"({
  "store": "GooglePlay", "receiptKey": "test-key", "init": {"outcome": "ok", "frames": 1},
  "products": {"no_ads": {"price": "$2.99"}, "tips_10": {"price": "$0.99"},
               "vip": {"price": "$4.99", "owned": true}},
  "purchases": {"*": {"outcomes": ["ok"], "frames": 5},
                "no_ads": {"outcomes": ["fail:UserCancelled", "fail:PaymentDeclined", "silence"], "frames": 2}}
})";

// The manager type is a parameter so that both managers meet the same table, script and listeners.
// It has to offer S(), Init() and isInitialized() for the helpers to compile.
template <class Mgr>
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDPurchaseTable::ParseText(kTable);
        Engine::StoreStandIn::S().LoadScript(kScript);
        testing::RecordedEvents().clear();
        testing::UseRecorderSettings(true);
        DataAnalysisMgr::S()->InitSupplement();
        // The granted list takes its id from the row passed with the event, not from the manager's
        // current purchase, so it shows which product was really granted. The any_cast throws if
        // the first argument stops being a RowPtr.
        EventSystem::S().Register(SDKEventID::OnPurchaseSuccess, OnEvent([this](int, const Args& args) {
                                      granted.push_back(std::any_cast<TDPurchaseTable::RowPtr>(args[0])->id());
                                      grantArgs = static_cast<int>(args.size());
                                  }));
        EventSystem::S().Register(SDKEventID::OnPurchaseInitSuccess, OnEvent([this](int, const Args&) { ++inits; }));
        EventSystem::S().Register(SDKEventID::OnPurchaseProgressing, OnEvent([this](int, const Args&) { ++busy; }));
    }
    void TearDown() override {
        SDKConfig::SetInstance(nullptr);
        // The listeners capture this fixture, so they have to go before it is destroyed. Resetting
        // the whole event system also drops those a test added itself.
        EventSystem::ResetInstance();
        TDPurchaseTable::Clear();
        Engine::StoreStandIn::S().Reset();
        Engine::StoreStandIn::S().LoadDefaultScript();
    }

    // Asks for the instance on each call. After a test destroys the manager the next call yields
    // the new one, so a reference must not be kept across that point.
    Mgr& mgr() { return *Mgr::S(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.RunFrames(1);
            Engine::StoreStandIn::S().WaitIdle();
        }
    }
    // Init and the frames until the store answered.
    void StartStore() {
        mgr().Init();
        Frames(4);
        // A failed ASSERT leaves only this helper, not the calling test, so later failures in that
        // test may just follow from this one.
        ASSERT_TRUE(mgr().isInitialized());
    }
    // Matches a part anywhere in the line. "Pay:" therefore finds both "appsflyer>Pay:1.99:10" and
    // "Pay:1.99:10", while a part that starts with "appsflyer>" picks out that adapter alone. The
    // order of recording is kept.
    std::vector<std::string> Journal(const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& line : testing::RecordedEvents()) {
            if (line.find(part) != std::string::npos) out.push_back(line);
        }
        return out;
    }

    // Declared first, so the engine is built before the other members and destroyed after them.
    Engine::EngineTestScope engine;
    testing::LogCapture log;
    std::vector<std::string> granted;
    // Number of arguments in the latest success event. The two managers differ here: PurchaseMgr
    // sends 2 and QuenbyIapMgr sends 1.
    int grantArgs = 0;
    int inits = 0;
    int busy = 0;
};

using PurchaseMgrTest = StoreTest<PurchaseMgr>;
using QuenbyIapMgrTest = StoreTest<QuenbyIapMgr>;

TEST_F(PurchaseMgrTest, InitialisationListsPricesOwnedProductsAndSubscriptions) {
    StartStore();
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(log.Count("purchase OnInitialized"), 1);
    EXPECT_EQ(TDPurchaseTable::GetData("no_ads")->localPriceString(), "$2.99");
    EXPECT_EQ(TDPurchaseTable::GetData("tips_10")->localPriceString(), "$0.99");
    // A row the store does not sell keeps an empty price string; the initialisation neither fails
    // nor fills in the table price.
    EXPECT_EQ(TDPurchaseTable::GetData("unsold")->localPriceString(), "");
    // Only the product with a receipt counts as charged.
    EXPECT_TRUE(mgr().CheckItemHadCharged("vip"));
    EXPECT_FALSE(mgr().CheckItemHadCharged("no_ads"));
    // The subscription is filed and found by its product id.
    ASSERT_TRUE(mgr().GetSubscriptionManager(*TDPurchaseTable::GetData("vip")).has_value());
    EXPECT_EQ(mgr().GetSubscriptionManager(*TDPurchaseTable::GetData("vip"))->productId, "vip");
    EXPECT_FALSE(mgr().GetSubscriptionManager(*TDPurchaseTable::GetData("tips_10")).has_value());
    EXPECT_TRUE(mgr().isGooglePlayStoreSelected());
}

// Takes the refusals in turn: before initialisation, for a product that cannot be bought, and
// during another purchase. None of them may leave the manager marked as busy with the refused
// product.
TEST_F(PurchaseMgrTest, DoPurchaseRefusals) {
    mgr().DoPurchase("tips_10");
    EXPECT_EQ(log.Count("Purchase Not Init "), 1);
    StartStore();
    for (const std::string id : {"unsold", "nothing"}) { // not sold by the store / not in the table
        mgr().DoPurchase(id);
        EXPECT_EQ(log.Count("No Product has ID" + id), 1) << id;
        EXPECT_FALSE(mgr().isPurchaseInProgress());
    }
    mgr().DoPurchase("tips_10");
    EXPECT_TRUE(mgr().isPurchaseInProgress());
    // tips_10 needs 5 frames and none has run, so this second request surely meets a purchase in
    // progress. It must raise the progress event and never reach the store, hence the purchase
    // count of 0.
    mgr().DoPurchase("no_ads");
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(log.Count("In Purchase progressing"), 1);
    EXPECT_EQ(Engine::StoreStandIn::S().purchaseCount("no_ads"), 0);
}

TEST_F(PurchaseMgrTest, APurchaseIsGrantedConfirmedAndReported) {
    StartStore();
    mgr().DoPurchase(*TDPurchaseTable::GetData("tips_10"));
    // Checked before any frame runs: the request is reported inside DoPurchase and does not wait
    // for the store's answer.
    EXPECT_EQ(Journal("PurchaseRequest"),
              (std::vector<std::string>{"appsflyer>PurchaseRequest:tips_10", "PurchaseRequest:tips_10"}));
    // One frame more than the 5 scripted for the answer.
    Frames(6);
    EXPECT_EQ(granted, std::vector<std::string>{"tips_10"});
    EXPECT_EQ(grantArgs, 2);
    // Both numbers come from the table row: Price 199 becomes 1.99 and ItemNum gives the 10. The
    // localized "$0.99" of the store plays no part in the reported payment.
    EXPECT_EQ(Journal("Pay:"), (std::vector<std::string>{"appsflyer>Pay:1.99:10", "Pay:1.99:10"}));
    EXPECT_EQ(Journal("PurchaseSuccess"), std::vector<std::string>{"PurchaseSuccess:tips_10"});
    EXPECT_EQ(Engine::Prefs::GetInt(StorePurchaseBase::kPurchaseUserTag), 1);
    EXPECT_EQ(Engine::StoreStandIn::S().confirmCount("tips_10"), 1);
    EXPECT_TRUE(Engine::StoreStandIn::S().pendingTransactions().empty());
    EXPECT_FALSE(mgr().isPurchaseInProgress());
    EXPECT_TRUE(mgr().currentPurchasingID().empty());
    EXPECT_TRUE(mgr().CheckItemHadCharged("tips_10"));
    // The record of the store shows it granted and confirmed.
    const auto calls = Engine::SdkRecord::Entries("store", "store");
    std::vector<std::string> names;
    for (const auto& e : calls) {
        if (e.name == "tips_10") names.push_back(e.call);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"initiatePurchase", "processPurchase", "confirmPendingPurchase"}));
}

// Relies on the order of the no_ads outcomes in the script: the first purchase is cancelled, the
// second declined. A cancel must not be counted as a failure too, which is where this manager
// differs from its twin.
TEST_F(PurchaseMgrTest, CancelAndFailureSendOneEventEach) {
    StartStore();
    mgr().DoPurchase("no_ads");
    Frames(3);
    EXPECT_EQ(Journal("appsflyer>PurchaseCancel"), std::vector<std::string>{"appsflyer>PurchaseCancel:no_ads"});
    EXPECT_TRUE(Journal("PurchaseFailed").empty());
    EXPECT_EQ(log.Count("purchase failed UserCancelled"), 1);
    EXPECT_FALSE(mgr().isPurchaseInProgress());

    // Accepted only because the cancel cleared the purchase in progress. It takes the second
    // scripted outcome, PaymentDeclined.
    mgr().DoPurchase("no_ads");
    Frames(3);
    EXPECT_EQ(Journal("appsflyer>PurchaseFailed"), std::vector<std::string>{"appsflyer>PurchaseFailed:no_ads"});
    EXPECT_EQ(log.Count("purchase failed pPaymentDeclined"), 1);
    EXPECT_TRUE(granted.empty());
}

// Loads its own script before the store starts. The tips_10 answer is set 1500 frames away, so
// that it comes after the time-out but within the 300 frames run afterwards.
TEST_F(PurchaseMgrTest, TheTimeOutFreesTheManagerAndALateAnswerIsStillGranted) {
    Engine::StoreStandIn::S().LoadScript(R"({"store": "GooglePlay", "receiptKey": "test-key",
        "products": {"tips_10": {"price": "$0.99"}, "no_ads": {"price": "$2.99"}},
        "purchases": {"tips_10": {"outcomes": ["ok"], "frames": 1500}, "no_ads": {"outcomes": ["silence"]}}})");
    StartStore();
    mgr().DoPurchase("tips_10");
    engine.AdvanceSeconds(20.5);
    EXPECT_FALSE(mgr().isPurchaseInProgress());
    EXPECT_EQ(mgr().currentPurchasingID(), "tips_10"); // kept for a late answer
    Frames(300);
    EXPECT_EQ(granted, std::vector<std::string>{"tips_10"});

    mgr().DoPurchase("no_ads"); // never answered
    EXPECT_TRUE(mgr().isPurchaseInProgress());
    // Past the time-out again. Without it the silent no_ads purchase would block the manager for
    // good, and the next DoPurchase would be refused with no_ads still as the current id.
    engine.AdvanceSeconds(21);
    mgr().DoPurchase("tips_10");
    EXPECT_TRUE(mgr().isPurchaseInProgress());
    EXPECT_EQ(mgr().currentPurchasingID(), "tips_10");
}

// Calls ProcessPurchase directly with receipts that each break one thing: absent, unreadable,
// wrong key, wrong product, wrong store or altered after signing. Pending means the transaction
// stays open with the store and nothing is granted.
TEST_F(PurchaseMgrTest, ReceiptsThatDoNotCheckGrantNothingAndStayUnconfirmed) {
    StartStore();
    const Engine::ReceiptValidator good("test-key");
    const Engine::ReceiptValidator other("another-key");
    auto product = [](std::string receipt) {
        Engine::StoreProduct p;
        p.definitionId = "tips_10";
        p.storeSpecificId = "gp.tips";
        p.transactionId = "T-x";
        p.receipt = std::move(receipt);
        return p;
    };
    struct Case {
        const char* what;
        std::string receipt;
        Engine::PurchaseProcessingResult result;
    } cases[] = {
        {"no receipt", "", Engine::PurchaseProcessingResult::Pending},
        {"no JSON", "receipt", Engine::PurchaseProcessingResult::Pending},
        {"another key", other.Sign("GooglePlay", "T-x", R"({"productId": "gp.tips"})"),
         Engine::PurchaseProcessingResult::Pending},
        {"another product", good.Sign("GooglePlay", "T-x", R"({"productId": "gp.noads"})"),
         Engine::PurchaseProcessingResult::Pending},
        {"another store", good.Sign("AppleAppStore", "T-x", R"({"productId": "gp.tips"})"),
         Engine::PurchaseProcessingResult::Pending},
        {"changed payload",
         [&] {
             std::string r = good.Sign("GooglePlay", "T-x", R"({"productId": "gp.tips"})");
             // Swaps 7 characters for 7, so the receipt keeps its length and form, and only the
             // signature can give the change away.
             r.replace(r.find("gp.tips"), 7, "gp.vip_");
             return r;
         }(),
         Engine::PurchaseProcessingResult::Pending},
        {"good", good.Sign("GooglePlay", "T-x", R"({"productId": "gp.tips"})"),
         Engine::PurchaseProcessingResult::Complete},
    };
    // The good receipt comes last and shares the transaction id T-x with the refused ones. It is
    // still granted, which shows that a refusal does not mark the transaction as already granted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        granted.clear();
        const auto result = mgr().ProcessPurchase(product(c.receipt));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(granted.size(), c.result == Engine::PurchaseProcessingResult::Complete ? 1u : 0u);
    }
}

// Builds a delivery that passes the receipt check. The signed payload names the store's id
// gp.tips, matching storeSpecificId, and the transaction id is both signed and set on the product.
// Changing one side alone would make the receipt fail.
Engine::StoreProduct SignedTips(const std::string& transactionId) {
    Engine::StoreProduct delivered;
    delivered.definitionId = "tips_10";
    delivered.storeSpecificId = "gp.tips";
    delivered.transactionId = transactionId;
    delivered.receipt =
        Engine::ReceiptValidator("test-key").Sign("GooglePlay", transactionId, R"({"productId": "gp.tips"})");
    return delivered;
}

TEST_F(PurchaseMgrTest, ADeliveredPurchaseIsGrantedByItsOwnRow) {
    StartStore();
    const Engine::StoreProduct delivered = SignedTips("T-old");
    // No purchase in progress: granted all the same.
    EXPECT_EQ(mgr().ProcessPurchase(delivered), Engine::PurchaseProcessingResult::Complete);
    EXPECT_EQ(granted, std::vector<std::string>{"tips_10"});

    // Another purchase in progress: the delivered product's row, and the other purchase goes on.
    mgr().DoPurchase("no_ads");
    EXPECT_EQ(mgr().ProcessPurchase(SignedTips("T-other")), Engine::PurchaseProcessingResult::Complete);
    EXPECT_EQ(granted, (std::vector<std::string>{"tips_10", "tips_10"}));
    EXPECT_TRUE(mgr().isPurchaseInProgress());
    EXPECT_EQ(mgr().currentPurchasingID(), "no_ads");

    // Only definitionId changes, so the receipt still checks and the lookup in the table is what
    // fails. The answer is Complete all the same: the error is logged, nothing is granted and the
    // delivery is not left pending.
    Engine::StoreProduct unknown = SignedTips("T-gone");
    unknown.definitionId = "gone";
    EXPECT_EQ(mgr().ProcessPurchase(unknown), Engine::PurchaseProcessingResult::Complete);
    EXPECT_EQ(log.Count("Invalid Config Key: gone"), 1);
    EXPECT_EQ(granted.size(), 2u);
}

// Grants are remembered by transaction id, not by product: T-old is granted once however often it
// comes, while T-new for the same product is granted again.
TEST_F(PurchaseMgrTest, ATransactionDeliveredAgainIsConfirmedAndGrantsNothingInThisOrALaterRun) {
    StartStore();
    const Engine::StoreProduct delivered = SignedTips("T-old");
    EXPECT_EQ(mgr().ProcessPurchase(delivered), Engine::PurchaseProcessingResult::Complete);
    // Delivered again in the same run (a replay, a restore).
    EXPECT_EQ(mgr().ProcessPurchase(delivered), Engine::PurchaseProcessingResult::Complete);
    EXPECT_EQ(granted, std::vector<std::string>{"tips_10"});
    EXPECT_EQ(Journal("Pay:").size(), 2u); // one payment, to two adapters

    // The next run: a new manager over the preference file read again.
    Engine::SceneObject::Destroy(mgr().sceneObject());
    engine.RunFrames(1);
    const std::string prefs = Engine::Prefs::Path();
    // Closing and reopening the preferences forces the list of granted transactions to come from
    // the file. Without this the test could pass on values still held in memory.
    Engine::Prefs::Close();
    ASSERT_TRUE(Engine::Prefs::Open(prefs));
    Engine::StoreStandIn::S().Reset();
    StartStore();
    EXPECT_EQ(mgr().ProcessPurchase(delivered), Engine::PurchaseProcessingResult::Complete);
    EXPECT_EQ(granted.size(), 1u);
    EXPECT_EQ(Engine::StoreStandIn::S().confirmCount("tips_10"), 1); // the repeat is confirmed with the store
    // One line for the repeat in the first run and one for the repeat after the restart.
    EXPECT_EQ(log.Count("was granted before"), 2);
    // Another transaction of the same product is a new purchase.
    EXPECT_EQ(mgr().ProcessPurchase(SignedTips("T-new")), Engine::PurchaseProcessingResult::Complete);
    EXPECT_EQ(granted.size(), 2u);
}

TEST_F(PurchaseMgrTest, TheGameIsToldBeforeTheStoreIsConfirmedAndAThrowingListenerStillEndsThePurchase) {
    StartStore();
    std::vector<int> confirmsWhenGranted;
    bool throwing = true;
    // The fixture's listener was registered earlier and still records the grant, although this one
    // throws. It notes the confirm count at the moment the game is told, which is how the order of
    // grant and confirmation is observed.
    EventSystem::S().Register(SDKEventID::OnPurchaseSuccess, OnEvent([&](int, const Args&) {
                                  confirmsWhenGranted.push_back(Engine::StoreStandIn::S().confirmCount("tips_10"));
                                  if (throwing) throw std::runtime_error("listener broke");
                              }));
    mgr().DoPurchase("tips_10");
    Frames(6);
    EXPECT_EQ(granted, std::vector<std::string>{"tips_10"});
    EXPECT_EQ(confirmsWhenGranted, std::vector<int>{0});
    EXPECT_EQ(log.Count("purchaselistener broke"), 1);
    // The purchase ended and its time-out is gone.
    EXPECT_FALSE(mgr().isPurchaseInProgress());
    EXPECT_TRUE(mgr().currentPurchasingID().empty());
    EXPECT_EQ(mgr().purchaseCancelTimer(), -1);
    // Left unconfirmed, it comes again at the next start and is confirmed without a second grant.
    ASSERT_EQ(Engine::StoreStandIn::S().pendingTransactions().size(), 1u);
    Engine::SceneObject::Destroy(mgr().sceneObject());
    engine.RunFrames(1);
    Engine::StoreStandIn::S().Reset();
    StartStore();
    Frames(4);
    EXPECT_EQ(granted.size(), 1u);
    EXPECT_TRUE(Engine::StoreStandIn::S().pendingTransactions().empty());

    // A new purchase is accepted, told to the game first, then confirmed.
    throwing = false;
    mgr().DoPurchase("tips_10");
    EXPECT_TRUE(mgr().isPurchaseInProgress());
    Frames(6);
    EXPECT_EQ(granted.size(), 2u);
    EXPECT_EQ(confirmsWhenGranted.size(), 2u);
    // The redelivery was confirmed without calling the listener, so the second entry belongs to
    // this purchase. At that moment the count was one short of its final value, meaning the
    // confirmation came after the grant.
    EXPECT_EQ(confirmsWhenGranted[1], Engine::StoreStandIn::S().confirmCount("tips_10") - 1);
}

TEST_F(PurchaseMgrTest, APurchaseAKilledRunLeftUnconfirmedIsGrantedAfterTheNextStart) {
    StartStore();
    mgr().DoPurchase("tips_10");
    // The run ends before the answer can be confirmed: the store delivered it, the game never heard.
    Engine::StoreStandIn::S().Detach(mgr());
    Frames(6);
    ASSERT_EQ(Engine::StoreStandIn::S().pendingTransactions().size(), 1u);
    EXPECT_TRUE(granted.empty());
    const std::string pendingFile = Engine::StoreStandIn::PendingFilePath();
    ASSERT_TRUE(std::filesystem::exists(pendingFile));

    // Next start: a new manager; the store delivers it again after initialising.
    Engine::StoreStandIn::S().Reset();
    Engine::SceneObject::Destroy(mgr().sceneObject());
    engine.RunFrames(1);
    StartStore();
    Frames(4);
    EXPECT_EQ(granted, std::vector<std::string>{"tips_10"});
    EXPECT_TRUE(Engine::StoreStandIn::S().pendingTransactions().empty());
    EXPECT_EQ(Engine::StoreStandIn::S().confirmCount("tips_10"), 1);
}

TEST_F(PurchaseMgrTest, FailedInitialisationRetriesWithAGrowingDelay) {
    Engine::StoreStandIn::S().LoadScript(
        R"({"store": "GooglePlay", "receiptKey": "k", "init": {"outcome": "fail:AppNotKnown"}})");
    mgr().Init();
    Frames(3);
    EXPECT_EQ(log.Count("Is your App correctly uploaded on the relevant publisher console?"), 1);
    EXPECT_EQ(log.Count("purchase OnInitializeFailed"), 1);
    EXPECT_EQ(Journal("appsflyer>ProductRequestFailed").size(), 1u);
    // nextRetryDelay is the wait after the one already running. The first failure starts a 10 s
    // wait and doubles the value to 20; the third starts 40 s and leaves 80.
    EXPECT_EQ(mgr().nextRetryDelay(), 20.0f);
    // Retries at 10 s, then 20 s, then 40 s after each failure.
    const int before = Engine::StoreStandIn::S().initializeCount();
    engine.AdvanceSeconds(10.2);
    Frames(3);
    EXPECT_EQ(Engine::StoreStandIn::S().initializeCount(), before + 1);
    EXPECT_EQ(log.Count("purchase OnInitializeFailed ReInitPurchaseInfo"), 1);
    // Only about half of the 20 s wait has passed, so no attempt is made; the next 10.2 s complete
    // it.
    engine.AdvanceSeconds(10.2);
    EXPECT_EQ(Engine::StoreStandIn::S().initializeCount(), before + 1);
    engine.AdvanceSeconds(10.2);
    Frames(3);
    EXPECT_EQ(Engine::StoreStandIn::S().initializeCount(), before + 2);
    EXPECT_EQ(mgr().nextRetryDelay(), 80.0f);
    // Each pass waits longer than the running delay, so it brings at least one more failure. Six
    // passes are enough for the doubling from 80 to reach the cap and stay there.
    for (int i = 0; i < 6; ++i) {
        engine.AdvanceSeconds(mgr().nextRetryDelay() + 1);
        Frames(3);
    }
    EXPECT_EQ(mgr().nextRetryDelay(), StorePurchaseBase::kMaxRetryDelay);
}

TEST_F(PurchaseMgrTest, RestoreOnlyWhereTheStoreNeedsIt) {
    StartStore();
    bool restored = false;
    EXPECT_TRUE(mgr().Restore([&](bool ok) { restored = ok; }));
    Frames(2);
    EXPECT_TRUE(restored);

    Engine::StoreStandIn::S().LoadScript(
        R"({"store": "AmazonApps", "receiptKey": "k", "products": {"tips_10": {"price": "1"}}})");
    Engine::SceneObject::Destroy(mgr().sceneObject());
    engine.RunFrames(1);
    Engine::StoreStandIn::S().Reset();
    StartStore();
    int calls = 0;
    EXPECT_FALSE(mgr().Restore([&](bool) { ++calls; }));
    Frames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(PurchaseDefine::NeedRestoreButton());
}

// Pins down where QuenbyIapMgr departs from PurchaseMgr: a cancel is reported as both cancel and
// failure, the success event has one argument, and appsflyer receives PurchaseSuccess.
TEST_F(QuenbyIapMgrTest, TheTwinGrantsAtOnceAndReportsACancelTwice) {
    StartStore();
    EXPECT_EQ(inits, 1);
    mgr().DoPurchase("no_ads");
    // Refused without a sign: no progress event is raised, and the journal below holds a single
    // PurchaseRequest.
    mgr().DoPurchase("no_ads");
    EXPECT_EQ(busy, 0); // no progress event from the twin
    Frames(3);
    EXPECT_EQ(Journal("appsflyer>Purchase"),
              (std::vector<std::string>{"appsflyer>PurchaseRequest:no_ads", "appsflyer>PurchaseCancel:no_ads",
                                        "appsflyer>PurchaseFailed:no_ads"}));
    mgr().DoPurchase("tips_10");
    Frames(6);
    EXPECT_EQ(granted, std::vector<std::string>{"tips_10"});
    EXPECT_EQ(grantArgs, 1);
    EXPECT_EQ(Journal("appsflyer>PurchaseSuccess"), std::vector<std::string>{"appsflyer>PurchaseSuccess:tips_10"});
    EXPECT_EQ(Journal("Pay:"), (std::vector<std::string>{"appsflyer>Pay:1.99:10", "Pay:1.99:10"}));
    EXPECT_TRUE(mgr().Restore([](bool) {}));
}

} // namespace
} // namespace Ostrel
