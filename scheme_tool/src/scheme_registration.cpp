/*
 * Performs the registration as a fixed run of KeyStore calls and collects the outcome in a
 * RegistrationReport. It first tries to update an existing command, then decides by the scheme key
 * whether to create the rest.
 */
#include "scheme_registration.h"

#include "system_messages.h"

namespace linkbinder {
namespace {

constexpr SystemError kAlreadyRegistered = 0xFFFFFFFFu;

std::string schemeKey(std::string_view subkey = {}) {
  std::string key(kSchemeName);
  if (!subkey.empty()) key.append("\\").append(subkey);
  return key;
}

// "path" "%1": the program, then the link it is started with.
std::string commandLine(std::string_view programPath) {
  std::string command = "\"";
  command.append(programPath).append("\" \"%1\"");
  return command;
}

}  // namespace

RegistrationReport registerScheme(KeyStore& store, std::string_view programPath) {
  RegistrationReport report;
  const std::string commandKey = schemeKey("Shell\\Open\\command");

  // An existing registration gets the new program's command.
  if (store.openKey(commandKey) == kSuccess &&
      store.setValue(commandKey, "", commandLine(programPath)) != kSuccess) {
    // Only the text records this failure; its code does not reach resultCode.
    report.output += "error";
  }

  SystemError result = store.openKey(schemeKey());
  if (result == kSuccess) {
    result = kAlreadyRegistered;
  } else {
    // Each step runs only after the one before succeeded, so the first error is the one reported
    // and the keys already written stay. A store that cannot be read fails here again and gives
    // its code.
    result = store.createKey(schemeKey());
    if (result == kSuccess) {
      result = store.setValue(schemeKey(), "", "URL:" + std::string(kSchemeName) + " Protocol");
    }
    if (result == kSuccess) result = store.setValue(schemeKey(), "URL Protocol", "");
    if (result == kSuccess) result = store.createKey(schemeKey("DefaultIcon"));
    if (result == kSuccess) result = store.setValue(schemeKey("DefaultIcon"), "", programPath);
    if (result == kSuccess) {
      result = store.createKey(commandKey);
      if (result == kSuccess) {
        result = store.setValue(commandKey, "", commandLine(programPath));
        // Added once the command key exists, even if setting its value failed: the output is then
        // "CreatedError code: 5" for a denied access.
        report.output += "Created";
      }
    }
  }

  report.resultCode = result;
  if (result != kSuccess) {
    report.output += "Error code: " + std::to_string(result);
    report.systemText = systemMessage(result);
  }
  return report;
}

}  // namespace linkbinder
