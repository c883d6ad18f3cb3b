// Counts the pixels of a PNG picture whose colour lies in a box: prints the count.
//   glimra_png_count A.png RMIN RMAX GMIN GMAX BMIN BMAX   (0..255 each, bounds included)
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: %s A.png RMIN RMAX GMIN GMAX BMIN BMAX\n", argv[0]);
    return 2;
  }
  int box[6];
  for (int i = 0; i < 6; ++i) box[i] = std::atoi(argv[2 + i]);
  SDL_Surface* loaded = IMG_Load(argv[1]);
  if (!loaded) {
    std::fprintf(stderr, "cannot read: %s\n", IMG_GetError());
    return 2;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  if (!s) return 2;
  long count = 0;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      const uint8_t* p = row + 4 * x;
      if (p[0] >= box[0] && p[0] <= box[1] && p[1] >= box[2] && p[1] <= box[3] && p[2] >= box[4] && p[2] <= box[5]) ++count;
    }
  }
  std::printf("%ld\n", count);
  SDL_FreeSurface(s);
  SDL_FreeSurface(loaded);
  return 0;
}
