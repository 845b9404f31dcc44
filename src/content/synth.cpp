#include "content/synth.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>

namespace qv::synth {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Rounds off the jump of a saw or square wave over the sample it falls in, so that high notes
// do not fold back as audible whistles (polynomial band-limited step).
double Blep(double phase, double step) {
  if (phase < step) {
    const double t = phase / step;
    return t + t - t * t - 1;
  }
  if (phase > 1 - step) {
    const double t = (phase - 1) / step;
    return t * t + t + t + 1;
  }
  return 0;
}

double Oscillate(Wave wave, double phase, double step, float duty) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Square: {
      const double d = std::clamp(static_cast<double>(duty), 0.01, 0.99);
      const double fall = phase - d + (phase < d ? 1 : 0);
      return (phase < d ? 1.0 : -1.0) + Blep(phase, step) - Blep(fall, step);
    }
    case Wave::Saw:
      return 2 * phase - 1 - Blep(phase, step);
    case Wave::Triangle: {
      // Starts at 0 and rises, in step with the sine.
      const double p = phase + 0.25 - std::floor(phase + 0.25);
      return 1 - 4 * std::abs(p - 0.5);
    }
    case Wave::Noise:
      break;
  }
  return 0;
}

void Check(const Sound& sound) {
  auto fail = [&](const std::string& why) {
    throw std::invalid_argument("sound '" + sound.name + "': " + why);
  };
  if (sound.layers.empty()) fail("it has no layers");
  if (!(sound.peak > 0 && sound.peak <= 1))
    fail("peak " + std::to_string(sound.peak) + " is not above 0 and at most 1");
  for (std::size_t i = 0; i < sound.layers.size(); ++i) {
    const Layer& l = sound.layers[i];
    const std::string layer = "layer " + std::to_string(i + 1) + ": ";
    if (!(l.length > 0)) fail(layer + "its length is not above 0");
    if (!(l.start >= 0)) fail(layer + "it starts before the sound");
    if (l.wave != Wave::Noise && !(l.from > 0 && l.to >= 0))
      fail(layer + "its pitch is not above 0 Hz");
  }
}

void Put(std::vector<char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

float Envelope::At(float t, float length) const {
  if (!(t >= 0) || t >= length) return 0;
  float a = std::max(attack, 0.0f);
  float r = std::max(release, 0.0f);
  if (a + r > length) {
    const float shrink = length / (a + r);
    a *= shrink;
    r *= shrink;
  }
  const float d = std::max(decay, 0.0f);
  const float s = std::clamp(sustain, 0.0f, 1.0f);
  const float bend = std::max(curve, 0.01f);
  auto held = [&](float u) {
    if (u < a) return u / a;
    if (u < a + d) return s + (1 - s) * std::pow(1 - (u - a) / d, bend);
    return s;
  };
  const float releaseStart = length - r;
  if (t < releaseStart) return held(t);
  return held(releaseStart) * std::pow(1 - (t - releaseStart) / r, bend);
}

Biquad::Biquad(const Filter& filter, int sampleRate) {
  if (filter.kind == FilterKind::None) return;
  pass_ = false;
  const double nyquist = 0.5 * sampleRate;
  const double f = std::clamp(static_cast<double>(filter.cutoff), 1.0, 0.98 * nyquist);
  const double w = kTwoPi * f / sampleRate;
  const double cw = std::cos(w);
  const double alpha = std::sin(w) / (2 * std::max(static_cast<double>(filter.q), 0.05));
  double b0 = 0, b1 = 0, b2 = 0;
  switch (filter.kind) {
    case FilterKind::LowPass:
      b0 = b2 = (1 - cw) / 2;
      b1 = 1 - cw;
      break;
    case FilterKind::HighPass:
      b0 = b2 = (1 + cw) / 2;
      b1 = -(1 + cw);
      break;
    case FilterKind::BandPass:
      b0 = alpha;
      b2 = -alpha;
      break;
    case FilterKind::None:
      break;
  }
  const double a0 = 1 + alpha;
  b0_ = static_cast<float>(b0 / a0);
  b1_ = static_cast<float>(b1 / a0);
  b2_ = static_cast<float>(b2 / a0);
  a1_ = static_cast<float>(-2 * cw / a0);
  a2_ = static_cast<float>((1 - alpha) / a0);
}

float Biquad::operator()(float x) {
  if (pass_) return x;
  const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

float SweepAt(float from, float to, Glide glide, float x) {
  if (glide == Glide::Linear || from <= 0 || to <= 0) return from + (to - from) * x;
  return from * std::pow(to / from, x);
}

std::vector<float> RenderLayer(const Layer& layer, int sampleRate) {
  const auto frames = static_cast<std::size_t>(
      std::max(1L, std::lround(layer.length * static_cast<float>(sampleRate))));
  std::vector<float> out(frames);
  const float rate = static_cast<float>(sampleRate);
  const float envelopeLength = static_cast<float>(frames - 1) / rate;
  const float to = layer.to > 0 ? layer.to : layer.from;
  Biquad filter(layer.filter, sampleRate);
  std::minstd_rand random(layer.seed);
  std::uniform_real_distribution<float> noise(-1, 1);
  double phase = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) / rate;
    const float x = frames > 1 ? static_cast<float>(i) / static_cast<float>(frames - 1) : 0;
    double hz = SweepAt(layer.from, to, layer.glide, x);
    if (layer.vibratoDepth != 0)
      hz *= std::exp2(layer.vibratoDepth / 12 * std::sin(kTwoPi * layer.vibratoHz * t));
    const double step = std::clamp(hz / sampleRate, 0.0, 0.5);
    const double v =
        layer.wave == Wave::Noise ? noise(random) : Oscillate(layer.wave, phase, step, layer.duty);
    phase += step;
    phase -= std::floor(phase);
    out[i] = filter(static_cast<float>(v)) * layer.envelope.At(t, envelopeLength);
  }
  return out;
}

void MixInto(std::vector<float>& mix, const std::vector<float>& source, std::size_t at,
             float gain) {
  if (mix.size() < at + source.size()) mix.resize(at + source.size());
  for (std::size_t i = 0; i < source.size(); ++i) mix[at + i] += gain * source[i];
}

void RemoveDc(std::vector<float>& samples, int sampleRate) {
  const float keep = 1 - static_cast<float>(kTwoPi * 20.0 / sampleRate);
  float x1 = 0, y1 = 0;
  for (float& s : samples) {
    const float y = s - x1 + keep * y1;
    x1 = s;
    y1 = y;
    s = y;
  }
}

void Normalise(std::vector<float>& samples, float peak) {
  float loudest = 0;
  for (float s : samples) loudest = std::max(loudest, std::abs(s));
  if (loudest == 0) return;
  const float scale = peak / loudest;
  for (float& s : samples) s *= scale;
}

AudioClip Render(const Sound& sound) {
  Check(sound);
  constexpr int kRate = AudioClip::kSampleRate;
  std::vector<float> mix;
  for (const Layer& layer : sound.layers)
    MixInto(mix, RenderLayer(layer, kRate),
            static_cast<std::size_t>(std::lround(layer.start * kRate)), layer.gain);
  RemoveDc(mix, kRate);
  Normalise(mix, sound.peak);
  return AudioClip::FromSamples(sound.name, std::move(mix), 1, kRate);
}

bool WriteWav(const AudioClip& clip, const std::filesystem::path& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot write " + path.string() + ": " + why;
    return false;
  };
  const std::span<const float> samples = clip.Samples();
  const std::uint64_t dataBytes = 2 * static_cast<std::uint64_t>(samples.size());
  if (dataBytes > std::numeric_limits<std::uint32_t>::max() - 36)
    return fail("the clip is too long for a WAV file");
  const auto channels = static_cast<std::uint32_t>(clip.Channels());
  const auto rate = static_cast<std::uint32_t>(clip.SampleRate());
  std::vector<char> bytes;
  bytes.reserve(44 + dataBytes);
  auto tag = [&](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
  tag("RIFF");
  Put(bytes, static_cast<std::uint32_t>(36 + dataBytes), 4);
  tag("WAVE");
  tag("fmt ");
  Put(bytes, 16, 4);
  Put(bytes, 1, 2);  // integer PCM
  Put(bytes, channels, 2);
  Put(bytes, rate, 4);
  Put(bytes, rate * channels * 2, 4);
  Put(bytes, channels * 2, 2);
  Put(bytes, 16, 2);
  tag("data");
  Put(bytes, static_cast<std::uint32_t>(dataBytes), 4);
  for (float s : samples) {
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    Put(bytes, static_cast<std::uint32_t>(static_cast<std::int16_t>(v)) & 0xffff, 2);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return fail(std::strerror(errno));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return fail("the data could not be written in full");
  return true;
}

}  // namespace qv::synth
