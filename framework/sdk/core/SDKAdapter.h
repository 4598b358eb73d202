// The base of every SDK adapter (analytics, ads, social, account, Firebase)
// and their creation from a settings record.
//
//     class MyAdapter : public AbstractSDKAdapter, public IDataAnalysisAdapter { ... };
//     OSTREL_REGISTER_SDK_ADAPTER(MyAdapter, IDataAnalysisAdapter)   // "Ostrel.MyAdapter" and "MyAdapter"
//
//     auto adapter = CreateSDKAdapter<IDataAnalysisAdapter>(record.adapterClassName());
//     if (adapter && adapter->InitWithConfig(SDKConfig::S(), &record)) { ...register it... }
//
// Adapters are made by class name only from the classes registered for the
// asked base (the engine's class registry); an unknown name answers null.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/sdk/core/SDKConfig.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"

namespace Ostrel {

// Raised by an adapter member a class does not support (the facades that
// stand where an adapter is expected, but are never made from a record).
class SDKNotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Puts `adapter` into an empty `slot` (a facade's one adapter per run);
// false, with a warning naming `owner`, when the slot is taken already.
template <class T>
bool InstallAdapterOnce(std::unique_ptr<T>& slot, std::unique_ptr<T> adapter, std::string_view owner);

class ISDKAdapter {
public:
    virtual ~ISDKAdapter() = default;
    virtual int GetPriorityScore() = 0;
    // True: the adapter is usable and is registered by its manager.
    virtual bool InitWithConfig(SDKConfig* config, SDKAdapterConfig* adapterConfig) = 0;
};

class AbstractSDKAdapter : public virtual ISDKAdapter {
public:
    // The record's priority; 0 without a record.
    int GetPriorityScore() override { return m_AdapterConfig ? m_AdapterConfig->priority : 0; }
    // Keeps the record, then starts the adapter's SDK.
    bool InitWithConfig(SDKConfig* config, SDKAdapterConfig* adapterConfig) override {
        m_AdapterConfig = adapterConfig;
        return DoAdapterInit(config, adapterConfig);
    }

protected:
    virtual bool DoAdapterInit(SDKConfig*, SDKAdapterConfig*) { return true; }

    // The record given at start (owned by the SDK settings; may be null).
    SDKAdapterConfig* m_AdapterConfig = nullptr;
};

// The application's code module, the qualifier of adapter class names.
inline constexpr std::string_view kSDKClassPrefix = "Ostrel.";

// Whether CreateSDKAdapter<Base>(className) finds a class.
template <class Base>
bool HasSDKAdapter(std::string_view className) {
    if (className.empty()) return false;
    if (Engine::ClassRegistry::IsRegistered<Base>(className)) return true;
    std::string_view bare = className;
    if (auto dot = bare.rfind('.'); dot != std::string_view::npos) bare.remove_prefix(dot + 1);
    return bare != className && Engine::ClassRegistry::IsRegistered<Base>(bare);
}

// The registered class of that name for Base: the name as given (qualified),
// then its bare form (after the last '.'); null when neither is registered.
template <class Base>
std::unique_ptr<Base> CreateSDKAdapter(std::string_view className) {
    if (className.empty()) return nullptr;
    if (Engine::ClassRegistry::IsRegistered<Base>(className)) return Engine::ClassRegistry::Create<Base>(className);
    std::string_view bare = className;
    if (auto dot = bare.rfind('.'); dot != std::string_view::npos) bare.remove_prefix(dot + 1);
    if (bare != className && Engine::ClassRegistry::IsRegistered<Base>(bare)) {
        return Engine::ClassRegistry::Create<Base>(bare);
    }
    return nullptr;
}

template <class T>
bool InstallAdapterOnce(std::unique_ptr<T>& slot, std::unique_ptr<T> adapter, std::string_view owner) {
    if (!adapter) return false;
    if (slot) {
        Engine::LogSink::Warning(std::string(owner) + ": an adapter is installed already; the new one is dropped");
        return false;
    }
    slot = std::move(adapter);
    return true;
}

namespace detail {
template <class T, class Base>
bool RegisterSDKAdapter(std::string_view name) {
    bool qualified = Engine::detail::RegisterClass<T, Base>(std::string(kSDKClassPrefix) + std::string(name));
    bool bare = Engine::detail::RegisterClass<T, Base>(std::string(name));
    return qualified && bare;
}
} // namespace detail

} // namespace Ostrel

// Registers an adapter class for Base under "Ostrel.<Type>" and "<Type>".
#define OSTREL_REGISTER_SDK_ADAPTER(Type, Base)                                                      \
    namespace {                                                                                     \
    [[maybe_unused]] const bool ENGINE_REGISTRY_CONCAT(s_SDKAdapterRegistration_, __LINE__) =       \
        ::Ostrel::detail::RegisterSDKAdapter<Type, Base>(::Engine::ClassRegistry::SimpleName(#Type)); \
    }

