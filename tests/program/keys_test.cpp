// Every place that lists the demo's keys lists those of the one table (program/keys.h), in its
// order: the two help texts, the manual pages, the README's table and the web page's buttons.
#include "program/keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "program/arguments.h"
#include "tests/support/files.h"
#include "tools/record/options.h"

namespace {

std::string Source(const std::string &name) {
  return ReadText(std::string(VORN_SOURCE_DIR) + "/" + name);
}

// The words of TEXT.
std::vector<std::string> Words(const std::string &text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The row's names joined as a list of keys: "q, w, e".
std::string Named(const PROGRAMKEY &key) {
  return std::regex_replace(key.names, std::regex(" "), ", ");
}

// What follows the first line of TEXT that starts with START, up to the next blank line.
std::string Section(const std::string &text, const std::string &start) {
  const size_t at = text.find(start);
  if (at == std::string::npos) return "";
  const size_t from = text.find('\n', at);
  const size_t to = text.find("\n\n", from);
  return text.substr(from + 1, to == std::string::npos ? std::string::npos : to - from);
}

TEST(KeyTable, TheHelpTextsListEveryKeyInOrder) {
  std::string demo, recorder;
  for (const PROGRAMKEY &key : PROGRAMKeys) {
    demo += "  " + std::string(key.label) + std::string(11 - std::string(key.label).size(), ' ') + key.effect;
    demo +=
        key.names == std::string("esc") ? " (so do the window's close button, Ctrl-C and SIGTERM)\n" : "\n";
    recorder += "  " + Named(key) + "\n";
  }
  EXPECT_EQ(Section(PROGRAMHelp, "Keys:"), demo);
  // The recorder's words differ (its esc ends a run); its keys are the table's, then key codes.
  const std::string listed = std::regex_replace(Section(RECOPTIONSHelp, "Keys (KEY in --keys)"),
                                                std::regex("(  [^ ,]+(, [^ ,]+)*) +[^\\n]*\\n"), "$1\n");
  EXPECT_EQ(listed, recorder + "  NN...\n");
}

TEST(KeyTable, TheReadmeTableHasARowPerKeyInOrder) {
  std::string expected, found;
  for (const PROGRAMKEY &key : PROGRAMKeys) expected += std::string(key.label) + " | " + key.effect + "\n";
  // A row's cells may go on after the table's words: "ESC (or the window's close button ...)".
  const std::string rows = Section(Source("README.md"), "| key | effect |");
  const std::regex row("\\| ([^|(]*[^|( ]) ?[^|]* \\| ([^|(]*[^|( ]) ?[^|]* \\|\\n");
  for (std::sregex_iterator at(rows.begin(), rows.end(), row), end; at != end; ++at) {
    if ((*at)[1] != "---") found += (*at)[1].str() + " | " + (*at)[2].str() + "\n";
  }
  EXPECT_EQ(found, expected);
}

TEST(KeyTable, TheManualPagesNameEveryKey) {
  // vorn4019(6): one .TP entry per row under KEYS, the keys in bold ("q", "w", "e" of .BR).
  const std::string page = Source("docs/vorn4019.6");
  const size_t from = page.find(".SH KEYS"), to = page.find(".SH", from + 1);
  ASSERT_NE(from, std::string::npos);
  const std::string keys = page.substr(from, to - from);
  std::string expected, found;
  for (const PROGRAMKEY &key : PROGRAMKeys) expected += std::string(key.label) + "\n";
  const std::regex entry("\\.TP\\n\\.BR? ([^\\n]*)\\n");
  for (std::sregex_iterator at(keys.begin(), keys.end(), entry), end; at != end; ++at) {
    // Bold and roman words alternate in .BR; the bold ones are the keys.
    const std::regex word("\"([^\"]*)\"|(\\S+)");
    const std::string words = (*at)[1];
    std::string label;
    int32_t index = 0;
    for (std::sregex_iterator w(words.begin(), words.end(), word), wend; w != wend; ++w, ++index) {
      if (index % 2 == 0)
        label += (label.empty() ? "" : ", ") + ((*w)[1].matched ? (*w)[1].str() : (*w)[2].str());
    }
    found += label + "\n";
  }
  EXPECT_EQ(found, expected);
  // vorn4019-record(1) names the keys --keys takes.
  const std::string record = Source("docs/vorn4019-record.1");
  const std::string sentence = Section(record, ".BI \\-\\-keys");
  for (const PROGRAMKEY &key : PROGRAMKeys) {
    for (const std::string &name : Words(key.names)) {
      const bool digit = name.size() == 1 && name[0] >= '0' && name[0] <= '9';
      EXPECT_TRUE(digit ? sentence.find("a digit") != std::string::npos
                        : std::regex_search(sentence, std::regex("(^|[ ,])" + name + "[ ,;]")))
          << name;
    }
  }
}

TEST(KeyTable, ThePageHasAButtonPerKey) {
  // The page's codes are the browser's: capital letters' codes for the letter keys.
  std::vector<int32_t> expected, found;
  for (const PROGRAMKEY &key : PROGRAMKeys) {
    if (!key.button) continue;
    for (const std::string &name : Words(key.names)) {
      expected.push_back(name == "esc"     ? 27
                         : name == "space" ? 32
                                           : std::toupper(static_cast<unsigned char>(name[0])));
    }
  }
  const std::string page = Source("web/index.html");
  const std::regex button("<button type=\"button\" data-key=\"(\\d+)\">");
  for (std::sregex_iterator at(page.begin(), page.end(), button), end; at != end; ++at) {
    found.push_back(std::stoi((*at)[1]));
  }
  EXPECT_EQ(found, expected);
}

} // namespace
