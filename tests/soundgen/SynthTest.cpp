// The recipe synthesiser: variables, faults named clearly, the same bytes on every run,
// seamless loops, engines whose pitch follows the revs, and note patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "Synth.h"

namespace {

using nlohmann::json;
using soundgen::RecipeError;

json J(const char* text) { return json::parse(text); }

// The period (in samples) of a stretch: the shortest lag between lo and hi whose
// autocorrelation comes within 10 % of the best one (multiples of the period match as well).
int Period(const std::vector<float>& x, std::size_t from, std::size_t len, int lo, int hi) {
  // sums[k] belongs to lag lo + k. The inner loop reads up to x[from + len - 1 + hi], so x must be
  // longer than that: the calls below with 5000, 4000 and 1200 need 10200 samples.
  std::vector<double> sums;
  for (int lag = lo; lag <= hi; ++lag) {
    double s = 0;
    for (std::size_t i = from; i < from + len; ++i) s += double(x[i]) * x[i + std::size_t(lag)];
    sums.push_back(s);
  }
  double best = *std::max_element(sums.begin(), sums.end());
  // The first and last lag are skipped, as a peak needs a neighbour on both sides. Taking the
  // first peak that is good enough, and not the best one, avoids an answer of two or three
  // periods.
  for (std::size_t k = 1; k + 1 < sums.size(); ++k)
    if (sums[k] >= 0.9 * best && sums[k] >= sums[k - 1] && sums[k] >= sums[k + 1]) return lo + int(k);
  // No peak was found. The longest lag is returned, which makes the frequency too low for the
  // callers' checks.
  return hi;
}

TEST(SoundgenSubstitute, ReplacesNumbersTextAndArithmetic) {
  // One number and one text, because the two are replaced differently: "$f" turns into a JSON
  // number, while "${voice}" is set into the surrounding text. An unknown name such as "$other" is
  // left as it stands; it is refused later, when a node needs its value.
  soundgen::Vars vars{{"f", 200.0}, {"voice", "veska"}};
  struct Case {
    const char* in;
    json out;
  } cases[] = {
      {R"("$f")", 200.0},        {R"("$f*2")", 400.0},
      {R"("$f/4")", 50.0},       {R"("$f+1.5")", 201.5},
      {R"("$f-100")", 100.0},    {R"("rider_voice_${voice}")", "rider_voice_veska"},
      {R"("$other")", "$other"}, {R"([1, {"a": "$f"}])", J(R"([1, {"a": 200.0}])")},
  };
  for (const Case& c : cases) EXPECT_EQ(soundgen::Substitute(J(c.in), vars), c.out) << c.in;
  // Arithmetic needs a number on both sides. A text variable and a word as the operand are both
  // refused.
  EXPECT_THROW(soundgen::Substitute(J(R"("$voice*2")"), vars), RecipeError);
  EXPECT_THROW(soundgen::Substitute(J(R"("$f*two")"), vars), RecipeError);
}

TEST(SoundgenRecipe, FaultsAreRefusedWithTheirReason) {
  struct Case {
    const char* entry;
    const char* says;
  } cases[] = {
      {R"({"length": 1, "node": {"type": "whistle"}})", "unknown node type \"whistle\""},
      {R"({"length": 1, "node": {"type": "filter"}})", "needs an \"input\""},
      {R"({"length": 1, "node": {"type": "voice", "vowels": "y"}})", "unknown vowel"},
      {R"({"length": 1, "node": {"type": "osc", "freq": "$f"}})", "unknown variable"},
      {R"({"length": 1, "node": {"type": "osc", "freq": [[1, 100], [0, 200]]}})", "out of time order"},
      {R"({"length": 0, "node": {"type": "osc"}})", "\"length\""},
      {R"({"length": 500, "node": {"type": "osc"}})", "\"length\""},
      {R"({"length": 1, "loop": true, "node": {"type": "osc"}})", "\"loop\""},
      {R"({"length": 1, "loop": {"crossfade": 0.8}, "node": {"type": "osc"}})", "\"crossfade\""},
      {R"({"length": 1, "node": {"use": "missing"}})", "not in \"defs\""},
      {R"({"length": 1, "node": {"use": "self"}})", "deeper"},
      {R"({"length": 1, "node": {"type": "sequence", "tracks": [{"instrument": {"type": "osc"}, "notes": "H4"}]}})",
       "not a note"},
      {R"({"length": 1, "node": {"type": "sequence", "tracks": [{"instrument": {"type": "osc"}, "notes": "- C4"}]}})",
       "before its first note"},
      {R"({"length": 1, "node": {"type": "engine", "stroke": 3}})", "\"stroke\""},
  };
  // A definition that uses itself would unfold without end. The renderer has to give up at some
  // depth and say so, and the case that uses "self" looks for that message.
  const json defs = J(R"({"self": {"use": "self"}})");
  for (const Case& c : cases) {
    try {
      soundgen::RenderSound(J(c.entry), defs, 1);
      // Reached when a faulty recipe renders without complaint. An exception of another type than
      // RecipeError is not caught here and fails the test too.
      ADD_FAILURE() << "accepted: " << c.entry;
    } catch (const RecipeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.entry << " said: " << e.what();
    }
  }
}

TEST(SoundgenRecipe, TheSameRecipeGivesTheSameSamplesAndTheSeedChangesNoise) {
  // Pink noise, crackle and an engine in one mix, so that repeatability is checked over several
  // kinds of node and a filter with a moving cutoff.
  const json entry = J(R"({"length": 0.5, "peak": 0.8, "node": {"type": "mix", "inputs": [
      {"type": "filter", "mode": "bandpass", "cutoff": [[0, 300], [0.5, 3000]], "input": {"type": "noise", "color": "pink"}},
      {"type": "crackle", "density": 400}, {"type": "engine", "rpm": 3000, "at": 0.1}]}})");
  auto a = soundgen::RenderSound(entry, json::object(), 7);
  // Rendering twice with one seed must match sample for sample; state carried over from one render
  // to the next would break this.
  EXPECT_EQ(a, soundgen::RenderSound(entry, json::object(), 7));
  EXPECT_NE(a, soundgen::RenderSound(entry, json::object(), 8));
  EXPECT_EQ(soundgen::EncodeWav(a), soundgen::EncodeWav(soundgen::RenderSound(entry, json::object(), 7)));
  // A WAV file is a 44 byte header followed by two bytes for each 16 bit sample.
  EXPECT_EQ(soundgen::EncodeWav(a).size(), 44 + a.size() * 2);
}

// A tone whose period does not divide the length would click at the wrap; the crossfade
// makes the last sample run on into the first.
TEST(SoundgenRecipe, ACrossfadedLoopRunsOnFromItsLastSampleIntoItsFirst) {
  // The loop setting is spliced into the recipe text and therefore brings its own trailing comma.
  // At 441.37 Hz one second holds 441 periods and 0.37 of another, so the end does not meet the
  // start by itself.
  auto render = [](const char* loop) {
    std::string e = std::string(R"({"length": 1.0, "gain": 0.8, )") + loop +
                    R"("node": {"type": "osc", "freq": 441.37, "phase": 0.25}})";
    return soundgen::RenderSound(J(e.c_str()), json::object(), 1);
  };
  // The largest jump between two neighbouring samples, which is how a click shows itself. The
  // samples are widened to int before the subtraction, so the difference does not overflow.
  auto maxStep = [](const std::vector<std::int16_t>& x) {
    int m = 0;
    for (std::size_t i = 1; i < x.size(); ++i) m = std::max(m, std::abs(x[i] - x[i - 1]));
    return m;
  };
  auto looped = render(R"("loop": {"crossfade": 0.1}, )");
  // Cut plainly after one second, the same tone would jump by most of its swing.
  auto longer = soundgen::RenderSound(
      J(R"({"length": 1.1, "gain": 0.8, "node": {"type": "osc", "freq": 441.37, "phase": 0.25}})"), json::object(), 1);
  // The uncut tone tells how far neighbouring samples move in normal running, and that is the
  // yardstick for the loop.
  const int toneStep = maxStep(longer);
  // From the last sample to the first is the step a player makes at the wrap. It may be no larger
  // than a normal step of the tone.
  EXPECT_LE(std::abs(looped.front() - looped.back()), toneStep);
  // Half as much again is allowed, because two stretches of the tone at different phases are added
  // together during the crossfade.
  EXPECT_LE(maxStep(looped), 1.5 * toneStep) << "the crossfade itself clicks";
  // The control: cutting the same tone at the loop's length would jump by more than four normal
  // steps. Without it the wrap check might pass on a tone that happens to fit.
  EXPECT_GT(std::abs(longer[0] - longer[looped.size() - 1]), 4 * toneStep);
}

TEST(SoundgenRecipe, AWrappedPatternRingsOverItsOwnStart) {
  // One long note on the last step: with "wrap" its ringing is heard from sample 0.
  const char* base = R"({"length": 1.0, %s "node": {"type": "sequence", "bpm": 120, "steps": 1, "tracks": [
      {"notes": ". x", "tail": 0.8, "instrument": {"type": "env", "attack": 0.001, "decay": 0.8, "sustain": 0,
       "input": {"type": "osc", "freq": 300}}}]}})";
  char buf[1024];
  // At 120 beats a minute with one step to a beat, a step lasts 0.5 s. The pattern ". x" starts
  // its note at 0.5 s, and with a decay and tail of 0.8 s it is still ringing at the end of the 1
  // s sound. "wrap" lays 0.3 s of that ringing over the beginning.
  std::snprintf(buf, sizeof buf, base, R"("loop": {"wrap": 0.3},)");
  auto wrapped = soundgen::RenderSound(J(buf), json::object(), 1);
  std::snprintf(buf, sizeof buf, base, "");
  auto plain = soundgen::RenderSound(J(buf), json::object(), 1);
  auto energy = [](const std::vector<std::int16_t>& x, std::size_t a, std::size_t b) {
    double s = 0;
    for (std::size_t i = a; i < b; ++i) s += double(x[i]) * x[i];
    return s;
  };
  // Without the wrap the first step is a rest, so the opening must be exactly silent. Any energy
  // found there in the wrapped version therefore comes from the end of the pattern.
  EXPECT_EQ(energy(plain, 0, 2000), 0.0);
  EXPECT_GT(energy(wrapped, 0, 2000), 1e6);
}

TEST(SoundgenEngine, ThePitchFollowsTheRevs) {
  // Firing rate of a twin two-stroke is rpm / 60 * 2: 50 Hz at 1500 rpm, 200 Hz at 6000 rpm.
  const json slow = J(R"({"type": "engine", "stroke": 2, "cylinders": 2, "rpm": 1500, "rough": 0})");
  const json fast = J(R"({"type": "engine", "stroke": 2, "cylinders": 2, "rpm": 6000, "rough": 0})");
  auto a = soundgen::Render(slow, 1.0, 3), b = soundgen::Render(fast, 1.0, 3);
  // The stretch starts at sample 5000 to leave out the onset. Lags from 40 to 1200 leave room for
  // both expected periods.
  EXPECT_NEAR(soundgen::kSampleRate / double(Period(a, 5000, 4000, 40, 1200)), 50, 3);
  // The tolerance is wider at the higher rate because the period is a whole number of samples.
  // Near 110 samples one lag more or less shifts the result by almost 2 Hz, near 441 by about 0.1
  // Hz.
  EXPECT_NEAR(soundgen::kSampleRate / double(Period(b, 5000, 4000, 40, 1200)), 200, 8);
  // A four-stroke fires every other turn: a triple at 2000 rpm fires 50 times a second.
  auto c = soundgen::Render(J(R"({"type": "engine", "stroke": 4, "cylinders": 3, "rpm": 2000, "rough": 0})"), 1.0, 3);
  EXPECT_NEAR(soundgen::kSampleRate / double(Period(c, 5000, 4000, 40, 1200)), 50, 3);
}

TEST(SoundgenSequence, AHeldStepLengthensTheNote) {
  // At 60 beats a minute a step lasts 1 s, so the four steps fill the 4 s that are rendered. The
  // envelope holds at full level for "$dur" and releases within 0.001 s, so the length of the
  // sound follows the length of the note.
  const char* base = R"({"type": "sequence", "bpm": 60, "steps": 1, "tracks": [{"notes": "%s", "tail": 0,
      "instrument": {"type": "env", "attack": 0.001, "decay": 0.01, "sustain": 1, "release": 0.001, "gate": "$dur",
       "input": {"type": "osc", "freq": "$freq"}}}]})";
  char buf[1024];
  // The dash prolongs A4 over the second step, so it lasts 2 s; with a dot in its place it lasts 1
  // s.
  std::snprintf(buf, sizeof buf, base, "A4 - . .");
  auto held = soundgen::Render(J(buf), 4.0, 1);
  std::snprintf(buf, sizeof buf, base, "A4 . . .");
  auto single = soundgen::Render(J(buf), 4.0, 1);
  // Takes its limits in seconds and returns the largest absolute sample between them.
  auto peakIn = [](const std::vector<float>& x, double a, double b) {
    float m = 0;
    for (std::size_t i = std::size_t(a * soundgen::kSampleRate); i < std::size_t(b * soundgen::kSampleRate); ++i)
      m = std::max(m, std::fabs(x[i]));
    return m;
  };
  // 1.2 to 1.8 s lies within the second step, where the held note sounds and the single one has
  // ended. 2.2 to 2.8 s lies in the third, where the held note must have ended as well.
  EXPECT_GT(peakIn(held, 1.2, 1.8), 0.5f);
  EXPECT_LT(peakIn(single, 1.2, 1.8), 1e-6f);
  EXPECT_LT(peakIn(held, 2.2, 2.8), 1e-6f);
  // A4 is 440 Hz: 100 periods in the first 0.2275 s give about 200 zero crossings.
  int crossings = 0;
  // A crossing is counted where the sign differs from the sample before. Starting at 1000 leaves
  // out the attack and keeps i - 1 within the vector.
  for (std::size_t i = 1000; i < 1000 + 5016; ++i) crossings += (held[i - 1] < 0) != (held[i] < 0);
  EXPECT_NEAR(crossings, 200, 3);
}

// A scratch folder that exists as long as the object. Its name holds the test and the process id,
// so tests running side by side do not share one. It must not be copied, as the first copy to go
// would delete the folder under the other.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    path = std::filesystem::path(testing::TempDir()) /
           ("soundgen_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left, so that Build finds just the
    // files put there by this test.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  // The stream is a temporary and is closed at the end of the statement, so the file is complete
  // before Build reads it.
  void Put(const char* name, const std::string& text) const { std::ofstream(path / name) << text; }
};

TEST(SoundgenBuild, ListsSoundsWithVariationsClipsAndPlaylists) {
  TempDir dir;
  dir.Put("a.json", R"({"group": "UI", "sounds": [
      {"name": "tick_${n}", "each": [{"n": "1"}, {"n": "2"}], "length": 0.05, "node": {"type": "osc"}},
      {"name": "thud", "variations": 2, "length": 0.05, "node": {"type": "noise"}},
      {"name": "hum", "length": 0.2, "loop": {"crossfade": 0.05}, "node": {"type": "osc"}}]})");
  dir.Put("b.json",
          R"({"kind": "clip", "sounds": [{"name": "engine_idle", "length": 0.1, "node": {"type": "engine"}}]})");
  dir.Put("c.json", R"({"kind": "song", "sounds": [{"name": "tune", "length": 0.1, "node": {"type": "osc"}}]})");
  dir.Put("playlists.json", R"({"playlists": [{"name": "menu", "songs": ["tune"]}]})");
  soundgen::Library lib = soundgen::Build(dir.path);
  // tick_1, tick_2, thud_1, thud_2, hum, engine_idle and tune. "each" makes separate sounds with
  // their own names, while "variations" makes several files under one sound.
  EXPECT_EQ(lib.outputs.size(), 7u);
  const json& l = lib.list;
  EXPECT_EQ(l["groups"], J(R"({"UI": {"volume": 1.0}})"));
  // The folder in the path is the recipe file's name without its extension, and the group is
  // inherited from the top of the recipe.
  EXPECT_EQ(l["sounds"]["tick_2"], J(R"({"group": "UI", "file": "a/tick_2.wav"})"));
  EXPECT_EQ(l["sounds"]["thud"]["variations"],
            J(R"([{"name": "1", "file": "a/thud_1.wav"}, {"name": "2", "file": "a/thud_2.wav"}])"));
  EXPECT_EQ(l["sounds"]["hum"]["loop"], true);
  // Clips are listed as a plain path and not as an object, so a reader of the list must handle the
  // two kinds differently.
  EXPECT_EQ(l["clips"]["engine_idle"], "b/engine_idle.wav");
  // The playlist names the song alone; Build looks up its file, which comes from another recipe.
  EXPECT_EQ(l["playlists"]["menu"], J(R"([{"name": "tune", "file": "c/tune.wav"}])"));
  // Outputs 2 and 3 are thud_1 and thud_2. They share one recipe, so the difference has to come
  // from each variation getting its own seed for the noise.
  EXPECT_NE(lib.outputs[2].samples, lib.outputs[3].samples) << "two variations sound the same";
}

TEST(SoundgenBuild, RefusesListsThatCannotBePlayed) {
  struct Case {
    const char* recipe;
    const char* playlists;
    const char* says;
  } cases[] = {
      {R"({"sounds": [{"name": "x", "length": 0.1, "node": {"type": "osc"}}, {"name": "x", "length": 0.1, "node": {"type": "osc"}}]})",
       nullptr, "\"x\" is listed twice"},
      {R"({"sounds": [{"name": "../up", "length": 0.1, "node": {"type": "osc"}}]})", nullptr, "not a plain name"},
      {R"({"folder": "..", "sounds": []})", nullptr, "plain names"},
      {R"({"kind": "song", "sounds": [{"name": "s", "length": 0.1, "node": {"type": "osc"}}]})",
       R"({"playlists": [{"name": "p", "songs": ["s", "gone"]}]})", "names the song \"gone\""},
      {R"({"sounds": [{"name": "bad", "length": 0.1, "node": {"type": "drum"}}]})", nullptr,
       "a.json: \"bad\": unknown node type"},
  };
  for (const Case& c : cases) {
    // Made anew for each case and removed at the end of the pass, so a playlists.json from one
    // case cannot reach the next.
    TempDir dir;
    dir.Put("a.json", c.recipe);
    if (c.playlists) dir.Put("playlists.json", c.playlists);
    try {
      soundgen::Build(dir.path);
      ADD_FAILURE() << "accepted: " << c.recipe;
    } catch (const RecipeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
