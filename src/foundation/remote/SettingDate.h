#pragma once
// The date settings' one text form, shared by the remote settings and the rules that read them.
#include <string>

#include "core/Result.h"
#include "foundation/time/DateTime.h"

namespace GameSettingDates {

// "yyyy-MM-dd HH:mm" exactly, in the invariant culture, as a date of `kind`; anything else fails
// with the runtime's message.
engine::Result<ZarnothUtils::DateTime> Parse(const std::string& text, ZarnothUtils::DateTimeKind kind);

}  // namespace GameSettingDates
