#include "platform/keylist.h"

#include <cstring>

namespace {

struct Named {
  const char *name;
  int32_t symbol;
};
constexpr Named kNames[] = {{"esc", 27},      {"escape", 27}, {"space", 32},     {"return", 13},
                            {"backspace", 8}, {"shift", 304}, {"capslock", 301}, {"quit", KEYLIST_QUIT}};

bool Separator(char c) {
  return c == ',' || c == ' ';
}

// A whole number of decimal digits from 0 to MOST in TEXT's LENGTH bytes, or -1.
int32_t Number(const char *text, int32_t length, int32_t most) {
  if (length <= 0) return -1;
  int64_t value = 0;
  for (int32_t i = 0; i < length; i++) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
    if (value > most) return -1;
  }
  return static_cast<int32_t>(value);
}

// The next item at *AT: its start and length, *AT moved past it and its separator; false at the
// list's end. *PROMISED says a comma came last, so that "1:q," and "1:q,,2:w" hold an empty item.
bool NextItem(const char **at, bool *promised, const char **item, int32_t *length) {
  const char *c = *at;
  while (*c == ' ') c++;
  if (*c == 0 && !*promised) return false;
  *item = c;
  while (*c != 0 && !Separator(*c) && *c != ':') c++;
  // The character after the colon is the key whatever it is, so "25:," presses the comma.
  if (*c == ':' && c[1] != 0 && c[1] != ' ') c += 2;
  while (*c != 0 && !Separator(*c)) c++;
  *length = static_cast<int32_t>(c - *item);
  while (*c == ' ') c++;
  *promised = *c == ',';
  if (*promised) c++;
  *at = c;
  return true;
}

} // namespace

int32_t KEYLISTSymbol(const char *key, int32_t length, const char *characters) {
  if (key == nullptr || length <= 0) return 0;
  for (const Named &n : kNames) {
    if (static_cast<int32_t>(std::strlen(n.name)) == length &&
        std::strncmp(n.name, key, static_cast<size_t>(length)) == 0)
      return n.symbol;
  }
  if (length == 1) {
    const char c = key[0];
    const bool allowed = characters != nullptr ? std::strchr(characters, c) != nullptr : c > 32 && c < 127;
    return allowed && c != 0 && !(c >= 'A' && c <= 'Z') ? c : 0;
  }
  const int32_t code = Number(key, length, KEYLIST_MAX_SYMBOL);
  return code > 0 ? code : 0;
}

int32_t KEYLISTCount(const char *list) {
  int32_t count = 0;
  const char *item = nullptr;
  int32_t length = 0;
  bool promised = false;
  for (const char *at = list != nullptr ? list : ""; NextItem(&at, &promised, &item, &length);) count++;
  return count;
}

int32_t KEYLISTParse(const char *list, int32_t lastframe, const char *characters, KEYLISTKEY *keys,
                     int32_t room, KEYLISTFAULT *fault) {
  int32_t count = 0;
  const char *item = nullptr;
  int32_t length = 0;
  bool promised = false;
  for (const char *at = list != nullptr ? list : ""; NextItem(&at, &promised, &item, &length);) {
    const auto refuse = [&](int32_t reason) {
      if (fault != nullptr) *fault = {reason, item, length};
      return -1;
    };
    const char *colon = static_cast<const char *>(std::memchr(item, ':', static_cast<size_t>(length)));
    if (colon == nullptr) return refuse(KEYLIST_NOT_FRAME_KEY);
    const int32_t frame = Number(item, static_cast<int32_t>(colon - item), lastframe);
    if (frame < 1) return refuse(KEYLIST_BAD_FRAME);
    const int32_t symbol =
        KEYLISTSymbol(colon + 1, static_cast<int32_t>(item + length - colon - 1), characters);
    if (symbol == 0) return refuse(KEYLIST_NO_KEY);
    if (count == room) return refuse(KEYLIST_NO_ROOM);
    keys[count++] = {frame, symbol};
  }
  return count;
}
