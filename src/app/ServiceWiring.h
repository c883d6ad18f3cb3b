#pragma once
// Installs the services record of every layer (core/Services.h), each with one call, and logs
// the required entries left empty. Start-up calls it once, before the first frame.
#include <cstdint>
#include <string>
#include <vector>

#include "net/NetServices.h"

namespace glimra::app {

void WireServices();

// The required entries left empty, as "Record.entry" names (empty when all are installed).
std::vector<std::string> MissingRequiredServices();

// The net layer's replay reader entry: the game's replay reader, the sled tier from the header's
// equipment ("bikeTier"). Throws on bytes the reader refuses.
ZarnNet::ReplayFacts ReadReplayFacts(const std::vector<std::uint8_t>& bytes);

}  // namespace glimra::app
