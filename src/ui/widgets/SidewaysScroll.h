#pragma once
// A view that scrolls sideways over a strip of cards.
namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace widgets {

// Makes `view` scroll sideways over a new "Content" strip that starts at its left edge and takes
// its whole height; a clear image on the view catches the drags. The strip is the scroll's content.
engine::ScrollRect* SidewaysScroll(engine::RectTransform& view);

}  // namespace widgets
