// KEYLIST: the one way a key list is written, for the offline renderer's --keys and the picture
// run's VORN_PICTURE_KEYS: keys pressed in given frames, to run a program the same every time.
//
// Usage:
//
//   KEYLISTKEY keys[8];
//   KEYLISTFAULT fault;
//   int32_t count = KEYLISTParse("10:esc,20:space", 100, nullptr, keys, 8, &fault);
//   // count 2: {10, 27}, {20, 32}; "10:escape 20:space" gives the same
//   if (count < 0) return std::fprintf(stderr, "keys: %.*s refused\n", (int)fault.length, fault.item), 1;
//   std::printf("frame %d: key %d\n", keys[0].frame, keys[0].symbol);
//
// A list is FRAME:KEY items separated by a comma or by spaces (a run of spaces is one
// separator; an empty item between commas, or a comma at the end, is refused; the character
// right after a colon belongs to the key, so "25:," and "25:,,26:q" press the comma). FRAME is
// a whole number from 1 to the last frame. KEY is one character other than a space and an
// upper-case letter (its own code: SDL 1.2's symbols are the lower-case characters), a name
// (esc or escape 27, space 32, return 13, backspace 8, shift 304, the left one, capslock 301;
// quit, the window's close button), or a key code of two or more digits, 01 to
// KEYLIST_MAX_SYMBOL (27, 027 and 283, F2, are all codes). The items keep the order written;
// what a frame with two keys means is the caller's to decide (the picture run presses them in
// that order, so "10:shift 10:h" types a capital H).
//
// Ownership: the list is borrowed for the call; a fault points into it. Threading: any.
#pragma once

#include <cstdint>

struct KEYLISTKEY {
  int32_t frame;  // 1 to the last frame
  int32_t symbol; // the SDL 1.2 key symbol, 1 to KEYLIST_MAX_SYMBOL, or KEYLIST_QUIT
};

// Why an item was refused, and which.
struct KEYLISTFAULT {
  int32_t reason;   // one of the KEYLIST_ reasons below
  const char *item; // the refused item inside the list (not zero-terminated)
  int32_t length;   // its length in bytes
};

constexpr int32_t KEYLIST_QUIT = -1;        // the "quit" key: a quit request, not a key press
constexpr int32_t KEYLIST_MAX_SYMBOL = 322; // the highest SDL 1.2 key symbol

constexpr int32_t KEYLIST_NOT_FRAME_KEY = 1; // no ':' in the item
constexpr int32_t KEYLIST_BAD_FRAME = 2;     // the frame is not a number from 1 to the last
constexpr int32_t KEYLIST_NO_KEY = 3;        // the key names no key (or not one of CHARACTERS)
constexpr int32_t KEYLIST_NO_ROOM = 4;       // more items than ROOM

// The symbol KEY (LENGTH bytes, not zero-terminated) names, as above, or 0 when none. A single
// character counts only when it is in CHARACTERS, when CHARACTERS is not null.
int32_t KEYLISTSymbol(const char *key, int32_t length, const char *characters);
// Parses LIST (null or empty: no keys) with frames 1 to LASTFRAME into KEYS, ROOM entries. The
// number of keys, all written; -1 with *FAULT set at the first item refused (one that names no
// key as KEYLISTSymbol says, or the item past ROOM).
int32_t KEYLISTParse(const char *list, int32_t lastframe, const char *characters, KEYLISTKEY *keys,
                     int32_t room, KEYLISTFAULT *fault);
// The number of items LIST holds, what ROOM must be to take them all (0 for null or empty).
int32_t KEYLISTCount(const char *list);
