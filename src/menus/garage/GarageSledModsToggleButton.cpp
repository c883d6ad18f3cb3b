/*
 * Looks up its MultiToggle in Awake when none is assigned, then forwards switch-ons through a
 * handle that outlasts a destroyed button.
 */
#include "menus/garage/GarageSledModsToggleButton.h"

#include "ui/widgets/MultiToggle.h"

void GarageSledModsToggleButton::Awake() {
  if (!multiToggle) multiToggle = GetComponent<MultiToggle>();
  if (!multiToggle) return;
  engine::Handle<GarageSledModsToggleButton> self(this);
  multiToggle->onValueChanged.AddListener([self](bool on) {
    if (GarageSledModsToggleButton* button = self.Get(); button && on) button->onToggledOn.Invoke();
  });
}
