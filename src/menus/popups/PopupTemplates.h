#pragma once
// The templates of the profile, progression, reward and message popups and their widgets, as
// code factories by resource path. Start-up registers them once; again is harmless.
namespace menus {

void RegisterPopupTemplates();

}  // namespace menus
