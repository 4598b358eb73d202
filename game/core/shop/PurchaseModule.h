// The game's side of store purchases, and the (empty) shop record.
//
//   PurchaseModule::S().Init();   // hears SDKEventID::OnPurchaseSuccess, starts the store manager
//
// Nothing in the game starts the module: store purchases stay off until a
// shop screen calls Init. A success only logs "Iap <id> success"; what a
// purchase grants is the shop's to decide (AddDiamondCount is there for it).
#pragma once

#include <typeinfo>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Singleton.h"
#include "framework/foundation/data/DataDirtyHandler.h"

namespace Corbell::Game {

class PurchaseModule : public Ostrel::TSingleton<PurchaseModule> {
public:
    static constexpr const char* kClassName = "Corbell.Game.PurchaseModule";

    // The class registered under "Corbell.Game.PurchaseModule" (or the plain
    // name), looked up on the first read only; null when none is.
    const std::type_info* purchaseServiceType();
    int serviceTypeLookups() const { return m_Lookups; }

    void Init();
    void OnPurchaseSuccess(int key, const Ostrel::Args& args);
    // Adds diamonds to the player (never below 0).
    void AddDiamondCount(int count);

private:
    const std::type_info* m_PurchaseServiceType = nullptr;
    bool m_Looked = false;
    int m_Lookups = 0;
};

class ShopData : public Ostrel::DataDirtyHandler {
public:
    void SetDefaultValue() { SetDataDirty(); }
    void Init() {}
};

} // namespace Corbell::Game
