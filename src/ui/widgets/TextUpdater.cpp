/*
 * Collects the labels of an object's subtree and writes newText into each non-null one.
 */
#include "ui/widgets/TextUpdater.h"

#include "core/GameObject.h"
#include "engine/ui/Text.h"

void TextUpdater::FindTextComponents() { texts = gameObject().GetComponentsInChildren<engine::Text>(true); }

void TextUpdater::SetTexts() {
  for (engine::Text* t : texts)
    if (t) t->SetText(newText);
}
