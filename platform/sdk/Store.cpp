// Sections: names | products | receipts | subscriptions | the service
// (the stand-in is in StoreStandIn.cpp)
#include "platform/sdk/Store.h"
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

// ---- names ----

const char* StoreProductTypeName(StoreProductType type) {
    switch (type) {
    case StoreProductType::Consumable: return "Consumable";
    case StoreProductType::NonConsumable: return "NonConsumable";
    case StoreProductType::Subscription: return "Subscription";
    }
    return "Unknown";
}

const char* StoreInitFailureName(StoreInitFailure reason) {
    switch (reason) {
    case StoreInitFailure::PurchasingUnavailable: return "PurchasingUnavailable";
    case StoreInitFailure::NoProductsAvailable: return "NoProductsAvailable";
    case StoreInitFailure::AppNotKnown: return "AppNotKnown";
    }
    return "Unknown";
}

namespace {

constexpr std::pair<StorePurchaseFailure, const char*> kPurchaseFailureNames[] = {
    {StorePurchaseFailure::PurchasingUnavailable, "PurchasingUnavailable"},
    {StorePurchaseFailure::AlreadyPending, "AlreadyPending"},
    {StorePurchaseFailure::ProductUnavailable, "ProductUnavailable"},
    {StorePurchaseFailure::BadSignature, "BadSignature"},
    {StorePurchaseFailure::UserCancelled, "UserCancelled"},
    {StorePurchaseFailure::PaymentDeclined, "PaymentDeclined"},
    {StorePurchaseFailure::DuplicateTransaction, "DuplicateTransaction"},
    {StorePurchaseFailure::Unknown, "Unknown"},
};

} // namespace

const char* StorePurchaseFailureName(StorePurchaseFailure reason) {
    for (const auto& [value, name] : kPurchaseFailureNames) {
        if (value == reason) return name;
    }
    return "Unknown";
}

std::optional<StorePurchaseFailure> StorePurchaseFailureFromName(std::string_view name) {
    for (const auto& [value, text] : kPurchaseFailureNames) {
        if (name == text) return value;
    }
    return std::nullopt;
}

// ---- products ----

StoreCatalogBuilder& StoreCatalogBuilder::AddProduct(const std::string& id, StoreProductType type,
                                                     std::map<std::string, std::string> storeIds) {
    auto it = std::find_if(m_Products.begin(), m_Products.end(), [&](const Entry& e) { return e.id == id; });
    Entry entry{id, type, std::move(storeIds)};
    if (it != m_Products.end()) {
        *it = std::move(entry);
    } else {
        m_Products.push_back(std::move(entry));
    }
    return *this;
}

// ---- receipts ----

namespace {

std::string SignedText(const std::string& store, const std::string& transactionId, const std::string& payload) {
    return store + "\n" + transactionId + "\n" + payload;
}

// A member of a JSON object as text, or nullopt.
std::optional<std::string> TextMember(const nlohmann::json& obj, const char* name) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(name);
    if (it == obj.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

nlohmann::json ParseObject(std::string_view text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    return j.is_object() ? j : nlohmann::json();
}

} // namespace

std::string ReceiptValidator::Sign(const std::string& store, const std::string& transactionId,
                                   const std::string& payload) const {
    nlohmann::ordered_json receipt;
    receipt["Store"] = store;
    receipt["TransactionID"] = transactionId;
    receipt["Payload"] = payload;
    receipt["Signature"] = Crypto::HmacSha256Hex(m_Key, SignedText(store, transactionId, payload));
    return receipt.dump();
}

std::optional<ValidatedReceipt> ReceiptValidator::Validate(std::string_view receipt, std::string* why) const {
    auto fail = [why](const char* text) -> std::optional<ValidatedReceipt> {
        if (why != nullptr) *why = text;
        return std::nullopt;
    };
    const nlohmann::json root = ParseObject(receipt);
    if (root.is_null()) return fail("the receipt is no JSON object");
    const auto store = TextMember(root, "Store");
    const auto transaction = TextMember(root, "TransactionID");
    const auto payload = TextMember(root, "Payload");
    const auto signature = TextMember(root, "Signature");
    if (!store) return fail("missing Store");
    if (!transaction) return fail("missing TransactionID");
    if (!payload) return fail("missing Payload");
    if (!signature) return fail("missing Signature");
    const std::string expected = Crypto::HmacSha256Hex(m_Key, SignedText(*store, *transaction, *payload));
    // Compared in full whatever the first difference, so timing tells nothing.
    bool same = expected.size() == signature->size();
    unsigned char diff = 0;
    for (std::size_t i = 0; same && i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(expected[i] ^ (*signature)[i]);
    if (!same || diff != 0) return fail("bad signature");
    const auto productId = TextMember(ParseObject(*payload), "productId");
    if (!productId) return fail("the payload names no product");
    return ValidatedReceipt{*store, *transaction, *productId, *payload};
}

// ---- subscriptions ----

bool ReceiptHasSubscriptionDetails(std::string_view receipt) {
    const nlohmann::json root = ParseObject(receipt);
    const auto store = TextMember(root, "Store");
    const auto payload = TextMember(root, "Payload");
    if (!store || !payload) {
        LogSink::Info("The product receipt does not contain enough information");
        return false;
    }
    if (*store == "AppleAppStore" || *store == "AmazonApps" || *store == "MacAppStore") return true;
    if (*store != "GooglePlay") return false;
    const auto json = TextMember(ParseObject(*payload), "json");
    if (!json) {
        LogSink::Info("The product receipt does not contain enough information, the 'json' field is missing");
        return false;
    }
    const auto developerPayload = TextMember(ParseObject(*json), "developerPayload");
    if (!developerPayload) {
        LogSink::Info(
            "The product receipt does not contain enough information, the 'developerPayload' field is missing");
        return false;
    }
    const nlohmann::json details = ParseObject(*developerPayload);
    if (!details.contains("is_free_trial") || !details.contains("has_introductory_price_trial")) {
        LogSink::Info("The product receipt does not contain enough information, the product is not purchased using "
                      "1.19 or later");
        return false;
    }
    return true;
}

SubscriptionInfo ReadSubscriptionInfo(const StoreProduct& product, const std::string& introductoryPrice) {
    SubscriptionInfo info;
    info.productId = product.definitionId;
    info.introductoryPrice = introductoryPrice;
    const nlohmann::json root = ParseObject(product.receipt);
    const auto payload = TextMember(root, "Payload");
    const auto json = payload ? TextMember(ParseObject(*payload), "json") : std::nullopt;
    const auto developerPayload = json ? TextMember(ParseObject(*json), "developerPayload") : std::nullopt;
    if (developerPayload) {
        const nlohmann::json details = ParseObject(*developerPayload);
        if (details.is_object()) {
            info.isFreeTrial = details.value("is_free_trial", false);
            info.hasIntroductoryPriceTrial = details.value("has_introductory_price_trial", false);
        }
    }
    return info;
}

// ---- the service ----

namespace {

std::shared_ptr<IStoreService>& Installed() {
    static std::shared_ptr<IStoreService> service;
    return service;
}

} // namespace

IStoreService& Store::Service() {
    if (auto& s = Installed()) return *s;
    return StoreStandIn::S();
}

void Store::Install(std::shared_ptr<IStoreService> service) { Installed() = std::move(service); }

} // namespace Engine
