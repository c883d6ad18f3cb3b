#pragma once
// What every save record is: the two hooks the section calls (after every load or applied
// pull, and just before an accepted save serialises it), the marker of records other players
// may read, and the JSON helpers the record files use.
//
// A record's JSON is an object of its members in declaration order; reading leaves members the
// text does not mention at their constructor values, and refuses anything but an object.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/json/JsonFwd.h"

namespace ZarnNet::Glimra::UserData {

struct IUserData {
  virtual ~IUserData() = default;
  // An idempotent repair (missing collections and the like); runs many times.
  virtual void OnLoad() {}
  virtual void BeforeSave() {}
};

// Records of this kind are sent with "isPublic" set; the backend lets other players read them.
struct IPublicUserData {};

// Raises a JSON type error naming the record when `j` is not an object.
void RequireRecordObject(const ZarnothUtils::Json& j, std::string_view typeName);

// A record's text parsed whole: anything after the one value (a NUL ends the JSON reader's
// input) or nesting deeper than the JSON checks allow raises an error.
ZarnothUtils::Json ParseRecordText(std::string_view text);

// Raises a JSON type error unless `j` is a whole number within [lo, hi]; the record files read
// integer members through it, so 0.7 or 1e30 never becomes a counter.
int64_t RequireInteger(const ZarnothUtils::Json& j, std::string_view member, int64_t lo, int64_t hi);

// Wallet counters (earned, spent, bought) are read within plus or minus this, so their sums
// never overflow.
inline constexpr int64_t maxCounter = int64_t{1} << 53;

}  // namespace ZarnNet::Glimra::UserData

// Declares the record's JSON conversion; the record's .cpp defines it with
// USERDATA_RECORD_JSON or USERDATA_EMPTY_RECORD_JSON (userdata/sections/RecordJson.h).
#define USERDATA_DECLARE_RECORD_JSON(Type)              \
  void to_json(::ZarnothUtils::Json& j, const Type& t); \
  void from_json(const ::ZarnothUtils::Json& j, Type& t);
