// The game's one websocket connection: text and framed binary messages,
// heartbeats answered, open, messages and errors reported as engine events,
// reconnects after errors.
//
//   WebsocketMgr::S()->Connect("");                 // the cached or the settings' address
//   WebsocketMgr::S()->SendMsg(1, 2, 0x0304, body);  // a request message
//   WebsocketMgr::S()->SendNotify("C1020304", body);
//
// Events (EventSystem, on the main thread):
//   OnWebSocketOpen        the new open count (int)
//   OnWebsocketStringMsg   the text (std::string)
//   OnWebsocketBinaryRecv  the package body (Bytes): a message still encoded
//   OnWebsocketError       no argument; a reconnect follows
// A heartbeat package is answered with one and raises no event. A frame
// under 4 bytes, or a data package whose body is not a message (under 5
// bytes, kind above 4), is logged and dropped; the connection stays. A
// package of an unknown type passes on like any other.
//
// Message ids run 1..253 and round again, across every binary send; a send
// while not connected sends nothing and takes no id. A route text that does
// not read sends nothing and takes no id; a main id outside 0..255 takes
// its id and then fails (false, logged).
//
// Reconnects: after an error, Connect("") runs after a delay of real time
// (a routine on the Timer): 1 s, doubled after each further error up to
// 30 s, back to 1 s once a connection opens. A close by the server ends the
// connection without a reconnect. Destroy and DestroySocket also drop a
// reconnect that is still waiting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/services/websocket/WebsocketProtocol.h"
#include "platform/engine/Routine.h"

namespace Engine {
class WebSocket;
}

namespace Ostrel {

class WebsocketMgr : public TMonoSingleton<WebsocketMgr> {
public:
    static constexpr float kFirstRetrySeconds = 1.0f;
    static constexpr float kMaxRetrySeconds = 30.0f;
    static constexpr unsigned kMidLimit = 253;

    void OnSingletonInit() override;

    // Ignored while a connection exists. "" means the cached address; a
    // non-empty one replaces it; with none cached, the settings' address
    // (AppConfig::websocketUri), which is then cached. No address at all:
    // logged, nothing opened.
    void Connect(const std::string& uri = "");
    void DestroySocket();
    void Destroy();

    // A text frame, when connected.
    void SendMsg(const std::string& msg);
    // A request message in a data package; false when nothing was sent.
    bool SendMsg(short flag, short mainid, short subid, const Bytes& body);
    bool SendMsg(const std::string& protoal, const Bytes& body);
    // The same as a notify message.
    bool SendNotify(const std::string& protoal, const Bytes& body);
    // The heartbeat package; not connected: ReConnect.
    void SendHeartPkg();
    // Closes and forgets the connection, sends OnWebsocketError and connects
    // again after the current delay.
    void ReConnect();

    bool connected() const { return m_Websocket != nullptr; }
    Engine::WebSocket* websocket() const { return m_Websocket.get(); }
    std::uint32_t mid() const { return m_Mid; }
    int concentCount() const { return m_ConcentCount; }
    const std::string& cacheUri() const { return m_CacheUri; }
    // The delay the next reconnect waits, and whether one is waiting.
    float retryDelay() const { return m_RetryDelay; }
    bool reconnectPending() const;

protected:
    void OnDestroy() override;

private:
    std::uint32_t NextMid();
    bool SendMessage(bool notify, short flag, short mainid, short subid, const Bytes& body);
    void CancelReconnect();
    void OnOpen();
    void OnBinary(Bytes frame);

    std::shared_ptr<Engine::WebSocket> m_Websocket;
    std::uint32_t m_Mid = 0;
    int m_ConcentCount = 0;
    std::string m_CacheUri;
    float m_RetryDelay = kFirstRetrySeconds;
    Engine::RoutineHandle m_Reconnect;
};

} // namespace Ostrel
