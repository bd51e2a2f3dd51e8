/*
 * Parses the font source into 320 cells of palette keys, then turns the keys into RGB pixels
 * behind a P6 header. Marks are only collected while reading and are drawn in a second pass,
 * because they copy the shapes of character cells that may come later in the source. An empty
 * string stands for a cell not yet drawn throughout. The checks rely on GENFail ending the run, as
 * the code after them uses the values unguarded.
 */
#include "tools/assets/font.h"

#include <cstdint>
#include <map>

namespace {

constexpr int kSheetWidth = 256, kSheetHeight = 80, kCell = 8,
              kCells = (kSheetWidth / kCell) * (kSheetHeight / kCell);
constexpr size_t kNoticeLength = 94;

struct Colour {
  uint8_t r, g, b;
};

} // namespace

std::string GENFontImage(const std::vector<GENLINE> &lines, const char *source) {
  std::map<char, Colour> palette;
  std::vector<std::string> cells(kCells); // 64 palette keys per defined cell, empty when blank
  struct Mark {
    int cell;
    char key;
    std::string text;
    std::string where;
  };
  std::vector<Mark> marks;
  std::string notice;
  bool has_notice = false;

  for (size_t i = 0; i < lines.size(); i++) {
    const GENLINE &line = lines[i];
    if (GENSkipped(line.text)) continue;
    std::string where = GENWhere(source, line.number);
    std::vector<std::string> words = GENWords(line.text);
    if (words[0] == "notice") {
      notice = GENRest(line.text, "notice");
      if (notice.size() != kNoticeLength)
        GENFail(where, "the notice has " + std::to_string(notice.size()) + " characters, not 94");
      has_notice = true;
    } else if (words[0] == "colour") {
      if (words.size() < 5 || words[1].size() != 1) GENFail(where, "expected: colour KEY R G B NAME");
      Colour c{};
      long rgb[3];
      for (int k = 0; k < 3; k++) {
        rgb[k] = GENInteger(words[2 + k], where);
        if (rgb[k] < 0 || rgb[k] > 255) GENFail(where, "a channel lies outside 0..255");
      }
      // Narrowed only after the range check; 256 would otherwise wrap to 0.
      c = {static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])};
      if (c.r == 0 && c.g == 0 && c.b == 0)
        GENFail(where, "black is not allowed: it is the blits' transparent value");
      for (const auto &[key, other] : palette) {
        if (other.r == c.r && other.g == c.g && other.b == c.b)
          GENFail(where, "the same colour as key " + std::string(1, key));
      }
      if (!palette.emplace(words[1][0], c).second) GENFail(where, "key defined twice");
    } else if (words[0] == "cell") {
      if (words.size() < 2) GENFail(where, "expected: cell N NAME");
      long n = GENInteger(words[1], where);
      if (n < 0 || n >= kCells) GENFail(where, "no such cell");
      // A cell drawn wholly in paper still holds 64 keys, so it counts as drawn and cannot be
      // drawn again or marked over.
      if (!cells[n].empty()) GENFail(where, "cell drawn twice");
      std::string pixels;
      for (int row = 0; row < kCell; row++) {
        // Moves the outer loop's own index, so reading resumes after the eighth row. The rows are
        // taken raw: a blank or '#' line among them is not skipped but counted as a row.
        if (++i >= lines.size()) GENFail(where, "the cell needs 8 rows");
        const std::string &text = lines[i].text;
        if (text.size() != kCell) GENFail(GENWhere(source, lines[i].number), "a cell row has 8 keys");
        // Keys are looked up in the palette read so far, so a colour line must come before the
        // first cell using it. A mark's key is checked later and may be defined after the mark.
        for (char key : text) {
          if (palette.find(key) == palette.end())
            GENFail(GENWhere(source, lines[i].number), "unknown key " + std::string(1, key));
        }
        pixels += text;
      }
      cells[n] = pixels;
    } else if (words[0] == "mark") {
      // The first and the last quote bound the text, so quotes inside it are kept. With no quote
      // or a single one both searches agree, which the test below refuses.
      size_t open = line.text.find('"'), close = line.text.rfind('"');
      if (words.size() < 4 || words[2].size() != 1 || open == close)
        GENFail(where, "expected: mark N KEY \"TEXT\"");
      marks.push_back({static_cast<int>(GENInteger(words[1], where)), words[2][0],
                       line.text.substr(open + 1, close - open - 1), where});
    } else {
      GENFail(where, "unknown directive " + words[0]);
    }
  }
  if (!has_notice) GENFail(source, "no notice");
  if (palette.find('.') == palette.end()) GENFail(source, "no paper colour \".\"");

  // Marks are drawn with the character cells' shapes, so they are placed after all cells.
  for (const Mark &mark : marks) {
    if (palette.find(mark.key) == palette.end()) GENFail(mark.where, "unknown key");
    for (size_t k = 0; k < mark.text.size(); k++) {
      // A negative cell number turns into a huge size_t and fails the range test at the mark's
      // first character.
      size_t cell = static_cast<size_t>(mark.cell) + k;
      unsigned char code = static_cast<unsigned char>(mark.text[k]);
      if (cell >= static_cast<size_t>(kCells) || !cells[cell].empty())
        GENFail(mark.where, "the mark runs over a drawn cell");
      if (code < 32 || code > 126) GENFail(mark.where, "the mark uses a character outside 32..126");
      std::string pixels(kCell * kCell, '.');
      // Only which pixels are not paper matters here, so a shape of several colours comes out in
      // the mark's one colour. An undrawn character has an empty shape and yields a cell of plain
      // paper, which is then taken.
      const std::string &shape = cells[code];
      for (size_t p = 0; p < shape.size(); p++) {
        if (shape[p] != '.') pixels[p] = mark.key;
      }
      cells[cell] = pixels;
    }
  }

  std::string image = "P6\n#" + notice + "\n256 80\n255\n";
  const Colour paper = palette['.'];
  for (int y = 0; y < kSheetHeight; y++) {
    for (int x = 0; x < kSheetWidth; x++) {
      // Pixel (17, 9) lies in cell 1 * 32 + 2 = 34, at key 1 * 8 + 1 = 9 of its 64. The keys were
      // all checked above, so the palette lookup adds no entry.
      const std::string &cell = cells[(y / kCell) * (kSheetWidth / kCell) + x / kCell];
      Colour c = cell.empty() ? paper : palette[cell[(y % kCell) * kCell + x % kCell]];
      image.push_back(static_cast<char>(c.r));
      image.push_back(static_cast<char>(c.g));
      image.push_back(static_cast<char>(c.b));
    }
  }
  // The header takes 110 bytes with its 94-character notice, and the pixels 256 * 80 * 3 = 61440.
  if (image.size() != 61550)
    GENFail(source, "the image came out at " + std::to_string(image.size()) + " bytes");
  return image;
}

std::string GENFontFragment(const std::string &image, const char *source) {
  std::string text = GENBanner(source);
  for (size_t k = 0; k < image.size(); k++) {
    // Goes through unsigned char so that a byte of 200 is not printed as -56 where char is signed.
    text += std::to_string(static_cast<unsigned char>(image[k]));
    text += (k % 24 == 23 || k + 1 == image.size()) ? ",\n" : ",";
  }
  return text;
}
