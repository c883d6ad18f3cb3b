#include "ui/widgets/WidgetTemplates.h"

#include "core/Resources.h"
#include "ui/widgets/PopupCurrency.h"

void RegisterWidgetTemplates() { engine::Resources::Register(PopupCurrency::kResourcePath, &PopupCurrency::Build); }
