// Files for the tests that write them: a fresh folder for each test, removed with everything in
// it, and a file read whole.
//
//   TempFolder folder{"output-test"};      // vorn4019-output-test.XXXXXX in the temporary directory
//   const fs::path dir = folder.path();
//   EXPECT_EQ(ReadText(dir / "out.txt"), "written\n");
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The bytes of the file NAME; none when it cannot be read.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path &name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same as text.
inline std::string ReadText(const std::filesystem::path &name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in the folder DIR, sorted: what a test expects to find after a save (the file and
// no temporary beside it).
inline std::vector<std::string> FolderNames(const std::filesystem::path &dir) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A new, empty folder "vorn4019-NAME.XXXXXX" in GoogleTest's temporary directory, made when the
// object is and removed with everything in it when the object goes. The running test fails
// when it cannot be made; path() is then empty.
class TempFolder {
public:
  explicit TempFolder(const std::string &name) {
    std::string pattern = ::testing::TempDir() + "vorn4019-" + name + ".XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot make the folder " << pattern;
      return;
    }
    path_ = pattern;
  }
  ~TempFolder() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;

  const std::filesystem::path &path() const { return path_; }

private:
  std::filesystem::path path_;
};
