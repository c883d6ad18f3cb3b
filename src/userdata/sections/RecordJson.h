/*
 * Generates the to_json and from_json pair for a record from a list of its members. Writing starts
 * from an empty object and adds each member under its own name. Reading checks for an object and
 * then passes each value that is present to ReadRecordMember, which treats integers apart from
 * other types.
 */
#pragma once
// Definitions of the records' JSON conversion, for the record .cpp files.

#include <nlohmann/json.hpp>

#include "foundation/json/JsonUtil.h"
#include "userdata/sections/UserDataRecord.h"

// Relies on the enclosing function naming its parameters j and t.
#define USERDATA_JSON_WRITE_MEMBER(f) j[#f] = t.f;
// A null counts as missing: the member keeps its constructor value (OnLoad repairs the rest).
#define USERDATA_JSON_READ_MEMBER(f)                         \
  if (auto it = j.find(#f); it != j.end() && !it->is_null()) \
    ::ZarnNet::Glimra::UserData::ReadRecordMember(*it, #f, t.f);

namespace ZarnNet::Glimra::UserData {
// Integers go through RequireInteger with the limits of the member's own type, so the cast below
// cannot silently truncate. bool is excluded because C++ counts it as integral.
template <class M>
void ReadRecordMember(const ::ZarnothUtils::Json& j, std::string_view member, M& out) {
  if constexpr (std::is_integral_v<M> && !std::is_same_v<M, bool>) {
    // The limits are passed as int64_t, so the upper one for uint64_t is capped at the int64_t
    // maximum.
    constexpr int64_t hi = std::numeric_limits<M>::max() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                               ? std::numeric_limits<int64_t>::max()
                               : static_cast<int64_t>(std::numeric_limits<M>::max());
    out = static_cast<M>(RequireInteger(j, member, static_cast<int64_t>(std::numeric_limits<M>::min()), hi));
  } else {
    j.get_to(out);
  }
}
}  // namespace ZarnNet::Glimra::UserData

// Members in declaration order; missing or null keys keep the constructor's value.
#define USERDATA_RECORD_JSON(Type, ...)                                                \
  void to_json(::ZarnothUtils::Json& j, const Type& t) {                               \
    j = ::ZarnothUtils::Json::object();                                                \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_WRITE_MEMBER, __VA_ARGS__)) \
  }                                                                                    \
  void from_json(const ::ZarnothUtils::Json& j, Type& t) {                             \
    ::ZarnNet::Glimra::UserData::RequireRecordObject(j, #Type);                        \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_READ_MEMBER, __VA_ARGS__))  \
  }

// For a record without members: it writes {} but still insists on an object when reading.
#define USERDATA_EMPTY_RECORD_JSON(Type)                                                     \
  void to_json(::ZarnothUtils::Json& j, const Type&) { j = ::ZarnothUtils::Json::object(); } \
  void from_json(const ::ZarnothUtils::Json& j, Type&) { ::ZarnNet::Glimra::UserData::RequireRecordObject(j, #Type); }
