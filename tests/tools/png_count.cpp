// Counts the pixels of a PNG picture whose colour lies in a box: prints the count. With a region
// (pixels from the picture's top left), only the pixels inside it count. With NEAR, only the
// pixels within R pixels (across or along, each) of a pixel of the second box count.
//   glimra_png_count A.png RMIN RMAX GMIN GMAX BMIN BMAX [X Y W H]
//   glimra_png_count A.png RMIN RMAX GMIN GMAX BMIN BMAX [NEAR RMIN RMAX GMIN GMAX BMIN BMAX R]
// (0..255 each, bounds included)
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
bool In(const uint8_t* p, const int* box) {
  return p[0] >= box[0] && p[0] <= box[1] && p[1] >= box[2] && p[1] <= box[3] && p[2] >= box[4] && p[2] <= box[5];
}
}  // namespace

int main(int argc, char** argv) {
  const bool near = argc == 16 && std::strcmp(argv[8], "NEAR") == 0;
  if (argc != 8 && argc != 12 && !near) {
    std::fprintf(stderr,
                 "usage: %s A.png RMIN RMAX GMIN GMAX BMIN BMAX [X Y W H | NEAR RMIN RMAX GMIN GMAX BMIN BMAX R]\n",
                 argv[0]);
    return 2;
  }
  int region[4] = {0, 0, 1 << 30, 1 << 30};
  if (argc == 12)
    for (int i = 0; i < 4; ++i) region[i] = std::atoi(argv[8 + i]);
  int box[6], nearBox[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) box[i] = std::atoi(argv[2 + i]);
  int radius = 0;
  if (near) {
    for (int i = 0; i < 6; ++i) nearBox[i] = std::atoi(argv[9 + i]);
    radius = std::atoi(argv[15]);
  }
  SDL_Surface* loaded = IMG_Load(argv[1]);
  if (!loaded) {
    std::fprintf(stderr, "cannot read: %s\n", IMG_GetError());
    return 2;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  if (!s) return 2;
  auto pixel = [s](int x, int y) {
    return static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch + 4 * x;
  };
  // A summed-area table of the second box's pixels answers "any within the square" at once.
  const int w = s->w, h = s->h;
  std::vector<long> sum(near ? static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1) : 0, 0);
  auto at = [&](int x, int y) -> long& {
    return sum[static_cast<size_t>(y) * static_cast<size_t>(w + 1) + static_cast<size_t>(x)];
  };
  if (near)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        at(x + 1, y + 1) = (In(pixel(x, y), nearBox) ? 1 : 0) + at(x, y + 1) + at(x + 1, y) - at(x, y);
  auto nearAny = [&](int x, int y) {
    const int x0 = x - radius < 0 ? 0 : x - radius, y0 = y - radius < 0 ? 0 : y - radius;
    const int x1 = x + radius + 1 > w ? w : x + radius + 1, y1 = y + radius + 1 > h ? h : y + radius + 1;
    return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0) > 0;
  };
  long count = 0;
  for (int y = 0; y < h; ++y) {
    if (y < region[1] || y - region[1] >= region[3]) continue;
    for (int x = 0; x < w; ++x) {
      if (x < region[0] || x - region[0] >= region[2]) continue;
      if (In(pixel(x, y), box) && (!near || nearAny(x, y))) ++count;
    }
  }
  std::printf("%ld\n", count);
  SDL_FreeSurface(s);
  SDL_FreeSurface(loaded);
  return 0;
}
