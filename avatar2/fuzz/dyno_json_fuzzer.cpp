// Payload type definitions (JSON) as kyxAvatar2Event_DefinePayloadType reads them: the
// document's types are created in a domain started for each input.
#include <cstddef>
#include <cstdint>

#include "core/dyno/domain.h"
#include "core/dyno/json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!dyno::Domain::initializeWithDefaults()) return 0;
  const auto reader = dyno::createJsonReader(reinterpret_cast<const char*>(data), size);
  if (reader->isValid()) (void)reader->read();
  dyno::Domain::shutdown();
  return 0;
}
