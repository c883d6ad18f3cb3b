/*
 * Gives colour lists a common order by computing a sort key for each colour once and then sorting
 * the keys.
 */
#include "menus/garage/ColorOrder.h"

#include <algorithm>

#include "garage/ItemColorManager.h"

float ColorHue(const engine::Color& c) {
  const float max = std::max({c.r, c.g, c.b});
  const float min = std::min({c.r, c.g, c.b});
  const float delta = max - min;
  if (delta <= 0) return 0;
  float h;
  // The sector of the largest channel gives 0 to 6. For (1, 0, 0.5): -0.5 + 6 = 5.5, so the hue is
  // about 0.917; without the added 6 it would be negative.
  if (max == c.r)
    h = (c.g - c.b) / delta + (c.g < c.b ? 6.0f : 0.0f);
  else if (max == c.g)
    h = (c.b - c.r) / delta + 2.0f;
  else
    h = (c.r - c.g) / delta + 4.0f;
  return h / 6.0f;
}

void SortOwnedThenHue(std::vector<const ItemColor*>& colors, const std::function<bool(const ItemColor&)>& owned) {
  struct Key {
    const ItemColor* color;
    bool owned;
    float hue;
  };
  std::vector<Key> keys;
  keys.reserve(colors.size());
  for (const ItemColor* c : colors) keys.push_back({c, owned(*c), ColorHue(c->color)});
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.owned != b.owned) return a.owned;
    return a.hue < b.hue;
  });
  for (size_t i = 0; i < keys.size(); ++i) colors[i] = keys[i].color;
}
