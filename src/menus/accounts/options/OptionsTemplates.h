#pragma once
// Registers the options popup, the sound, redeem-code, account deletion and social options popups
// as templates.

namespace options {

void RegisterTemplates();

}  // namespace options
