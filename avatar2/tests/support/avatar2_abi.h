#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "testkit/library_fixture.h"

// Loads libkyxavatar2 as a host does, with a start-up record that logs to the fixture.
class Avatar2Abi : public testkit::LibraryFixture {
 protected:
  struct LogLine {
    int level;
    std::string text;
  };

  Avatar2Abi();
  void SetUp() override;
  void TearDown() override;

  // A valid record: platform pc, client version "1.0", logging to this fixture.
  kyxAvatar2InitializeInfo defaultInfo();
  // Starts with defaultInfo() and fails the test unless it succeeds.
  void start();
  // Starts with the ids of ready resources collected in resources, creates an entity
  // that renders primitives and starts loading uri into it (loadRequest).
  void startLoading(const char* uri);
  // Creates an entity of the features that shows every LOD, manifestation, view and
  // sub-mesh; fails the test unless it succeeds.
  kyxAvatar2EntityId createEntity(std::uint32_t features);
  // Starts loading the uri into the entity (loadRequest); fails the test unless it starts.
  void loadUri(kyxAvatar2EntityId entity, const char* uri);
  // One frame of 1/60 s, after running every task that is ready, as a host without
  // workers does.
  void runFrame();

  std::vector<LogLine> logLines();
  bool logged(const std::string& part);

  decltype(&kyxAvatar2_Initialize) initialize = nullptr;
  decltype(&kyxAvatar2_Shutdown) shutdown = nullptr;
  decltype(&kyxAvatar2_Update) update = nullptr;
  std::vector<kyxAvatar2ResourceId> resources;
  kyxAvatar2RequestId loadRequest = 0;

  // Collects the ids of ready resources into the vector context points at.
  static void onResource(const kyxAvatar2ResourceNotice* notice, void* context);

 private:
  static void onLog(int32_t level, const char* message, void* userData);
  std::mutex logMutex_;
  std::vector<LogLine> log_;
};

#define AVATAR2_EXPORT(name) exported<decltype(&name)>(#name)
