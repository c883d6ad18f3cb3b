#pragma once
// The order the colour lists share: owned colours first, then by ascending hue, stable.
#include <functional>
#include <vector>

#include "core/Math.h"

class ItemColor;

// The H of the colour's HSV form, 0 to 1 (0 for greys).
float ColorHue(const engine::Color& color);
void SortOwnedThenHue(std::vector<const ItemColor*>& colors, const std::function<bool(const ItemColor&)>& owned);
