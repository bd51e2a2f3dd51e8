// The demo's keys, kept once: the key handler (PROGRAMKey), the demo's and the offline
// renderer's --help, the manual pages, the web page's on-screen keys and the README's table all
// follow this table, and the tests check each of them against it.
//
// Usage:
//
//   for (const PROGRAMKEY &key : PROGRAMKeys) std::printf("%-10s %s\n", key.label, key.effect);
//
// The help texts are written from it when the program is compiled (PROGRAMHelpWrite in a
// constant expression), so that they stay plain constant text.
//
// Ownership: constant data. Threading: read-only.
#pragma once

#include <cstdint>

struct PROGRAMKEY {
  const char *label;  // the keys as a person reads them: "ESC", "q, w, e"
  const char *names;  // the same keys as a key list (platform/keylist.h) writes them, one word each: "q w e"
  const char *effect; // what they do in the demo
  uint8_t button;     // 1: the web page offers them as on-screen keys; 2, which shows nothing, is left out
};

// In the order the help texts and the README list them.
inline constexpr PROGRAMKEY PROGRAMKeys[] = {
    {"ESC", "esc", "ends the demo", 1},
    {"1", "1", "scrollers off / on", 1},
    {"3", "3", "every trail switches: those on go off, those off come on", 1},
    {"q, w, e", "q w e", "trail 1, 2, 3 off / on", 1},
    {"space", "space", "new pictograms for the three trails", 1},
    {"5, 6", "5 6", "25 or 50 frames per second", 1},
    {"2", "2", "nothing visible", 0},
};
constexpr int32_t PROGRAM_KEY_COUNT = sizeof PROGRAMKeys / sizeof PROGRAMKeys[0];

// A program's own words for a row of the table, found by its names: EFFECT in the place of the
// table's when not null, then MORE when not null.
struct PROGRAMKEYNOTE {
  const char *names;  // the row's names, "esc"
  const char *effect; // the words in the table's place, or null
  const char *more;   // words after them, or null
};

// A help text made by PROGRAMHelpWrite, N bytes with its zero.
template <int32_t N>
struct PROGRAMTEXT {
  char text[N];
};

// Writes HEAD, one line per row of the table and TAIL into OUT (when OUT is not null) and
// returns the length without the zero. A line is two spaces, the row's label (its names
// joined by ", " when NAMED), spaces to column WIDTH + 2 (one at least), the effect as NOTES
// word it, and a line feed.
constexpr int32_t PROGRAMHelpWrite(char *out, const char *head, int32_t width, uint8_t named,
                                   const PROGRAMKEYNOTE *notes, int32_t notecount, const char *tail) {
  int32_t at = 0;
  const auto put = [&](char c) {
    if (out != nullptr) out[at] = c;
    at++;
  };
  const auto write = [&](const char *s) {
    for (; s != nullptr && *s != 0; s++) put(*s);
  };
  const auto same = [](const char *a, const char *b) {
    for (; *a != 0 && *a == *b; a++, b++) {
    }
    return *a == *b;
  };
  write(head);
  for (const PROGRAMKEY &key : PROGRAMKeys) {
    const int32_t start = at;
    put(' ');
    put(' ');
    for (const char *c = named ? key.names : key.label; *c != 0; c++) {
      if (named && *c == ' ') {
        put(',');
        put(' ');
      } else {
        put(*c);
      }
    }
    do put(' ');
    while (at - start < width + 2);
    const PROGRAMKEYNOTE *note = nullptr;
    for (int32_t i = 0; i < notecount; i++) {
      if (same(notes[i].names, key.names)) note = &notes[i];
    }
    write(note != nullptr && note->effect != nullptr ? note->effect : key.effect);
    if (note != nullptr) write(note->more);
    put('\n');
  }
  write(tail);
  if (out != nullptr) out[at] = 0;
  return at;
}
