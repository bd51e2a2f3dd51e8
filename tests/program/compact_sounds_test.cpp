// The web build stores the built-in sounds as 16-bit second differences and makes the values
// from them at start-up (genassets sounds-compact). Both generated forms are compiled here side
// by side: the compact one, decoded as the page decodes it, must give every value of the plain
// one that the desktop build compiles in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace plain {
#include "program/samples.inc"
}
namespace compact {
#include "compact/samples.inc"
}

namespace {

TEST(CompactSounds, DecodeToEveryValueOfThePlainForm) {
  ASSERT_EQ(compact::kSampleCount, plain::kSampleCount);
  int64_t at = 0;
  for (int32_t s = 0; s < plain::kSampleCount; s++) {
    SCOPED_TRACE("sound " + std::to_string(s));
    ASSERT_EQ(compact::kSampleLengths[s], plain::kSampleLengths[s]);
    int64_t differ = 0, first = -1;
    for (int32_t i = 0; i < plain::kSampleLengths[s]; i++, at++) {
      if (compact::kSampleValues[at] == plain::kSampleValues[at]) continue;
      if (first < 0) first = i;
      differ++;
    }
    EXPECT_EQ(differ, 0) << "first at value " << first;
  }
  EXPECT_EQ(at, static_cast<int64_t>(sizeof plain::kSampleValues / sizeof plain::kSampleValues[0]));
  EXPECT_EQ(sizeof compact::kSampleValues, sizeof plain::kSampleValues);
  // Half the bytes before compression already; the compressed page is what shrinks most.
  EXPECT_EQ(sizeof compact::kSampleSecondDifferences * 2, sizeof plain::kSampleValues);
}

} // namespace
