// Track drafts kept for their owners, and publishing a draft as a level everyone can race.

#include <openssl/rand.h>

#include <stdexcept>

#include "Backend.h"
#include "LevelEndpoints.h"

namespace glimra::server {

namespace {

// Gives two lowercase digits per byte, so 16 bytes make 32 characters. Draft and level ids are
// built from it.
std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  // RAND_bytes reports success as 1. Going on after a failure could turn the zero-filled buffer
  // into the same id again and again.
  if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) throw std::runtime_error("no random bytes");
  std::string text;
  for (unsigned char b : raw) {
    // High half first: for the byte 167, 167 >> 4 is 10, giving "a", and 167 & 15 is 7, giving
    // "7".
    text.push_back("0123456789abcdef"[b >> 4]);
    text.push_back("0123456789abcdef"[b & 15]);
  }
  return text;
}

// True for a JSON true and nothing else: a missing key, the number 1 or the text "true" counts as
// false. An upload that sends "uploaded" as 1 is therefore answered as a first phase.
bool Flag(const Json& data, const char* key) {
  auto it = data.find(key);
  return it != data.end() && it->is_boolean() && it->get<bool>();
}

std::string BoundedText(const RequestContext& ctx, const char* key) {
  std::string text = ctx.OptionalString(key);
  // The limit is in bytes and inclusive, so accented letters use it up faster than plain ones.
  if (text.size() > LevelLimits::maxTextLength)
    throw ApiError(ResponseStatus::WRONG_PARAMETERS, std::string("Too long: ") + key);
  return text;
}

// Both bounds are inclusive, and null counts as absent. The fallback is returned without a range
// check, so the caller must pass one that fits.
std::int64_t BoundedInt(const RequestContext& ctx, const char* key, std::int64_t fallback, std::int64_t lo,
                        std::int64_t hi) {
  auto it = ctx.data.find(key);
  if (it == ctx.data.end() || it->is_null()) return fallback;
  // A number with a fraction part, even 2.0, is not an integer here and is refused. An unsigned
  // value too big for int64 turns negative in the conversion, and the lower bound of 0 that the
  // callers pass then refuses it.
  if (!it->is_number_integer() || it->get<std::int64_t>() < lo || it->get<std::int64_t>() > hi)
    throw ApiError(ResponseStatus::WRONG_PARAMETERS, std::string("Bad parameter: ") + key);
  return it->get<std::int64_t>();
}

// Returns a reference into ctx.files, not a copy, so it holds as long as the request does. If two
// files share the name, the first wins.
const UploadedFile& RequireFile(const RequestContext& ctx, const char* name) {
  for (const auto& file : ctx.files)
    if (file.name == name) return file;
  throw ApiError(ResponseStatus::WRONG_PARAMETERS, std::string("Missing file: ") + name);
}

// Turns the invalid_argument that CheckLevelData throws for bad data into an answer the client can
// read. Other exceptions pass through unchanged.
void CheckData(const std::string& data) {
  try {
    CheckLevelData(data);
  } catch (const std::invalid_argument& e) {
    throw ApiError(ResponseStatus::WRONG_PARAMETERS, e.what());
  }
}

// The first phase of an upload names where the files go.
Reply UploadAddress(const Backend* server, const char* path) {
  const std::string url = server->PublicUrl();
  if (url.empty()) throw ApiError(ResponseStatus::FAILED, "The server has no public address for uploads");
  Reply reply;
  // Joined without a separator: the paths passed in have no leading slash, so the public address
  // has to end with one.
  reply.fields["uploadUrl"] = url + path;
  return reply;
}

// The draft's owner, or none for an unknown id.
std::optional<std::string> OwnerOf(Database& db, const std::string& id) {
  Statement st = db.Prepare("SELECT owner FROM level_drafts WHERE id = ?1");
  st.Bind(1, id);
  if (!st.Step()) return std::nullopt;
  return st.Text(0);
}

// The caller's own draft, else BELONGS_TO_OTHER_USER or WRONG_PARAMETERS.
void RequireOwnDraft(const RequestContext& ctx, const std::string& id) {
  // The shape of the id is checked before the database is asked. The user is dereferenced below
  // without a test, so this may be called just from endpoints registered with true.
  if (!IsSafeLevelId(id)) throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Bad draft id");
  const auto owner = OwnerOf(ctx.db, id);
  if (!owner) throw ApiError(ResponseStatus::WRONG_PARAMETERS, "No draft with id " + id);
  if (*owner != ctx.user->userId)
    throw ApiError(ResponseStatus::BELONGS_TO_OTHER_USER, "The draft belongs to another user");
}

}  // namespace

void RegisterDraftEndpoints(Backend& backend) {
  backend.db().Exec(
      "CREATE TABLE IF NOT EXISTS level_drafts ("
      " id TEXT PRIMARY KEY NOT NULL, owner TEXT NOT NULL, name TEXT NOT NULL, environment TEXT NOT NULL,"
      " tier INTEGER NOT NULL, created INTEGER NOT NULL, modified INTEGER NOT NULL, data BLOB NOT NULL)");
  // Matches the list query below, which filters on owner and sorts by modified.
  backend.db().Exec("CREATE INDEX IF NOT EXISTS level_drafts_owner ON level_drafts (owner, modified)");
  // The handlers outlive this function, so they capture this pointer by value. The backend must
  // stay alive as long as they can run.
  Backend* server = &backend;

  backend.Register("glimra/getleveldrafts",
                   {true, [](RequestContext& ctx) {
                      // The id breaks ties between drafts modified at the same time, which keeps
                      // the order stable. The data column is left out, so listing does not load
                      // the drafts themselves.
                      Statement st = ctx.db.Prepare(
                          "SELECT id, name, created, modified, environment, tier FROM level_drafts"
                          " WHERE owner = ?1 ORDER BY modified DESC, id");
                      st.Bind(1, ctx.user->userId);
                      Reply reply;
                      // Set before the loop so that a player without drafts gets an empty array
                      // instead of no field.
                      reply.fields["drafts"] = OrderedJson::array();
                      while (st.Step())
                        reply.fields["drafts"].push_back({{"id", st.Text(0)},
                                                          {"name", st.Text(1)},
                                                          {"created", st.Int(2)},
                                                          {"modified", st.Int(3)},
                                                          {"environment", st.Text(4)},
                                                          {"targetBikeTier", st.Int(5)}});
                      return reply;
                    }});

  backend.Register("glimra/uploadleveldraft",
                   {true, [server](RequestContext& ctx) {
                      const std::string given = ctx.OptionalString("draftId");
                      // This check is what protects other players' drafts: the upsert below
                      // overwrites on a matching id without comparing owners.
                      if (!given.empty()) RequireOwnDraft(ctx, given);
                      const std::string name = BoundedText(ctx, "name");
                      const std::string environment = BoundedText(ctx, "environment");
                      const std::int64_t tier = BoundedInt(ctx, "targetSnowmobileTier", 1, 0, 100);
                      // The parameters above are checked in both phases, so a bad one is reported
                      // before the client sends the file. The address given leads back to this
                      // same endpoint.
                      if (!Flag(ctx.data, "uploaded")) return UploadAddress(server, "glimra/uploadleveldraft");
                      const UploadedFile& file = RequireFile(ctx, "draft");
                      CheckData(file.content);
                      const std::string id = given.empty() ? RandomHex(16) : given;
                      // ?6 fills both times on insert, while a conflict updates modified but
                      // leaves created and owner alone. A draft made at 100 and saved again at 250
                      // keeps created 100 and gets modified 250. The content is bound without a
                      // copy, which holds because ctx.files outlives Run.
                      ctx.db
                          .Prepare(
                              "INSERT INTO level_drafts (id, owner, name, environment, tier, created, modified, data)"
                              " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7) ON CONFLICT(id) DO UPDATE SET"
                              " name = excluded.name, environment = excluded.environment, tier = excluded.tier,"
                              " modified = excluded.modified, data = excluded.data")
                          .Bind(1, id)
                          .Bind(2, ctx.user->userId)
                          .Bind(3, name)
                          .Bind(4, environment)
                          .Bind(5, tier)
                          .Bind(6, ctx.now)
                          .BindBlobInPlace(7, file.content)
                          .Run();
                      Reply reply;
                      reply.fields["uploadUrl"] = "";
                      reply.fields["draftId"] = id;
                      return reply;
                    }});

  backend.Register("glimra/deleteleveldraft",
                   {true, [](RequestContext& ctx) {
                      const std::string id = ctx.RequireString("draftId");
                      // Has to come before the delete, which matches on the id alone.
                      RequireOwnDraft(ctx, id);
                      ctx.db.Prepare("DELETE FROM level_drafts WHERE id = ?1").Bind(1, id).Run();
                      return Reply{};
                    }});

  backend.Register("glimra/downloadleveldraft",
                   {true, [](RequestContext& ctx) {
                      const std::string id = ctx.RequireString("draftId");
                      RequireOwnDraft(ctx, id);
                      Statement st = ctx.db.Prepare("SELECT data FROM level_drafts WHERE id = ?1");
                      st.Bind(1, id);
                      // The owner check was a separate statement, so the row is tested again here
                      // rather than assumed.
                      if (!st.Step()) throw ApiError(ResponseStatus::WRONG_PARAMETERS, "No draft with id " + id);
                      const auto blob = st.Blob(0);
                      Reply reply;
                      reply.rawBody = std::string(blob.begin(), blob.end());
                      return reply;
                    }});

  // The level comes from the uploaded file, not from a stored draft, and no draft is changed or
  // removed by publishing.
  backend.Register("glimra/publishlevel",
                   {true, [server](RequestContext& ctx) {
                      // Built before the phase is known, so its limits apply to both phases. The
                      // creator is taken from the signed-in user, never from the request.
                      nlohmann::json meta = {
                          {"name", BoundedText(ctx, "name")},
                          {"laps", BoundedInt(ctx, "laps", 1, 0, LevelLimits::maxLaps)},
                          {"environment", BoundedText(ctx, "environment")},
                          {"environmentVariation", BoundedText(ctx, "environmentVariation")},
                          {"targetSnowmobileTier", BoundedInt(ctx, "targetSnowmobileTier", 1, 0, 100)},
                          {"hasPowderSnow", Flag(ctx.data, "hasPowderSnow")},
                          {"hasIce", Flag(ctx.data, "hasIce")},
                          {"hasRamps", Flag(ctx.data, "hasRamps")},
                          {"hasWater", Flag(ctx.data, "hasWater")},
                          {"creatorId", ctx.user->userId},
                          {"creatorName", ctx.user->username}};
                      if (!Flag(ctx.data, "uploaded")) return UploadAddress(server, "glimra/publishlevel");
                      const UploadedFile& file = RequireFile(ctx, "level");
                      CheckData(file.content);
                      // Needed in the second phase alone, so it is drawn after the file has passed
                      // its check. The prefix and 8 random bytes make 18 characters.
                      meta["id"] = "u-" + RandomHex(8);
                      std::string id;
                      try {
                        // The answer reports the id that Publish returns, not the one put into
                        // meta.
                        id = LevelStore(ctx.db, false).Publish(meta, file.content, ctx.now);
                      } catch (const std::invalid_argument& e) {
                        throw ApiError(ResponseStatus::WRONG_PARAMETERS, e.what());
                      }
                      Reply reply;
                      reply.fields["uploadUrl"] = "";
                      reply.fields["levelId"] = id;
                      return reply;
                    }});
}

}  // namespace glimra::server
