#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "content/sounds.h"
#include "content/synth.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using synth::Envelope;
using synth::FilterKind;
using synth::Glide;
using synth::Layer;
using synth::Wave;

constexpr float kRate = AudioClip::kSampleRate;

// The frequency of a wave around `centre` seconds, from its rising zero crossings.
double LocalHz(const std::vector<float>& s, double centre, double window = 0.04) {
  const auto from = static_cast<std::size_t>(std::max(0.0, (centre - window / 2) * kRate));
  const auto to = std::min(s.size() - 1, static_cast<std::size_t>((centre + window / 2) * kRate));
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (s[i] < 0 && s[i + 1] >= 0) {
      const double at = static_cast<double>(i) + s[i] / (s[i] - s[i + 1]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  return crossings < 2 ? 0 : (crossings - 1) * kRate / (last - first);
}

double Mean(const std::vector<float>& s, std::size_t from = 0) {
  return std::accumulate(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(), 0.0) /
         static_cast<double>(s.size() - from);
}

double Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

// A steady tone, no envelope to speak of.
Layer Steady(Wave wave, float hz, float seconds) {
  return {.wave = wave, .from = hz, .length = seconds, .envelope = {.attack = 0, .release = 0}};
}

// ---- envelopes -------------------------------------------------------------------

struct EnvelopeCase {
  const char* name;
  Envelope envelope;
  float length;
  std::vector<std::pair<float, float>> levels;  // (seconds, level)
};
void PrintTo(const EnvelopeCase& c, std::ostream* os) {
  *os << c.name;
}

class Envelopes : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(Envelopes, PassThroughTheirLevelsAndCloseAtTheEnd) {
  const EnvelopeCase& c = GetParam();
  for (auto [t, level] : c.levels)
    EXPECT_NEAR(c.envelope.At(t, c.length), level, 1e-4) << "at " << t << " s";
}

INSTANTIATE_TEST_SUITE_P(
    Synth, Envelopes,
    ::testing::Values(
        EnvelopeCase{"adsr",
                     {.attack = 0.01f, .decay = 0.02f, .sustain = 0.5f, .release = 0.05f},
                     0.2f,
                     {{0, 0},
                      {0.005f, 0.5f},
                      {0.01f, 1},
                      {0.02f, 0.75f},
                      {0.03f, 0.5f},
                      {0.12f, 0.5f},
                      {0.175f, 0.25f},
                      {0.2f, 0},
                      {0.3f, 0}}},
        EnvelopeCase{"attack_and_release_longer_than_the_sound_shrink",
                     {.attack = 0.01f, .release = 0.09f},
                     0.05f,
                     {{0, 0}, {0.005f, 1}, {0.0275f, 0.5f}, {0.0499f, 0.0022f}, {0.05f, 0}}},
        EnvelopeCase{"release_from_inside_the_decay",
                     {.attack = 0, .decay = 0.1f, .sustain = 0, .release = 0.05f},
                     0.1f,
                     {{0, 1}, {0.05f, 0.5f}, {0.075f, 0.25f}, {0.1f, 0}}},
        EnvelopeCase{"curved_release_falls_fast_first",
                     {.attack = 0, .release = 0.1f, .curve = 2},
                     0.1f,
                     {{0, 1}, {0.05f, 0.25f}, {0.09f, 0.01f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- pitch ---------------------------------------------------------------------------

struct SweepCase {
  const char* name;
  Glide glide;
  float from, to;
  double quarter, half, threeQuarters;  // Hz expected there
};
void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << c.name;
}

class Sweeps : public ::testing::TestWithParam<SweepCase> {};

TEST_P(Sweeps, MoveThePitchAlongTheirCurve) {
  const SweepCase& c = GetParam();
  Layer layer = Steady(Wave::Sine, c.from, 1);
  layer.to = c.to;
  layer.glide = c.glide;
  const std::vector<float> s = synth::RenderLayer(layer);
  EXPECT_NEAR(LocalHz(s, 0.25), c.quarter, c.quarter * 0.02);
  EXPECT_NEAR(LocalHz(s, 0.5), c.half, c.half * 0.02);
  EXPECT_NEAR(LocalHz(s, 0.75), c.threeQuarters, c.threeQuarters * 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Synth, Sweeps,
    ::testing::Values(SweepCase{"linear_up", Glide::Linear, 100, 400, 175, 250, 325},
                      SweepCase{"exponential_up", Glide::Exponential, 100, 400, 141.4, 200, 282.8},
                      SweepCase{"exponential_down", Glide::Exponential, 800, 200, 565.7, 400,
                                282.8}),
    [](const auto& info) { return std::string(info.param.name); });

struct WaveCase {
  const char* name;
  Wave wave;
  float duty;
  double timeHigh;  // the part of the time spent above 0
};
void PrintTo(const WaveCase& c, std::ostream* os) {
  *os << c.name;
}

class Waves : public ::testing::TestWithParam<WaveCase> {};

TEST_P(Waves, KeepTheirPitchShapeAndRange) {
  const WaveCase& c = GetParam();
  Layer layer = Steady(c.wave, 110, 0.5f);
  layer.duty = c.duty;
  const std::vector<float> s = synth::RenderLayer(layer);
  EXPECT_NEAR(LocalHz(s, 0.25, 0.4), 110, 0.5);
  const auto high = std::count_if(s.begin(), s.end(), [](float v) { return v > 0; });
  EXPECT_NEAR(static_cast<double>(high) / static_cast<double>(s.size()), c.timeHigh, 0.02);
  EXPECT_GT(Peak(s), 0.95f);
  EXPECT_LT(Peak(s), 1.1f);
}

INSTANTIATE_TEST_SUITE_P(Synth, Waves,
                         ::testing::Values(WaveCase{"sine", Wave::Sine, 0.5f, 0.5},
                                           WaveCase{"square", Wave::Square, 0.5f, 0.5},
                                           WaveCase{"narrow_square", Wave::Square, 0.25f, 0.25},
                                           WaveCase{"saw", Wave::Saw, 0.5f, 0.5},
                                           WaveCase{"triangle", Wave::Triangle, 0.5f, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Synth, NoiseIsCentredAndTheSameForTheSameSeed) {
  Layer layer = Steady(Wave::Noise, 0, 0.2f);
  const std::vector<float> a = synth::RenderLayer(layer);
  EXPECT_EQ(a, synth::RenderLayer(layer));
  layer.seed = 2;
  EXPECT_NE(a, synth::RenderLayer(layer));
  EXPECT_NEAR(Mean(a), 0, 0.02);
  EXPECT_GT(Rms(a, 0, a.size()), 0.5) << "white noise spread over [-1, 1]";
}

// ---- filters ----------------------------------------------------------------------------

struct FilterCase {
  const char* name;
  synth::Filter filter;
  float toneHz;
  double minGain, maxGain;
};
void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << c.name;
}

class Filters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filters, PassOrStopATone) {
  const FilterCase& c = GetParam();
  Layer layer = Steady(Wave::Sine, c.toneHz, 0.5f);
  const std::vector<float> dry = synth::RenderLayer(layer);
  layer.filter = c.filter;
  const std::vector<float> wet = synth::RenderLayer(layer);
  const std::size_t settled = dry.size() / 2;  // past the filter's start
  const double gain = Rms(wet, settled, wet.size()) / Rms(dry, settled, dry.size());
  EXPECT_GE(gain, c.minGain);
  EXPECT_LE(gain, c.maxGain);
}

INSTANTIATE_TEST_SUITE_P(
    Synth, Filters,
    ::testing::Values(
        FilterCase{"low_pass_keeps_the_bass", {FilterKind::LowPass, 500}, 100, 0.95, 1.05},
        FilterCase{"low_pass_stops_the_treble", {FilterKind::LowPass, 500}, 5000, 0, 0.02},
        FilterCase{"high_pass_stops_the_bass", {FilterKind::HighPass, 2000}, 200, 0, 0.02},
        FilterCase{"high_pass_keeps_the_treble", {FilterKind::HighPass, 2000}, 8000, 0.95, 1.05},
        FilterCase{"band_pass_keeps_its_centre", {FilterKind::BandPass, 1000, 2}, 1000, 0.95, 1.05},
        FilterCase{"band_pass_stops_below", {FilterKind::BandPass, 1000, 2}, 100, 0, 0.1},
        FilterCase{"band_pass_stops_above", {FilterKind::BandPass, 1000, 2}, 8000, 0, 0.1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- whole sounds ---------------------------------------------------------------------------

TEST(Synth, RenderPlacesLayersInTimeAndNormalisesToThePeak) {
  const AudioClip clip = synth::Render(
      {.name = "two beeps",
       .peak = 0.5f,
       .layers = {{.wave = Wave::Square, .from = 300, .length = 0.05f},
                  {.wave = Wave::Square, .from = 600, .start = 0.2f, .length = 0.05f, .gain = 3}}});
  EXPECT_EQ(clip.Name(), "two beeps");
  EXPECT_EQ(clip.Frames(), static_cast<std::size_t>(0.25 * kRate));
  const std::vector<float> s(clip.Samples().begin(), clip.Samples().end());
  EXPECT_FLOAT_EQ(Peak(s), 0.5f);
  const auto at = [](double seconds) { return static_cast<std::size_t>(seconds * kRate); };
  EXPECT_LT(Rms(s, at(0.06), at(0.19)), 1e-3) << "silence between the beeps";
  EXPECT_GT(Rms(s, at(0.2), at(0.25)), 2.5 * Rms(s, 0, at(0.05))) << "the louder layer is later";
  EXPECT_LT(std::abs(s.back()), 1e-3) << "the clip ends in silence";
}

TEST(Synth, RenderTakesOutTheOffsetOfALopsidedWave) {
  Layer narrow = Steady(Wave::Square, 220, 0.5f);
  narrow.duty = 0.2f;
  ASSERT_LT(Mean(synth::RenderLayer(narrow)), -0.5) << "the raw wave sits below 0";
  const AudioClip clip = synth::Render({.name = "buzz", .layers = {narrow}});
  const std::vector<float> s(clip.Samples().begin(), clip.Samples().end());
  EXPECT_LT(std::abs(Mean(s, s.size() / 2)), 0.01);
}

struct BadSoundCase {
  const char* name;
  synth::Sound sound;
};
void PrintTo(const BadSoundCase& c, std::ostream* os) {
  *os << c.name;
}

class BadSounds : public ::testing::TestWithParam<BadSoundCase> {};

TEST_P(BadSounds, AreRefusedWithTheSoundsName) {
  try {
    synth::Render(GetParam().sound);
    FAIL() << "rendered";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("'boom'"), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Synth, BadSounds,
    ::testing::Values(
        BadSoundCase{"no_layers", {.name = "boom"}},
        BadSoundCase{"peak_zero", {.name = "boom", .peak = 0, .layers = {{}}}},
        BadSoundCase{"peak_above_one", {.name = "boom", .peak = 1.5f, .layers = {{}}}},
        BadSoundCase{"no_length", {.name = "boom", .layers = {{.length = 0}}}},
        BadSoundCase{"starts_early", {.name = "boom", .layers = {{.start = -1}}}},
        BadSoundCase{"no_pitch", {.name = "boom", .layers = {{.from = 0}}}},
        BadSoundCase{"negative_end_pitch", {.name = "boom", .layers = {{.from = 100, .to = -5}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Synth, TheClickIsShortSoftAndBrightAndItsWavFileReadsBack) {
  const AudioClip click = content::sounds::Click();
  TempFolder folder;
  const auto path = folder.Path() / "click.wav";
  std::string error;
  ASSERT_TRUE(synth::WriteWav(click, path, &error)) << error;

  SDL_AudioSpec spec;
  Uint8* bytes = nullptr;
  Uint32 length = 0;
  ASSERT_NE(SDL_LoadWAV(path.c_str(), &spec, &bytes, &length), nullptr) << SDL_GetError();
  std::vector<float> s(length / 2);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(static_cast<Sint16>(bytes[2 * i] | (bytes[2 * i + 1] << 8))) / 32767;
  SDL_FreeWAV(bytes);
  EXPECT_EQ(spec.freq, 44100);
  EXPECT_EQ(spec.channels, 1);
  EXPECT_EQ(spec.format, AUDIO_S16LSB);
  ASSERT_EQ(s.size(), click.Frames());
  for (std::size_t i = 0; i < s.size(); ++i)
    ASSERT_NEAR(s[i], click.Samples()[i], 1.0 / 32767) << "sample " << i;

  EXPECT_GT(click.Length(), 0.02);
  EXPECT_LT(click.Length(), 0.05);
  EXPECT_LT(Peak(s), 0.5f) << "soft";
  EXPECT_GT(Peak(s), 0.1f);
  EXPECT_LT(std::abs(Mean(s)), 0.01 * Peak(s)) << "no DC offset";
  const std::size_t third = s.size() / 3;
  EXPECT_GT(Rms(s, 0, third), 4 * Rms(s, 2 * third, s.size())) << "the energy is at the press";
  EXPECT_GT(LocalHz(s, 0.01, 0.02), 800) << "bright, not a thump";
}

TEST(Synth, WriteWavSaysWhyItCouldNotWrite) {
  TempFolder folder;
  const auto path = folder.Path() / "no-such-folder" / "click.wav";
  std::string error;
  EXPECT_FALSE(synth::WriteWav(content::sounds::Click(), path, &error));
  EXPECT_NE(error.find(path.string()), std::string::npos) << error;
}

}  // namespace
}  // namespace qv
