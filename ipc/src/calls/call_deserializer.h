#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace IPC {

class Stream;

// Decodes the arguments of one named call and runs its target.
class BaseCallDeserializer {
 public:
  explicit BaseCallDeserializer(std::string name) : name_(std::move(name)) {}
  virtual ~BaseCallDeserializer() = default;
  // 0 when the target ran, 2 when the arguments could not be decoded. reply has no
  // data attached when the call expects no answer.
  virtual std::uint8_t Deserialize(Stream& incoming, Stream& reply) = 0;

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// A call of one string argument whose results are two 64-bit values, written as zeros.
class CallDeserializer : public BaseCallDeserializer {
 public:
  using Target = std::function<void(std::string&)>;
  CallDeserializer(std::string name, Target target) : BaseCallDeserializer(std::move(name)), target_(std::move(target)) {}

  std::uint8_t Deserialize(Stream& incoming, Stream& reply) override;

 private:
  Target target_;
};

}  // namespace IPC
