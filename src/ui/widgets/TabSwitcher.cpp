/*
 * Keeps button marks and content visibility in step with tabIndex. Wire applies the current index
 * and subscribes to the clicks; a click looks up its pair's index and ends in Apply, which redoes
 * the whole row.
 */
#include "ui/widgets/TabSwitcher.h"

#include <algorithm>

void TabButton::Select(bool selected) {
  if (selectedImage) selectedImage->SetActive(selected);
  if (unselectedImage) unselectedImage->SetActive(!selected);
}

void TabSwitcher::Wire() {
  // An empty list leaves wired_ false, so a later call can still wire pairs added since.
  if (wired_ || tabsButtonsPairs.empty()) return;
  wired_ = true;
  Apply();
  for (const TabButtonPair& pair : tabsButtonsPairs) {
    if (!pair.button || !pair.button->button) continue;
    engine::Button* b = pair.button->button;
    // The pair is captured by value and looked up at click time, so equal pairs resolve to the
    // first.
    listeners_.push_back({b, b->onClick.AddListener([this, pair] { ChangeTab(pair); })});
  }
}

void TabSwitcher::OnDestroy() {
  for (auto& [button, id] : listeners_)
    if (engine::Button* b = button.Get()) b->onClick.RemoveListener(id);
  listeners_.clear();
}

void TabSwitcher::ChangeTab(int index) {
  tabIndex = index;
  Apply();
}

void TabSwitcher::ChangeTab(const TabButtonPair& pair) {
  const auto it = std::find(tabsButtonsPairs.begin(), tabsButtonsPairs.end(), pair);
  ChangeTab(it == tabsButtonsPairs.end() ? 0 : static_cast<int>(it - tabsButtonsPairs.begin()));
}

void TabSwitcher::Apply() {
  engine::RectTransform* shown = nullptr;
  for (size_t i = 0; i < tabsButtonsPairs.size(); ++i) {
    const TabButtonPair& pair = tabsButtonsPairs[i];
    const bool selected = static_cast<int>(i) == tabIndex;
    if (pair.button) pair.button->Select(selected);
    if (!pair.tab) continue;
    if (selected) {
      // An earlier pair sharing this content may just have hidden it.
      pair.tab->gameObject().SetActive(true);
      shown = pair.tab;
    } else if (pair.tab != shown) {
      // A later pair sharing the selected content leaves it shown.
      pair.tab->gameObject().SetActive(false);
    }
  }
}
