#pragma once
// Stand-in until the options popup's help screens come.
// Start-up's call making the help screens' manager: there is none to make.

namespace glimra::app::startup {

struct HelpManager {
  static void EnsureExistance() {}
};

}  // namespace glimra::app::startup
