#include "connection/client.h"

#include <unistd.h>

#include "connection/handshake.h"
#include "connection/pipe_socket.h"
#include "transport/transport.h"

namespace IPC {

Client::Client(ClientListener* listener, const Environment& environment)
    : listener_(listener), environment_(environment) {}

Client::~Client() {
  std::shared_ptr<Transport> transport;
  {
    std::lock_guard guard(transportLock_);
    transport = exchangeTransport(nullptr);
  }
  if (transport) transport->Shutdown();
}

std::int32_t Client::Connect(const ConnectOptions& options) {
  std::lock_guard connecting(connectLock_);
  std::shared_ptr<Transport> previous;
  {
    std::lock_guard guard(transportLock_);
    previous = exchangeTransport(nullptr);
  }
  // A call still running on it holds the last reference and frees it on return.
  if (previous) previous->Shutdown();
  previous.reset();

  std::lock_guard guard(transportLock_);
  auto transport = std::make_shared<Transport>(this, environment_);
  exchangeTransport(transport);
  std::int32_t result = connectOverPipe(options, *transport);
  serviceProcessId_ = transport->serviceProcessId();
  connected_.exchange(transport->ready() && !transport->closing(), std::memory_order_acq_rel);
  return result;
}

std::int32_t Client::connectOverPipe(const ConnectOptions& options, Transport& transport) {
  int socket = -1;
  std::int32_t result = openPipe(options.serviceName, environment_, socket);
  if (result != 0) return result;

  PeerCredentials peer;
  if (!peerCredentials(socket, peer) || (!options.loose && peer.userId != environment_.ownUserId())) {
    close(socket);
    return 4;
  }
  result = runHandshake(socket, peer.processId, transport, environment_);
  close(socket);
  if (result == 0) {
    transport.StartWaits();
  } else {
    transport.StartClose();
  }
  return result;
}

void Client::Disconnect() {
  std::lock_guard guard(transportLock_);
  if (auto current = transport()) current->StartClose();
  connected_.exchange(false, std::memory_order_acq_rel);
}

std::uint32_t Client::ServerProcessId() {
  std::lock_guard guard(transportLock_);
  return serviceProcessId_;
}

std::uint8_t Client::OnMessage(std::int32_t, Stream& incoming, Stream& reply) { return Dispatch(incoming, reply); }

void Client::OnClose() {
  connected_.exchange(false, std::memory_order_acq_rel);
  if (listener_) listener_->OnClientClose(*this);
}

}  // namespace IPC
