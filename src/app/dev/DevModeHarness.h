#pragma once
// What a race mode's own developer-mode driver shares with DevMode.cpp: failing, racing, the
// result lines (printed; done once a script has run to its end), the uploads by board.
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Component;
}
namespace DevMenuHarness {
class ScriptPlayer;
}

namespace DevMode::harness {

void Fail(const std::string& text);
void SetRacing();
bool IsRacing();
void Conclude(const std::vector<std::string>& lines);
// How the upload to the board ended (true: uploaded); none while it has not.
std::optional<bool> UploadEnded(const std::string& boardId);
// The input script, none for "hold" or the player's own input.
DevMenuHarness::ScriptPlayer* script();
// The harness's scene object, a listener for requests.
engine::Component* host();

}  // namespace DevMode::harness
