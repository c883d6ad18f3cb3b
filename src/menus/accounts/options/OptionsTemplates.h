#pragma once
// Registers the options popup, the sound popup and the redeem-code popup as templates.

namespace options {

void RegisterTemplates();

}  // namespace options
