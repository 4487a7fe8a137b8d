/*
 * Gives the dyno tests a captured log and a running domain. LogCapture collects messages through a
 * logger sink, and DomainTest owns one and brings the domain up and down around each test. As a
 * member, the log exists before SetUp and until after TearDown, so messages from both are
 * captured.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/dyno/domain.h"
#include "core/dyno/name_registry.h"
#include "core/dyno/type_table.h"
#include "logger/logger.h"

namespace dyno_test {

struct LoggedMessage {
  logger::Level level;
  std::string text;
};

// Captures the facade's messages while a test runs.
class LogCapture {
 public:
  LogCapture() {
    logger::start();
    // The sink keeps this, so the object must stay at its address while the logger runs.
    logger::setSink([this](logger::Level level, const char* text, const char*, std::int32_t) {
      messages.push_back({level, text});
    });
  }
  ~LogCapture() { logger::stop(); }

  // Compares the whole message; containsPart accepts a fragment.
  bool contains(const std::string& text) const {
    for (const auto& message : messages)
      if (message.text == text) return true;
    return false;
  }

  bool containsPart(const std::string& part) const {
    for (const auto& message : messages)
      if (message.text.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<LoggedMessage> messages;
};

// A test with the domain up and the log captured.
class DomainTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dyno::Domain::initializeWithDefaults()); }
  void TearDown() override { dyno::Domain::shutdown(); }

  // A structure type of the given size and alignment whose default holds the bytes.
  static dyno::TypeID addStructure(const char* name, std::uint16_t size, std::uint16_t alignment,
                                   const std::vector<std::uint8_t>& defaultBytes) {
    // The current count is the index of the next type, so it has to be read before addType raises
    // it.
    const auto number = dyno::typeIdAt(dyno::typeCount());
    dyno::Blob value(size, number);
    // An empty list may have a null data(), so the copy is skipped. Bytes beyond the structure's
    // size are cut off.
    if (!defaultBytes.empty())
      std::memcpy(value.data(), defaultBytes.data(), std::min<std::size_t>(size, defaultBytes.size()));
    dyno::addType(dyno::Type(number, dyno::names().intern(name), size, alignment,
                             std::move(value), dyno::Layout{}));
    return number;
  }

  LogCapture log;
};

}  // namespace dyno_test
