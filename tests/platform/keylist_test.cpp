/*
 * Checks how a text list of FRAME:KEY items becomes key records, and how a bad list is refused.
 * Parse runs the list through KEYLISTParse and flattens the keys, or the fault's reason and item,
 * into one string, so each table row compares a whole outcome at once. The last tests call
 * KEYLISTSymbol and KEYLISTCount directly.
 */
#include "platform/keylist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The keys of LIST as "frame:symbol ..." or "refused KIND 'ITEM'".
std::string Parse(const char *list, int32_t lastframe = 100, const char *characters = nullptr) {
  KEYLISTKEY keys[6];
  KEYLISTFAULT fault{};
  const int32_t count = KEYLISTParse(list, lastframe, characters, keys, 6, &fault);
  // A negative count means refusal; 0 is a valid result, that of an empty list. The item is built
  // from its pointer and length, so only the offending piece of the list is shown.
  if (count < 0)
    return "refused " + std::to_string(fault.reason) + " '" + std::string(fault.item, fault.length) + "'";
  std::string text;
  for (int32_t i = 0; i < count; i++)
    text += std::to_string(keys[i].frame) + ":" + std::to_string(keys[i].symbol) + " ";
  return text;
}

// One character after the colon is that character's own key, so 4:5 gives 53, while two or more
// digits are the symbol's number, so 9:01 gives 1. A comma directly after the colon is the key;
// the next one separates, so "25:,,26:q" holds two items.
TEST(Keylist, BothSpellingsGiveTheSameKeys) {
  const struct {
    const char *list;
    const char *keys;
  } cases[] = {
      {"10:esc,20:space", "10:27 20:32 "},
      {"10:escape 20:space", "10:27 20:32 "},
      {"  10:escape   20:space  ", "10:27 20:32 "},
      {"10:esc , 20:space", "10:27 20:32 "},
      {"3:a 4:5 5:+ 6:return 7:backspace 8:quit", "3:97 4:53 5:43 6:13 7:8 8:-1 "},
      {"1:shift 1:h 2:capslock", "1:304 1:104 2:301 "},
      {"9:27,9:027,9:283,9:01,9:322", "9:27 9:27 9:283 9:1 9:322 "},
      {"1:a 2:b 3:c 4:d 5:e 6:f 7:g", "refused 4 '7:g'"}, // seven items into a room of six
      {"25:,", "25:44 "},                                 // the comma key
      {"25:,,26:q", "25:44 26:113 "},
      {"25:, 26:.", "25:44 26:46 "},
      {"", ""},
      {"   ", ""},
      {"100:q", "100:113 "},
      {"4:q,2:w", "4:113 2:119 "}, // the order written
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(Parse(c.list), c.keys);
  }
  EXPECT_EQ(Parse(nullptr), "");
}

// Reason 1 is an item without a colon, an empty one included; 2 is a frame outside 1 to 100; 3 is
// an unknown key. Symbol numbers stop at 322, and 0 is refused.
TEST(Keylist, RefusesWhatIsNotAKeyList) {
  const struct {
    const char *list;
    const char *refused;
  } cases[] = {
      {"3", "refused 1 '3'"},
      {"3:q,", "refused 1 ''"},
      {"3:q,,4:w", "refused 1 ''"},
      {",3:q", "refused 1 ''"},
      {"0:q", "refused 2 '0:q'"},
      {":q", "refused 2 ':q'"},
      {"101:q", "refused 2 '101:q'"},
      {"x5:q", "refused 2 'x5:q'"},
      {"99999999999999999999:q", "refused 2 '99999999999999999999:q'"},
      {"3:A", "refused 3 '3:A'"},
      {"3:ESC", "refused 3 '3:ESC'"},
      {"3:tab", "refused 3 '3:tab'"},
      {"3:", "refused 3 '3:'"},
      {"3: 4:q", "refused 3 '3:'"},
      {"3:00", "refused 3 '3:00'"},
      {"3:323", "refused 3 '3:323'"},
      {"2:q 3:averyveryverylongname", "refused 3 '3:averyveryverylongname'"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(Parse(c.list), c.refused);
  }
}

// The number 120 passes although it is x, which the set leaves out. KEYLISTSymbol answers 0 for a
// refused key.
TEST(Keylist, CharactersLimitTheSingleCharactersOnly) {
  EXPECT_EQ(Parse("1:q 2:7 3:esc 4:120", 100, "0123456789qwe"), "1:113 2:55 3:27 4:120 ");
  EXPECT_EQ(Parse("1:q 2:x", 100, "0123456789qwe"), "refused 3 '2:x'");
  EXPECT_EQ(KEYLISTSymbol("x", 1, "qwe"), 0);
  EXPECT_EQ(KEYLISTSymbol("x", 1, nullptr), 'x');
}

// Counting does not validate: the empty item after a trailing comma counts, though KEYLISTParse
// refuses it.
TEST(Keylist, CountsTheItemsAParseNeedsRoomFor) {
  const struct {
    const char *list;
    int32_t count;
  } cases[] = {{nullptr, 0}, {"", 0},          {"1:q", 1},   {"1:q,2:w 3:e", 3},
               {"1:q,", 2},  {"25:,,26:q", 2}, {" 1:q  ", 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.list != nullptr ? c.list : "null");
    EXPECT_EQ(KEYLISTCount(c.list), c.count);
  }
}

} // namespace
