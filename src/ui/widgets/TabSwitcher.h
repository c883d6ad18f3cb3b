#pragma once
// Tabs: a row of tab buttons, each paired with a content rectangle; selecting one shows its
// content (several buttons may share one) and marks its button selected.
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

class TabButton : public engine::Component {
 public:
  engine::Button* button = nullptr;
  engine::GameObject* selectedImage = nullptr;
  engine::GameObject* unselectedImage = nullptr;
  // Shows the selected image and hides the unselected one, or the reverse.
  void Select(bool selected);
};

struct TabButtonPair {
  engine::RectTransform* tab = nullptr;  // the content
  TabButton* button = nullptr;
  bool operator==(const TabButtonPair&) const = default;
};

class TabSwitcher : public engine::Component {
 public:
  int tabIndex = 0;
  std::vector<TabButtonPair> tabsButtonsPairs;
  engine::RectTransform* container = nullptr;

  // Selects the tab of that index (outside the list: none selected, every content hidden).
  void ChangeTab(int index);
  // Selects the pair's index in the list, 0 when it is not there.
  void ChangeTab(const TabButtonPair& pair);
  // Applies tabIndex and wires every pair's button click to ChangeTab of that pair, once: what
  // creation does. A template built in code calls it when its pairs are set (else the first
  // frame does).
  void Wire();

 protected:
  void Awake() override { Wire(); }
  void Start() override { Wire(); }
  void OnDestroy() override;

 private:
  void Apply();
  bool wired_ = false;
  std::vector<std::pair<engine::Handle<engine::Button>, int>> listeners_;
};
