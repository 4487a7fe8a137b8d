#include "calls/protocol.h"

#include "stream/stream.h"

namespace IPC {

Protocol::Protocol() : table_(8) { table_.max_load_factor(1.0f); }

void Protocol::Register(std::shared_ptr<BaseCallDeserializer> deserializer) {
  CallName name(deserializer->name());
  std::lock_guard guard(tableLock_);
  table_[name] = std::move(deserializer);
}

std::uint8_t Protocol::Dispatch(Stream& incoming, Stream& reply) {
  CallName name;
  if (!incoming.Name(name)) return 2;
  std::shared_ptr<BaseCallDeserializer> deserializer;
  {
    std::lock_guard guard(tableLock_);
    auto found = table_.find(name);
    if (found != table_.end()) deserializer = found->second;
  }
  if (!deserializer) return 3;
  return deserializer->Deserialize(incoming, reply);
}

std::shared_ptr<Transport> Protocol::transport() const {
  std::lock_guard guard(transportLock_);
  return transport_;
}

std::shared_ptr<Transport> Protocol::exchangeTransport(std::shared_ptr<Transport> transport) {
  std::lock_guard guard(transportLock_);
  std::swap(transport_, transport);
  return transport;
}

}  // namespace IPC
