// Compares two PNG pictures of the same size: exits 0 when they match within the tolerances.
//   glimra_png_compare A.png B.png [mean-difference [share-of-pixels-within-16]]
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstdint>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s A.png B.png [mean-difference [share-within-16]]\n", argv[0]);
    return 2;
  }
  const double maxMean = argc > 3 ? std::atof(argv[3]) : 1.0;
  const double minShare = argc > 4 ? std::atof(argv[4]) : 0.995;
  SDL_Surface* a0 = IMG_Load(argv[1]);
  SDL_Surface* b0 = IMG_Load(argv[2]);
  if (!a0 || !b0) {
    std::fprintf(stderr, "cannot read: %s\n", IMG_GetError());
    return 2;
  }
  SDL_Surface* a = SDL_ConvertSurfaceFormat(a0, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface* b = SDL_ConvertSurfaceFormat(b0, SDL_PIXELFORMAT_RGBA32, 0);
  if (!a || !b || a->w != b->w || a->h != b->h) {
    std::fprintf(stderr, "sizes differ: %dx%d and %dx%d\n", a0->w, a0->h, b0->w, b0->h);
    return 1;
  }
  double sum = 0;
  long within = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* pa = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
    const auto* pb = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
    for (int x = 0; x < a->w; ++x) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(pa[4 * x + c] - pb[4 * x + c]);
        sum += d;
        if (d > worst) worst = d;
      }
      within += worst <= 16;
    }
  }
  const double pixels = static_cast<double>(a->w) * a->h;
  const double mean = sum / (3 * pixels), share = static_cast<double>(within) / pixels;
  std::printf("mean difference %.3f, %.4f of the pixels within 16\n", mean, share);
  return mean <= maxMean && share >= minShare ? 0 : 1;
}
