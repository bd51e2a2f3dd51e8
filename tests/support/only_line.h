// The regular expression a death test (EXPECT_EXIT) matches standard error against, for a
// process that must print exactly one line and nothing else: the line's characters escaped, so
// that a message with dots, brackets or quotes is taken as it is written.
//
//   EXPECT_EXIT(Run(), ::testing::ExitedWithCode(1), OnlyLine("font.txt:3: no such cell"));
#pragma once

#include <string>

inline std::string OnlyLine(const std::string &line) {
  std::string pattern = "^";
  for (char c : line) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "\n$";
}
