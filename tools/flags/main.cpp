// glimra-flags: one flag picture per nation of a Nations.csv, 250 px wide, from a folder of
// 320x240 flag pictures named by lower-case two-letter id (Debian's iso-flags-png-320x240):
//
//   glimra-flags NATIONS.csv OUT [--source DIR]      OUT/<id>.png for every nation
//
// The pictures pad flags that are not 4:3 with transparent borders: those are cut off, so each
// flag keeps its own shape, then it is scaled to 250 px wide by area averaging (alpha-weighted,
// integer arithmetic), so a run writes the same bytes every time. A nation the folder has no
// picture for is named and the run fails, so no nation ships without its flag.
#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"

#include <cctype>
#include <stdexcept>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "enginekit/cache/CachedImage.h"

namespace {

constexpr int kWidth = 250;

struct Picture {
  int width = 0, height = 0;
  std::vector<engine::Color32> px;  // bottom row first
  const engine::Color32& at(int x, int y) const {
    return px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// The smallest rectangle holding every pixel that is not fully transparent (the whole picture
// when all of it is).
Picture Trim(const Picture& in) {
  int x0 = in.width, y0 = in.height, x1 = -1, y1 = -1;
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x)
      if (in.at(x, y).a != 0) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return in;
  Picture out{x1 - x0 + 1, y1 - y0 + 1, {}};
  out.px.reserve(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) out.px.push_back(in.at(x, y));
  return out;
}

// For each output cell along one axis, the source cells it overlaps and by how much: output cell
// i spans [i*src, (i+1)*src) and source cell j spans [j*dst, (j+1)*dst) on a common scale.
struct Tap {
  int index;
  int64_t weight;
};
std::vector<std::vector<Tap>> Taps(int src, int dst) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(dst));
  for (int i = 0; i < dst; ++i) {
    const int64_t lo = int64_t{i} * src, hi = int64_t{i + 1} * src;
    for (int j = static_cast<int>(lo / dst); j < src && int64_t{j} * dst < hi; ++j) {
      const int64_t w = std::min(hi, int64_t{j + 1} * dst) - std::max(lo, int64_t{j} * dst);
      if (w > 0) taps[static_cast<size_t>(i)].push_back({j, w});
    }
  }
  return taps;
}

Picture Scale(const Picture& in, int width) {
  const int height =
      std::max(1, static_cast<int>((int64_t{in.height} * width * 2 + in.width) / (int64_t{in.width} * 2)));
  const auto tx = Taps(in.width, width), ty = Taps(in.height, height);
  Picture out{width, height, std::vector<engine::Color32>(static_cast<size_t>(width) * static_cast<size_t>(height))};
  auto rounded = [](int64_t num, int64_t den) { return static_cast<uint8_t>((num + den / 2) / den); };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int64_t sum = 0, a = 0, r = 0, g = 0, b = 0;
      for (const Tap& v : ty[static_cast<size_t>(y)])
        for (const Tap& h : tx[static_cast<size_t>(x)]) {
          const engine::Color32& c = in.at(h.index, v.index);
          const int64_t w = v.weight * h.weight, wa = w * c.a;
          sum += w, a += wa, r += wa * c.r, g += wa * c.g, b += wa * c.b;
        }
      engine::Color32& o = out.px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      o.a = rounded(a, sum);
      if (a > 0) o.r = rounded(r, a), o.g = rounded(g, a), o.b = rounded(b, a);
    }
  return out;
}

bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return static_cast<bool>(in) || in.eof();
}

// The first column of each row: two letters A-Z, else the row is refused.
bool ReadIds(const std::filesystem::path& csv, std::vector<std::string>& ids) {
  std::ifstream in(csv);
  if (!in) {
    std::cerr << "cannot read " << csv.string() << "\n";
    return false;
  }
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string id = line.substr(0, line.find(','));
    if (id.size() != 2 || !std::isupper(static_cast<unsigned char>(id[0])) ||
        !std::isupper(static_cast<unsigned char>(id[1]))) {
      std::cerr << csv.string() << ":" << n << ": the nation id \"" << id << "\" is not two letters A-Z\n";
      return false;
    }
    std::string lower = id;
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    ids.push_back(lower);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the nation flags, 250 px wide, from the system's flag pictures"};
  std::string nations, out, source = "/usr/share/iso-flags-png-320x240";
  app.add_option("nations", nations, "the nation table (Nations.csv)")->required();
  app.add_option("out", out, "folder to write <id>.png into")->required();
  app.add_option("--source", source, "folder of 320x240 flag pictures")->capture_default_str();
  GLIMRA_CLI_PARSE(app, argc, argv);

  namespace fs = std::filesystem;
  std::vector<std::string> ids;
  if (!ReadIds(nations, ids)) return 1;
  std::vector<std::string> missing;
  for (const std::string& id : ids)
    if (!fs::is_regular_file(fs::path(source) / (id + ".png"))) missing.push_back(id);
  if (!missing.empty()) {
    std::cerr << "no flag picture in " << source << " for:";
    for (const std::string& id : missing) std::cerr << " " << id;
    std::cerr << "\n";
    return 1;
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    std::cerr << "cannot make " << out << ": " << ec.message() << "\n";
    return 1;
  }
  for (const std::string& id : ids) {
    const fs::path from = fs::path(source) / (id + ".png");
    std::vector<uint8_t> bytes;
    engine::TextureRef decoded;
    try {
      if (!ReadFile(from, bytes)) throw std::runtime_error("cannot read it");
      decoded = ZarnothUtils::CachedImage::Decode(bytes);
    } catch (const std::exception& e) {
      std::cerr << from.string() << ": " << e.what() << "\n";
      return 1;
    }
    const Picture flag = Scale(Trim({decoded->width(), decoded->height(), decoded->pixels()}), kWidth);
    if (!engine::WritePNG((fs::path(out) / (id + ".png")).string(), flag.width, flag.height, flag.px.data(), true))
      return 1;
  }
  std::cout << "wrote " << ids.size() << " flags into " << out << "\n";
  return 0;
}
