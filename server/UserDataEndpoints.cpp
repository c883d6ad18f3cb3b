/*
 * Keeps named sections of JSON text per user in one table and answers requests that save sections,
 * pull changes and read another user's public ones. Two times run through it: the client's
 * saved_time decides whether an upload replaces the stored section, while the server's stamp
 * orders the changes so that a pull can ask for what came after the last one. An upload is checked
 * whole, then written in one transaction under a single stamp. Reads run inside a snapshot, so
 * their queries agree with each other. The table is created at registration, before a handler can
 * query it.
 */
#include "UserDataEndpoints.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Backend.h"
#include "foundation/json/JsonCheck.h"

namespace glimra::server {
namespace {

using nlohmann::json;

ApiError Wrong(const std::string& message) { return ApiError(ResponseStatus::WRONG_PARAMETERS, message); }

// The primary key allows one row per user and section, which the upsert in SetUserData relies on
// for its conflict target. The index serves the pull, which looks up a user's highest stamp and
// the rows above a given one.
void CreateSchema(Database& db) {
  db.Exec(R"(
    CREATE TABLE IF NOT EXISTS user_data(
      user_id TEXT NOT NULL,
      field_id TEXT NOT NULL,
      value TEXT NOT NULL,
      saved_time INTEGER NOT NULL,
      public INTEGER NOT NULL,
      stamp INTEGER NOT NULL,
      PRIMARY KEY(user_id, field_id));
    CREATE INDEX IF NOT EXISTS user_data_by_stamp ON user_data(user_id, stamp);
  )");
}

// A read that sees one state of the database throughout: SQLite (WAL) fixes the snapshot at the
// first read of a deferred transaction and keeps it until the end.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(Database& db) : db_(db) { db_.Exec("BEGIN DEFERRED"); }
  // Rolls back unless Done was reached, so an exception thrown between the reads still ends the
  // transaction and leaves the connection free for the next BEGIN. The catch matters because an
  // exception escaping a destructor would terminate the program.
  ~ReadSnapshot() {
    try {
      db_.Exec(done_ ? "COMMIT" : "ROLLBACK");
    } catch (const DatabaseError&) {
      // Nothing was written; a failed end of a read loses nothing.
    }
  }
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;
  void Done() { done_ = true; }

 private:
  Database& db_;
  bool done_ = false;
};

// A saved time or pull timestamp: a whole number of milliseconds, 0 or more.
std::int64_t Timestamp(const json& value, const std::string& what) {
  if (value.is_number_unsigned()) {
    // Without this bound, a value above 9223372036854775807 would turn negative in the conversion
    // below and slip past the rule of 0 or more.
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      throw Wrong(what + " is too large");
    return value.get<std::int64_t>();
  }
  // Floating-point numbers stop here even when their value is whole: 5.0 is refused, 5 is
  // accepted.
  if (!value.is_number_integer()) throw Wrong(what + " is not a whole number");
  const auto t = value.get<std::int64_t>();
  if (t < 0) throw Wrong(what + " is negative");
  return t;
}

struct Upload {
  std::string id;
  std::string value;
  std::int64_t savedTime = 0;
  bool readableByOthers = false;
};

// Checks every entry before anything is written: a bad one refuses the whole upload.
std::vector<Upload> ReadUploads(const json& data) {
  auto fields = data.find("fields");
  if (fields == data.end() || !fields->is_array()) throw Wrong("Missing parameter: fields");
  if (fields->size() > UserDataLimits::maxFields)
    throw Wrong("Too many fields: at most " + std::to_string(UserDataLimits::maxFields));
  std::vector<Upload> uploads;
  std::set<std::string, std::less<>> seen;
  for (const auto& field : *fields) {
    if (!field.is_object()) throw Wrong("A field is not an object");
    auto id = field.find("id");
    if (id == field.end() || !id->is_string()) throw Wrong("A field has no id");
    const std::string& name = id->get_ref<const std::string&>();
    const auto readable = ReadableByOthers(name);
    // This tests whether the id is known, not whether it is public: a private section gives an
    // optional holding false and passes.
    if (!readable) throw Wrong("Unknown field id: " + name);
    // Each id may occur once per upload, so the outcome never depends on the order of two entries
    // for the same section.
    if (!seen.insert(name).second) throw Wrong("Field given twice: " + name);
    auto value = field.find("value");
    if (value == field.end() || !value->is_string()) throw Wrong("Field " + name + " has no value");
    const std::string& text = value->get_ref<const std::string&>();
    if (text.size() > UserDataLimits::maxValueBytes) throw Wrong("Field " + name + " is larger than 1 MiB");
    // The depth is counted before parsing, as for the envelope: the value is a string there, so
    // the envelope's own count never looked inside it.
    if (JsonNestingDepth(text, Backend::kMaxJsonDepth) > Backend::kMaxJsonDepth ||
        !ZarnothUtils::JsonCheck::IsJsonValue(text))
      throw Wrong("Field " + name + " is not JSON");
    auto time = field.find("timestamp");
    if (time == field.end()) throw Wrong("Field " + name + " has no timestamp");
    // "isPublic" is the client's claim and is not read: the section table decides.
    uploads.push_back({name, text, Timestamp(*time, "The timestamp of " + name), *readable});
  }
  return uploads;
}

// The next change stamp of a user, inside the write transaction.
std::int64_t NextStamp(Database& db, const std::string& userId, std::int64_t now) {
  Statement st = db.Prepare("SELECT MAX(stamp) FROM user_data WHERE user_id = ?1");
  st.Bind(1, userId);
  st.Step();
  // MAX without GROUP BY yields one row even for a user with no sections, and its value is then
  // NULL.
  if (st.IsNull(0)) return now;
  const std::int64_t highest = st.Int(0);
  // Stamps rise strictly per user even if the clock stands still or steps back. With a highest
  // stamp of 1000, now = 1005 gives 1005, while now = 1000 or 990 gives 1001. A repeated stamp
  // would be missed by a client that had already pulled up to it.
  return highest < now ? now : highest + 1;
}

Reply SetUserData(RequestContext& ctx) {
  const std::vector<Upload> uploads = ReadUploads(ctx.data);
  const std::string& userId = ctx.user->userId;
  OrderedJson outOfDate = OrderedJson::array();
  ctx.db.Transaction([&] {
    std::optional<std::int64_t> stamp;  // one per write: taken when the first section is stored
    for (const Upload& upload : uploads) {
      {
        Statement stored = ctx.db.Prepare("SELECT saved_time FROM user_data WHERE user_id = ?1 AND field_id = ?2");
        stored.Bind(1, userId).Bind(2, upload.id);
        if (stored.Step()) {
          const std::int64_t storedTime = stored.Int(0);
          if (storedTime > upload.savedTime) outOfDate.push_back(upload.id);
          // With a stored time of 200, an upload saved at 100 is skipped and reported as out of
          // date, one at 200 is skipped silently, and one at 300 is written. Sending the same
          // upload again therefore changes nothing.
          if (storedTime >= upload.savedTime) continue;
        }
      }
      // Sections that are skipped take no stamp, so an upload that stores nothing does not show up
      // in later pulls.
      if (!stamp) stamp = NextStamp(ctx.db, userId, ctx.now);
      Statement write = ctx.db.Prepare(
          "INSERT INTO user_data(user_id, field_id, value, saved_time, public, stamp) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
          " ON CONFLICT(user_id, field_id) DO UPDATE SET value = excluded.value, saved_time = excluded.saved_time,"
          " public = excluded.public, stamp = excluded.stamp");
      write.Bind(1, userId).Bind(2, upload.id).Bind(3, upload.value).Bind(4, upload.savedTime);
      write.Bind(5, std::int64_t{upload.readableByOthers ? 1 : 0}).Bind(6, *stamp);
      write.Run();
    }
  });
  Reply reply;
  reply.fields["outOfDateKeys"] = std::move(outOfDate);
  return reply;
}

Reply GetUserDataUpdates(RequestContext& ctx) {
  std::int64_t since = 0;
  auto requested = ctx.data.find("timestamp");
  // A missing or null timestamp leaves 0, which asks for every section with a stamp above 0.
  if (requested != ctx.data.end() && !requested->is_null()) since = Timestamp(*requested, "The timestamp");
  const std::string& userId = ctx.user->userId;
  OrderedJson fields = OrderedJson::object();
  std::int64_t highest = 0;
  {
    ReadSnapshot snapshot(ctx.db);
    {
      Statement st = ctx.db.Prepare("SELECT MAX(stamp) FROM user_data WHERE user_id = ?1");
      st.Bind(1, userId);
      if (st.Step() && !st.IsNull(0)) highest = st.Int(0);
    }
    // Declared after the snapshot, this statement is destroyed before it, so the read is finished
    // when COMMIT runs.
    Statement st = ctx.db.Prepare(
        "SELECT field_id, value, saved_time FROM user_data WHERE user_id = ?1 AND stamp > ?2 ORDER BY stamp, field_id");
    st.Bind(1, userId).Bind(2, since);
    while (st.Step()) fields[st.Text(0)] = {{"value", st.Text(1)}, {"timestamp", st.Int(2)}};
    snapshot.Done();
  }
  Reply reply;
  reply.fields["fields"] = std::move(fields);
  // This is the highest stamp, meant to come back as the next request's timestamp, unlike the
  // timestamp inside each field, which is the client's saved time. It is 0 for a user with no
  // sections.
  reply.fields["timestamp"] = highest;
  return reply;
}

Reply GetUserData(RequestContext& ctx) {
  const std::string userId = ctx.RequireString("userId");
  if (userId.size() > UserDataLimits::maxUserIdLength) throw Wrong("Parameter too long: userId");
  auto keys = ctx.data.find("keys");
  if (keys == ctx.data.end() || !keys->is_array()) throw Wrong("Missing parameter: keys");
  if (keys->size() > UserDataLimits::maxFields)
    throw Wrong("Too many keys: at most " + std::to_string(UserDataLimits::maxFields));
  std::vector<std::string> readable;
  for (const auto& key : *keys) {
    if (!key.is_string()) throw Wrong("A key is not a text");
    // Private and unknown keys are left out exactly like sections never saved.
    if (ReadableByOthers(key.get_ref<const std::string&>()).value_or(false)) readable.push_back(key.get<std::string>());
  }
  OrderedJson fields = OrderedJson::object();
  {
    ReadSnapshot snapshot(ctx.db);
    for (const std::string& key : readable) {
      // The stored flag is checked as well as the section table, so a section saved while private
      // stays hidden until it is saved again, even if the table now calls it public.
      Statement st = ctx.db.Prepare("SELECT value FROM user_data WHERE user_id = ?1 AND field_id = ?2 AND public = 1");
      st.Bind(1, userId).Bind(2, key);
      if (st.Step()) fields[key] = st.Text(0);
    }
    snapshot.Done();
  }
  Reply reply;
  reply.fields["fields"] = std::move(fields);
  return reply;
}

}  // namespace

// Three outcomes: true for public, false for private, and empty for an id not in the table.
// Uploads refuse only the empty one, while reads by others treat it like false.
std::optional<bool> ReadableByOthers(std::string_view fieldId) {
  for (const UserDataSection& section : kUserDataSections)
    if (section.id == fieldId) return section.readableByOthers;
  return std::nullopt;
}

void RegisterUserDataEndpoints(Backend& backend) {
  CreateSchema(backend.db());
  backend.Register("glimra/setuserdata", {true, SetUserData});
  backend.Register("glimra/getuserdataupdates", {true, GetUserDataUpdates});
  // The two handlers registered with true dereference ctx.user; this one takes the user id from
  // the request and does not touch it.
  backend.Register("glimra/getuserdata", {false, GetUserData});
}

}  // namespace glimra::server
