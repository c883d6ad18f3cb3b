/*
 * Keeps published levels and the players' progress on them in two database tables, and answers the
 * requests that list, delete, download and score them. Registration creates the tables once; after
 * that each handler opens a LevelStore on its own request's connection, checks the parameters and
 * turns rows into a reply. Bad request parameters leave as ApiError, while a level record or data
 * file refused on publishing throws std::invalid_argument. Values from a request reach the SQL
 * only as bound parameters, and the text of a statement is put together from fixed pieces.
 */
#include "LevelEndpoints.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "Backend.h"
#include "foundation/levelfile/LevelFileCheck.h"

namespace glimra::server {

namespace {

using ZarnNet::API::PublishedLevel;

// An absent key and an explicit null both give the fallback, while an empty text is kept as given.
// The length limit counts bytes, so a name in a non-Latin script reaches it with fewer characters.
std::string TextField(const nlohmann::json& meta, const char* key, const std::string& fallback) {
  auto it = meta.find(key);
  if (it == meta.end() || it->is_null()) return fallback;
  if (!it->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
  std::string value = it->get<std::string>();
  if (value.size() > LevelLimits::maxTextLength)
    throw std::invalid_argument(std::string("\"") + key + "\" is too long");
  return value;
}

// Accepts lo and hi themselves. A number written with a fraction, such as 2.0, is a float to the
// parser and is refused even though its value is whole. The fallback is returned without a range
// check, so callers must pass one that fits.
std::int64_t IntField(const nlohmann::json& meta, const char* key, std::int64_t fallback, std::int64_t lo,
                      std::int64_t hi) {
  auto it = meta.find(key);
  if (it == meta.end() || it->is_null()) return fallback;
  if (!it->is_number_integer()) throw std::invalid_argument(std::string("\"") + key + "\" is not a whole number");
  const std::int64_t value = it->get<std::int64_t>();
  if (value < lo || value > hi) throw std::invalid_argument(std::string("\"") + key + "\" is out of range");
  return value;
}

// Only a JSON true or false counts; 0, 1 or "true" is refused rather than converted, so a wrongly
// typed flag cannot quietly be stored as false.
bool BoolField(const nlohmann::json& meta, const char* key) {
  auto it = meta.find(key);
  if (it == meta.end() || it->is_null()) return false;
  if (!it->is_boolean()) throw std::invalid_argument(std::string("\"") + key + "\" is not true or false");
  return it->get<bool>();
}

// The level data file begins with its magic number in either byte order.
bool LooksLikeLevelData(const std::string& data) {
  if (data.size() < 8) return false;
  // Plain char may be signed, in which case 0xCE would read as a negative number and the
  // comparisons below would fail.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
  const bool little = b(0) == 0xCE && b(1) == 0xFA && b(2) == 0x55 && b(3) == 0x0A;
  const bool big = b(0) == 0x0A && b(1) == 0x55 && b(2) == 0xFA && b(3) == 0xCE;
  return little || big;
}

// A macro rather than a constant so that the compiler can join it with a literal WHERE clause. The
// order of the columns is a contract with ReadLevel, which reads them by index: a column added
// here must go at the end, or the indexes there must move with it. The data blob is left out so
// that listing levels does not load their files. The trailing space separates whatever is
// appended.
#define GLIMRA_LEVEL_COLUMNS                                                                                     \
  "SELECT id, name, creator_id, creator_name, uploaded, laps, target_tier, environment, environment_variation, " \
  "is_immortalized, rating_ratio, rating_votes, global_attempts, has_powder, has_ice, has_ramps, has_water "     \
  "FROM published_levels "
constexpr const char* selectColumns = GLIMRA_LEVEL_COLUMNS "WHERE id = ?1";

// The ORDER BY of each list order: fixed texts only, never built from the request.
const char* OrderClause(PublishedLevel::Order order) {
  using O = PublishedLevel::Order;
  // Each order ends with the unique id, which makes it total. Pages are cut by offset, so rows
  // with an equal rating or name could otherwise change places between two requests and be shown
  // twice or missed.
  switch (order) {
    case O::NameAsc:
      return "ORDER BY name ASC, id ASC";
    case O::NameDesc:
      return "ORDER BY name DESC, id ASC";
    case O::UploadedAsc:
      return "ORDER BY uploaded ASC, id ASC";
    case O::UploadedDesc:
      return "ORDER BY uploaded DESC, id ASC";
    case O::RatingAsc:
      return "ORDER BY rating_ratio ASC, id ASC";
    case O::RatingDesc:
      return "ORDER BY rating_ratio DESC, id ASC";
    case O::AttemptsAsc:
      return "ORDER BY global_attempts ASC, id ASC";
    case O::AttemptsDesc:
      return "ORDER BY global_attempts DESC, id ASC";
    case O::None:
      break;
  }
  return "ORDER BY id ASC";
}

// The order by name or number; none when absent.
PublishedLevel::Order ReadOrder(const nlohmann::json& data) {
  auto it = data.find("order");
  if (it == data.end() || it->is_null()) return PublishedLevel::Order::None;
  if (it->is_string()) {
    // An unknown name does not return here; it falls through to the error at the end, as do
    // numbers out of range and values of other types.
    if (auto order = ZarnNet::Json::EnumParse<PublishedLevel::Order>(it->get<std::string>())) return *order;
  } else if (it->is_number_integer()) {
    const auto n = it->get<std::int64_t>();
    // The range is checked before the cast so that no value outside the enumeration reaches
    // OrderClause. AttemptsDesc serves as the upper end: an order numbered above it would be
    // accepted by name but not by number until this bound is raised.
    if (n >= 0 && n <= static_cast<std::int64_t>(PublishedLevel::Order::AttemptsDesc))
      return static_cast<PublishedLevel::Order>(n);
  }
  throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Bad parameter: order");
}

// The page size, bounded to 1..100; 25 when absent.
std::int64_t ReadPageSize(const nlohmann::json& data) {
  // A wrong type is an error, but a whole number out of range is pulled in: 0 becomes 1 and 1000
  // becomes the maximum.
  auto it = data.find("pageSize");
  if (it == data.end() || it->is_null()) return LevelLimits::defaultPageSize;
  if (!it->is_number_integer()) throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Bad parameter: pageSize");
  return std::clamp<std::int64_t>(it->get<std::int64_t>(), 1, LevelLimits::maxPageSize);
}

// A cursor is the decimal offset of the next page; none for the first page.
std::int64_t ReadCursor(const nlohmann::json& data) {
  auto it = data.find("cursor");
  if (it == data.end() || it->is_null()) return 0;
  if (!it->is_string()) throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Bad parameter: cursor");
  const std::string text = it->get<std::string>();
  if (text.empty()) return 0;
  // At most nine digits keeps the value at 999999999 or below, so stoll cannot throw and adding a
  // page size later cannot overflow. A sign is no digit, so the offset cannot be negative.
  const bool digits =
      text.size() <= 9 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
  if (!digits) throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Bad parameter: cursor");
  return std::stoll(text);
}

// Expects a statement built on GLIMRA_LEVEL_COLUMNS that has just stepped onto a row. The caller's
// own attempts and progress are not part of that row; FillProgress adds them when the player is
// known.
PublishedLevel ReadLevel(const Statement& st) {
  PublishedLevel l;
  l.id = st.Text(0);
  l.name = st.Text(1);
  l.creatorId = st.Text(2);
  l.creatorName = st.Text(3);
  l.uploaded = st.Int(4);
  l.laps = st.Int(5);
  l.targetSnowmobileTier = st.Int(6);
  l.environment = st.Text(7);
  l.environmentVariation = st.Text(8);
  l.isImmortalized = st.Int(9) != 0;
  // Turns the stored millionths back into a ratio: 750000 becomes 0.75.
  l.ratingRatio = static_cast<float>(st.Int(10)) / 1'000'000.0f;
  l.ratingVotes = st.Int(11);
  l.globalAttempts = st.Int(12);
  l.hasPowderSnow = st.Int(13) != 0;
  l.hasIce = st.Int(14) != 0;
  l.hasRamps = st.Int(15) != 0;
  l.hasWater = st.Int(16) != 0;
  return l;
}

}  // namespace

// Compares with explicit ASCII ranges instead of isalnum, whose answer depends on the locale.
// Dots, slashes, spaces and bytes above 127 are refused, and so is the empty id that Publish gets
// when the record names none.
bool IsSafeLevelId(const std::string& id) {
  return !id.empty() && id.size() <= LevelLimits::maxIdLength && std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// Runs the cheap checks first, size and then magic number, so the full walk through the file is
// spent only on data that could be a level. Returning normally means accepted; each refusal is a
// std::invalid_argument whose text says why.
void CheckLevelData(const std::string& data) {
  if (data.empty() || data.size() > LevelLimits::maxDataBytes)
    throw std::invalid_argument("the level data file is empty or larger than 16 MiB");
  if (!LooksLikeLevelData(data)) throw std::invalid_argument("the level data file has no level file header");
  // The game's reader refuses a track out of order or beyond its bounds: such a level is never stored.
  try {
    ZarnothUtils::LevelFileCheck::CheckFile(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  } catch (const ZarnothUtils::LevelFileCheck::Error& e) {
    // Translated so that callers of Publish have one exception type to handle for bad input and
    // need not know the file checker's own.
    throw std::invalid_argument(std::string("the level data file is refused: ") + e.what());
  }
}

// Pass true once at start-up, before a store is used on a new database; stores made per request
// pass false and skip both statements. IF NOT EXISTS leaves existing tables and their rows alone,
// which also means that a column added to the text here does not appear in a table created
// earlier.
LevelStore::LevelStore(Database& db, bool createSchema) : db_(db) {
  if (!createSchema) return;
  // The rating is kept in millionths so the table holds whole numbers only.
  db_.Exec(
      "CREATE TABLE IF NOT EXISTS published_levels ("
      " id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, creator_id TEXT NOT NULL, creator_name TEXT NOT NULL,"
      " uploaded INTEGER NOT NULL, laps INTEGER NOT NULL, target_tier INTEGER NOT NULL,"
      " environment TEXT NOT NULL, environment_variation TEXT NOT NULL, is_immortalized INTEGER NOT NULL,"
      " rating_ratio INTEGER NOT NULL DEFAULT 0, rating_votes INTEGER NOT NULL DEFAULT 0,"
      " global_attempts INTEGER NOT NULL DEFAULT 0, has_powder INTEGER NOT NULL, has_ice INTEGER NOT NULL,"
      " has_ramps INTEGER NOT NULL, has_water INTEGER NOT NULL, data BLOB NOT NULL)");
  // Attempts and medals per player; also kept for levels the server does not publish (built-in ones).
  db_.Exec(
      "CREATE TABLE IF NOT EXISTS level_progress ("
      " level_id TEXT NOT NULL, user_id TEXT NOT NULL, attempts INTEGER NOT NULL DEFAULT 0,"
      " progress INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(level_id, user_id))");
}

// Adds to the player's attempts and raises, but does not lower, the stored medal. A row with 5
// attempts and progress 2 that receives 3 attempts and progress 1 becomes 8 and 2. The transaction
// keeps the player's count and the level's global count in step. The sign of attempts is not
// checked here; the endpoint does that.
void LevelStore::AddProgress(const std::string& levelId, const std::string& userId, std::int64_t attempts,
                             std::optional<std::int32_t> progress) {
  db_.Transaction([&] {
    // A missing progress is bound as 0, the lowest medal value: MAX then keeps what an existing
    // row holds, and a new row starts at 0.
    db_.Prepare(
           "INSERT INTO level_progress (level_id, user_id, attempts, progress) VALUES (?1, ?2, ?3, ?4)"
           " ON CONFLICT(level_id, user_id) DO UPDATE SET attempts = attempts + excluded.attempts,"
           " progress = MAX(progress, excluded.progress)")
        .Bind(1, levelId)
        .Bind(2, userId)
        .Bind(3, attempts)
        .Bind(4, std::int64_t{progress.value_or(0)})
        .Run();
    // For a level that is not published the update matches no row and changes nothing, while the
    // player's own row above is still kept.
    if (attempts > 0) {
      db_.Prepare("UPDATE published_levels SET global_attempts = global_attempts + ?2 WHERE id = ?1")
          .Bind(1, levelId)
          .Bind(2, attempts)
          .Run();
    }
  });
}

void LevelStore::FillProgress(PublishedLevel& level, const std::string& userId) {
  Statement st = db_.Prepare("SELECT attempts, progress FROM level_progress WHERE level_id = ?1 AND user_id = ?2");
  st.Bind(1, level.id).Bind(2, userId);
  // Without a row the player has not reported on this level, and the record keeps the values it
  // came with.
  if (!st.Step()) return;
  level.playerAttempts = st.Int(0);
  level.progress = static_cast<std::int32_t>(st.Int(1));
}

// Inserts a level or replaces the one with the same id, creator and data file included, and
// returns the id. Who may replace a level is not checked here, so that is up to the caller.
// Ratings, global attempts and the players' progress survive a replacement.
std::string LevelStore::Publish(const nlohmann::json& meta, const std::string& data, std::int64_t now) {
  if (!meta.is_object()) throw std::invalid_argument("the level record is not a JSON object");
  const std::string id = TextField(meta, "id", "");
  if (!IsSafeLevelId(id)) throw std::invalid_argument("the level id must be 1 to 64 of A-Z, a-z, 0-9, _ and -");
  CheckLevelData(data);
  const std::int64_t laps = IntField(meta, "laps", 1, 0, LevelLimits::maxLaps);
  const std::int64_t tier = IntField(meta, "targetSnowmobileTier", 1, 0, 100);
  const std::vector<std::uint8_t> blob(data.begin(), data.end());
  // The update list leaves out rating_ratio, rating_votes and global_attempts on purpose of the
  // upsert: an existing row keeps them, and a new row takes their default of 0. Several fields are
  // checked only while they are bound, but a throw there still comes before Run, so nothing is
  // written. The name falls back to the id.
  db_.Prepare(
         "INSERT INTO published_levels (id, name, creator_id, creator_name, uploaded, laps, target_tier, environment,"
         " environment_variation, is_immortalized, has_powder, has_ice, has_ramps, has_water, data)"
         " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)"
         " ON CONFLICT(id) DO UPDATE SET name = excluded.name, creator_id = excluded.creator_id,"
         " creator_name = excluded.creator_name, uploaded = excluded.uploaded, laps = excluded.laps,"
         " target_tier = excluded.target_tier, environment = excluded.environment,"
         " environment_variation = excluded.environment_variation, is_immortalized = excluded.is_immortalized,"
         " has_powder = excluded.has_powder, has_ice = excluded.has_ice, has_ramps = excluded.has_ramps,"
         " has_water = excluded.has_water, data = excluded.data")
      .Bind(1, id)
      .Bind(2, TextField(meta, "name", id))
      .Bind(3, TextField(meta, "creatorId", ""))
      .Bind(4, TextField(meta, "creatorName", ""))
      .Bind(5, now)
      .Bind(6, laps)
      .Bind(7, tier)
      .Bind(8, TextField(meta, "environment", "Forest"))
      .Bind(9, TextField(meta, "environmentVariation", "default"))
      .Bind(10, std::int64_t{BoolField(meta, "isImmortalized")})
      .Bind(11, std::int64_t{BoolField(meta, "hasPowderSnow")})
      .Bind(12, std::int64_t{BoolField(meta, "hasIce")})
      .Bind(13, std::int64_t{BoolField(meta, "hasRamps")})
      .Bind(14, std::int64_t{BoolField(meta, "hasWater")})
      .BindBlob(15, blob)
      .Run();
  return id;
}

std::optional<PublishedLevel> LevelStore::Find(const std::string& id) {
  // An id that Publish would refuse cannot be in the table, so it is answered without a query.
  if (!IsSafeLevelId(id)) return std::nullopt;
  Statement st = db_.Prepare(selectColumns);
  st.Bind(1, id);
  if (!st.Step()) return std::nullopt;
  return ReadLevel(st);
}

// Fetches only the blob, apart from the record that Find returns, so the file is read just when it
// is wanted.
std::optional<std::string> LevelStore::Data(const std::string& id) {
  if (!IsSafeLevelId(id)) return std::nullopt;
  Statement st = db_.Prepare("SELECT data FROM published_levels WHERE id = ?1");
  st.Bind(1, id);
  if (!st.Step()) return std::nullopt;
  const std::vector<std::uint8_t> blob = st.Blob(0);
  return std::string(blob.begin(), blob.end());
}

// Both list methods go through Page, which tells them apart by the pointer: null means levels of
// all creators.
std::vector<PublishedLevel> LevelStore::ByCreator(const std::string& creatorId, PublishedLevel::Order order,
                                                  std::int64_t offset, std::int64_t limit) {
  return Page(&creatorId, order, offset, limit);
}

std::vector<PublishedLevel> LevelStore::All(PublishedLevel::Order order, std::int64_t offset, std::int64_t limit) {
  return Page(nullptr, order, offset, limit);
}

std::vector<PublishedLevel> LevelStore::Page(const std::string* creatorId, PublishedLevel::Order order,
                                             std::int64_t offset, std::int64_t limit) {
  // The creator is ?3 so that ?1 and ?2 stay the limit and the offset whether or not the filter is
  // there. The filter's trailing space keeps it apart from ORDER BY.
  Statement st = db_.Prepare(std::string(GLIMRA_LEVEL_COLUMNS) + (creatorId ? "WHERE creator_id = ?3 " : "") +
                             OrderClause(order) + " LIMIT ?1 OFFSET ?2");
  st.Bind(1, limit).Bind(2, offset);
  if (creatorId) st.Bind(3, *creatorId);
  std::vector<PublishedLevel> levels;
  while (st.Step()) levels.push_back(ReadLevel(st));
  return levels;
}

// Removes the level and the players' progress on it together, or neither. Returns false when no
// such level is published. Immortalised levels are not spared here; the endpoint looks at that
// before calling.
bool LevelStore::Delete(const std::string& id) {
  return db_.Transaction([&] {
    Statement st = db_.Prepare("DELETE FROM published_levels WHERE id = ?1");
    st.Bind(1, id).Run();
    // Changes must be read before the next statement runs, as it tells about the latest one.
    // Returning here also keeps progress rows whose level is not published, such as those of
    // built-in levels.
    if (db_.Changes() == 0) return false;
    db_.Prepare("DELETE FROM level_progress WHERE level_id = ?1").Bind(1, id).Run();
    return true;
  });
}

bool LevelStore::Immortalize(const std::string& id) {
  db_.Prepare("UPDATE published_levels SET is_immortalized = 1 WHERE id = ?1").Bind(1, id).Run();
  // A level that was immortalised before still matches the WHERE, so it gives true again; false
  // means that the id is unknown.
  return db_.Changes() > 0;
}

// The flag before each handler decides how it may treat ctx.user: handlers registered with true
// use it without a test, those with false must allow for it being empty. Helpers are captured by
// value because the handlers run after this function has returned.
void RegisterLevelEndpoints(Backend& backend) {
  LevelStore schema(backend.db());  // the table, once
  // Each request works on its own connection.
  const auto storeOf = [](RequestContext& ctx) { return LevelStore(ctx.db, false); };

  backend.Register("glimra/getpublishedlevelsfromids",
                   {false, [storeOf](RequestContext& ctx) {
                      LevelStore store = storeOf(ctx);
                      auto ids = ctx.data.find("levelIds");
                      if (ids == ctx.data.end() || !ids->is_array())
                        throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Missing parameter: levelIds");
                      // Bounds the work of one request, since each distinct id costs one query
                      // and, for a signed-in caller who asks for a known level, a second one.
                      if (ids->size() > LevelLimits::maxIdsPerRequest)
                        throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Too many level ids");
                      ZarnNet::API::GetPublishedLevelsFromIdsResponse answer;
                      std::set<std::string> seen;
                      for (const auto& value : *ids) {
                        if (!value.is_string())
                          throw ApiError(ResponseStatus::WRONG_PARAMETERS, "A level id is not a text");
                        const std::string id = value.get<std::string>();
                        // A repeated id is answered once: "a", "b", "a" looks up a and b only, and
                        // an unknown id is listed as missing a single time.
                        if (!seen.insert(id).second) continue;
                        // An id no level can have is simply not known.
                        if (auto level = store.Find(id)) {
                          if (ctx.user) store.FillProgress(*level, ctx.user->userId);
                          answer.levels[id] = *level;
                        } else {
                          answer.missingLevels.push_back(id);
                        }
                      }
                      Reply reply;
                      answer.WriteJson(reply.fields);
                      reply.fields.erase("serverTime");
                      reply.fields.erase("result");
                      return reply;
                    }});

  // One page of levels: the order, up to pageSize of them from the cursor on, and a cursor only
  // when another page follows.
  const auto page = [storeOf](RequestContext& ctx, const std::string* creatorId) {
    // Shared by the two list endpoints; a null creatorId lists everyone's levels. The pointer is
    // used only during the call, so it may point to a local of the handler.
    LevelStore store = storeOf(ctx);
    const auto order = ReadOrder(ctx.data);
    const std::int64_t pageSize = ReadPageSize(ctx.data);
    const std::int64_t offset = ReadCursor(ctx.data);
    // One row more than the page tells whether another page follows.
    auto levels =
        creatorId ? store.ByCreator(*creatorId, order, offset, pageSize + 1) : store.All(order, offset, pageSize + 1);
    ZarnNet::API::GetPublishedLevelsFromUserResponse answer;
    // With a page size of 25 and an offset of 50, 26 rows are asked for. If all 26 come, the last
    // is dropped and the cursor is "75"; with 25 or fewer the cursor stays unset and the client
    // knows that it has reached the end.
    if (static_cast<std::int64_t>(levels.size()) > pageSize) {
      levels.resize(static_cast<std::size_t>(pageSize));
      answer.cursor = std::to_string(offset + pageSize);
    }
    // Done after the extra row is cut, so no progress query is spent on a level that is not sent.
    if (ctx.user)
      for (auto& level : levels) store.FillProgress(level, ctx.user->userId);
    answer.levels = std::move(levels);
    Reply reply;
    answer.WriteJson(reply.fields);
    reply.fields.erase("serverTime");
    reply.fields.erase("result");
    return reply;
  };

  // An empty user id names the signed-in caller.
  backend.Register("glimra/getpublishedlevelsfromuser", {false, [page](RequestContext& ctx) {
                                                           std::string userId = ctx.OptionalString("userId");
                                                           // The endpoint is open to callers without a sign-in,
                                                           // so the id can still be empty after this; that case
                                                           // is refused next instead of listing levels with an
                                                           // empty creator.
                                                           if (userId.empty() && ctx.user) userId = ctx.user->userId;
                                                           if (userId.empty())
                                                             throw ApiError(ResponseStatus::WRONG_PARAMETERS,
                                                                            "Missing parameter: userId");
                                                           return page(ctx, &userId);
                                                         }});

  backend.Register("glimra/getpublishedlevels", {false, [page](RequestContext& ctx) { return page(ctx, nullptr); }});

  // The level's creator or a moderator deletes it; an immortalised level is kept and says so.
  backend.Register(
      "glimra/deletepublishedlevel",
      {true, [storeOf](RequestContext& ctx) {
         LevelStore store = storeOf(ctx);
         const std::string id = ctx.RequireString("levelId");
         if (!IsSafeLevelId(id)) throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Bad level id");
         const auto level = store.Find(id);
         if (!level) throw ApiError(ResponseStatus::WRONG_PARAMETERS, "No published level with id " + id);
         // Both conditions must hold to refuse: the creator passes whatever the account's level,
         // and an account whose authentication is other than User passes for any level.
         if (level->creatorId != ctx.user->userId && ctx.user->authentication == ZarnNet::Authentication::User)
           throw ApiError(ResponseStatus::BELONGS_TO_OTHER_USER, "The level belongs to another user");
         Reply reply;
         reply.fields["isImmortalized"] = level->isImmortalized;
         // An immortalised level is no error: the reply carries isImmortalized as true and the
         // level stays. The result of Delete is not looked at, so a level that has vanished since
         // the lookup gets the same reply.
         if (!level->isImmortalized) store.Delete(id);
         return reply;
       }});

  // Sent by the track statistics' upload: attempts since the last call and the medal reached.
  backend.Register("glimra/updatelevelprogress",
                   {true, [storeOf](RequestContext& ctx) {
                      // The level is not looked up, because progress is also taken for levels that
                      // are not in the published table. Only the form of the id is checked.
                      LevelStore store = storeOf(ctx);
                      const std::string id = ctx.RequireString("levelId");
                      if (!IsSafeLevelId(id)) throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Bad level id");
                      std::int64_t attempts = 0;
                      // Absent or null counts as 0 attempts, so a call may report a medal alone.
                      if (auto it = ctx.data.find("attemptsSinceLastUpdate"); it != ctx.data.end() && !it->is_null()) {
                        if (!it->is_number_integer())
                          throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Bad attemptsSinceLastUpdate");
                        attempts = it->get<std::int64_t>();
                        if (attempts < 0 || attempts > LevelLimits::maxAttemptsPerUpdate)
                          throw ApiError(ResponseStatus::WRONG_PARAMETERS,
                                         "attemptsSinceLastUpdate must be 0 to 10000");
                      }
                      std::optional<std::int32_t> progress;
                      if (auto it = ctx.data.find("progress"); it != ctx.data.end() && !it->is_null()) {
                        // The position in this list is the stored value, so "Silver" is kept as 2,
                        // and MAX in AddProgress relies on the medals rising in this order.
                        static constexpr const char* names[] = {"None", "Bronze", "Silver", "Gold"};
                        if (it->is_number_integer() && it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() <= 3) {
                          progress = static_cast<std::int32_t>(it->get<std::int64_t>());
                        } else if (it->is_string()) {
                          // The name must match exactly, case included. An unknown one leaves
                          // progress empty and is refused below, as is a number outside 0 to 3.
                          for (std::int32_t i = 0; i < 4; ++i)
                            if (it->get_ref<const std::string&>() == names[i]) progress = i;
                        }
                        if (!progress) throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Bad progress");
                      }
                      store.AddProgress(id, ctx.user->userId, attempts, progress);
                      return Reply{};
                    }});

  backend.Register("glimra/downloadlevel", {false, [storeOf](RequestContext& ctx) {
                                              LevelStore store = storeOf(ctx);
                                              const std::string id = ctx.RequireString("levelId");
                                              if (!IsSafeLevelId(id))
                                                throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Bad level id");
                                              // Copies the whole file into memory; it is then
                                              // moved into the reply, which avoids a second copy
                                              // of up to 16 MiB.
                                              auto data = store.Data(id);
                                              if (!data)
                                                throw ApiError(ResponseStatus::FAILED,
                                                               "No published level with id " + id);
                                              Reply reply;
                                              // The file goes out as the raw body rather than as
                                              // JSON fields; only the refusals above are reported
                                              // as an ApiError.
                                              reply.rawBody = std::move(*data);
                                              return reply;
                                            }});
}

}  // namespace glimra::server
