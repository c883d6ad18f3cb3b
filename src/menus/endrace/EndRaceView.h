#pragma once
// The end-of-race screen's look, made in code with the widgets' builders on the screen's own
// canvas (1920x1080 reference, stretched to the safe area): what its panels and buttons share.
#include <string>

#include "ui/widgets/WidgetArt.h"

namespace EndRaceView {

// A plain box of the tint that takes the taps, as every panel of the screen.
widgets::PanelDef Tint(engine::Color color);
// A button in `box` (its name is what a script clicks): a plain blue box with its term's text.
widgets::ButtonDef TermButton(widgets::BoxDef box, const std::string& term);
// The season's battle pass experience item id (empty without a season).
std::string BattlePassXpName();

}  // namespace EndRaceView
