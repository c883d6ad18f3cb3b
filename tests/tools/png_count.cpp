// Counts the pixels of a PNG picture whose colour lies in a box: prints the count. With a region
// (pixels from the picture's top left), only the pixels inside it count.
//   glimra_png_count A.png RMIN RMAX GMIN GMAX BMIN BMAX [X Y W H]   (0..255 each, bounds included)
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 8 && argc != 12) {
    std::fprintf(stderr, "usage: %s A.png RMIN RMAX GMIN GMAX BMIN BMAX [X Y W H]\n", argv[0]);
    return 2;
  }
  int box[6];
  for (int i = 0; i < 6; ++i) box[i] = std::atoi(argv[2 + i]);
  int region[4] = {0, 0, 1 << 30, 1 << 30};
  if (argc == 12)
    for (int i = 0; i < 4; ++i) region[i] = std::atoi(argv[8 + i]);
  SDL_Surface* loaded = IMG_Load(argv[1]);
  if (!loaded) {
    std::fprintf(stderr, "cannot read: %s\n", IMG_GetError());
    return 2;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  if (!s) return 2;
  long count = 0;
  for (int y = 0; y < s->h; ++y) {
    if (y < region[1] || y - region[1] >= region[3]) continue;
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      if (x < region[0] || x - region[0] >= region[2]) continue;
      const uint8_t* p = row + 4 * x;
      if (p[0] >= box[0] && p[0] <= box[1] && p[1] >= box[2] && p[1] <= box[3] && p[2] >= box[4] && p[2] <= box[5]) ++count;
    }
  }
  std::printf("%ld\n", count);
  SDL_FreeSurface(s);
  SDL_FreeSurface(loaded);
  return 0;
}
