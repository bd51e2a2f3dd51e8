// Where the suites find their fixture files (tests/data/).
#pragma once

#include <string>

// The path of the fixture NAME in tests/data/.
inline std::string TestDataPath(const std::string &name) {
  return std::string(VORN_TEST_DATA_DIR) + "/" + name;
}
