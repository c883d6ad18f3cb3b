// glimra-particletex: draws the particle sprites and writes them into a content folder:
//
//   glimra-particletex DIR    DIR/Particles/soft_round.png, snow_flake.png and smoke.png
//
// Each is 64 x 64, white, with the shape in its alpha, so a particle's colour tints it. The
// drawing uses a fixed-seed hash for its noise and rounds once per pixel, so a run writes the
// same bytes every time.
#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <numbers>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace {

constexpr int kSize = 64;

double Smooth(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Value noise on a lattice from an integer hash: repeatable everywhere.
double Lattice(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343U ^ static_cast<uint32_t>(y) * 0xd8163841U ^ seed * 0xcb1ab31fU;
  h ^= h >> 13;
  h *= 0x5bd1e995U;
  h ^= h >> 15;
  return static_cast<double>(h & 0xffffU) / 65535.0;
}

double Noise(double x, double y, uint32_t seed) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const double fx = Smooth(x - ix), fy = Smooth(y - iy);
  const double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
  const double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Alpha in [0, 1] at a point of the sprite, (x, y) in [-1, 1] from its centre.
using Shape = std::function<double(double x, double y)>;

double SoftRound(double x, double y) { return Smooth(1 - std::sqrt(x * x + y * y)); }

// Six arms with side twigs around a bright core.
double SnowFlake(double x, double y) {
  const double r = std::sqrt(x * x + y * y);
  if (r >= 1) return 0;
  const double a = std::atan2(y, x);
  const double sector = std::numbers::pi / 3;
  // Angle from the nearest arm, as a distance across it.
  const double local = a - sector * std::round(a / sector);
  const double across = std::fabs(std::sin(local)) * r;
  const double along = std::cos(local) * r;
  double arm = Smooth(1 - across / 0.07) * Smooth((0.92 - along) / 0.1);
  // A pair of twigs leaving each arm outwards at 60 degrees, halfway out.
  const double tx = along - 0.5, tw = std::fabs(across - tx * std::tan(sector));
  if (tx > 0.0 && tx < 0.22) arm = std::max(arm, Smooth(1 - tw / 0.05) * Smooth(1 - tx / 0.22));
  const double core = Smooth(1 - r / 0.22);
  return std::clamp(std::max(arm, core) * Smooth((1 - r) / 0.08), 0.0, 1.0);
}

// A soft, lumpy puff: a round falloff broken up by two octaves of noise.
double Smoke(double x, double y) {
  const double r = std::sqrt(x * x + y * y);
  const double n = 0.65 * Noise(x * 3 + 7, y * 3 + 3, 11) + 0.35 * Noise(x * 7 + 1, y * 7 + 5, 29);
  const double body = Smooth((1 - r) / 0.7);
  return std::clamp(body * (0.45 + 0.75 * n), 0.0, 1.0) * Smooth((1 - r) / 0.15);
}

std::vector<engine::Color32> Draw(const Shape& shape) {
  std::vector<engine::Color32> px(kSize * kSize);
  for (int j = 0; j < kSize; ++j)
    for (int i = 0; i < kSize; ++i) {
      const double x = (i + 0.5) / kSize * 2 - 1, y = (j + 0.5) / kSize * 2 - 1;
      const auto a = static_cast<uint8_t>(std::lround(std::clamp(shape(x, y), 0.0, 1.0) * 255));
      px[static_cast<size_t>(j * kSize + i)] = engine::Color32{255, 255, 255, a};
    }
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws the particle sprites"};
  std::string out;
  app.add_option("dir", out, "content folder to write into")->required();
  GLIMRA_CLI_PARSE(app, argc, argv);

  namespace fs = std::filesystem;
  const fs::path dir = fs::path(out) / "Particles";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::cerr << "cannot make " << dir.string() << ": " << ec.message() << "\n";
    return 1;
  }
  const std::pair<const char*, Shape> sprites[] = {
      {"soft_round.png", SoftRound}, {"snow_flake.png", SnowFlake}, {"smoke.png", Smoke}};
  for (const auto& [name, shape] : sprites) {
    const auto px = Draw(shape);
    if (!engine::WritePNG((dir / name).string(), kSize, kSize, px.data(), true)) {
      std::cerr << "cannot write " << (dir / name).string() << "\n";
      return 1;
    }
  }
  std::cout << "wrote 3 sprites into " << dir.string() << "\n";
  return 0;
}
