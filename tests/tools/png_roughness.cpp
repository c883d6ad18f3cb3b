// How busy a rectangle of a PNG picture is: prints the mean difference between neighbouring
// pixels (right and below, over the three colour channels) and the mean brightness, 0 to 255.
//   glimra_png_roughness A.png X0 Y0 X1 Y1   (pixels, top left origin, X1 Y1 excluded)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s A.png X0 Y0 X1 Y1\n", argv[0]);
    return 2;
  }
  SDL_Surface* a0 = IMG_Load(argv[1]);
  if (!a0) {
    std::fprintf(stderr, "cannot read: %s\n", IMG_GetError());
    return 2;
  }
  SDL_Surface* a = SDL_ConvertSurfaceFormat(a0, SDL_PIXELFORMAT_RGBA32, 0);
  if (!a) return 2;
  const int x0 = std::clamp(std::atoi(argv[2]), 0, a->w), y0 = std::clamp(std::atoi(argv[3]), 0, a->h);
  const int x1 = std::clamp(std::atoi(argv[4]), 0, a->w), y1 = std::clamp(std::atoi(argv[5]), 0, a->h);
  if (x1 - x0 < 2 || y1 - y0 < 2) {
    std::fprintf(stderr, "the rectangle is under 2x2 pixels\n");
    return 2;
  }
  auto px = [a](int x, int y) {
    return static_cast<const uint8_t*>(a->pixels) + static_cast<size_t>(y) * static_cast<size_t>(a->pitch) +
           static_cast<size_t>(x) * 4;
  };
  double diff = 0, light = 0;
  long long pairs = 0, pixels = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = px(x, y);
      light += (p[0] + p[1] + p[2]) / 3.0;
      ++pixels;
      for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
        if (nx >= x1 || ny >= y1) continue;
        const uint8_t* q = px(nx, ny);
        diff += (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2])) / 3.0;
        ++pairs;
      }
    }
  std::printf("%.4f %.2f\n", diff / static_cast<double>(pairs), light / static_cast<double>(pixels));
  SDL_FreeSurface(a);
  SDL_FreeSurface(a0);
  return 0;
}
