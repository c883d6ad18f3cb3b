#pragma once
// What the screen canvases draw, for checks of the screens (the screen check, tests): each
// graphic as a rebuild drew it.
#include <vector>

#include "core/Component.h"
#include "engine/render/Rect.h"

namespace engine {

class Canvas;
class Graphic;

// The output-pixel box of a graphic's quads, the clip of the masks above it, its strongest drawn
// alpha, and whether a quad had no texture.
struct DrawnGraphic {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the root canvas it drew on
  Rect box;
  Rect clip;  // meaningful when clipped
  bool clipped = false;
  float alpha = 0;
  bool untextured = false;
};

// Lays out and rebuilds every root canvas, then what the screen canvases drew, in draw order
// (inactive, fully clipped and transparent graphics left out).
std::vector<DrawnGraphic> DrawnGraphics();

// On an object whose image is drawn without a picture on purpose (a panel, a scrim, a swatch):
// the screen check's untextured-image rule leaves it be.
class PlainColour : public Component {};

}  // namespace engine
