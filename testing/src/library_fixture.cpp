/*
 * Loads the shared library at path_ before a test and fails the test if it cannot.
 */
#include "testkit/library_fixture.h"

namespace testkit {

void LibraryFixture::SetUp() {
  auto opened = platform::DynamicLibrary::open(path_);
  ASSERT_TRUE(opened) << "cannot load " << path_ << ": " << opened.error();
  library_ = std::move(*opened);
}

}  // namespace testkit
