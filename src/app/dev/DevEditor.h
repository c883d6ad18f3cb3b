#pragma once
// The track editor's developer start (`--dev-editor FILE|DRAFTID`): a level file becomes a new
// draft of the player's, a draft id is the player's draft; then the draft opens in the editor as
// a draft's edit action opens it. The menu harness plays the script from the editor's first
// frame with the editor's lines (DevMenu.h): "T world-tap X Y", "T world-drag X1 Y1 X2 Y2",
// "T drag NAME DX DY [S]" (pixels in 0.2 s, released after S s), "T print editor" (" rider X"
// added in the test drive), "T print replays", "T print start", "T print whoops" and "T print publish".
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Math.h"

namespace DevEditor {

// Opens FILE or DRAFTID once the start-up is done; calls `opened` on the editor's first frame,
// or `failed` with the reason.
void Open(const std::string& fileOrDraft, std::function<void()> opened, std::function<void(std::string)> failed);
// The screen point (pixels, origin bottom left) of a world point through the editor's camera;
// none without an editor.
std::optional<engine::Vector2> WorldToScreen(float x, float y);
// The editor's status line, "editor none" without one.
std::string StatusLine();
// "replays": "replays N", then "replay I T|DNF valid yes|no" a run; "start": "start X valid
// yes|no"; "publish": "publish replays N overflow yes|no publish enabled|disabled icons P I R W"
// ("publish none" without the publish screen); "editor none" without an editor.
std::vector<std::string> StatusLines(const std::string& part);
// The whoops tool's values, "whoops none" without an editor.
std::string WhoopsLine();

}  // namespace DevEditor
