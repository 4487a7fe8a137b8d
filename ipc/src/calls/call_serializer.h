#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "stream/call_name.h"

namespace IPC {

class Protocol;

// Makes one named call of one string argument and waits for its answer.
class CallSerializer {
 public:
  using Completion = void (*)(CallSerializer&);

  // Channel 2 for mode 1, else 0 on the serving side and 1 on the client's.
  void Bind(Protocol* protocol, std::string_view name, std::int32_t mode, Completion completion,
            bool servingSide = false);

  // 0 once the callee answered; 1 closed or not ready, 2 an encoding or reply
  // decoding step failed, 4 no such channel, 5 no protocol or transport, 6 a reply
  // of another form, any other value the callee's failure status.
  std::uint8_t operator()(std::string& argument);

  std::int32_t channel() const { return channel_; }
  const CallName& name() const { return name_; }

 private:
  Protocol* protocol_ = nullptr;
  std::int32_t channel_ = -1;
  bool servingSide_ = false;
  std::int32_t mode_ = 0;
  Completion completion_ = nullptr;
  CallName name_;
};

}  // namespace IPC
