/*
 * Renders a sound in doubles and turns it into 16-bit integers at the very end. Tones and noises
 * are summed into one mix, which is then shaped by the level envelope and the fades, freed of its
 * offset, and scaled to the peak. The envelope is kept beside the mix because the offset removal
 * needs it again. Scaling has to follow that removal, which changes the largest magnitude.
 */
#include "tools/assets/synth.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The 32-bit generator of the noise components (the same recurrence as the demo's own).
struct NoiseSource {
  uint32_t state;
  double Next() {
    state = state * 214013u + 2531011u;
    // Bits 8 to 23 of the state give 0 to 65535, mapped to -1 up to just below 1.
    return static_cast<double>((state >> 8) & 0xFFFFu) / 32768.0 - 1.0;
  }
};

} // namespace

double GENLevel(const std::vector<GENPOINT> &points, double t) {
  if (points.empty()) return 1.0;
  if (t <= points.front().time) return points.front().level;
  for (size_t k = 1; k < points.size(); k++) {
    if (t <= points[k].time) {
      const GENPOINT &a = points[k - 1], &b = points[k];
      // Here t lies past a.time, so the divisor is above zero even where points share a time.
      // Halfway from level 1 to 0.25 the result is 0.5. The ratio needs a nonzero a.level.
      double u = (t - a.time) / (b.time - a.time);
      return a.level * std::pow(b.level / a.level, u);
    }
  }
  return points.back().level;
}

std::vector<int32_t> GENSynthesise(const GENSOUND &sound) {
  const long n = sound.length;
  std::vector<double> mix(n, 0.0), envelope(n, 0.0);
  for (const GENTONE &tone : sound.tones) {
    double phase = 0;
    for (long i = 0; i < n; i++) {
      double t = static_cast<double>(i) / GEN_RATE;
      double a = tone.amplitude * (tone.decay > 0 ? std::exp(-t / tone.decay) : 1.0);
      if (tone.target > 0) {
        // The frequency changes from sample to sample, so the phase is accumulated; it is used
        // before it advances, which starts the tone at zero.
        mix[i] += a * std::sin(phase);
        double f = tone.target + (tone.frequency - tone.target) * std::exp(-t / tone.glide);
        phase += 2 * kPi * f / GEN_RATE;
      } else {
        // The phase is computed afresh from the index so that a tuned tone stays exact.
        mix[i] += a * std::sin(2 * kPi * tone.frequency * static_cast<double>(i) / GEN_RATE);
      }
    }
  }
  for (const GENNOISE &noise : sound.noises) {
    NoiseSource source{noise.seed};
    double low = 0, slow = 0;
    // Without a lowpass the factor 1 lets the noise through unchanged; without a highpass the
    // factor 0 keeps slow at 0, so nothing is subtracted.
    double a_low = noise.lowpass > 0 ? 1 - std::exp(-2 * kPi * noise.lowpass / GEN_RATE) : 1;
    double a_high = noise.highpass > 0 ? 1 - std::exp(-2 * kPi * noise.highpass / GEN_RATE) : 0;
    for (long i = 0; i < n; i++) {
      double t = static_cast<double>(i) / GEN_RATE;
      low += a_low * (source.Next() - low);
      slow += a_high * (low - slow);
      double a = noise.amplitude * (noise.decay > 0 ? std::exp(-t / noise.decay) : 1.0);
      mix[i] += a * (low - slow);
    }
  }
  const double attack = sound.attack * GEN_RATE, release = sound.release * GEN_RATE;
  for (long i = 0; i < n; i++) {
    double t = static_cast<double>(i) / GEN_RATE;
    double e = GENLevel(sound.levels, t);
    double from_start = static_cast<double>(i), to_end = static_cast<double>(n - 1 - i);
    // With an attack of 0 the test fails at once, which also avoids dividing by zero.
    if (from_start < attack) e *= 0.5 - 0.5 * std::cos(kPi * from_start / attack);
    if (to_end < release) e *= 0.5 - 0.5 * std::cos(kPi * to_end / release);
    envelope[i] = e;
    mix[i] *= e;
  }
  // Take out the direct-current part in proportion to the envelope, so that the sound stays
  // silent at both ends and its values sum to (nearly) zero.
  double sum = 0, weight = 0;
  for (long i = 0; i < n; i++) sum += mix[i], weight += envelope[i];
  double dc = weight > 0 ? sum / weight : 0;
  double largest = 0;
  for (long i = 0; i < n; i++) {
    mix[i] -= dc * envelope[i];
    largest = std::fmax(largest, std::fabs(mix[i]));
  }
  std::vector<int32_t> values(n);
  // A silent mix has no largest magnitude to divide by and gives zeros.
  double scale = largest > 0 ? sound.peak / largest : 0;
  for (long i = 0; i < n; i++) {
    long v = std::lround(mix[i] * scale);
    values[i] = static_cast<int32_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
  }
  return values;
}
