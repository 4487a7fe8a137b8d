#include "service_options.h"

#include <string_view>

namespace zorv_test {

std::optional<ServiceOptions> parseOptions(int argc, char** argv) {
  ServiceOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    auto value = [&](std::string_view prefix) -> std::optional<std::string> {
      if (!argument.starts_with(prefix)) return std::nullopt;
      return std::string(argument.substr(prefix.size()));
    };
    if (auto name = value("--name=")) {
      options.serviceName = *name;
    } else if (auto status = value("--status=")) {
      options.status = std::stoull(*status);
    } else if (auto busy = value("--busy-for=")) {
      options.busyForMs = std::stoi(*busy);
    } else if (argument == "--bad-magic") {
      options.badMagic = true;
    } else if (argument == "--wrong-receiver") {
      options.wrongReceiver = true;
    } else if (argument == "--stall") {
      options.stall = true;
    } else if (argument == "--hang-up") {
      options.hangUp = true;
    } else if (argument == "--empty-reply") {
      options.emptyReply = true;
    } else if (argument == "--oversized-reply") {
      options.oversizedReply = true;
    } else if (argument == "--same-block") {
      options.block = ServiceOptions::Block::Same;
    } else if (argument == "--unsealed-section") {
      options.unsealedSection = true;
    } else if (argument == "--short-section") {
      options.shortSection = true;
    } else if (argument == "--no-echo") {
      options.noEcho = true;
    } else if (argument == "--ping-pong") {
      options.pingPong = true;
    } else if (argument == "--report-ends") {
      options.reportEnds = true;
    } else if (argument == "--hold-after-reply") {
      options.holdAfterReply = true;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace zorv_test
