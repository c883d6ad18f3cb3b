// The players' own pictures: where one is served, its two-phase upload and its removal.

#include "Backend.h"

namespace glimra::server {

namespace {

// A PNG's signature and its first chunk, the header.
bool LooksLikePng(std::string_view bytes) {
  // The explicit length 8 spans the whole signature, so the comparison below covers its line-end
  // bytes too.
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  // 33 bytes are the 8 of the signature plus the whole header chunk: 4 of length, 4 of type, 13 of
  // data and 4 of checksum. The size test has to come first, because substr(12, 4) throws on text
  // shorter than 12 bytes.
  return bytes.size() >= 33 && bytes.substr(0, 8) == kSignature && bytes.substr(12, 4) == "IHDR";
}

// Absent, null and non-boolean values all read as false, so "uploaded": "true" or 1 does not count
// as set. Without the type test, get<bool> would throw and the request would end as an internal
// error.
bool Flag(const Json& data, const char* key) {
  auto it = data.find(key);
  return it != data.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

void RegisterAvatarEndpoints(Backend& backend) {
  // The handlers are stored in the backend itself, which can be neither copied nor moved, so the
  // captured pointer stays valid for as long as they exist.
  Backend* server = &backend;
  backend.Register("getuseravatar", {false, [server](RequestContext& ctx) {
                                       const std::string userId = ctx.RequireString("userId");
                                       if (userId.size() > 64)
                                         throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Parameter too long");
                                       if (!ctx.accounts.Find(userId))
                                         throw ApiError(ResponseStatus::FAILED, "No such user");
                                       Reply reply;
                                       reply.fields["hasChosenAvatar"] = ctx.accounts.Avatar(userId).has_value();
                                       // PublicUrl ends in a slash unless it is empty, so the path
                                       // is appended as it is. The address is given even when no
                                       // picture is stored.
                                       reply.fields["imageUrl"] = server->PublicUrl() + "avatars/" + userId;
                                       return reply;
                                     }});
  // Being registered as signed in means Handle refuses the request before this runs unless
  // ctx.user is set, which the dereferences below rely on.
  backend.Register("uploaduseravatar", {true, [server](RequestContext& ctx) {
                                          Reply reply;
                                          reply.fields["uploadUrl"] = "";
                                          // Tested first, so a request that sets both flags clears
                                          // the picture and ignores its file.
                                          if (Flag(ctx.data, "clearAvatar")) {
                                            ctx.accounts.ClearAvatar(ctx.user->rowId);
                                            return reply;
                                          }
                                          if (!Flag(ctx.data, "uploaded")) {
                                            const std::string url = server->PublicUrl();
                                            if (url.empty())
                                              throw ApiError(ResponseStatus::FAILED,
                                                             "The server has no public address for uploads");
                                            reply.fields["uploadUrl"] = url + "uploaduseravatar";
                                            return reply;
                                          }
                                          const UploadedFile* blob = nullptr;
                                          // There is no early exit: of several files named "blob"
                                          // the last one is used.
                                          for (const auto& file : ctx.files)
                                            if (file.name == "blob") blob = &file;
                                          if (!blob)
                                            throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Missing file: blob");
                                          if (blob->content.size() > kMaxAvatarBytes)
                                            throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Picture too large");
                                          if (!LooksLikePng(blob->content))
                                            throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Not a PNG picture");
                                          ctx.accounts.SetAvatar(ctx.user->rowId, blob->content);
                                          return reply;
                                        }});
}

}  // namespace glimra::server
