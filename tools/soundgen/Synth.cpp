/*
 * Turns JSON recipes into 16-bit mono sound files plus a list that names them, and checks such a
 * folder afterwards. Build reads the recipes, expands variables with Substitute and calls
 * RenderSound for each variation; that walks a tree of nodes through RenderNode, where each node
 * returns a buffer of samples and asks for its inputs the same way. A context passed down the tree
 * carries the shared definitions, the nesting depth and the random seed counter, so the same
 * recipe renders the same noise. Bad recipes raise RecipeError from deep in the tree, and Build
 * adds the file and sound name. Write stores the result, and Check reads it back from disk without
 * needing the recipes.
 */
#include "Synth.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>

namespace soundgen {
namespace {

using json = nlohmann::json;
constexpr double kPi = std::numbers::pi;
// A double copy of the sample rate, so that dividing a sample index by it gives fractional seconds
// and not an integer quotient.
constexpr double kRate = kSampleRate;
// The limit on nested RenderNode calls. The error text there spells the number out, so change both
// together.
constexpr int kMaxDepth = 48;

// Being marked as not returning lets functions such as Wave and ReadJson end on a failure without
// a return value.
[[noreturn]] void Fail(const std::string& what) { throw RecipeError(what); }

// Scrambles a number so that neighbouring inputs, such as counter values 1 and 2, give unrelated
// seeds. Unsigned arithmetic wraps by definition, so the overflow in the multiplications is well
// defined.
std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Hashes a name into a seed. Reading the bytes as unsigned keeps the result the same whether plain
// char is signed or not.
std::uint64_t Fnv(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Small deterministic generator (xorshift64*), uniform in [0, 1).
struct Random {
  // The state must not be zero, because xorshift would then produce zero for ever; the "| 1" in
  // the constructor guarantees that.
  std::uint64_t s;
  explicit Random(std::uint64_t seed) : s(SplitMix(seed) | 1) {}
  double Next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    // Dropping 11 of 64 bits leaves 53, as many as a double holds exactly, and the factor is 2 to
    // the power -53. The largest result is therefore just below 1.
    return double((s * 2685821657736338717ull) >> 11) * (1.0 / 9007199254740992.0);
  }
  double Signed() { return Next() * 2 - 1; }
};

// Reads an optional number. A string here is normally a "$name" that Substitute left alone because
// no variable matched, hence the wording of that error. The fallback is returned without a
// finiteness check.
double Num(const json& node, const char* key, double fallback) {
  auto it = node.find(key);
  if (it == node.end()) return fallback;
  if (it->is_string()) Fail(std::string("\"") + key + "\" uses an unknown variable " + it->dump());
  if (!it->is_number()) Fail(std::string("\"") + key + "\" must be a number, not " + it->dump());
  double v = it->get<double>();
  if (!std::isfinite(v)) Fail(std::string("\"") + key + "\" is not finite");
  return v;
}

// The bounds are inclusive and also apply to the fallback, so a default computed by the caller can
// fail here as well.
double NumIn(const json& node, const char* key, double fallback, double lo, double hi) {
  double v = Num(node, key, fallback);
  if (v < lo || v > hi) {
    std::ostringstream o;
    o << "\"" << key << "\" is " << v << ", outside " << lo << ".." << hi;
    Fail(o.str());
  }
  return v;
}

// A value over time: a number, [[t, v], ...] (linear) or {"points": [...], "exp": true}.
struct Param {
  // Holds at least one point, in non-decreasing time order; ParseParam ensures both, and At relies
  // on them when it reads the front and searches.
  std::vector<std::pair<double, double>> pts;
  bool exp = false;

  // Values hold flat before the first point and after the last. Between points [0, 100] and [1,
  // 400], time 0.5 gives 250 on the linear path and 100 * 4^0.5 = 200 on the exponential one. The
  // exponential form needs both ends above zero, so a segment touching zero or below falls back to
  // linear.
  double At(double t) const {
    if (pts.size() == 1 || t <= pts.front().first) return pts.front().second;
    if (t >= pts.back().first) return pts.back().second;
    // Finds the first point strictly later than t. When two inner points share a time, the later
    // entry becomes the left end, which makes an instant jump possible.
    auto hi = std::upper_bound(pts.begin(), pts.end(), t, [](double x, const auto& p) { return x < p.first; });
    auto lo = hi - 1;
    double span = hi->first - lo->first;
    double u = span > 0 ? (t - lo->first) / span : 1.0;
    if (exp && lo->second > 0 && hi->second > 0) return lo->second * std::pow(hi->second / lo->second, u);
    return lo->second + (hi->second - lo->second) * u;
  }
};

// A missing key and a plain number both become a single point, so At returns the same value for
// every time.
Param ParseParam(const json& node, const char* key, double fallback) {
  Param p;
  auto it = node.find(key);
  if (it == node.end()) {
    p.pts.push_back({0, fallback});
    return p;
  }
  const json* points = &*it;
  if (it->is_object()) {
    points = &(*it)["points"];
    p.exp = it->value("exp", false);
  }
  if (points->is_number()) {
    p.pts.push_back({0, Num(node, key, fallback)});
    return p;
  }
  if (points->is_string()) Fail(std::string("\"") + key + "\" uses an unknown variable " + points->dump());
  if (!points->is_array() || points->empty())
    Fail(std::string("\"") + key + "\" must be a number or a list of [time, value] points");
  for (const json& pt : *points) {
    if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number())
      Fail(std::string("\"") + key + "\" has a point that is not [time, value]: " + pt.dump());
    double t = pt[0].get<double>(), v = pt[1].get<double>();
    if (!std::isfinite(t) || !std::isfinite(v)) Fail(std::string("\"") + key + "\" has a point that is not finite");
    // Equal times are accepted, since they describe a jump; just a step back in time is refused,
    // because the binary search in At needs sorted points.
    if (!p.pts.empty() && t < p.pts.back().first) Fail(std::string("\"") + key + "\" has points out of time order");
    p.pts.push_back({t, v});
  }
  return p;
}

// Two-pole filter (the usual cookbook forms), coefficients refreshed as the cutoff moves.
struct Biquad {
  // The defaults pass the input through unchanged. z1 and z2 carry the filter's memory between
  // samples and are left alone by Set, so moving the cutoff does not restart the filter.
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  void Set(const std::string& mode, double f, double q) {
    // The cutoff is kept below half the sample rate, where the formulas stop making sense, and
    // above 10 Hz. The floor on q avoids a division by zero in alpha.
    f = std::clamp(f, 10.0, kRate * 0.45);
    q = std::max(q, 0.05);
    double w = 2 * kPi * f / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    double a0 = 1 + alpha;
    if (mode == "lowpass") {
      b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
    } else if (mode == "highpass") {
      b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
    } else if (mode == "bandpass") {
      b0 = alpha, b1 = 0, b2 = -alpha;
    } else if (mode == "notch") {
      b0 = 1, b1 = -2 * c, b2 = 1;
    } else {
      Fail("unknown filter mode \"" + mode + "\" (lowpass, highpass, bandpass, notch)");
    }
    a1 = -2 * c, a2 = 1 - alpha;
    // Step assumes a leading feedback coefficient of 1, so the others are divided by a0. With
    // alpha positive after the clamps, a0 is above 1 and the division is well defined.
    b0 /= a0, b1 /= a0, b2 /= a0, a1 /= a0, a2 /= a0;
  }
  double Step(double x) {
    double y = b0 * x + z1;
    // z1 must be updated before z2, because it needs the value z2 had after the previous sample.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// Correction that rounds off a jump in a waveform within one sample step on either side of the
// wrap, which reduces aliasing. t is the phase in 0..1 and dt the phase step. It runs from -1 at t
// = 0 up to 0 at dt, and from 0 at 1 - dt up towards 1 at the wrap.
double Blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// One sample of a named wave at phase ph. For the saw at ph = 0 the raw value is -1 and the
// correction is -1, giving 0, the middle of the jump. The triangle has no jump, so it needs no
// correction; it starts at 1 and reaches -1 at half phase.
double Wave(const std::string& wave, double ph, double dt, double duty) {
  if (wave == "sine") return std::sin(2 * kPi * ph);
  if (wave == "saw") return 2 * ph - 1 - Blep(ph, dt);
  if (wave == "triangle") return 4 * std::fabs(ph - 0.5) - 1;
  if (wave == "square") duty = 0.5;
  if (wave == "square" || wave == "pulse") {
    double v = ph < duty ? 1.0 : -1.0;
    // The pulse jumps up at phase 0 and down at phase duty. Shifting the phase by 1 - duty moves
    // the second edge to 0, so the same correction serves both: with duty 0.25, phase 0.25 becomes
    // fmod(1.0, 1.0) = 0.
    return v + Blep(ph, dt) - Blep(std::fmod(ph + 1 - duty, 1.0), dt);
  }
  Fail("unknown wave \"" + wave + "\" (sine, saw, triangle, square, pulse)");
}

struct Formant {
  double f[3], bw[3];
};

// Gives the three resonance centres and bandwidths, in Hz, that Voice feeds to its filters. A new
// vowel must be added to the table and to the error text.
Formant Vowel(const std::string& v) {
  static const std::map<std::string, Formant> table = {
      {"a", {{730, 1090, 2440}, {90, 110, 160}}},  {"e", {{530, 1840, 2480}, {70, 100, 150}}},
      {"i", {{270, 2290, 3010}, {60, 100, 150}}},  {"o", {{570, 840, 2410}, {70, 90, 150}}},
      {"u", {{300, 870, 2240}, {60, 90, 140}}},    {"uh", {{520, 1190, 2390}, {80, 100, 150}}},
      {"ae", {{660, 1720, 2410}, {90, 110, 160}}}, {"oo", {{370, 950, 2300}, {60, 90, 140}}},
  };
  auto it = table.find(v);
  if (it == table.end()) Fail("unknown vowel \"" + v + "\" (a, e, i, o, u, uh, ae, oo)");
  return it->second;
}

struct Ctx {
  // Held by reference, so the definitions must outlive the render.
  const json& defs;
  std::uint64_t seed;
  std::uint64_t counter = 0;
  int depth = 0;
  // Seeds are handed out in the order nodes ask for them. Inserting a random node early in a tree
  // therefore changes the noise of the nodes rendered after it, while the same tree and seed
  // repeat exactly.
  std::uint64_t NextSeed() { return SplitMix(seed ^ SplitMix(++counter)); }
};

using Buf = std::vector<float>;
// Declared early because the node functions call it and it calls them. The contract they share is
// a buffer of exactly n samples, which callers index without checking.
Buf RenderNode(const json& node, std::size_t n, Ctx& ctx);

const json& Input(const json& node) {
  auto it = node.find("input");
  if (it == node.end() || !it->is_object())
    Fail("\"" + node.value("type", std::string()) + "\" needs an \"input\" node");
  return *it;
}

// A child of a layer list: "at" delays it, "length" cuts it short.
void AddChild(Buf& out, const json& child, Ctx& ctx) {
  if (!child.is_object()) Fail("a layer must be a node object, not " + child.dump());
  double at = NumIn(child, "at", 0, 0, kMaxSeconds);
  std::size_t off = std::size_t(std::llround(at * kRate));
  // A layer that begins at or after the end is not rendered at all, so mistakes inside it go
  // unreported and it takes no random seed.
  if (off >= out.size()) return;
  std::size_t m = out.size() - off;
  if (child.contains("length"))
    m = std::min(m, std::size_t(std::llround(NumIn(child, "length", 0, 0, kMaxSeconds) * kRate)));
  // The child is rendered for the shortened span and its own time starts at 0 on its onset. With
  // "at" 0.5 in a 2 second buffer it gets 1.5 seconds, and an envelope that derives its gate from
  // the length adapts to that.
  Buf b = RenderNode(child, m, ctx);
  for (std::size_t i = 0; i < m; ++i) out[off + i] += b[i];
}

// Adds up phase sample by sample instead of multiplying time by frequency, so a sliding frequency
// does not make the wave jump.
Buf Osc(const json& node, std::size_t n, Ctx&) {
  const std::string wave = node.value("wave", std::string("sine"));
  Param freq = ParseParam(node, "freq", 440), amp = ParseParam(node, "amp", 1), offset = ParseParam(node, "offset", 0);
  double duty = NumIn(node, "duty", 0.5, 0.01, 0.99);
  double ph = NumIn(node, "phase", 0, 0, 1);
  Buf out(n);
  for (std::size_t i = 0; i < n; ++i) {
    // At most half a cycle per sample is allowed. That also means a single subtraction below is
    // enough to bring the phase back under 1.
    double t = i / kRate, dt = std::clamp(freq.At(t) / kRate, 0.0, 0.5);
    out[i] = float(offset.At(t) + amp.At(t) * Wave(wave, ph, std::max(dt, 1e-9), duty));
    ph += dt;
    if (ph >= 1) ph -= 1;
  }
  return out;
}

Buf Noise(const json& node, std::size_t n, Ctx& ctx) {
  const std::string color = node.value("color", std::string("white"));
  if (color != "white" && color != "pink" && color != "brown")
    Fail("unknown noise colour \"" + color + "\" (white, pink, brown)");
  // An explicit "seed" does not advance the shared counter, so two noise nodes with the same seed
  // in one render produce identical noise. Without it each node draws its own.
  Random rnd(node.contains("seed") ? std::uint64_t(Num(node, "seed", 0)) ^ ctx.seed : ctx.NextSeed());
  Param amp = ParseParam(node, "amp", 1);
  double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, brown = 0;
  Buf out(n);
  for (std::size_t i = 0; i < n; ++i) {
    double w = rnd.Signed(), v = w;
    if (color == "pink") {
      // Pink noise is approximated by summing several smoothed copies of the white noise, each
      // with a different memory length. b6 is set after the sum is formed, so it contributes the
      // previous sample's value.
      b0 = 0.99886 * b0 + w * 0.0555179, b1 = 0.99332 * b1 + w * 0.0750759, b2 = 0.96900 * b2 + w * 0.1538520;
      b3 = 0.86650 * b3 + w * 0.3104856, b4 = 0.55000 * b4 + w * 0.5329522, b5 = -0.7616 * b5 - w * 0.0168980;
      v = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362) * 0.11;
      b6 = w * 0.115926;
    } else if (color == "brown") {
      // A running sum that leaks a little at each step, so it cannot drift away: with w held at 1
      // it settles at (1 + 0.02) / 1.02 = 1. The factor 3.5 then lifts the quiet result.
      brown = (brown + 0.02 * w) / 1.02;
      v = brown * 3.5;
    }
    out[i] = float(v * amp.At(i / kRate));
  }
  return out;
}

Buf Filter(const json& node, std::size_t n, Ctx& ctx) {
  const std::string mode = node.value("mode", std::string("lowpass"));
  Param cutoff = ParseParam(node, "cutoff", 1000), q = ParseParam(node, "q", 0.707);
  // The order is the number of identical two-pole stages run in series, so 2 gives a slope twice
  // as steep. A fraction is cut off, making 2.9 count as 2.
  int order = int(NumIn(node, "order", 1, 1, 4));
  Buf in = RenderNode(Input(node), n, ctx);
  std::vector<Biquad> stages(order);
  for (std::size_t i = 0; i < n; ++i) {
    // Recomputing the coefficients needs sines and cosines, so it happens once per 16 samples.
    // Index 0 qualifies, which sets the filters up before their first step.
    if (i % 16 == 0) {
      double t = i / kRate;
      for (Biquad& b : stages) b.Set(mode, cutoff.At(t), q.At(t));
    }
    double x = in[i];
    for (Biquad& b : stages) x = b.Step(x);
    in[i] = float(x);
  }
  return in;
}

// Shapes its input with attack, decay, sustain and release, or returns the bare envelope when
// there is no input, which is useful as a factor in a "mul". The default gate places the release
// so that it finishes at the end of the buffer.
Buf Env(const json& node, std::size_t n, Ctx& ctx) {
  double a = NumIn(node, "attack", 0.005, 0, kMaxSeconds), d = NumIn(node, "decay", 0.1, 0, kMaxSeconds);
  double s = NumIn(node, "sustain", 0, 0, 1), r = NumIn(node, "release", 0.05, 0, kMaxSeconds);
  double total = n / kRate;
  double gate = NumIn(node, "gate", std::max(0.0, total - r), 0, kMaxSeconds);
  double curve = NumIn(node, "curve", 1, 0.1, 8);
  // Level while the gate is open. With attack 0.1, decay 0.2 and sustain 0.5, time 0.2 gives 1 -
  // 0.5 * 0.1 / 0.2 = 0.75. A zero attack or decay skips its branch, so neither division can be by
  // zero.
  auto held = [&](double t) {
    if (t < a) return t / a;
    if (t < a + d) return 1 - (1 - s) * (t - a) / d;
    return s;
  };
  // The release starts from the level actually reached, so closing the gate halfway through the
  // attack fades from 0.5 and does not leap to the sustain level.
  double atGate = held(gate);
  Buf in;
  if (node.contains("input")) in = RenderNode(Input(node), n, ctx);
  Buf out(n);
  for (std::size_t i = 0; i < n; ++i) {
    double t = i / kRate;
    double e = t < gate ? held(t) : (r > 0 ? atGate * std::max(0.0, 1 - (t - gate) / r) : 0.0);
    // The curve bends the finished envelope: with curve 2, a level of 0.5 becomes 0.25. Both ends,
    // 0 and 1, stay where they are.
    e = std::pow(std::max(e, 0.0), curve);
    out[i] = float(in.empty() ? e : in[i] * e);
  }
  return out;
}

Buf Amp(const json& node, std::size_t n, Ctx& ctx) {
  Param amp = ParseParam(node, "amp", 1);
  Buf in = RenderNode(Input(node), n, ctx);
  for (std::size_t i = 0; i < n; ++i) in[i] = float(in[i] * amp.At(i / kRate));
  return in;
}

const json& Inputs(const json& node) {
  auto it = node.find("inputs");
  if (it == node.end() || !it->is_array() || it->empty())
    Fail("\"" + node.value("type", std::string()) + "\" needs a non-empty \"inputs\" list");
  return *it;
}

Buf Mix(const json& node, std::size_t n, Ctx& ctx) {
  Buf out(n, 0.0f);
  for (const json& child : Inputs(node)) AddChild(out, child, ctx);
  return out;
}

// Multiplies the layers sample by sample. Each one is first placed in a silent buffer, so wherever
// a delayed or shortened layer does not sound, the whole product is silent.
Buf Mul(const json& node, std::size_t n, Ctx& ctx) {
  Buf out(n, 1.0f);
  for (const json& child : Inputs(node)) {
    Buf b(n, 0.0f);
    AddChild(b, child, ctx);
    for (std::size_t i = 0; i < n; ++i) out[i] *= b[i];
  }
  return out;
}

Buf Drive(const json& node, std::size_t n, Ctx& ctx) {
  double k = NumIn(node, "amount", 2, 0.01, 100);
  Buf in = RenderNode(Input(node), n, ctx);
  // Dividing by tanh(k) keeps an input of 1 at 1 whatever the amount. With k = 2, 0.5 becomes
  // tanh(1) / tanh(2), about 0.79, so quiet parts come up while peaks stay put. The lower bound on
  // the amount keeps this divisor above zero.
  double norm = std::tanh(k);
  for (float& x : in) x = float(std::tanh(k * x) / norm);
  return in;
}

Buf Echo(const json& node, std::size_t n, Ctx& ctx) {
  // The delay is at least one sample, so each read of the line reaches a sample already written.
  std::size_t d = std::max<std::size_t>(1, std::size_t(std::llround(NumIn(node, "time", 0.25, 0.001, 5) * kRate)));
  double fb = NumIn(node, "feedback", 0.35, 0, 0.95), wet = NumIn(node, "mix", 0.3, 0, 1);
  Buf in = RenderNode(Input(node), n, ctx);
  std::vector<double> line(n, 0.0);
  Buf out(n);
  for (std::size_t i = 0; i < n; ++i) {
    double back = i >= d ? line[i - d] : 0.0;
    // The line stores the input plus the fed-back echo, while the output adds the delayed line at
    // the mix level to the full dry signal. With the defaults, a click of 1 returns at 0.3, then
    // 0.3 * 0.35 = 0.105, and so on. Echoes past the end of the buffer are lost.
    line[i] = in[i] + fb * back;
    out[i] = float(in[i] + wet * back);
  }
  return out;
}

// A sung or shouted vowel: a glottal pulse train and breath through three formant filters.
Buf Voice(const json& node, std::size_t n, Ctx& ctx) {
  Param pitch = ParseParam(node, "pitch", 140), amp = ParseParam(node, "amp", 1),
        formant = ParseParam(node, "formant", 1);
  Param breath = ParseParam(node, "breath", 0.15);
  double vibRate = NumIn(node, "vibratoRate", 5.5, 0, 30), vibDepth = NumIn(node, "vibrato", 0.15, 0, 12);
  double jitter = NumIn(node, "jitter", 0.02, 0, 0.5);
  std::vector<std::pair<double, Formant>> keys;
  const json& vowels = node.contains("vowels") ? node["vowels"] : json("a");
  if (vowels.is_string()) {
    keys.push_back({0, Vowel(vowels.get<std::string>())});
  } else if (vowels.is_array() && !vowels.empty()) {
    for (const json& k : vowels) {
      if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_string())
        Fail("\"vowels\" entries are [time, \"vowel\"], not " + k.dump());
      keys.push_back({k[0].get<double>(), Vowel(k[1].get<std::string>())});
    }
  } else {
    Fail("\"vowels\" must be a vowel or a list of [time, \"vowel\"]");
  }
  // Glides linearly between neighbouring vowels, centres and bandwidths alike, and holds the first
  // and last one outside the list. It picks the first key later than t, so the keys have to be in
  // ascending time.
  auto formantAt = [&](double t) {
    if (t <= keys.front().first || keys.size() == 1) return keys.front().second;
    for (std::size_t k = 1; k < keys.size(); ++k) {
      if (t < keys[k].first) {
        double u = (t - keys[k - 1].first) / std::max(1e-9, keys[k].first - keys[k - 1].first);
        Formant f;
        for (int j = 0; j < 3; ++j) {
          f.f[j] = keys[k - 1].second.f[j] + (keys[k].second.f[j] - keys[k - 1].second.f[j]) * u;
          f.bw[j] = keys[k - 1].second.bw[j] + (keys[k].second.bw[j] - keys[k - 1].second.bw[j]) * u;
        }
        return f;
      }
    }
    return keys.back().second;
  };
  Random rnd(ctx.NextSeed());
  Biquad res[3];
  const double gains[3] = {1.0, 0.55, 0.3};
  double ph = 0, tilt = 0, wobble = 0;
  Buf out(n);
  for (std::size_t i = 0; i < n; ++i) {
    double t = i / kRate;
    if (i % 16 == 0) {
      Formant f = formantAt(t);
      double scale = formant.At(t);
      // Sharpness is centre divided by bandwidth, about 730 / 90 = 8.1 for the first resonance of
      // "a". Because the scaled centre is used in both places, shifting the formants moves them
      // without changing their width in Hz.
      for (int j = 0; j < 3; ++j) res[j].Set("bandpass", f.f[j] * scale, f.f[j] * scale / f.bw[j]);
    }
    // Heavily smoothed noise, so the pitch wanders slowly instead of buzzing from sample to
    // sample.
    wobble += (rnd.Signed() - wobble) * 0.002;
    double f0 =
        pitch.At(t) * std::pow(2.0, vibDepth / 12 * std::sin(2 * kPi * vibRate * t)) * (1 + jitter * wobble * 8);
    double dt = std::clamp(f0 / kRate, 1e-6, 0.5);
    double src = -(2 * ph - 1 - Blep(ph, dt));  // falling saw: the sharp closure of the folds
    ph += dt;
    if (ph >= 1) ph -= 1;
    // A one-pole smoother that softens the harsh upper harmonics of the pulse before the breath
    // noise is mixed in.
    tilt += (src - tilt) * 0.35;
    double x = tilt + breath.At(t) * rnd.Signed();
    double y = 0;
    for (int j = 0; j < 3; ++j) y += gains[j] * res[j].Step(x);
    out[i] = float(y * amp.At(t));
  }
  return out;
}

// A sled engine: one exhaust pulse per firing (every turn on a two-stroke, every other turn on a
// four-stroke) with a burst of rasp, through the pipe's resonances and a tone filter.
Buf Engine(const json& node, std::size_t n, Ctx& ctx) {
  Param rpm = ParseParam(node, "rpm", 2000), amp = ParseParam(node, "amp", 1);
  int cylinders = int(NumIn(node, "cylinders", 2, 1, 8));
  int stroke = int(Num(node, "stroke", 2));
  if (stroke != 2 && stroke != 4) Fail("\"stroke\" must be 2 or 4");
  bool two = stroke == 2;
  double decay = NumIn(node, "decay", two ? 9 : 5, 0.5, 60), rasp = NumIn(node, "rasp", two ? 0.45 : 0.2, 0, 4);
  double rough = NumIn(node, "rough", two ? 0.12 : 0.2, 0, 1), drive = NumIn(node, "drive", 2, 0.01, 50);
  Param tone = ParseParam(node, "tone", two ? 3200 : 1600);
  std::vector<std::array<double, 3>> pipes;
  if (node.contains("resonances")) {
    for (const json& r : node["resonances"]) {
      if (!r.is_array() || r.size() != 3 || !r[0].is_number() || !r[1].is_number() || !r[2].is_number())
        Fail("\"resonances\" entries are [frequency, q, gain], not " + r.dump());
      pipes.push_back({r[0].get<double>(), r[1].get<double>(), r[2].get<double>()});
    }
  } else if (two) {
    pipes = {{{210, 3, 0.8}}, {{640, 4, 0.6}}, {{1450, 5, 0.35}}};
  } else {
    pipes = {{{120, 2.5, 1.0}}, {{380, 3, 0.5}}, {{900, 4, 0.25}}};
  }
  Random rnd(ctx.NextSeed());
  std::vector<double> cylGain(cylinders);
  // Drawn once per render, so each cylinder keeps its own strength and the engine has a repeating
  // unevenness. It is up to 6% either way on a two-stroke and 25% on a four-stroke; "rough" adds a
  // fresh change at each firing.
  for (double& g : cylGain) g = 1 + (two ? 0.06 : 0.25) * rnd.Signed();
  std::vector<Biquad> res(pipes.size());
  for (std::size_t k = 0; k < pipes.size(); ++k) res[k].Set("bandpass", pipes[k][0], pipes[k][1]);
  Biquad lp, hp;
  // The exhaust pulses are all on the positive side, so without this filter the output would carry
  // a constant offset into the final tanh and distort lopsidedly.
  hp.Set("highpass", 35, 0.707);
  double ph = 0, pulse = 1;
  int cyl = 0;
  Buf out(n);
  for (std::size_t i = 0; i < n; ++i) {
    double t = i / kRate;
    if (i % 16 == 0) lp.Set("lowpass", tone.At(t), 0.9);
    // Firings per second: 6000 rpm with two cylinders is 100 * 2 = 200 on a two-stroke and 100 on
    // a four-stroke. Speeds under 60 rpm are treated as 60, so the engine keeps firing.
    double fire = std::max(rpm.At(t), 60.0) / 60.0 * cylinders * (two ? 1.0 : 0.5);
    ph += fire / kRate;
    if (ph >= 1) {
      // Removes all whole cycles at once, because an extreme rpm could advance the phase by more
      // than one firing per sample.
      ph -= std::floor(ph);
      cyl = (cyl + 1) % cylinders;
      pulse = cylGain[cyl] * (1 + rough * rnd.Signed());
    }
    // The decay follows the phase between firings and not seconds, so a pulse fills the same share
    // of its interval at any speed. The rasp below fades at half that rate and hangs on longer.
    double shape = std::exp(-ph * decay);
    double x = pulse * shape + rasp * pulse * rnd.Signed() * std::exp(-ph * decay * 0.5);
    double y = lp.Step(x);
    for (std::size_t k = 0; k < res.size(); ++k) y += pipes[k][2] * res[k].Step(x);
    y = hp.Step(y);
    out[i] = float(std::tanh(drive * y) / std::tanh(drive) * amp.At(t));
  }
  return out;
}

// Grains at random times (snow crunch, rasp, bubbles): each a short burst of noise, or of a
// tone when "tone" is set, decaying over "decay" seconds.
Buf Crackle(const json& node, std::size_t n, Ctx& ctx) {
  Param density = ParseParam(node, "density", 200), amp = ParseParam(node, "amp", 1),
        tone = ParseParam(node, "tone", 0);
  double decay = NumIn(node, "decay", 0.004, 0.0002, 2), spread = NumIn(node, "spread", 0.6, 0, 1);
  Random rnd(ctx.NextSeed());
  // The per-sample factor k brings a grain down to about 37% of its level after "decay" seconds.
  // The level starts at 0, so nothing sounds before the first grain.
  double level = 0, k = std::exp(-1.0 / (decay * kRate)), ph = 0, f = 0, glide = 1;
  Buf out(n);
  for (std::size_t i = 0; i < n; ++i) {
    double t = i / kRate;
    // The chance per sample is the density divided by the sample rate, which averages out to that
    // many grains per second. There is a single voice, so a new grain replaces one that is still
    // fading.
    if (rnd.Next() < density.At(t) / kRate) {
      // With the default spread of 0.6, grain levels fall between 0.4 and 1.
      level = 1 - spread * rnd.Next();
      f = tone.At(t) * (0.7 + 0.6 * rnd.Next());
      glide = 1 + 0.00012 * rnd.Next();  // a bubble's pitch rises as it closes
      ph = 0;
    }
    double src;
    if (f > 0) {
      src = std::sin(2 * kPi * ph);
      ph += f / kRate;
      f *= glide;
    } else {
      src = rnd.Signed();
    }
    out[i] = float(src * level * amp.At(t));
    level *= k;
  }
  return out;
}

// Converts a note name to Hz, tuned to A4 = 440. C4 becomes 5 * 12 + 0 = 60, nine semitones below
// 69, which is about 261.6 Hz. The octave is one digit, and a flat may cross it: Cb4 is 59, the
// same key as B3.
double NoteFrequency(const std::string& tok) {
  static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (tok.size() < 2 || tok[0] < 'A' || tok[0] > 'G') Fail("\"" + tok + "\" is not a note (C4, F#3, Bb2, x)");
  int s = semis[tok[0] - 'A'];
  std::size_t p = 1;
  if (tok[p] == '#')
    s += 1, ++p;
  else if (tok[p] == 'b')
    s -= 1, ++p;
  if (p >= tok.size() || !std::isdigit(static_cast<unsigned char>(tok[p])) || p + 1 != tok.size())
    Fail("\"" + tok + "\" is not a note (C4, F#3, Bb2, x)");
  int octave = tok[p] - '0';
  int midi = (octave + 1) * 12 + s;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Notes on a grid: each token is one step ("." rest, "-" holds the note before, "x" a hit,
// "C4+E4" a chord, "@0.5" after a token its loudness, "|" bars for the reader only). The
// instrument is a node that reads $freq and $dur; the pattern repeats to the end.
Buf Sequence(const json& node, std::size_t n, Ctx& ctx) {
  // "steps" is the number of grid steps per beat: at 120 bpm with 4 steps, one step lasts 60 / 120
  // / 4 = 0.125 seconds. A track may override it.
  double bpm = NumIn(node, "bpm", 120, 20, 400), steps = NumIn(node, "steps", 4, 1, 16);
  auto tracks = node.find("tracks");
  if (tracks == node.end() || !tracks->is_array() || tracks->empty()) Fail("\"sequence\" needs a \"tracks\" list");
  Buf out(n, 0.0f);
  for (const json& track : *tracks) {
    if (!track.is_object() || !track.contains("instrument") || !track.contains("notes") || !track["notes"].is_string())
      Fail("a track needs an \"instrument\" node and a \"notes\" text");
    double gain = Num(track, "gain", 1), tail = NumIn(track, "tail", 0.4, 0, 10);
    double transpose = NumIn(track, "transpose", 0, -48, 48);
    double from = NumIn(track, "from", 0, 0, kMaxSeconds);
    double stepSec = 60.0 / bpm / NumIn(track, "steps", steps, 1, 16);
    const bool once = !track.value("repeat", true);
    std::istringstream words(track["notes"].get<std::string>());
    struct Event {
      std::vector<double> freqs;
      double vel = 1;
      int len = 1;
      bool rest = true;
    };
    std::vector<Event> events;
    // Index of the latest sounding event, which a "-" extends; -1 means there is none yet.
    std::ptrdiff_t lastNote = -1;
    for (std::string w; words >> w;) {
      if (w == "|") continue;
      if (w == "-") {
        if (lastNote < 0) Fail("a pattern cannot hold a note before its first note");
        events[std::size_t(lastNote)].len += 1;
        // In "C4 - - E4" the first event grows to length 3 while two silent placeholders follow
        // it, so E4 still starts at slot 3. Without them, later notes would move forward on the
        // grid.
        events.push_back(Event{{}, 1, 0, true});  // a held step keeps its place on the grid
        continue;
      }
      Event e;
      e.rest = w == ".";
      if (!e.rest) {
        std::size_t at = w.find('@');
        if (at != std::string::npos) {
          try {
            e.vel = std::stod(w.substr(at + 1));
          } catch (...) {
            Fail("\"" + w + "\" has no loudness after @");
          }
          w = w.substr(0, at);
        }
        std::stringstream chord(w);
        for (std::string note; std::getline(chord, note, '+');)
          e.freqs.push_back(note == "x" ? 0.0 : NoteFrequency(note) * std::pow(2.0, transpose / 12));
      }
      if (!e.rest) lastNote = std::ptrdiff_t(events.size());
      events.push_back(e);
    }
    if (events.empty()) Fail("a track has no notes");
    // Rendered notes by pitch, in thousandths of a Hz, and length in steps. A repeated note reuses
    // the same samples, noise included, and takes no further random seeds. Loudness is applied
    // while mixing, so it need not be part of the key.
    std::map<std::pair<std::int64_t, int>, Buf> cache;
    std::size_t slot = 0;
    for (double onset = from; onset * kRate < n; onset += stepSec, ++slot) {
      if (once && slot >= events.size()) break;
      const Event& e = events[slot % events.size()];
      if (e.rest) continue;
      double dur = e.len * stepSec;
      std::size_t off = std::size_t(std::llround(onset * kRate));
      // The onset is below n before rounding, so off is at most n and the subtraction cannot wrap;
      // at worst there are no samples to add.
      std::size_t m = std::min(n - off, std::size_t(std::llround((dur + tail) * kRate)));
      for (double f : e.freqs) {
        auto key = std::make_pair(std::int64_t(std::llround(f * 1000)), e.len);
        auto it = cache.find(key);
        if (it == cache.end()) {
          // "$freq" and "$dur" are filled in just here. They survive the earlier passes because
          // Substitute leaves unknown names untouched. A hit written as "x" supplies a frequency
          // of 0.
          json inst = Substitute(track["instrument"], Vars{{"freq", f}, {"dur", dur}});
          // Rendered at full length even when the buffer ends sooner, since an envelope may place
          // its release by the buffer length; the mixing loop does the cutting.
          Buf b = RenderNode(inst, std::size_t(std::llround((dur + tail) * kRate)), ctx);
          it = cache.emplace(key, std::move(b)).first;
        }
        const Buf& b = it->second;
        for (std::size_t i = 0; i < m && i < b.size(); ++i) out[off + i] += float(b[i] * e.vel * gain);
      }
    }
  }
  return out;
}

// Renders one node, either through a named definition or by its type, and applies its "gain" last.
// The depth counter goes up on entry and down on a normal exit; a failure leaves it raised, but
// then the whole render is abandoned.
Buf RenderNode(const json& node, std::size_t n, Ctx& ctx) {
  if (!node.is_object()) Fail("a node must be an object, not " + node.dump());
  if (++ctx.depth > kMaxDepth) Fail("nodes nest deeper than 48 (does a \"use\" name itself?)");
  Buf out;
  if (node.contains("use")) {
    if (!node["use"].is_string()) Fail("\"use\" must name a definition");
    const std::string name = node["use"].get<std::string>();
    if (!ctx.defs.is_object() || !ctx.defs.contains(name))
      Fail("\"use\" names \"" + name + "\", which is not in \"defs\"");
    Vars with;
    if (node.contains("with")) {
      if (!node["with"].is_object()) Fail("\"with\" must be an object of variables");
      for (const auto& [k, v] : node["with"].items()) with[k] = v;
    }
    // The definition sees only the variables listed in "with", not those of the sound around it,
    // so each value it needs has to be passed on. Its own gain applies inside this call and the
    // gain of the "use" node afterwards, so the two multiply.
    out = RenderNode(Substitute(ctx.defs[name], with), n, ctx);
  } else {
    if (!node.contains("type") || !node["type"].is_string())
      Fail("a node needs a \"type\": " + node.dump().substr(0, 120));
    const std::string type = node["type"].get<std::string>();
    if (type == "osc")
      out = Osc(node, n, ctx);
    else if (type == "noise")
      out = Noise(node, n, ctx);
    else if (type == "filter")
      out = Filter(node, n, ctx);
    else if (type == "env")
      out = Env(node, n, ctx);
    else if (type == "amp")
      out = Amp(node, n, ctx);
    else if (type == "mix")
      out = Mix(node, n, ctx);
    else if (type == "mul")
      out = Mul(node, n, ctx);
    else if (type == "drive")
      out = Drive(node, n, ctx);
    else if (type == "echo")
      out = Echo(node, n, ctx);
    else if (type == "voice")
      out = Voice(node, n, ctx);
    else if (type == "engine")
      out = Engine(node, n, ctx);
    else if (type == "sequence")
      out = Sequence(node, n, ctx);
    else if (type == "crackle")
      out = Crackle(node, n, ctx);
    else
      Fail("unknown node type \"" + type + "\"");
  }
  double gain = Num(node, "gain", 1);
  if (gain != 1)
    for (float& x : out) x = float(x * gain);
  --ctx.depth;
  return out;
}

// These names become parts of file paths, so separators, dots and empty names are refused.
bool PlainName(const std::string& s) {
  return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// Turns a parse error into a RecipeError, so callers have one kind of failure to handle for
// unreadable and malformed files.
json ReadJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  if (!in) Fail("cannot read " + p.string());
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    Fail(p.string() + ": not valid JSON: " + e.what());
  }
}

}  // namespace

// Returns a copy with variables filled in; values are replaced, object keys are not. A string that
// is just "$name" takes the variable's own type, so numbers stay numbers, while "${name}" inserts
// text into a longer string.
json Substitute(const json& value, const Vars& vars) {
  if (value.is_object()) {
    json out = json::object();
    for (const auto& [k, v] : value.items()) out[k] = Substitute(v, vars);
    return out;
  }
  if (value.is_array()) {
    json out = json::array();
    for (const json& v : value) out.push_back(Substitute(v, vars));
    return out;
  }
  if (!value.is_string()) return value;
  std::string s = value.get<std::string>();
  if (s.size() > 1 && s[0] == '$' && s[1] != '{') {
    std::size_t end = 1;
    while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_')) ++end;
    auto it = vars.find(s.substr(1, end - 1));
    // An unknown name is left as it stands and is not an error, because a later pass may supply
    // it: "each" variables come first, then $v, then $freq and $dur inside a sequence. If none
    // does, Num reports it.
    if (it == vars.end()) return value;
    if (end == s.size()) return it->second;
    if (!it->second.is_number()) Fail("\"" + s + "\" applies arithmetic to a variable that is not a number");
    double x = it->second.get<double>(), k = 0;
    char op = s[end];
    try {
      std::size_t used = 0;
      k = std::stod(s.substr(end + 1), &used);
      // The number has to use up the rest of the string, so "$freq*2" with freq 220 gives 440 but
      // "$freq*2x" fails. A sign is part of the number, which makes "$x*-1" valid.
      if (end + 1 + used != s.size()) throw std::invalid_argument(s);
    } catch (const std::exception&) {
      Fail("\"" + s + "\" is not \"$name\" or \"$name*number\"");
    }
    switch (op) {
      case '*':
        return x * k;
      case '/':
        return k != 0 ? x / k : (Fail("\"" + s + "\" divides by 0"), 0.0);
      case '+':
        return x + k;
      case '-':
        return x - k;
      default:
        Fail("\"" + s + "\" is not \"$name\" or \"$name*number\"");
    }
  }
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '{') {
      // An unclosed brace or an unknown name falls through and is copied literally. With v = 2,
      // "hit_${v}" becomes "hit_2".
      std::size_t close = s.find('}', i);
      if (close != std::string::npos) {
        auto it = vars.find(s.substr(i + 2, close - i - 2));
        if (it != vars.end()) {
          out += it->second.is_string() ? it->second.get<std::string>() : it->second.dump();
          i = close;
          continue;
        }
      }
    }
    out += s[i];
  }
  return out;
}

std::vector<float> Render(const json& node, double seconds, std::uint64_t seed, const json& defs) {
  // Written as a negated range test so that a NaN length is refused too; the opposite comparisons
  // would let it through.
  if (!(seconds > 0 && seconds <= kMaxSeconds)) Fail("a length must be above 0 and at most 120 seconds");
  Ctx ctx{defs, seed};
  return RenderNode(node, std::size_t(std::llround(seconds * kRate)), ctx);
}

std::vector<std::int16_t> RenderSound(const json& entry, const json& defs, std::uint64_t seed) {
  double length = Num(entry, "length", 0);
  if (!(length > 0 && length <= kMaxSeconds)) Fail("\"length\" must be above 0 and at most 120 seconds");
  if (!entry.contains("node")) Fail("no \"node\" to render");
  std::size_t n = std::size_t(std::llround(length * kRate)), extra = 0;
  bool crossfade = false, wrap = false;
  if (entry.contains("loop") && !entry["loop"].is_boolean()) {
    const json& loop = entry["loop"];
    // Comparing the two tests for equality refuses both keys at once as well as neither, leaving
    // exactly one.
    if (!loop.is_object() || (loop.contains("crossfade") == loop.contains("wrap")))
      Fail("\"loop\" is {\"crossfade\": seconds} or {\"wrap\": seconds}");
    crossfade = loop.contains("crossfade");
    wrap = !crossfade;
    // Extra samples are rendered past the end to supply the overlap. Limiting it to half the
    // length keeps the treated head within the sound.
    extra = std::size_t(std::llround(NumIn(loop, crossfade ? "crossfade" : "wrap", 0.1, 0.001, length / 2) * kRate));
  } else if (entry.value("loop", false)) {
    Fail("\"loop\" is {\"crossfade\": seconds} or {\"wrap\": seconds}");
  }
  Ctx ctx{defs, seed};
  Buf b = RenderNode(entry["node"], n + extra, ctx);
  Buf out(b.begin(), b.begin() + std::ptrdiff_t(n));
  if (crossfade) {
    // The rendered tail fades into the head, so the last sample runs on into the first.
    for (std::size_t i = 0; i < extra; ++i) {
      // Sine and cosine weights keep the combined power steady across the fade. With 4 overlap
      // samples the first angle is 11.25 degrees, so the head starts at 0.20 and the tail at 0.98,
      // and the tail's first sample directly follows the last one of the loop.
      double w = (i + 0.5) / double(extra) * kPi / 2;
      out[i] = float(b[i] * std::sin(w) + b[n + i] * std::cos(w));
    }
  } else if (wrap) {
    // A periodic piece (a pattern that starts again at the end): what rings past the end
    // sounds over the start, as it would on the next pass.
    for (std::size_t i = 0; i < extra; ++i) out[i] += b[n + i];
  } else {
    // A one-shot sound fades out over its last 5 milliseconds, ending on exactly 0, so that a
    // cut-off tone does not click. Very short sounds fade over their whole length.
    std::size_t fade = std::min<std::size_t>(n, std::size_t(0.005 * kRate));
    for (std::size_t i = 0; i < fade; ++i) out[n - 1 - i] *= float(i / double(fade));
  }
  double scale = Num(entry, "gain", 1);
  // A "peak" replaces the entry's "gain": the loudest sample is scaled to it, so a maximum of 0.4
  // with peak 0.8 doubles the sound. Silence keeps a factor of 1, avoiding a division by zero.
  if (entry.contains("peak")) {
    double peak = NumIn(entry, "peak", 0.8, 0.01, 1), most = 0;
    for (float x : out) most = std::max(most, double(std::fabs(x)));
    scale = most > 0 ? peak / most : 1;
  }
  std::vector<std::int16_t> pcm(n);
  for (std::size_t i = 0; i < n; ++i) {
    double x = out[i] * scale;
    // Must come before the clamp and the rounding, because a NaN passes through the clamp and has
    // no defined integer value.
    if (!std::isfinite(x)) Fail("the sound renders to values that are not finite (an unstable filter?)");
    // Multiplying by 32767 keeps both ends symmetric: -1 maps to -32767, and nothing overflows 16
    // bits.
    pcm[i] = std::int16_t(std::lround(std::clamp(x, -1.0, 1.0) * 32767));
  }
  return pcm;
}

Library Build(const std::filesystem::path& srcDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(srcDir, ec)) Fail(srcDir.string() + " is not a folder of recipes");
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(srcDir))
    if (e.is_regular_file() && e.path().extension() == ".json" && e.path().filename() != "playlists.json")
      files.push_back(e.path());
  // Folder listings come in no particular order; sorting makes the output order and the first
  // error reported repeatable.
  std::sort(files.begin(), files.end());
  Library lib;
  // One set per kind, so a sound and a clip may share a name but two sounds may not, even across
  // recipe files.
  std::set<std::string> names[3];
  const char* kinds[3] = {"sound", "clip", "song"};
  json sounds = json::object(), clips = json::object(), groups = json::object();
  std::map<std::string, json> songs;
  for (const fs::path& file : files) {
    const std::string where = file.filename().string();
    json recipe = ReadJson(file);
    if (!recipe.is_object() || !recipe.contains("sounds") || !recipe["sounds"].is_array())
      Fail(where + ": expected an object with a \"sounds\" list");
    const std::string kind = recipe.value("kind", std::string("sound"));
    int k = int(std::find(kinds, kinds + 3, kind) - kinds);
    if (k == 3) Fail(where + ": \"kind\" is \"sound\", \"clip\" or \"song\", not \"" + kind + "\"");
    const std::string group = recipe.value("group", file.stem().string());
    const std::string folder = recipe.value("folder", file.stem().string());
    if (!PlainName(group) || !PlainName(folder))
      Fail(where + ": \"group\" and \"folder\" are plain names (letters, digits, _)");
    const json defs = recipe.value("defs", json::object());
    if (kind == "sound") {
      const std::string bus = recipe.value("bus", std::string("Sfx"));
      if (bus != "Sfx" && bus != "Music") Fail(where + ": \"bus\" is \"Sfx\" or \"Music\"");
      json g = {{"volume", NumIn(recipe, "volume", 1, 0, 1)}};
      if (bus != "Sfx") g["bus"] = bus;
      // Several recipes may share a group as long as their volume and bus agree.
      if (groups.contains(group) && groups[group] != g)
        Fail(where + ": the group \"" + group + "\" is set up twice, differently");
      groups[group] = g;
    }
    for (const json& raw : recipe["sounds"]) {
      if (!raw.is_object()) Fail(where + ": a sound entry must be an object");
      // Starts with one empty set of variables, so an entry without "each" goes through the loop
      // below exactly once.
      std::vector<Vars> expansions{Vars{}};
      if (raw.contains("each")) {
        if (!raw["each"].is_array() || raw["each"].empty())
          Fail(where + ": \"each\" must be a non-empty list of variables");
        expansions.clear();
        for (const json& v : raw["each"]) {
          if (!v.is_object()) Fail(where + ": \"each\" entries are objects of variables");
          Vars vars;
          for (const auto& [key, val] : v.items()) vars[key] = val;
          expansions.push_back(vars);
        }
      }
      for (const Vars& vars : expansions) {
        json entry = raw;
        entry.erase("each");
        // The name is read after this pass, so "each" variables can build it. $v is still unknown
        // here and therefore cannot be used in the name or in "variations".
        entry = Substitute(entry, vars);
        const std::string name = entry.value("name", std::string());
        if (!PlainName(name)) Fail(where + ": the name \"" + name + "\" is not a plain name (letters, digits, _)");
        if (!names[k].insert(name).second) Fail(where + ": the " + kind + " \"" + name + "\" is listed twice");
        int variations = 1;
        try {
          variations = int(NumIn(entry, "variations", 1, 1, 8));
        } catch (const RecipeError& e) {
          Fail(where + ": \"" + name + "\": " + e.what());
        }
        const bool loop = entry.contains("loop") && !entry["loop"].is_boolean();
        json filesOf = json::array();
        for (int v = 1; v <= variations; ++v) {
          Output o;
          o.kind = kind, o.name = name, o.group = group, o.loop = loop;
          o.file = folder + "/" + name + (variations > 1 ? "_" + std::to_string(v) : "") + ".wav";
          try {
            // The seed depends on the name and the variation number alone, so adding or reordering
            // other sounds does not change this one. The definitions are passed without
            // substitution; they receive $v only through a "with".
            o.samples = RenderSound(Substitute(entry, Vars{{"v", v}}), defs, Fnv(name) + std::uint64_t(v) * 7919u);
          } catch (const RecipeError& e) {
            Fail(where + ": \"" + name + "\": " + e.what());
          }
          filesOf.push_back(o.file);
          lib.outputs.push_back(std::move(o));
        }
        if (kind == "sound") {
          json s = {{"group", group}};
          if (variations == 1) {
            s["file"] = filesOf[0];
          } else {
            s["variations"] = json::array();
            for (int v = 1; v <= variations; ++v)
              s["variations"].push_back({{"name", std::to_string(v)}, {"file", filesOf[std::size_t(v - 1)]}});
          }
          if (loop) s["loop"] = true;
          sounds[name] = s;
        } else if (kind == "clip") {
          if (variations != 1) Fail(where + ": the clip \"" + name + "\" cannot have variations");
          clips[name] = filesOf[0];
        } else {
          if (variations != 1) Fail(where + ": the song \"" + name + "\" cannot have variations");
          songs[name] = {{"name", name}, {"file", filesOf[0]}};
        }
      }
    }
  }
  json playlists = json::object();
  // Read after the recipes, because each playlist entry is looked up among the songs they produced
  // and copied in with its file.
  const fs::path plist = srcDir / "playlists.json";
  if (fs::exists(plist)) {
    json p = ReadJson(plist);
    if (!p.is_object() || !p.contains("playlists") || !p["playlists"].is_array())
      Fail("playlists.json: expected an object with a \"playlists\" list");
    std::set<std::string> seen;
    for (const json& pl : p["playlists"]) {
      const std::string name = pl.is_object() ? pl.value("name", std::string()) : std::string();
      if (!PlainName(name)) Fail("playlists.json: a playlist needs a plain \"name\"");
      if (!seen.insert(name).second) Fail("playlists.json: the playlist \"" + name + "\" is listed twice");
      if (!pl.contains("songs") || !pl["songs"].is_array() || pl["songs"].empty())
        Fail("playlists.json: \"" + name + "\" needs a non-empty \"songs\" list");
      json list = json::array();
      for (const json& s : pl["songs"]) {
        if (!s.is_string() || !songs.count(s.get<std::string>()))
          Fail("playlists.json: \"" + name + "\" names the song " + s.dump() + ", which no recipe makes");
        list.push_back(songs[s.get<std::string>()]);
      }
      playlists[name] = list;
    }
  }
  lib.list = {{"groups", groups}, {"sounds", sounds}, {"clips", clips}, {"playlists", playlists}};
  return lib;
}

// Builds a complete WAV file in memory: a 44-byte header, then the samples. For 1000 samples the
// data size is 2000, the size field at the front 2036 and the whole file 2044 bytes.
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples) {
  const std::uint32_t data = std::uint32_t(samples.size() * 2);
  std::vector<std::uint8_t> out(44 + std::size_t(data));
  std::size_t at = 0;
  auto put = [&](std::uint32_t v, int bytes) {
    // Writes the lowest byte first by shifting, so the file is the same on machines of either byte
    // order.
    for (int i = 0; i < bytes; ++i) out[at++] = std::uint8_t(v >> (8 * i));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out[at++] = std::uint8_t(t[i]);
  };
  tag("RIFF");
  put(36 + data, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(kSampleRate, 4);
  put(kSampleRate * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(data, 4);
  // The cast keeps the bit pattern of negative samples: -1 becomes 0xFFFF.
  for (std::int16_t s : samples) put(std::uint16_t(s), 2);
  return out;
}

// Returns false with the reason in error. The size budget is tested before the first write, so an
// oversized library leaves the folder untouched; a later failure leaves the files already written
// in place.
bool Write(const Library& lib, const std::filesystem::path& outDir, std::string& error) {
  namespace fs = std::filesystem;
  std::uintmax_t total = 0;
  for (const Output& o : lib.outputs) total += 44 + o.samples.size() * 2;
  if (total > kMaxTotalBytes) {
    error = "the sounds come to " + std::to_string(total / 1024) + " KiB, above the 20 MiB budget";
    return false;
  }
  std::error_code ec;
  auto put = [&](const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path(), ec);
    // The data goes to a temporary name first and is renamed once complete, so an interrupted
    // write does not leave half a file under the real name. The inner block closes the stream
    // before the rename.
    const fs::path tmp = p.string() + ".tmp";
    {
      std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
      f.write(bytes.data(), std::streamsize(bytes.size()));
      // Also catches a file that could not be opened, since the stream stays in its failed state
      // through write and flush.
      if (!f.flush()) {
        error = "cannot write " + tmp.string();
        return false;
      }
    }
    fs::rename(tmp, p, ec);
    if (ec) error = "cannot write " + p.string() + ": " + ec.message();
    return !ec;
  };
  for (const Output& o : lib.outputs) {
    std::vector<std::uint8_t> wav = EncodeWav(o.samples);
    if (!put(outDir / o.file, std::string(wav.begin(), wav.end()))) return false;
  }
  // Written last, so a newly stored list names only files that are already in place.
  return put(outDir / "sounds.json", lib.list.dump(2) + "\n");
}

namespace {

// The voice sets that speak (every one but the muted one).
const char* const kVoices[] = {"tavren", "solk", "imbar", "veska", "ondrel", "pirra", "dromek", "quillon", "zuvane"};

// The fixed names plus an impact and a flight sound for each voice, so extending the voice list
// extends what Check demands.
std::vector<std::string> RequiredSounds() {
  std::vector<std::string> v = {"UI_interaction_general",
                                "UI_interaction_back",
                                "UI_popup",
                                "UI_claim",
                                "UI_reward_receive",
                                "UI_levelup",
                                "UI_shop_purchase",
                                "UI_shop_enter",
                                "UI_garage_select",
                                "UI_garage_category",
                                "UI_garage_equip",
                                "UI_bag_openanimation",
                                "UI_bag_presentcard",
                                "UI_challenge_complete1",
                                "UI_challenge_complete2",
                                "UI_challenge_complete3",
                                "UI_start_race",
                                "gate_drop",
                                "goal_gate_rider_slam",
                                "goal_gate_sled_slam",
                                "race_win",
                                "race_lose",
                                "trick_flip_x1",
                                "trick_flip_x2",
                                "trick_flip_x3",
                                "load_high",
                                "impact_packed_weak",
                                "impact_powder_weak",
                                "impact_ramp_weak",
                                "impact_water_weak",
                                "impact_packed_strong",
                                "impact_powder_strong",
                                "impact_ramp_strong",
                                "impact_water_strong",
                                "impact_mechanics_weak_front",
                                "impact_mechanics_weak_rear",
                                "impact_mechanics_strong",
                                "landing_speed_boost",
                                "rider_voice_drowning_general"};
  for (const char* voice : kVoices) {
    v.push_back(std::string("rider_voice_impact_") + voice);
    v.push_back(std::string("rider_voice_flight_") + voice);
  }
  return v;
}

const char* const kLoops[] = {"burnout_loop",    "slide_loop_packed", "slide_loop_powder", "slide_loop_ice",
                              "slide_loop_ramp", "slide_loop_water",  "howl_loop"};

const char* const kPlaylists[] = {"menu_playlist",          "menu_playlist_fallback",  "race_playlist",
                                  "race_playlist_random_1", "race_playlist_random_2",  "race_playlist_fallback",
                                  "end_race_playlist",      "boss_playlist",           "halloween_menu_playlist",
                                  "holiday_menu_playlist",  "halloween_race_playlist", "holiday_race_playlist"};

}  // namespace

// Gathers problems instead of stopping at the first; just an unreadable list or an unavailable
// mixer ends it early. The result is true only if the vector is empty at the end, so callers
// should pass it in empty.
bool Check(const std::filesystem::path& dir, std::vector<std::string>& problems) {
  namespace fs = std::filesystem;
  json list;
  try {
    list = ReadJson(dir / "sounds.json");
  } catch (const RecipeError& e) {
    problems.push_back(e.what());
    return false;
  }
  std::map<std::string, bool> sounds;  // name -> loops
  std::set<std::string> clips;
  std::map<std::string, std::vector<std::string>> playlists;
  std::vector<std::string> files;
  // A missing or mistyped section is reported once and replaced by an empty object, so the loops
  // over it simply do nothing.
  auto section = [&](const char* key) -> const json& {
    static const json empty = json::object();
    if (!list.is_object() || !list.contains(key) || !list[key].is_object()) {
      problems.push_back(std::string("sounds.json has no \"") + key + "\" object");
      return empty;
    }
    return list[key];
  };
  const json& groups = section("groups");
  for (const auto& [name, s] : section("sounds").items()) {
    if (!s.is_object()) continue;
    const std::string group = s.value("group", std::string());
    if (!groups.contains(group))
      problems.push_back("the sound \"" + name + "\" names the group \"" + group + "\", which is not listed");
    bool any = false;
    if (s.contains("file") && s["file"].is_string()) files.push_back(s["file"].get<std::string>()), any = true;
    if (s.contains("variations") && s["variations"].is_array())
      for (const json& v : s["variations"])
        if (v.is_object() && v.contains("file") && v["file"].is_string())
          files.push_back(v["file"].get<std::string>()), any = true;
    if (!any) problems.push_back("the sound \"" + name + "\" has no file");
    sounds[name] = s.value("loop", false);
  }
  for (const auto& [name, f] : section("clips").items()) {
    clips.insert(name);
    // An entry that is not a string is recorded as an empty path, which the path test further down
    // then reports.
    files.push_back(f.is_string() ? f.get<std::string>() : std::string());
  }
  for (const auto& [name, p] : section("playlists").items()) {
    auto& songs = playlists[name];
    if (!p.is_array() || p.empty()) problems.push_back("the playlist \"" + name + "\" has no songs");
    if (!p.is_array()) continue;
    for (const json& s : p) {
      if (!s.is_object()) continue;
      songs.push_back(s.value("name", std::string()));
      files.push_back(s.value("file", std::string()));
    }
  }
  for (const std::string& name : RequiredSounds())
    if (!sounds.count(name)) problems.push_back("the sound \"" + name + "\" is missing");
  for (const char* name : kLoops) {
    if (!sounds.count(name))
      problems.push_back(std::string("the loop \"") + name + "\" is missing");
    else if (!sounds[name])
      problems.push_back(std::string("\"") + name + "\" is not marked as a loop");
  }
  for (const char* name : kPlaylists)
    if (!playlists.count(name)) problems.push_back(std::string("the playlist \"") + name + "\" is missing");
  for (const char* name : {"race_playlist_random_1", "race_playlist_random_2"})
    if (playlists.count(name) && playlists[name].size() < 2)
      problems.push_back(std::string("\"") + name + "\" has fewer than two songs");
  for (const char* clip : {"jingle", "loop"}) {
    // The lookup creates an empty playlist if there is none, so both songs are reported missing.
    // It has to come after the presence test above, which would otherwise find the created entry.
    const auto& end = playlists["end_race_playlist"];
    if (std::find(end.begin(), end.end(), clip) == end.end())
      problems.push_back(std::string("\"end_race_playlist\" has no song \"") + clip + "\"");
  }
  for (const std::string set : {"engine_2stroke", "engine_4stroke"}) {
    for (const char* role : {"_start", "_idle", "_load_loop"})
      if (!clips.count(set + role)) problems.push_back("the engine clip \"" + set + role + "\" is missing");
    for (const char* role : {"_rev_1", "_accelerate_1", "_decelerate_1"})
      if (!clips.count(set + role)) problems.push_back("the engine clip \"" + set + role + "\" is missing");
  }

  // Every listed file is inside the folder and decodes.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The dummy driver lets this run on a machine without sound hardware. The mixer has to be open
  // before Mix_LoadWAV, which converts to the opened format.
  if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 1, 512) != 0) {
    problems.push_back(std::string("cannot open the audio mixer to decode: ") + SDL_GetError());
    return false;
  }
  std::uintmax_t total = 0;
  std::set<std::string> done;
  for (const std::string& f : files) {
    // A file named by several playlists is decoded and counted towards the size once.
    if (!done.insert(f).second) continue;
    const fs::path rel(f);
    // Judged from the text of the path alone: a ".." part is refused even where the path would end
    // up inside the folder again.
    bool inside = !f.empty() && rel.is_relative() &&
                  std::none_of(rel.begin(), rel.end(), [](const fs::path& part) { return part == ".."; });
    if (!inside) {
      problems.push_back("the file \"" + f + "\" is not a path inside the folder");
      continue;
    }
    std::error_code ec;
    const fs::path p = dir / rel;
    auto size = fs::file_size(p, ec);
    if (ec) {
      problems.push_back("the file \"" + f + "\" is missing");
      continue;
    }
    total += size;
    Mix_Chunk* chunk = Mix_LoadWAV(p.string().c_str());
    // A file that loads but holds no audio counts as a failure too.
    if (!chunk || chunk->alen == 0) problems.push_back("the file \"" + f + "\" does not decode: " + Mix_GetError());
    if (chunk) Mix_FreeChunk(chunk);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (total > kMaxTotalBytes)
    problems.push_back("the listed files come to " + std::to_string(total / 1024) + " KiB, above 20 MiB");
  return problems.empty();
}

}  // namespace soundgen
