/*
 * Registers the currency popup's builder under its resource path, and the font settings only if
 * absent.
 */
#include "ui/widgets/WidgetTemplates.h"

#include "core/Resources.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/PopupCurrency.h"

void RegisterWidgetTemplates() {
  engine::Resources::Register(PopupCurrency::kResourcePath, &PopupCurrency::Build);
  if (!engine::Resources::Has(ZarnFontUtilSettings::kResourcePath)) ZarnFontUtilSettings::Register();
}
