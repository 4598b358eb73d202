/*
 * Links the store to the game. Init subscribes to the purchase event and then starts the store;
 * the handler checks the event's row and logs its id. The type lookup and the diamond credit stand
 * apart from that path.
 */
#include "game/core/shop/PurchaseModule.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/services/store/PurchaseMgr.h"
#include "framework/tables/TDPurchaseTable.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "platform/engine/ClassRegistry.h"

namespace Corbell::Game {

const std::type_info* PurchaseModule::purchaseServiceType() {
    // The flag is set before the lookup, so a null result is remembered too and a later
    // registration goes unnoticed.
    if (!m_Looked) {
        m_Looked = true;
        ++m_Lookups;
        if (Engine::ClassRegistry::IsRegistered<PurchaseModule>(kClassName) ||
            Engine::ClassRegistry::IsRegistered<PurchaseModule>("PurchaseModule"))
            m_PurchaseServiceType = &typeid(PurchaseModule);
    }
    return m_PurchaseServiceType;
}

void PurchaseModule::Init() {
    // Subscribing first lets a success raised while the store starts reach the handler.
    Ostrel::EventSystem::S().Register(Ostrel::SDKEventID::OnPurchaseSuccess,
                                      Ostrel::OnEvent(this, &PurchaseModule::OnPurchaseSuccess));
    if (Ostrel::PurchaseMgr* store = Ostrel::PurchaseMgr::S()) {
        store->Init();
        store->InitPurchaseInfo();
    }
}

void PurchaseModule::OnPurchaseSuccess(int /*key*/, const Ostrel::Args& args) {
    const Ostrel::TDPurchaseTable::RowPtr* row = Ostrel::ArgAs<Ostrel::TDPurchaseTable::RowPtr>(args, 0);
    // Both the argument pointer and the row pointer inside it are checked, since id() goes through
    // both.
    if (row == nullptr || *row == nullptr) {
        Ostrel::Log::w("Iap success without its purchase row");
        return;
    }
    Ostrel::Log::i("Iap " + (*row)->id() + " success");
}

void PurchaseModule::AddDiamondCount(int count) {
    // Without player data the count is dropped.
    if (PlayerInfoData* player = GameDataMgr::S().GetPlayerInfoData()) player->AddDiamondNum(count);
}

} // namespace Corbell::Game

// Supplies the short name that purchaseServiceType tries second.
ENGINE_REGISTER_CLASS_AS(Corbell::Game::PurchaseModule, Corbell::Game::PurchaseModule, "PurchaseModule")
