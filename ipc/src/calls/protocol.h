#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "calls/call_deserializer.h"
#include "stream/call_name.h"

namespace IPC {

class Stream;
class Transport;

// The calls this side serves, by name, and the transport its own calls go through.
class Protocol {
 public:
  Protocol();
  virtual ~Protocol() = default;

  // Replaces any deserializer of the same name (cut to 63 bytes).
  void Register(std::shared_ptr<BaseCallDeserializer> deserializer);
  // 0 when the call ran, 2 when its name or arguments could not be decoded, 3 when
  // no call has that name.
  std::uint8_t Dispatch(Stream& incoming, Stream& reply);

  // The current transport; a caller keeps it alive for the length of its call.
  std::shared_ptr<Transport> transport() const;

 protected:
  std::shared_ptr<Transport> exchangeTransport(std::shared_ptr<Transport> transport);

 private:
  std::mutex tableLock_;
  std::unordered_map<CallName, std::shared_ptr<BaseCallDeserializer>, CallNameHash> table_;
  mutable std::mutex transportLock_;
  std::shared_ptr<Transport> transport_;
};

}  // namespace IPC
