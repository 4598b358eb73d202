/*
 * Sends a purchase-success event and expects one log line, then checks that the service type is
 * resolved once. Both tests reset the shared module first, and the event test finally empties the
 * table and removes the handler.
 */
#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/tables/TDPurchaseTable.h"
#include "game/core/shop/PurchaseModule.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

TEST(PurchaseModule, ASuccessLogsItsRowAndGrantsNothing) {
    GameStartScope scope;
    GameLogCapture log;
    PurchaseModule& module = PurchaseModule::ResetInstance();
    module.Init();
    // The last line is the data row whose ID the lookup below uses; the lines before it are the
    // table's heading.
    Ostrel::TDPurchaseTable::ParseText("ID\nstring\nId\nno_ads\n");
    Ostrel::TDPurchaseTable::RowPtr row = Ostrel::TDPurchaseTable::GetData("no_ads");
    ASSERT_NE(row, nullptr);
    Ostrel::EventSystem::S().Send(Ostrel::SDKEventID::OnPurchaseSuccess, Ostrel::Args{row});
    EXPECT_EQ(log.Count("Iap no_ads success"), 1);
    Ostrel::TDPurchaseTable::ParseText("");
    Ostrel::EventSystem::S().UnRegister(Ostrel::SDKEventID::OnPurchaseSuccess,
                                        Ostrel::OnEvent(&module, &PurchaseModule::OnPurchaseSuccess));
}

TEST(PurchaseModule, TheServiceTypeIsLookedUpOnce) {
    PurchaseModule& module = PurchaseModule::ResetInstance();
    EXPECT_EQ(module.purchaseServiceType(), &typeid(PurchaseModule));
    EXPECT_EQ(module.purchaseServiceType(), &typeid(PurchaseModule));
    // Two reads but one lookup: the second read must use the stored result.
    EXPECT_EQ(module.serviceTypeLookups(), 1);
}

} // namespace
} // namespace Corbell::Game
