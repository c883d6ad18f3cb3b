#pragma once
// The duel screens' scrolling lists: a masked view over `root` whose content scrolls one way,
// clamped, with its recycling list on the view.
namespace engine {
class RecyclingList;
class RectTransform;
}  // namespace engine

engine::RecyclingList* BuildDuelScrollList(engine::RectTransform& root, bool horizontal);
