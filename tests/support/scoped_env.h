// An environment variable set or (for a null value) unset for the life of the record, then put
// back as it was, for the tests of code that reads the environment (which display, which
// driver).
//
//   ScopedEnv display("DISPLAY", ":99");   // and ScopedEnv none("DISPLAY", nullptr) unsets it
#pragma once

#include <cstdlib>
#include <string>

class ScopedEnv {
public:
  ScopedEnv(const char *name, const char *value) : name_(name) {
    const char *old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv &) = delete;
  ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};
