#pragma once
// The screen check (`--ui-audit`): every registered menu and popup type opened in turn over the
// main menu, as `--dev-menu NAME` opens it, left to settle, then checked as drawn; then the loading
// screen's standard layout ("LoadingScreen") and its career layout with the power panel's rows
// ("LoadingScreenCareer"), filled as a race fills them. Each fault is one line on standard output:
//   "fault SCREEN key PATH \"TEXT\""          a shown text that is a term key or a raw id
//   "fault SCREEN unfilled PATH \"TEXT\""     a shown text holding "{0}", "{[0]}" or "{name}"
//   "fault SCREEN offscreen PATH X0,Y0 X1,Y1" a drawn element reaching past the screen's edge
//   "fault SCREEN unmasked PATH X0,Y0 X1,Y1"  a scroller's element drawn outside its view
//   "fault SCREEN overlap PATH \"A\" PATH2 \"B\"" two shown texts drawn over each other
//   "fault SCREEN untextured PATH"            an image drawn without a picture, not marked
//                                             a plain colour (engine::PlainColour)
//   "fault SCREEN bar PATH F/1"               a bar drawn full for a fill F below 1
// PATH is the element's object names from the screen's root, boxes are screen pixels (origin
// bottom left). The run exits 1 on any fault, 0 otherwise.
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/DrawnGraphics.h"
#include "foundation/promise/Promise.h"

namespace engine {
class Transform;
}

namespace UiAudit {

// The menu and popup types the check opens: every registered one, menus first, by name.
std::vector<std::string> ScreenNames();

// Whether a shown text is a term key or a raw id rather than words ("Menus/CareerMenu/Title",
// "longestWheelie", "colour team_velmora").
bool LooksLikeKey(const std::string& text);
// Whether a shown text holds a parameter left unfilled ("{0}", "{[0]}", "{name}").
bool HasUnfilledForm(const std::string& text);

// The faults of what drew, for SCREEN: the graphics under one of `roots` (all drawn when empty)
// on a screen of the given size.
std::vector<std::string> Faults(const std::string& screen, const std::vector<engine::DrawnGraphic>& drawn,
                                const std::vector<const engine::Transform*>& roots, float screenWidth,
                                float screenHeight);

// Registers the run: once `startup` resolved, each screen in turn. False when it cannot start.
bool Start(Tessolt::Promise<> startup);
bool IsDone();
int exitCode();

}  // namespace UiAudit
