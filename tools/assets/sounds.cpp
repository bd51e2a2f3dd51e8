/*
 * Writes sounds out as C++ source text. Each sound goes through GENSynthesise, its values are
 * appended to one body in the order of the list, and the lengths and their total go ahead so that
 * the joined array can be walked sound by sound. In the compact form GENCompactValues supplies the
 * body and the text ends with a lambda that rebuilds the values; its arithmetic must mirror that
 * function's step for step.
 */
#include "tools/assets/sounds.h"

#include "tools/assets/synth.h"

std::string GENCompactValues(const std::vector<int32_t> &values, const char *source) {
  std::string text;
  // 64 bits wide, so that differences of 32-bit values cannot overflow before the range check.
  int64_t previous = 0, step = 0;
  for (size_t i = 0; i < values.size(); i++) {
    // For values 5, 12, 20 the differences are 5, 7, 8, so the text holds 5, 2, 1.
    const int64_t difference = values[i] - previous;
    const int64_t second = difference - step;
    // Values that fit 16 bits can still fail here: 0, 20000, 0 needs 0, 20000, -40000.
    if (second < -32768 || second > 32767) GENFail(source, "a second difference outside 16 bits");
    step += second;
    previous += step;
    // Decoded again as start-up will, so that a slip here cannot reach the web build unseen.
    if (previous != values[i]) GENFail(source, "the compact form does not decode to the values");
    text += std::to_string(second);
    // The comma stays after a sound's last value because the next sound's values follow in the
    // same initialiser.
    text += (i % 16 == 15 || i + 1 == values.size()) ? ",\n" : ",";
  }
  return text;
}

std::string GENSoundsFragment(const std::vector<GENSOUND> &sounds, const char *source, bool compact) {
  std::string text = GENBanner(source);
  text += "static constexpr int32_t kSampleCount = " + std::to_string(sounds.size()) + ";\n";
  text += "static constexpr int32_t kSampleLengths[] = {";
  long total = 0;
  for (size_t s = 0; s < sounds.size(); s++) {
    text += std::to_string(sounds[s].length) + (s + 1 < sounds.size() ? ", " : "};\n");
    // The total sizes the arrays, which holds because GENSynthesise returns exactly length values.
    total += sounds[s].length;
  }
  std::string body;
  for (const GENSOUND &sound : sounds) {
    body += "// " + sound.name + "\n";
    std::vector<int32_t> values = GENSynthesise(sound);
    if (compact) {
      body += GENCompactValues(values, source);
    } else {
      for (size_t i = 0; i < values.size(); i++) {
        body += std::to_string(values[i]);
        body += (i % 16 == 15 || i + 1 == values.size()) ? ",\n" : ",";
      }
    }
  }
  const std::string count = std::to_string(total);
  if (!compact) return text + "static const int32_t kSampleValues[" + count + "] = {\n" + body + "};\n";
  return text +
         "// The values, made at start-up from their second differences: each sound starts from 0\n"
         "// with a step of 0, and every value is the one before plus the step, which moves by the\n"
         "// difference.\n"
         "static int32_t kSampleValues[" +
         count +
         "];\n"
         "static const int16_t kSampleSecondDifferences[" +
         count + "] = {\n" + body +
         "};\n"
         "[[maybe_unused]] static const bool kSampleValuesMade = [] {\n"
         "  int32_t at = 0;\n"
         "  for (int32_t s = 0; s < kSampleCount; s++) {\n"
         "    int32_t value = 0, step = 0;\n"
         "    for (int32_t i = 0; i < kSampleLengths[s]; i++, at++) {\n"
         "      step += kSampleSecondDifferences[at];\n"
         "      value += step;\n"
         "      kSampleValues[at] = value;\n"
         "    }\n"
         "  }\n"
         "  return true;\n"
         "}();\n";
}
