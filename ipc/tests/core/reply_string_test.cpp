#include "zorv/reply_string.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ReplyString, ConvertsUtf8AndReplacesEachIllFormedSequence) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\xC3", u"\uFFFD"},                         // cut short
      {"\xE2\x82" "x", u"\uFFFDx"},               // cut short by another character
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},    // a surrogate
      {"\xC0\xAF", u"\uFFFD\uFFFD"},              // an overlong form
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(zorv::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
}

TEST(ReplyString, CarriesItsByteLengthBeforeAndAZeroAfter) {
  std::uint16_t* string = zorv::allocateReplyString(4);
  ASSERT_NE(string, nullptr);
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<std::uint8_t*>(string) - 4, 4);
  EXPECT_EQ(bytes, 8u);
  EXPECT_EQ(string[4], 0);
  zorv::freeReplyString(string);
  zorv::freeReplyString(nullptr);
}

}  // namespace
