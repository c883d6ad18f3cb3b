// Prints one pixel of a PNG picture as "R G B A" (0..255 each), x and y from the top left.
//   glimra_png_pixel A.png X Y
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s A.png X Y\n", argv[0]);
    return 2;
  }
  SDL_Surface* loaded = IMG_Load(argv[1]);
  if (!loaded) {
    std::fprintf(stderr, "cannot read: %s\n", IMG_GetError());
    return 2;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return 2;
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) {
    std::fprintf(stderr, "%d %d is outside the %dx%d picture\n", x, y, s->w, s->h);
    SDL_FreeSurface(s);
    return 2;
  }
  const auto* p = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch + 4 * x;
  std::printf("%d %d %d %d\n", p[0], p[1], p[2], p[3]);
  SDL_FreeSurface(s);
  return 0;
}
