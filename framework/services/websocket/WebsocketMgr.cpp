/*
 * Keeps a single websocket connection open, wraps outgoing messages in packages and hands incoming
 * ones to the game as events. Connect creates the socket and ties its callbacks to it; binary
 * frames pass through OnBinary, which answers heartbeats and publishes the other bodies. An error
 * leads to ReConnect, which drops the socket and calls Connect again after a delay that doubles
 * until a connection opens. m_Websocket is the state they all share: when it is null there is no
 * connection, and the send methods send nothing.
 */
#include "framework/services/websocket/WebsocketMgr.h"

#include <algorithm>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/foundation/runtime/Timer.h"
#include "platform/engine/Time.h"
#include "platform/net/WebSocket.h"

namespace Ostrel {

void WebsocketMgr::OnSingletonInit() {
    m_Mid = 0;
    m_ConcentCount = 0;
}

// ---- connection ----------------------------------------------------------------

void WebsocketMgr::Connect(const std::string& uri) {
    // A socket that is still opening counts too, and a different uri is then ignored; call
    // DestroySocket first to change the address. This also makes a retry harmless when it fires
    // after someone else has connected.
    if (m_Websocket) return;
    // The address is taken from the argument, then from the last one used, then from the settings.
    // It is cached, so ReConnect can pass an empty string.
    if (!uri.empty()) m_CacheUri = uri;
    if (m_CacheUri.empty()) {
        if (AppConfig* config = AppConfig::S()) m_CacheUri = config->websocketUri();
    }
    if (m_CacheUri.empty()) {
        Log::e("WebsocketMgr: no websocket address (the settings have none)");
        return;
    }
    auto socket = Engine::WebSocket::Create(m_CacheUri);
    socket->keepAlivePings(true);
    // Each callback checks that its socket is still the current one: a
    // forgotten connection's late events change nothing.
    const Engine::WebSocket* raw = socket.get();
    Engine::Handle<WebsocketMgr> self(this);
    // The raw pointer is only compared and never followed, as its socket may be gone by then. The
    // handle covers the manager's own end in the same way.
    auto current = [self, raw]() -> WebsocketMgr* {
        WebsocketMgr* mgr = self.Get();
        return mgr != nullptr && mgr->m_Websocket.get() == raw ? mgr : nullptr;
    };
    socket->onOpen = [current] {
        if (WebsocketMgr* mgr = current()) mgr->OnOpen();
    };
    socket->onText = [current](const std::string& text) {
        if (current() != nullptr) EventSystem::S().Send(EngineEventID::OnWebsocketStringMsg, MakeArgs(text));
    };
    socket->onBinary = [current](std::vector<std::uint8_t> frame) {
        if (WebsocketMgr* mgr = current()) mgr->OnBinary(std::move(frame));
    };
    socket->onClosed = [current](int code, const std::string& reason) {
        if (WebsocketMgr* mgr = current()) {
            Log::i("WebsocketMgr: closed ({0}) {1}", code, reason);
            // Only forgets the socket, which lets a later Connect open a new one; unlike onError,
            // this plans no retry.
            mgr->m_Websocket.reset();
        }
    };
    socket->onError = [current](const std::string& reason) {
        if (WebsocketMgr* mgr = current()) {
            Log::w("WebsocketMgr: error: {0}", reason);
            mgr->ReConnect();
        }
    };
    // Stored before Open, because the callbacks accept events only from the socket held in
    // m_Websocket.
    m_Websocket = std::move(socket);
    m_Websocket->Open();
}

void WebsocketMgr::DestroySocket() {
    // The waiting retry goes first, or it would open a new connection after this one was closed.
    CancelReconnect();
    // The server gets a close frame (within a short time-out), not a dropped connection.
    if (m_Websocket) Engine::WebSocket::CloseAndRelease(std::move(m_Websocket));
}

void WebsocketMgr::Destroy() { DestroySocket(); }

// Drops the socket, tells the listeners and plans one new attempt. The old socket is released
// before the event, so listeners do not see a broken connection as usable.
void WebsocketMgr::ReConnect() {
    if (m_Websocket) Engine::WebSocket::CloseAndRelease(std::move(m_Websocket));
    EventSystem::S().Send(EngineEventID::OnWebsocketError);
    CancelReconnect();
    // The current delay is taken before doubling, so starting from kFirstRetrySeconds the waits
    // are one, two and four times that value, up to kMaxRetrySeconds.
    const float delay = m_RetryDelay;
    m_RetryDelay = std::min(m_RetryDelay * 2.0f, kMaxRetrySeconds);
    Timer* timer = Timer::S();
    if (timer == nullptr) return; // quitting
    Engine::Handle<WebsocketMgr> self(this);
    m_Reconnect = CustomExtensions::CallWithDelay(timer, Run<>([self] {
                                                      if (WebsocketMgr* mgr = self.Get()) mgr->Connect("");
                                                  }),
                                                  delay);
}

bool WebsocketMgr::reconnectPending() const { return m_Reconnect.IsRunning(); }

void WebsocketMgr::CancelReconnect() {
    if (!m_Reconnect.IsRunning()) return;
    if (Timer* timer = Timer::S()) timer->StopRoutine(m_Reconnect);
    m_Reconnect = {};
}

void WebsocketMgr::OnDestroy() { Destroy(); }

// ---- incoming ------------------------------------------------------------------

void WebsocketMgr::OnOpen() {
    // Only an opened connection resets the delay; attempts that fail keep lengthening it.
    m_RetryDelay = kFirstRetrySeconds;
    // The first connection sends 1, so a listener can tell a reconnection by a count of 2 or more.
    ++m_ConcentCount;
    EventSystem::S().Send(EngineEventID::OnWebSocketOpen, MakeArgs(m_ConcentCount));
}

// Decodes one frame and publishes its body. Frames that are too short and data packages without a
// readable message are logged and dropped, and the connection stays open.
void WebsocketMgr::OnBinary(Bytes frame) {
    // Read before the move below, which takes the frame's contents; the warning still needs the
    // size.
    const std::size_t size = frame.size();
    // The body keeps the frame's storage: a large message is not copied here.
    auto package = PackageProtocol::decode(std::move(frame));
    if (!package) {
        Log::w("WebsocketMgr: a frame of {0} bytes is shorter than a package header; dropped", size);
        return;
    }
    if (package->type == PackageType::PKG_HEARTBEAT) {
        SendHeartPkg();
        return;
    }
    if (package->type == PackageType::PKG_DATA && !MessageProtocol::readable(package->body)) {
        Log::w("WebsocketMgr: a data package of {0} bytes holds no message; dropped", package->body.size());
        return;
    }
    EventSystem::S().Send(EngineEventID::OnWebsocketBinaryRecv, MakeArgs(std::move(package->body)));
}

// ---- sending -------------------------------------------------------------------

std::uint32_t WebsocketMgr::NextMid() {
    // Ids run from 1 to kMidLimit and then start over: a counter of 0 gives 1, kMidLimit - 1 gives
    // kMidLimit, and kMidLimit gives 1 again. Zero is never handed out.
    const std::uint32_t id = m_Mid % kMidLimit + 1;
    ++m_Mid;
    return id;
}

void WebsocketMgr::SendMsg(const std::string& msg) {
    // Text goes out as it is, without package or message id, and is silently dropped when there is
    // no socket.
    if (m_Websocket) m_Websocket->SendText(msg);
}

// The shared end of the binary sends: message first, then the package around it. False means
// nothing was sent or the socket refused it.
bool WebsocketMgr::SendMessage(bool notify, short flag, short mainid, short subid, const Bytes& body) {
    if (!m_Websocket) return false;
    // The id is used up even when encoding fails, so the ids the server sees can have gaps.
    const std::uint32_t id = NextMid();
    auto message = notify ? MessageProtocol::encodeNotify(id, flag, mainid, subid, body)
                          : MessageProtocol::encode(id, flag, mainid, subid, body);
    if (!message) {
        Log::e("WebsocketMgr: main id {0} is outside 0..255; message {1} not sent", mainid, id);
        return false;
    }
    auto package = PackageProtocol::encode(PackageType::PKG_DATA, *message);
    if (!package) {
        Log::e("WebsocketMgr: a message of {0} bytes does not fit a package; not sent", message->size());
        return false;
    }
    return m_Websocket->SendBytes(std::move(*package));
}

bool WebsocketMgr::SendMsg(short flag, short mainid, short subid, const Bytes& body) {
    return SendMessage(false, flag, mainid, subid, body);
}

bool WebsocketMgr::SendMsg(const std::string& protoal, const Bytes& body) {
    // Tested before the route is read, so a bad route is not logged while disconnected.
    if (!m_Websocket) return false;
    const auto route = MessageProtocol::ParseRoute(protoal);
    if (!route) {
        Log::e("WebsocketMgr: the route text \"{0}\" does not read; not sent", protoal);
        return false;
    }
    return SendMessage(false, route->flag, route->mainid, route->subid, body);
}

bool WebsocketMgr::SendNotify(const std::string& protoal, const Bytes& body) {
    if (!m_Websocket) return false;
    const auto route = MessageProtocol::ParseRoute(protoal);
    if (!route) {
        Log::e("WebsocketMgr: the route text \"{0}\" does not read; not sent", protoal);
        return false;
    }
    // Differs from SendMsg only in the notify flag, which selects encodeNotify.
    return SendMessage(true, route->flag, route->mainid, route->subid, body);
}

void WebsocketMgr::SendHeartPkg() {
    if (!m_Websocket) {
        // Without a socket a heartbeat becomes a reconnect, which also sends the error event and
        // lengthens the next delay.
        ReConnect();
        return;
    }
    m_Websocket->SendBytes(PackageProtocol::encode(PackageType::PKG_HEARTBEAT));
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::WebsocketMgr)
