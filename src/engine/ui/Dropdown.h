#pragma once
// A dropdown: a selectable showing its chosen option in `captionText` (and `captionImage`).
// Clicked, it shows a list built from `templateRect` (kept inactive): one toggle per option made
// after the template's item (the first Toggle under the template), with `itemText` and
// `itemImage` filled from the option. The list and a transparent blocker behind it are placed
// last under the root canvas, so they take every pointer: choosing an item sets the value and
// closes the list, a click on the blocker only closes it.
// Keys and pads: submitting the dropdown opens the list, which then takes the navigation (its
// chosen item selected); submitting an item chooses it; either way of closing selects the
// dropdown again.
// A template holding a ScrollRect with its content and viewport set gives a list of the
// template's height that scrolls its items (vertically) inside a masked viewport.
//
// The toolkit's Text parses rich-text tags by a flag, so the two kinds differ in that flag on the
// labels they fill: a `Dropdown` shows option texts as written, a `TextDropdown` styles their
// tags. They are distinct types so a component can look for either kind on an object.
#include <string>
#include <vector>

#include "core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class DropdownBase : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  struct OptionData {
    std::string text;
    SpriteRef image;
  };

  RectTransform* templateRect = nullptr;
  Text* captionText = nullptr;
  Image* captionImage = nullptr;
  Text* itemText = nullptr;    // under the template's item
  Image* itemImage = nullptr;  // under the template's item
  UIEvent<int> onValueChanged;

  const std::vector<OptionData>& options() const { return options_; }
  // Replacing or adding options keeps the value inside them (without notifying), refreshes the
  // caption and builds a shown list again.
  void SetOptions(std::vector<OptionData> options);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();

  // Clamped to the options (0 when there are none).
  int value() const { return value_; }
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  // Shows the chosen option in the caption.
  void RefreshShownValue();

  void Show();
  void Hide();
  bool isShown() const { return list_.IsAlive(); }
  // The shown list's items, one per option (empty when hidden).
  const std::vector<Toggle*>& items() const { return items_; }
  // The shown list's object (null when hidden).
  GameObject* shownList() const { return list_.Get(); }

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit() override;

 protected:
  explicit DropdownBase(bool rich) : rich_(rich) {}
  // Called when the list has been built, its items in place.
  virtual void OnListBuilt(GameObject& list) { (void)list; }
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Set(int v, bool notify);
  void OptionsChanged();
  void Choose(int index);
  void FillText(Text* text, const std::string& s) const;
  std::vector<OptionData> options_;
  int value_ = 0;
  const bool rich_;
  Handle<GameObject> list_, blocker_;
  std::vector<Toggle*> items_;
};

class Dropdown : public DropdownBase {
 public:
  Dropdown() : DropdownBase(false) {}
};

class TextDropdown : public DropdownBase {
 public:
  TextDropdown() : DropdownBase(true) {}
};

}  // namespace engine
