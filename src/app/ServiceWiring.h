#pragma once
// Installs the services record of every layer (engine/Services.h), each with one call, and logs
// the required entries left empty. Start-up calls it once, before the first frame.
#include <string>
#include <vector>

namespace glimra::app {

void WireServices();

// The required entries left empty, as "Record.entry" names (empty when all are installed).
std::vector<std::string> MissingRequiredServices();

}  // namespace glimra::app
