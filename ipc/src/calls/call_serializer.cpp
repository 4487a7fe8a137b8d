#include "calls/call_serializer.h"

#include "calls/call_context.h"
#include "calls/protocol.h"
#include "transport/transport.h"

namespace IPC {

void CallSerializer::Bind(Protocol* protocol, std::string_view name, std::int32_t mode, Completion completion,
                          bool servingSide) {
  protocol_ = protocol;
  servingSide_ = servingSide;
  mode_ = mode;
  completion_ = completion;
  name_ = CallName(name);
  channel_ = mode == 1 ? 2 : (servingSide ? 0 : 1);
}

std::uint8_t CallSerializer::operator()(std::string& argument) {
  std::shared_ptr<Transport> transport = protocol_ ? protocol_->transport() : nullptr;
  if (!transport) return 5;
  CallContext context(0);
  std::uint8_t status = transport->BeginCall(channel_, context);
  if (status != 0) return status;
  Stream& stream = context.stream();
  CallName name = name_;
  if (!stream.Name(name) || !stream.String(argument)) return 2;
  status = context.Call();
  if (status != 0) return status;
  std::uint64_t first = 0, second = 0;
  if (!stream.UInt64(first) || !stream.UInt64(second) || !stream.fullyConsumed()) return 2;
  if (completion_) completion_(*this);
  return 0;
}

}  // namespace IPC
