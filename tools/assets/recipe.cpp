/*
 * Reads the recipe source line by line into a list of sounds. Pitches are worked out as their line
 * is read, so a tuning or transpose line affects only the lines after it. Notes pass through
 * GENNoteFrequency and then GENPitch, which applies transposition, grid, multiple and detune in
 * that order. A harmonics line is expanded into plain tones here. Length and peak are checked once
 * more at the end, since a sound's settings may come in different orders.
 */
#include "tools/assets/recipe.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace {

// Reads "KEY VALUE" pairs after the first WORDS[skip] words.
std::map<std::string, std::string> Options(const std::vector<std::string> &words, size_t skip,
                                           const std::string &where) {
  std::map<std::string, std::string> options;
  // Callers have already made sure that there are at least skip words; the unsigned subtraction
  // would wrap otherwise. A name given twice keeps its last value.
  if ((words.size() - skip) % 2 != 0) GENFail(where, "options come in pairs: NAME VALUE");
  for (size_t k = skip; k + 1 < words.size(); k += 2) options[words[k]] = words[k + 1];
  return options;
}

// Takes the option out of the map once read. What remains after all the Option calls is therefore
// unknown, which is why NoOtherOptions has to run last.
double Option(std::map<std::string, std::string> &options, const char *name, double fallback,
              const std::string &where) {
  auto it = options.find(name);
  if (it == options.end()) return fallback;
  double value = GENNumber(it->second, where);
  options.erase(it);
  return value;
}

void NoOtherOptions(const std::map<std::string, std::string> &options, const std::string &where) {
  if (!options.empty()) GENFail(where, "unknown option " + options.begin()->first);
}

} // namespace

// Counts semitones from A4, which is 9 above C4. For "C#3" the step is 0 + 1 and the octave adds
// -12, so the exponent is (-11 - 9) / 12 and the result about 138.59 Hz.
double GENNoteFrequency(const std::string &word) {
  static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G above C
  if (!word.empty() && word[0] >= 'A' && word[0] <= 'G') {
    int step = kSteps[word[0] - 'A'];
    size_t i = 1;
    if (i < word.size() && word[i] == '#')
      step++, i++;
    else if (i < word.size() && word[i] == 'b')
      step--, i++;
    char *end = nullptr;
    long octave = std::strtol(word.c_str() + i, &end, 10);
    // A letter without an octave is refused by the first test: strtol would stop at the terminator
    // and pass it as octave 0.
    if (i == word.size() || *end != '\0') return -1;
    return 440.0 * std::pow(2.0, (static_cast<double>((octave - 4) * 12 + step) - 9.0) / 12.0);
  }
  char *end = nullptr;
  double hz = std::strtod(word.c_str(), &end);
  return (word.empty() || *end != '\0' || hz <= 0) ? -1 : hz;
}

// With a grid of 3 Hz, "A4*2+1" starts at 440, is rounded to 147 * 3 = 441, doubled to 882 and
// moved one step to 885. The search for operators starts at the second character, so the first one
// always belongs to the note.
double GENPitch(const std::string &word, double grid, double cents, const std::string &where) {
  size_t end = word.find_first_of("*+-", 1);
  std::string note = word.substr(0, end);
  double hz = GENNoteFrequency(note);
  if (hz < 0) GENFail(where, "not a note or frequency: " + word);
  // Only note names are transposed; a pitch written in Hz is meant literally. The note cannot be
  // empty here, as that gave a negative frequency above.
  if (note[0] >= 'A' && note[0] <= 'G') hz *= std::pow(2.0, cents / 1200.0);
  long multiple = 1, steps = 0;
  while (end != std::string::npos) {
    size_t next = word.find_first_of("*+-", end + 1);
    std::string part = word.substr(end + 1, next == std::string::npos ? std::string::npos : next - end - 1);
    // A repeated operator replaces the earlier value instead of adding to it: "+1-2" leaves steps
    // at -2.
    if (word[end] == '*')
      multiple = GENInteger(part, where);
    else
      steps = (word[end] == '+' ? 1 : -1) * GENInteger(part, where);
    end = next;
  }
  // Rounding comes before the multiple, so multiples and detuned pitches stay whole numbers of
  // grid steps. With no grid, steps multiply 0 and change nothing.
  if (grid > 0) hz = std::round(hz / grid) * grid;
  return hz * static_cast<double>(multiple) + static_cast<double>(steps) * grid;
}

std::vector<GENSOUND> GENRecipe(const std::vector<GENLINE> &lines, const char *source) {
  std::vector<GENSOUND> sounds;
  double grid = 0, cents = 0;
  for (const GENLINE &line : lines) {
    if (GENSkipped(line.text)) continue;
    std::string where = GENWhere(source, line.number);
    std::vector<std::string> words = GENWords(line.text);
    const std::string &what = words[0];
    if (what == "tuning") {
      if (words.size() != 2) GENFail(where, "expected: tuning LOOP-LENGTH");
      const long loop = GENInteger(words[1], where);
      if (loop < 1) GENFail(where, "the loop length must be positive");
      // A frequency of n grid steps completes exactly n cycles in loop frames, so it meets itself
      // at the loop's seam. A loop of 22050 gives a grid of 2 Hz.
      grid = GEN_RATE / static_cast<double>(loop);
      continue;
    }
    if (what == "transpose") {
      if (words.size() != 2) GENFail(where, "expected: transpose CENTS");
      cents = GENNumber(words[1], where);
      continue;
    }
    if (what == "sound") {
      sounds.push_back(GENSOUND{});
      sounds.back().name = GENRest(line.text, "sound");
      continue;
    }
    if (sounds.empty()) GENFail(where, "a sound's settings come after its \"sound\" line");
    // Fetched anew for each line, because adding a sound may move the vector's elements.
    GENSOUND &sound = sounds.back();
    if ((what == "length" || what == "peak" || what == "attack" || what == "release") && words.size() != 2)
      GENFail(where, "expected: " + what + " VALUE");
    if (what == "length") {
      sound.length = GENInteger(words[1], where);
      if (sound.length < 1) GENFail(where, "the length must be positive");
    } else if (what == "peak") {
      sound.peak = GENNumber(words[1], where);
      if (sound.peak <= 0 || sound.peak > 32767) GENFail(where, "the peak lies within 1..32767");
    } else if (what == "attack" || what == "release") {
      double &fade = what == "attack" ? sound.attack : sound.release;
      fade = GENNumber(words[1], where);
      if (fade < 0) GENFail(where, "a fade takes 0 seconds or more");
    } else if (what == "level") {
      for (size_t k = 1; k < words.size(); k++) {
        size_t colon = words[k].find(':');
        if (colon == std::string::npos) GENFail(where, "a level point is TIME:LEVEL");
        GENPOINT p{GENNumber(words[k].substr(0, colon), where), GENNumber(words[k].substr(colon + 1), where)};
        if (p.level <= 0) GENFail(where, "levels are above 0");
        // Compared with the sound's last stored point, so times must also rise from one level line
        // to the next.
        if (!sound.levels.empty() && p.time <= sound.levels.back().time)
          GENFail(where, "level times must rise");
        sound.levels.push_back(p);
      }
    } else if (what == "tone") {
      if (words.size() < 3) GENFail(where, "expected: tone PITCH AMPLITUDE [decay S] [glide PITCH S]");
      GENTONE tone{GENPitch(words[1], grid, cents, where), GENNumber(words[2], where), 0, 0, 0};
      size_t k = 3;
      while (k < words.size()) {
        // An option without enough words after it fails both tests and is reported as unknown.
        if (words[k] == "decay" && k + 1 < words.size()) {
          tone.decay = GENNumber(words[k + 1], where);
          k += 2;
        } else if (words[k] == "glide" && k + 2 < words.size()) {
          // The target is passed a grid of 0: it is transposed but not rounded, and a "+" or "-"
          // step in it has no effect.
          tone.target = GENPitch(words[k + 1], 0, cents, where);
          tone.glide = GENNumber(words[k + 2], where);
          if (tone.glide <= 0) GENFail(where, "a glide takes a positive time");
          k += 3;
        } else {
          GENFail(where, "unknown tone option " + words[k]);
        }
      }
      sound.tones.push_back(tone);
    } else if (what == "harmonics") {
      if (words.size() < 3)
        GENFail(where, "expected: harmonics PITCH AMPLITUDE [count N] [rolloff P] [decay S] [damping D]");
      const double root = GENPitch(words[1], grid, cents, where), amplitude = GENNumber(words[2], where);
      auto options = Options(words, 3, where);
      const double count = Option(options, "count", 8, where), rolloff = Option(options, "rolloff", 1, where);
      const double decay = Option(options, "decay", 0, where), damping = Option(options, "damping", 0, where);
      NoOtherOptions(options, where);
      // Harmonic k: amplitude / k^rolloff, decay time decay / k^damping; none above the
      // highest frequency the rate can carry.
      for (int k = 1; k <= static_cast<int>(count) && root * k < GEN_RATE / 2; k++) {
        const double kk = static_cast<double>(k);
        sound.tones.push_back({root * kk, amplitude / std::pow(kk, rolloff),
                               decay > 0 ? decay / std::pow(kk, damping) : 0, 0, 0});
      }
    } else if (what == "noise") {
      if (words.size() < 2)
        GENFail(where, "expected: noise AMPLITUDE [decay S] [lowpass HZ] [highpass HZ] [seed N]");
      auto options = Options(words, 2, where);
      GENNOISE noise{GENNumber(words[1], where), Option(options, "decay", 0, where),
                     Option(options, "lowpass", 0, where), Option(options, "highpass", 0, where),
                     static_cast<uint32_t>(Option(options, "seed", 1, where))};
      NoOtherOptions(options, where);
      sound.noises.push_back(noise);
    } else {
      GENFail(where, "unknown setting " + what);
    }
  }
  if (sounds.empty()) GENFail(source, "no sounds");
  // Both fields start at 0, so this finds sounds that never set them. No single line is at fault,
  // hence the message names only the source.
  for (const GENSOUND &sound : sounds) {
    if (sound.length < 1 || sound.peak <= 0)
      GENFail(source, "sound " + sound.name + " needs a length and a peak");
  }
  return sounds;
}
