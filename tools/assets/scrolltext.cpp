/*
 * Gathers sections with the gap before each, joins them between the lead and tail spaces, and
 * checks the result as a whole. The last @lead and @tail win wherever they stand, while @gap acts
 * only on sections after it. The fragment then splits the joined text into literals that the
 * compiler concatenates again.
 */
#include "tools/assets/scrolltext.h"

#include <utility>

std::string GENScrollText(const std::vector<GENLINE> &lines, const char *source) {
  long lead = 0, tail = 0, gap = 1;
  std::vector<std::pair<std::string, long>> sections; // text and the gap before it
  for (const GENLINE &line : lines) {
    if (GENSkipped(line.text)) continue;
    std::string where = GENWhere(source, line.number);
    if (line.text[0] == '@') {
      std::vector<std::string> words = GENWords(line.text);
      if (words.size() != 2) GENFail(where, "expected: @lead N, @gap N or @tail N");
      long n = GENInteger(words[1], where);
      if (n < 0) GENFail(where, "a count of spaces is 0 or more");
      if (words[0] == "@lead")
        lead = n;
      else if (words[0] == "@tail")
        tail = n;
      else if (words[0] == "@gap")
        gap = n;
      else
        GENFail(where, "unknown directive " + words[0]);
    } else if (line.text[0] == ' ' || line.text[0] == '\t') {
      if (sections.empty()) GENFail(where, "a continued line needs a section before it");
      // Appended in two steps rather than as " " + substr(...): GCC 12 at -O3 takes the
      // temporary's insert for an overlapping copy and warns (-Wrestrict) where none is.
      std::string &section = sections.back().first;
      section += ' ';
      section.append(line.text, line.text.find_first_not_of(" \t"));
    } else {
      // The gap is stored per section: "A", "@gap 3", "B" gives A and B three spaces apart. The
      // first section's gap goes unused, as lead takes its place.
      sections.push_back({line.text, gap});
    }
  }
  std::string text(static_cast<size_t>(lead), ' ');
  for (size_t s = 0; s < sections.size(); s++) {
    if (s > 0) text += std::string(static_cast<size_t>(sections[s].second), ' ');
    text += sections[s].first;
  }
  text += std::string(static_cast<size_t>(tail), ' ');
  for (char c : text) {
    // The scroll text stays within the codes 32..121.
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 121)
      GENFail(source, std::string("character outside 32..121: ") + c);
  }
  return text;
}

std::string GENScrollTextFragment(const std::string &text, const char *source) {
  std::string out = GENBanner(source);
  // Cut before escaping, so a backslash is never parted from its character, though a line may
  // exceed 64. A text of 130 characters gives pieces of 64, 64 and 2.
  for (size_t k = 0; k < text.size(); k += 64) {
    out += "\"";
    for (char c : text.substr(k, 64)) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += "\"\n";
  }
  return out;
}
