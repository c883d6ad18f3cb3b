#include "level/LevelReplay.h"

#include <stdexcept>

namespace {
LevelReplayCodec& Installed() {
    static LevelReplayCodec codec;
    return codec;
}
}  // namespace

void LevelReplays::InstallCodec(LevelReplayCodec codec) { Installed() = std::move(codec); }

bool LevelReplays::HasCodec() { return static_cast<bool>(Installed().read) && static_cast<bool>(Installed().makeEmpty); }

const LevelReplayCodec& LevelReplays::Codec() {
    if (!HasCodec()) throw std::logic_error("No replay codec installed for level files");
    return Installed();
}
