#pragma once
// The garage's JSON data assets in the shipped data ("<handlerPath>.json"), read at start-up.
#include <functional>
#include <string>

#include "core/Result.h"

namespace garage {

// Reads the asset and hands its text to `loadFromText`. When the file cannot be read or the text
// is refused, `drop` clears what was loaded, the failure is logged under `source` (with
// `nullText`, the null-handler line) and the result is false.
bool LoadDataAsset(const char* handlerPath, const char* source, const char* nullText,
                   const std::function<engine::Result<void>(const std::string& text)>& loadFromText,
                   const std::function<void()>& drop);

}  // namespace garage
