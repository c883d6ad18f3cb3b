#pragma once
// Checks on JSON text from outside, before it is kept or parsed into a value: nlohmann's reader
// ends a text at a NUL byte and builds values of any depth, which recursive operations on the
// value (copy, dump, compare) then walk on the stack.

#include <string_view>

namespace ZarnothUtils::JsonCheck {

// Deeper nesting than this is refused by every reader of JSON files and texts.
inline constexpr int maxDepth = 256;

// The deepest nesting of arrays and objects in text, counted up to limit + 1 (strings skipped).
int NestingDepth(std::string_view text, int limit = maxDepth);

// Whether text is exactly one JSON value (surrounding whitespace allowed), nested at most
// maxDepth deep: a NUL or anything else after the value makes it not JSON.
bool IsJsonValue(std::string_view text);

}  // namespace ZarnothUtils::JsonCheck
