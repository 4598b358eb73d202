// Records what an owner registered on an event system, so that all of it can
// be taken back in one call.
//
//   EventRegisterHelper* events = ObjectPool<EventRegisterHelper>::S().Allocate();
//   events->eventSystem(&EventSystem::S());
//   events->Register(EngineEventID::OnLanguageChange, OnEvent(this, &Page::OnLanguage));
//   ...
//   ObjectPool<EventRegisterHelper>::S().Recycle(events);  // unregisters everything
//
// Only registrations the event system accepted are recorded: a listener
// refused as a duplicate of someone else's registration is left alone by
// UnRegisterAll.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/foundation/core/Cacheable.h"
#include "framework/foundation/core/EventSystem.h"

namespace Ostrel {

class EventRegisterHelper : public ICacheAble {
public:
    struct EventRegisterUnit {
        EventRegisterUnit(int key, OnEvent l) : m_Key(key), m_Listener(std::move(l)) {}
        void UnRegister(EventSystem& es) const { es.UnRegister(m_Key, m_Listener); }

        int m_Key;
        OnEvent m_Listener;
    };

    EventRegisterHelper() = default;
    explicit EventRegisterHelper(EventSystem* eventSystem) : m_EventSystem(eventSystem) {}
    EventRegisterHelper(const EventRegisterHelper&) = delete;
    EventRegisterHelper& operator=(const EventRegisterHelper&) = delete;
    ~EventRegisterHelper() override = default;

    EventSystem* eventSystem() const { return m_EventSystem; }
    void eventSystem(EventSystem* value) { m_EventSystem = value; }

    // Registers on the bound event system; records the pair when it was
    // accepted. Without an event system nothing is registered.
    template <EventKey T>
    bool Register(T key, OnEvent l) {
        if (m_EventSystem == nullptr) {
            Log::e(std::string("EventRegisterHelper has no event system for:") + KeyText(key));
            return false;
        }
        if (!m_EventSystem->Register(key, l)) return false;
        m_DataList.emplace_back(ToKey(key), std::move(l));
        return true;
    }

    // Takes back every recorded registration, the latest first.
    void UnRegisterAll();

    // UnRegisterAll, then unbind from the event system.
    void Reset();
    void OnCacheReset() override { Reset(); }
    bool cacheFlag() const override { return m_CacheFlag; }
    void cacheFlag(bool value) override { m_CacheFlag = value; }

    std::size_t RecordCount() const { return m_DataList.size(); }

private:
    std::vector<EventRegisterUnit> m_DataList;
    EventSystem* m_EventSystem = nullptr;
    bool m_CacheFlag = false;
};

} // namespace Ostrel
