#pragma once
// The bot-name list made from its source: every prefix joined with every suffix, suffix by suffix,
// names of the wrong shape or already made left out, up to the source's count.
#include <string>
#include <vector>

#include "core/Result.h"

namespace duels {

// The source is {"count": N, "prefixes": [...], "suffixes": [...]}.
engine::Result<std::vector<std::string>> MakeBotNames(const std::string& sourceJson);
// The list file: one name a line.
std::string BotNamesText(const std::vector<std::string>& names);

}  // namespace duels
