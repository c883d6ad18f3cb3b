/*
 * Guards that record readers share: a shape check, a text parser with limits, and a ranged integer
 * read. Each one throws on bad input instead of repairing it, so a caller that gets a value back
 * can use it without checking again.
 */
#include "userdata/sections/UserDataRecord.h"

#include <stdexcept>
#include <string>

#include "foundation/json/JsonCheck.h"
#include "foundation/json/JsonUtil.h"

namespace ZarnNet::Glimra::UserData {

void RequireRecordObject(const ZarnothUtils::Json& j, std::string_view typeName) {
  if (!j.is_object())
    throw ZarnothUtils::JsonTypeError("Expected an object for " + std::string(typeName) + ", got " +
                                      std::string(j.type_name()) + ".");
}

ZarnothUtils::Json ParseRecordText(std::string_view text) {
  // The strict reader refuses anything after the value, except after a NUL, where it stops.
  if (text.find('\0') != std::string_view::npos)
    throw std::runtime_error("The record is not one JSON value: it runs on after a NUL byte");
  // Depth is measured on the raw text, so a record that nests too deeply is refused before a JSON
  // tree is built from it.
  if (ZarnothUtils::JsonCheck::NestingDepth(text) > ZarnothUtils::JsonCheck::maxDepth)
    throw std::runtime_error("The record nests deeper than " + std::to_string(ZarnothUtils::JsonCheck::maxDepth) +
                             " levels");
  return ZarnothUtils::Json::parse(text);
}

int64_t RequireInteger(const ZarnothUtils::Json& j, std::string_view member, int64_t lo, int64_t hi) {
  bool inRange = false;
  // The unsigned test must come first, because is_number_integer is true for unsigned values too,
  // and one above the int64 maximum would turn negative in the signed read.
  if (j.is_number_unsigned()) {
    const uint64_t v = j.get<uint64_t>();
    // The signs of the bounds are tested before the casts, since a negative bound cast to uint64_t
    // becomes huge. With lo = -5 and hi = 10, 7 passes on the upper bound alone; with hi = -1 no
    // unsigned value passes.
    inRange = hi >= 0 && v <= static_cast<uint64_t>(hi) && (lo <= 0 || v >= static_cast<uint64_t>(lo));
  } else if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    inRange = v >= lo && v <= hi;
  } else {
    throw ZarnothUtils::JsonTypeError("\"" + std::string(member) + "\" must be a whole number, got " + j.dump() + ".");
  }
  if (!inRange)
    throw ZarnothUtils::JsonTypeError("\"" + std::string(member) + "\" is out of range (" + std::to_string(lo) +
                                      " to " + std::to_string(hi) + "): " + j.dump() + ".");
  return j.get<int64_t>();
}

}  // namespace ZarnNet::Glimra::UserData
