// Counts the pixels of a rectangle that differ between two PNG pictures of the same size by more
// than a threshold in any channel: prints the count.
//   glimra_png_region_diff A.png B.png X0 Y0 X1 Y1 THRESHOLD   (pixels, top left origin, X1 Y1 excluded)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: %s A.png B.png X0 Y0 X1 Y1 THRESHOLD\n", argv[0]);
    return 2;
  }
  SDL_Surface* a0 = IMG_Load(argv[1]);
  SDL_Surface* b0 = IMG_Load(argv[2]);
  if (!a0 || !b0) {
    std::fprintf(stderr, "cannot read: %s\n", IMG_GetError());
    return 2;
  }
  SDL_Surface* a = SDL_ConvertSurfaceFormat(a0, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface* b = SDL_ConvertSurfaceFormat(b0, SDL_PIXELFORMAT_RGBA32, 0);
  if (!a || !b || a->w != b->w || a->h != b->h) {
    std::fprintf(stderr, "the pictures differ in size\n");
    return 2;
  }
  const int x0 = std::clamp(std::atoi(argv[3]), 0, a->w), y0 = std::clamp(std::atoi(argv[4]), 0, a->h);
  const int x1 = std::clamp(std::atoi(argv[5]), 0, a->w), y1 = std::clamp(std::atoi(argv[6]), 0, a->h);
  const int threshold = std::atoi(argv[7]);
  long count = 0;
  for (int y = y0; y < y1; ++y) {
    const auto* ra = static_cast<const uint8_t*>(a->pixels) + static_cast<ptrdiff_t>(y) * a->pitch;
    const auto* rb = static_cast<const uint8_t*>(b->pixels) + static_cast<ptrdiff_t>(y) * b->pitch;
    for (int x = x0; x < x1; ++x) {
      bool differs = false;
      for (int c = 0; c < 3; ++c) differs = differs || std::abs(int(ra[4 * x + c]) - int(rb[4 * x + c])) > threshold;
      if (differs) ++count;
    }
  }
  std::printf("%ld\n", count);
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
  SDL_FreeSurface(a0);
  SDL_FreeSurface(b0);
  return 0;
}
