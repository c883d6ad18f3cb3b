// glimra-texgen: draws every texture the garage tables and the sled and rider looks name, from
// the layered recipes of a source folder, into a bundles folder:
//
//   glimra-texgen SRC OUT [--content-dir DIR]
//
// SRC holds textures.json (data/Textures/src/README.md); OUT receives SledParts/, RiderGear/,
// Player/ and Customization/Rider/Patterns/ PNGs, and the source's own "pictures". The tables are read from DIR
// (default: the folder above OUT). Everything is drawn on integers and a fixed-seed hash, so a run writes the same
// bytes every time. A bad recipe is refused before anything is written.
#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/RiderGearManager.h"

namespace fs = std::filesystem;
using engine::Color32;
using nlohmann::json;

namespace {

// Turns JSON recipes into square pixel canvases and saves them as PNGs. main reads the brands and
// rules, loads the garage tables, and only then calls Names(), which walks the managers for the
// texture names. Each name takes the first rule whose pattern fits, and a Context with the brand
// and tier found in the name itself; Paint then applies the rule's layers in order to one Canvas.
// The canvases are held in memory until the last one is drawn, and the writing loop comes after
// that. Problems are thrown as exceptions and end in main's single catch.
struct Brand {
  // Text of the "logo" layer; left empty when the source gives none, and the layer then draws
  // nothing.
  std::string name;
  Color32 colors[2];
  // Makes main ask for an extra "_glow" picture for each sled decal whose name contains this
  // brand's key.
  bool glow = false;
};

// One drawing rule. The order of rules matters, because main stops at the first match.
struct Recipe {
  std::string match;
  int size = 32;
  // Kept as raw JSON and checked only when Paint runs, so a mistake in a rule that no name reaches
  // goes unreported.
  json layers;
};

// The length test comes first, so the later substr calls stay in range. "#ff8000" gives 255, 128,
// 0 with alpha 255; "#ff800080" gives the same colour with alpha 128.
Color32 ParseHex(const std::string& s) {
  if (s.size() != 7 && s.size() != 9) throw std::runtime_error("colour \"" + s + "\" is not #rrggbb or #rrggbbaa");
  if (s[0] != '#') throw std::runtime_error("colour \"" + s + "\" does not start with #");
  auto byte = [&](size_t at) { return static_cast<uint8_t>(std::stoi(s.substr(at, 2), nullptr, 16)); };
  return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : uint8_t{255}};
}

// Matches the whole text, not a part of it. '*' also spans '/', so "*_normal" fits
// "RiderGear/m1_helmet_normal".
bool Matches(const std::string& pattern, const std::string& text) {
  // Plain glob with '*' only.
  size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == text[t]) {
      ++p, ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Remember the star and let it cover nothing at first; the mismatch branch below widens it
      // one character at a time.
      star = p++;
      mark = t;
    } else if (star != std::string::npos) {
      // Retry from the latest star with one more character swallowed. For "*ab" on "aab", the
      // first try fails at the second 'a', mark moves to 1, and "ab" then fits the rest.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Stars left at the end match the empty string; anything else left in the pattern means the text
  // was too short.
  return p == pattern.size();
}

// 5 x 7 dot font: rows top to bottom, five bits each (bit 4 the leftmost dot).
const std::map<char, std::array<uint8_t, 7>>& Font() {
  static const std::map<char, std::array<uint8_t, 7>> f = {
      {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},
      {'3', {30, 1, 1, 14, 1, 1, 30}},     {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
      {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}},
      {'9', {14, 17, 17, 15, 1, 2, 12}},   {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
      {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}},
      {'F', {31, 16, 16, 30, 16, 16, 16}}, {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
      {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}},
      {'L', {16, 16, 16, 16, 16, 16, 31}}, {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
      {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}},
      {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
      {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}},
      {'X', {17, 17, 10, 4, 10, 17, 17}},  {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
      {' ', {0, 0, 0, 0, 0, 0, 0}},        {'-', {0, 0, 0, 31, 0, 0, 0}}};
  return f;
}

// Depends only on its arguments and uses unsigned arithmetic, which wraps by definition, so a
// given pixel and seed give the same value on each run. Changing a constant or shift redraws every
// noise layer.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343U ^ static_cast<uint32_t>(y) * 0xd8163841U ^ seed * 0xcb1ab31fU;
  h ^= h >> 13;
  h *= 0x5bd1e995U;
  h ^= h >> 15;
  return h;
}

// Value noise in [0, 1] on a lattice of `scale` pixels, in fixed point.
double Noise(int x, int y, int scale, uint32_t seed) {
  // Keeps the divisions below away from zero. With scale 4, x = 6 gives lattice cell 1 and
  // fraction 0.5, halfway between lattice points 1 and 2.
  scale = std::max(scale, 1);
  const int ix = x / scale, iy = y / scale;
  const double fx = static_cast<double>(x % scale) / scale, fy = static_cast<double>(y % scale) / scale;
  // The low 16 bits over 65535 cover 0 to 1 with both ends included. Neighbouring cells hash the
  // same corner points, so the noise has no jumps at cell borders.
  auto l = [&](int a, int b) { return static_cast<double>(Hash(a, b, seed) & 0xffffU) / 65535.0; };
  const double top = l(ix, iy) + (l(ix + 1, iy) - l(ix, iy)) * fx;
  const double bottom = l(ix, iy + 1) + (l(ix + 1, iy + 1) - l(ix, iy + 1)) * fx;
  return top + (bottom - top) * fy;
}

// Square image whose y counts upwards: Text puts a glyph's top row at the largest y, and the
// pixels go to the PNG writer in this order.
class Canvas {
 public:
  explicit Canvas(int size) : size_(size), px_(static_cast<size_t>(size) * size, Color32{0, 0, 0, 0}) {}
  int size() const { return size_; }
  // Paints c over the pixel by coverage (c's alpha times `amount`); a layer of alpha 0 paints
  // nothing, except that a fill replaces what is there.
  void Blend(int x, int y, Color32 c, double amount = 1.0) {
    // Pixels off the canvas are dropped, which lets Text run past an edge without checks of its
    // own.
    if (x < 0 || y < 0 || x >= size_ || y >= size_) return;
    Color32& d = px_[static_cast<size_t>(y) * size_ + x];
    // An amount above 1 counts as 1, so a strong noise layer tops out at the colour's own alpha.
    const int a = static_cast<int>(std::lround(std::clamp(amount, 0.0, 1.0) * c.a));
    // Adding 127 rounds the integer division to nearest. Colour 200 at a = 128 over 100 gives
    // (12700 + 25600 + 127) / 255 = 150.
    auto mix = [a](int under, int over) { return static_cast<uint8_t>((under * (255 - a) + over * a + 127) / 255); };
    d = {mix(d.r, c.r), mix(d.g, c.g), mix(d.b, c.b), static_cast<uint8_t>(std::min(255, d.a + (255 - d.a) * a / 255))};
  }
  // Has no bounds check, unlike Blend: the caller must keep x and y within 0 to size - 1. It
  // replaces alpha too, so a transparent fill clears the canvas.
  void Set(int x, int y, Color32 c) { px_[static_cast<size_t>(y) * size_ + x] = c; }
  const std::vector<Color32>& pixels() const { return px_; }

 private:
  int size_;
  std::vector<Color32> px_;
};

// x0, y0 is the bottom-left corner of the first character. Lower-case letters use the capital
// glyphs.
void Text(Canvas& c, const std::string& text, int x0, int y0, int scale, Color32 colour) {
  scale = std::max(scale, 1);
  int x = x0;
  for (char ch : text) {
    // The cast matters because toupper is undefined for negative char values, which non-ASCII
    // bytes can be.
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    auto g = Font().find(up);
    if (g != Font().end()) {
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if ((g->second[static_cast<size_t>(row)] >> (4 - col)) & 1)
            for (int sy = 0; sy < scale; ++sy)
              for (int sx = 0; sx < scale; ++sx) c.Blend(x + col * scale + sx, y0 + (6 - row) * scale + sy, colour);
    }
    // Five dots plus one of space. A character without a glyph still advances, leaving a gap
    // rather than shifting the rest.
    x += 6 * scale;
  }
}

struct Context {
  // Must be set before Paint runs, since the brand colours and the logo dereference it unchecked.
  const Brand* brand = nullptr;
  int tier = 1;
};

// The two placeholders let one rule serve several brands; any other string has to be a hex colour.
Color32 Colour(const json& v, const Context& ctx) {
  const std::string s = v.get<std::string>();
  if (s == "{brand0}") return ctx.brand->colors[0];
  if (s == "{brand1}") return ctx.brand->colors[1];
  return ParseHex(s);
}

void Paint(Canvas& c, const json& layer, const Context& ctx) {
  if (!layer.is_object() || layer.size() != 1)
    throw std::runtime_error("a layer is one of fill, stripes, chevrons, number, logo, noise");
  // The size test above guarantees exactly one member, so begin() is valid and its key is the
  // layer's kind.
  const auto& [kind, v] = *layer.items().begin();
  const int n = c.size();
  if (kind == "fill") {
    const Color32 col = Colour(v, ctx);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) c.Set(x, y, col);
  } else if (kind == "stripes") {
    const Color32 col = Colour(v.at("color"), ctx);
    // Width is at least 1 and gap at least 0, so period is never 0 and the modulo below is
    // defined. A gap of 0 paints every pixel.
    const int width = std::max(v.at("width").get<int>(), 1), period = width + std::max(v.at("gap").get<int>(), 0);
    const double a = v.value("angle", 0.0) * std::numbers::pi / 180.0;
    // Bands across the direction (sin a, cos a) from the centre; whole-pixel positions.
    const double dx = std::sin(a), dy = std::cos(a);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const long along = std::lround(std::floor((x - n / 2) * dx + (y - n / 2) * dy));
        // C++ keeps the sign in %, so negative positions are shifted into 0 to period - 1. With
        // period 6, along = -1 gives 5, which keeps the bands regular across the centre.
        const long m = ((along % period) + period) % period;
        if (m < width) c.Blend(x, y, col);
      }
  } else if (kind == "chevrons") {
    const Color32 col = Colour(v.at("color"), ctx);
    const int width = std::max(v.at("width").get<int>(), 1), period = width + std::max(v.at("gap").get<int>(), 0);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Equal values form a V with its tip on the middle column: at n = 32, (16, 0) and (20, 4)
        // both give 0.
        const int along = y - std::abs(x - n / 2);
        const int m = ((along % period) + period) % period;
        if (m < width) c.Blend(x, y, col);
      }
  } else if (kind == "number" || kind == "logo") {
    const std::string text = kind == "number" ? std::to_string(ctx.tier) : ctx.brand->name;
    Text(c, text, v.at("x").get<int>(), v.at("y").get<int>(), v.value("scale", 1), Colour(v.at("color"), ctx));
  } else if (kind == "noise") {
    const Color32 col = Colour(v.at("color"), ctx);
    const int scale = v.value("scale", 4);
    const uint32_t seed = v.value("seed", 1u);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // With a threshold the result is hard-edged patches, full colour strictly above it and
        // nothing otherwise. Without one, the strength is snapped to 32nds: f = 0.5 with amount
        // 0.3 gives 0.15, painted as 5/32.
        const double f = Noise(x, y, scale, seed);
        if (v.contains("threshold"))
          c.Blend(x, y, col, f > v["threshold"].get<double>() ? 1.0 : 0.0);
        else
          c.Blend(x, y, col, std::round(f * v.value("amount", 1.0) * 32.0) / 32.0);
      }
  } else {
    throw std::runtime_error("unknown layer \"" + kind + "\"");
  }
}

// Supplies the figure for "number" layers. "SledParts/m3_hood" gives 3, "RiderGear/helmet_t2_red"
// gives 2, and a name with neither form gives 1.
int TierOf(const std::string& name) {
  // "m3_..." or "..._t3_...": the first number after them.
  auto digits = [&](size_t at) {
    size_t e = at;
    while (e < name.size() && std::isdigit(static_cast<unsigned char>(name[e]))) ++e;
    // 0 stands for no digits here, which the "_t" case uses to fall back to tier 1.
    return e > at ? std::stoi(name.substr(at, e - at)) : 0;
  };
  const size_t slash = name.rfind('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  // Searching starts after the last slash, so folder names cannot supply a tier.
  const size_t offset = name.size() - base.size();
  if (base.size() > 1 && base[0] == 'm' && std::isdigit(static_cast<unsigned char>(base[1]))) return digits(offset + 1);
  const size_t t = name.find("_t", offset);
  if (t != std::string::npos) {
    int d = digits(t + 2);
    if (d > 0) return d;
  }
  return 1;
}

// Every texture name the looks load, with its folder.
std::set<std::string> Names() {
  // A set, because parts share textures and defaults: each name is drawn once, and in sorted
  // order.
  std::set<std::string> names;
  auto sled = [&](const std::string& n) {
    if (!n.empty() && n != BikePartDecal::noTexture) names.insert("SledParts/" + n);
  };
  for (const auto& p : BikeUpgrades().allPartsList) {
    for (const auto* n :
         {&p->decalDiffuse0, &p->decalDiffuse1, &p->roughness0, &p->roughness1, &p->normal0, &p->normal1})
      sled(*n);
    sled(BikePart::DefaultDecalTexture(p->type));
    for (int slot = 0; slot < 2; ++slot) sled(BikePart::DefaultNormalMap(p->type, slot));
  }
  for (const auto& d : BikeUpgrades().allPartDecalsList)
    for (const auto* n : {&d->decalDiffuse0, &d->decalDiffuse1}) sled(*n);
  for (const char* n : {"baseframe_diffuse", "baseframe_normal", "track_diffuse", "skis_diffuse", "NoGlow"}) sled(n);

  auto gear = [&](const std::string& n) {
    if (!n.empty()) names.insert("RiderGear/" + n);
  };
  for (const auto& d : RiderGears().allRiderGearDecalsList) {
    gear(d->textureMask);
    gear(d->leftTextureDiffuse);
    gear(d->leftTextureMask);
    // Without a diffuse name there is nothing to derive from; going on would request bare names
    // such as "RiderGear/_roughness".
    if (d->textureDiffuse.empty()) continue;
    gear(d->textureDiffuse);
    for (const char* suffix : {"_roughness", "_Normal", "_AO", "_Glow"}) gear(d->textureDiffuse + suffix);
  }
  for (const char* type : {"helmet", "goggles", "gloves", "jersey", "pants", "boots"})
    for (const char* kind : {"roughness", "normal", "ao"}) gear(fmt::format("m1_{}_{}", type, kind));
  gear("NoGlow");
  names.insert("Player/EmptyNormalMap");
  for (const char* p : {"stripes", "chevrons", "camo"}) names.insert(std::string("Customization/Rider/Patterns/") + p);
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"glimra-texgen: the sled part, rider gear and pattern textures from their layered recipes"};
  std::string src, out, contentDir;
  app.add_option("SRC", src, "folder with textures.json")->required();
  app.add_option("OUT", out, "bundles folder to write into")->required();
  app.add_option("--content-dir", contentDir, "folder with the garage tables (default: the folder above OUT)");
  GLIMRA_CLI_PARSE(app, argc, argv);
  // Made absolute first, since a bare relative name like "Bundles" has no parent of its own.
  if (contentDir.empty()) contentDir = fs::absolute(out).lexically_normal().parent_path().string();
  if (contentDir.empty()) contentDir = ".";

  try {
    std::ifstream in(fs::path(src) / "textures.json");
    if (!in) throw std::runtime_error((fs::path(src) / "textures.json").string() + " cannot be read");
    const json source = json::parse(in);
    std::map<std::string, Brand> brands;
    for (const auto& [key, b] : source.at("brands").items()) {
      Brand brand;
      brand.name = b.value("name", "");
      brand.colors[0] = ParseHex(b.at("colors").at(0).get<std::string>());
      brand.colors[1] = ParseHex(b.at("colors").at(1).get<std::string>());
      brand.glow = b.value("glow", false);
      brands[key] = brand;
    }
    // Checked early because the drawing loop starts each name from this brand with at().
    if (!brands.count("default")) throw std::runtime_error("the brands have no \"default\"");
    std::vector<Recipe> rules;
    for (const auto& r : source.at("rules")) {
      Recipe recipe{r.at("match").get<std::string>(), r.value("size", 32), r.at("layers")};
      if (recipe.size < 1 || recipe.size > 256) throw std::runtime_error("rule " + recipe.match + ": size is 1 to 256");
      rules.push_back(std::move(recipe));
    }

    std::vector<std::string> errors;
    auto files = GarageContent::ReadFolder(contentDir, &errors);
    // Load must come before Names(), which reads the managers. Errors from reading and loading
    // share one list, and the first is reported.
    for (const auto& e : GarageContent::Load(files)) errors.push_back(e);
    if (!errors.empty()) throw std::runtime_error("the garage tables in " + contentDir + ": " + errors.front());

    std::set<std::string> names = Names();
    // Pictures no table names, listed by the source itself ("Ads/TestAdvert").
    for (const auto& p : source.value("pictures", json::array())) {
      const std::string name = p.get<std::string>();
      const fs::path rel(name);
      bool safe = !name.empty() && rel.is_relative() && name.find('\\') == std::string::npos;
      // Each path component is tested, because the name is appended to OUT: "../x" or "a/./b" is
      // refused.
      for (const auto& part : rel) safe = safe && part != ".." && part != ".";
      if (!safe) throw std::runtime_error("picture \"" + name + "\" is not a relative name inside the bundles");
      names.insert(name);
    }
    // Glow maps of the glowing brands' sled decals.
    for (const auto& d : BikeUpgrades().allPartDecalsList)
      for (const auto* n : {&d->decalDiffuse0, &d->decalDiffuse1}) {
        if (n->empty() || *n == BikePartDecal::noTexture) continue;
        for (const auto& [key, b] : brands)
          if (b.glow && n->find(key) != std::string::npos) names.insert("SledParts/" + *n + "_glow");
      }

    // Draw everything first: a bad recipe writes nothing.
    std::vector<std::pair<std::string, Canvas>> pictures;
    for (const auto& name : names) {
      const Recipe* recipe = nullptr;
      for (const auto& r : rules)
        if (Matches(r.match, name)) {
          recipe = &r;
          break;
        }
      if (!recipe) throw std::runtime_error("no rule draws " + name);
      Context ctx;
      ctx.brand = &brands.at("default");
      size_t longest = 0;
      // Without a slash, rfind returns npos and adding 1 wraps to 0, so the whole name is kept.
      const std::string base = name.substr(name.rfind('/') + 1);
      for (const auto& [key, b] : brands)
        if (key != "default" && key.size() > longest && base.find(key) != std::string::npos) {
          ctx.brand = &b;
          longest = key.size();
        }
      ctx.tier = TierOf(name);
      Canvas canvas(recipe->size);
      for (const auto& layer : recipe->layers) Paint(canvas, layer, ctx);
      pictures.emplace_back(name, std::move(canvas));
    }
    size_t bytes = 0;
    for (const auto& [name, canvas] : pictures) {
      const fs::path path = fs::path(out) / (name + ".png");
      fs::create_directories(path.parent_path());
      // A failure here stops the run, and the files written before it remain in OUT.
      if (!engine::WritePNG(path.string(), canvas.size(), canvas.size(), canvas.pixels().data(), true))
        throw std::runtime_error(path.string() + " cannot be written");
      bytes += static_cast<size_t>(fs::file_size(path));
    }
    std::cout << fmt::format("{} textures, {} bytes\n", pictures.size(), bytes);
  } catch (const std::exception& e) {
    // JSON, number-parsing and filesystem errors derive from std::exception too, so they also end
    // as one line on stderr and exit code 1.
    std::cerr << "glimra-texgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
