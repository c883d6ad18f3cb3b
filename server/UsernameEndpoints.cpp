// Account names: who a provider identity belongs to, whether a name is free, a free name to
// suggest, and renaming the signed-in account.

#include <openssl/rand.h>

#include "Backend.h"

namespace glimra::server {

namespace {

// The game's rule for a user name: 3 to 15 of these characters.
constexpr std::string_view kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
// Lengths are counted in bytes, which equals characters here because the permitted characters are
// single-byte ones.
constexpr std::size_t kMinName = 3;
// This also bounds the suggestions below: 15 less 5 digits leaves a prefix of at most 10.
constexpr std::size_t kMaxName = 15;

// Tests form and not whether the name is taken: "ab" fails, "abc" passes, and a 16-byte name
// fails. A letter outside ASCII fails too, because none of its UTF-8 bytes is in the set.
bool IsValidName(std::string_view name) {
  if (name.size() < kMinName || name.size() > kMaxName) return false;
  return name.find_first_not_of(kNameCharacters) == std::string_view::npos;
}

// [A-Za-z0-9_-]{1,64}
bool IsValidPropertyValue(std::string_view value) {
  // The empty test has to be explicit, since searching an empty string for a bad character finds
  // none and would let it pass.
  return !value.empty() && value.size() <= 64 && value.find_first_not_of(kNameCharacters) == std::string_view::npos;
}

// Puts four random bytes together, highest first, so 00 01 86 A0 reads as 100000. The casts come
// before the shifts because a byte of 0x80 or more, shifted by 24 as a plain int, would not fit
// its positive range. A failed draw throws, so the unfilled array is not used.
std::uint32_t RandomNumber() {
  unsigned char r[4];
  if (RAND_bytes(r, sizeof r) != 1) throw std::runtime_error("no random bytes");
  return std::uint32_t(r[0]) << 24 | std::uint32_t(r[1]) << 16 | std::uint32_t(r[2]) << 8 | r[3];
}

// The identity's provider and id, from the one identity field set.
std::optional<std::pair<Provider, std::string>> Identity(const Json& method) {
  // Anything but a JSON object counts as naming no identity and is not an error.
  if (!method.is_object()) return std::nullopt;
  static constexpr std::pair<const char*, Provider> kFields[] = {{"googlePlayId", Provider::GooglePlay},
                                                                 {"gameCenterId", Provider::GameCenter},
                                                                 {"appleId", Provider::Apple},
                                                                 {"googleSignInId", Provider::GoogleSignIn}};
  // The table's order decides when several fields are set: the first one holding a non-empty
  // string wins. A missing, empty or non-string field is passed over, so an empty googlePlayId
  // beside appleId "x" yields Apple and "x".
  for (const auto& [field, provider] : kFields) {
    auto it = method.find(field);
    if (it != method.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
      // Too long a value ends the request instead of falling through to the next field.
      if (it->get_ref<const std::string&>().size() > 256)
        throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Parameter too long");
      return std::pair{provider, it->get<std::string>()};
    }
  }
  return std::nullopt;
}

}  // namespace

// The flag beside each handler is false for the three lookups and true for the two that change an
// account, which use ctx.user.
void RegisterUsernameEndpoints(Backend& backend) {
  // Only an account's public id and name: the identity's own caller learns nothing more.
  backend.Register("isconnected", {false, [](RequestContext& ctx) {
                                     Reply reply;
                                     // Both fields are filled before the lookup, so a request
                                     // without an identity, or with one no account has, still gets
                                     // a reply with both keys, holding empty strings.
                                     reply.fields["userId"] = "";
                                     reply.fields["userName"] = "";
                                     if (auto identity = Identity(ctx.data)) {
                                       if (auto a = ctx.accounts.FindByProvider(identity->first, identity->second)) {
                                         reply.fields["userId"] = a->userId;
                                         reply.fields["userName"] = a->username;
                                       }
                                     }
                                     return reply;
                                   }});
  backend.Register("isusernameavailable", {false, [](RequestContext& ctx) {
                                             const std::string name = ctx.OptionalString("username");
                                             Reply reply;
                                             // The form is tested first, so a malformed name is
                                             // answered false without a lookup.
                                             reply.fields["available"] =
                                                 IsValidName(name) && !ctx.accounts.FindByName(name);
                                             return reply;
                                           }});
  backend.Register("getusernamesuggestion", {false, [](RequestContext& ctx) {
                                               std::string prefix;
                                               // Characters outside the permitted set are dropped
                                               // and not refused: "Jo hn!" becomes "John".
                                               for (char c : ctx.OptionalString("prefix"))
                                                 if (kNameCharacters.find(c) != std::string_view::npos) prefix += c;
                                               // This comes after the filter so that a prefix of
                                               // nothing but dropped characters, such as "!!!",
                                               // also gets the default.
                                               if (prefix.empty()) prefix = "Player";
                                               // Room for five digits.
                                               prefix.resize(std::min(prefix.size(), kMaxName - 5));
                                               // Bounds the lookups of one request: after 64 taken
                                               // candidates the handler gives up with FAILED.
                                               for (int attempt = 0; attempt < 64; ++attempt) {
                                                 // The remainder lies in 0 to 99999 and is written
                                                 // without leading zeros, so it takes one to five
                                                 // characters.
                                                 const std::string digits = std::to_string(RandomNumber() % 100000);
                                                 std::string candidate = prefix + digits;
                                                 // Prefix and number have at least one character
                                                 // each, so the shortest candidate has two and one
                                                 // padding is enough: "J" with 7 gives "J7", then
                                                 // "J700".
                                                 if (candidate.size() < kMinName) candidate += "00";
                                                 // The name is looked up and not reserved; updateuser
                                                 // still decides through Rename whether the player
                                                 // gets it.
                                                 if (!ctx.accounts.FindByName(candidate)) {
                                                   Reply reply;
                                                   reply.fields["username"] = candidate;
                                                   return reply;
                                                 }
                                               }
                                               throw ApiError(ResponseStatus::FAILED, "No free name found");
                                             }});
  // The one property players set: their profile frame's id.
  backend.Register("setuserproperties", {true, [](RequestContext& ctx) {
                                           auto list = ctx.data.find("propertyValues");
                                           // An empty array passes this test and leads to an empty
                                           // reply with nothing stored.
                                           if (list == ctx.data.end() || !list->is_array() || list->size() > 8)
                                             throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Bad propertyValues");
                                           // Pairs are gathered here and stored after the whole
                                           // list has been checked, so a bad second entry does not
                                           // leave the first one written.
                                           std::vector<std::pair<std::string, std::string>> pairs;
                                           for (const auto& p : *list) {
                                             if (!p.is_object() || !p.contains("key") || !p["key"].is_string() ||
                                                 !p.contains("value") || !p["value"].is_string())
                                               throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Bad property");
                                             const std::string key = p["key"];
                                             const std::string value = p["value"];
                                             if (key != "glimra_frame")
                                               throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Unknown property");
                                             if (!IsValidPropertyValue(value))
                                               throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Bad property value");
                                             pairs.emplace_back(key, value);
                                           }
                                           for (const auto& [key, value] : pairs)
                                             ctx.accounts.SetProperty(ctx.user->rowId, key, value);
                                           return Reply{};
                                         }});
  backend.Register("updateuser", {true, [](RequestContext& ctx) {
                                    const std::string name = ctx.RequireString("username");
                                    // Applies the same rule as isusernameavailable, so a name
                                    // turned down there for its form is turned down here as well.
                                    // A malformed name is told apart from a taken one by its
                                    // status.
                                    if (!IsValidName(name))
                                      throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Invalid username");
                                    if (!ctx.accounts.Rename(ctx.user->rowId, name))
                                      throw ApiError(ResponseStatus::BELONGS_TO_OTHER_USER, "Username is taken");
                                    return Reply{};
                                  }});
}

}  // namespace glimra::server
