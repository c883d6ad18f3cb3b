#include "Database.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace glimra::server {

namespace {
[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
  throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

thread_local BlockingWaits* tKeeper = nullptr;
thread_local bool tBlocked = false;  // this thread's keeper was told it waits

// SQLite's own waits (a few ms growing to 100 ms, until the time-out), with the thread's CPU turn
// given up for them.
int WaitForLock(void*, int count) {
  static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  static constexpr int kSteps = sizeof delays / sizeof delays[0];
  int waited = 0;
  for (int i = 0; i < std::min(count, kSteps); ++i) waited += delays[i];
  if (count > kSteps) waited += (count - kSteps) * delays[kSteps - 1];
  const int delay = delays[std::min(count, kSteps - 1)];
  if (waited >= Database::kBusyTimeoutMs) return 0;
  if (!tBlocked && tKeeper) {
    tKeeper->Blocking();
    tBlocked = true;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(std::min(delay, Database::kBusyTimeoutMs - waited)));
  return 1;
}

// After a call that may have waited for a lock: the turn comes back before the work goes on.
void Resume() {
  if (!tBlocked) return;
  tBlocked = false;
  if (tKeeper) tKeeper->Runnable();
}

struct ResumeAtEnd {
  ~ResumeAtEnd() { Resume(); }
};

// A database file that does not exist yet is made owner-only; SQLite gives its WAL and shared
// memory files the same mode.
void CreateOwnerOnly(const std::string& path) {
  if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}
}  // namespace

void BlockingWaits::SetForThisThread(BlockingWaits* keeper) {
  Resume();
  tKeeper = keeper;
}

BlockingWaits* BlockingWaits::ForThisThread() { return tKeeper; }

void WriteTurns::Enter() {
  std::unique_lock lock(mutex_);
  const std::uint64_t ticket = next_++;
  if (ticket == serving_) return;
  const bool giveUp = tKeeper && !tBlocked;
  if (giveUp) {
    lock.unlock();
    tKeeper->Blocking();
    lock.lock();
  }
  turn_.wait(lock, [&] { return serving_ == ticket; });
  lock.unlock();
  if (giveUp) tKeeper->Runnable();
}

void WriteTurns::Leave() {
  {
    std::lock_guard lock(mutex_);
    ++serving_;
  }
  turn_.notify_all();
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    Fail(db, "prepare");
  }
}

Statement::Statement(sqlite3* db, sqlite3_stmt* kept, bool* inUse) : db_(db), stmt_(kept), inUse_(inUse) {
  *inUse_ = true;
}

Statement::~Statement() {
  if (!inUse_) {
    sqlite3_finalize(stmt_);
  } else if (stmt_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    *inUse_ = false;
  }
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_), inUse_(other.inUse_) {
  other.stmt_ = nullptr;
  other.inUse_ = nullptr;
}

Statement& Statement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    Fail(db_, "bind");
  }
  return *this;
}

Statement& Statement::BindBlob(int index, const std::vector<std::uint8_t>& blob) {
  if (sqlite3_bind_blob(stmt_, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    Fail(db_, "bind");
  }
  return *this;
}

Statement& Statement::BindBlobInPlace(int index, std::string_view bytes) {
  if (sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC) != SQLITE_OK) {
    Fail(db_, "bind");
  }
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}

bool Statement::Step() {
  ResumeAtEnd resume;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(db_, "step");
}

void Statement::Run() {
  while (Step()) {}
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::Text(int column) const {
  const auto* p = sqlite3_column_text(stmt_, column);
  const int n = sqlite3_column_bytes(stmt_, column);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

std::vector<std::uint8_t> Statement::Blob(int column) const {
  const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  const int n = sqlite3_column_bytes(stmt_, column);
  return p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>();
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Database::Database(const std::string& path, Sharing sharing) {
  // Memory statistics take one lock shared by every connection of the process; nothing here
  // reads them. Only possible before SQLite starts, so once and as early as can be.
  static std::once_flag quiet;
  std::call_once(quiet, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
  CreateOwnerOnly(path);
  const int threading = sharing == Sharing::AnyThread ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | threading, nullptr) !=
      SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError("cannot open " + path + ": " + message);
  }
  sqlite3_busy_handler(db_, WaitForLock, nullptr);
  Exec("PRAGMA journal_mode=WAL");
  // Under steady readers a WAL that is never reset grows without end; past a checkpoint it is
  // cut back to this size.
  Exec(("PRAGMA journal_size_limit=" + std::to_string(kJournalSizeLimit)).c_str());
  Exec("PRAGMA foreign_keys=ON");
  Exec("PRAGMA synchronous=NORMAL");
  // Reads map the file instead of copying every page through pread; each connection shares the
  // system's page cache rather than filling its own.
  Exec("PRAGMA mmap_size=268435456");
  // Freed pages (a replaced replay's) go on the free list as they are instead of being zeroed
  // first: a second copy of every deleted replay's size in the WAL, inside the write lock.
  // Deleted content in the b-tree pages themselves is still zeroed.
  Exec("PRAGMA secure_delete=FAST");
  {
    Statement st = Prepare("PRAGMA page_size");
    if (st.Step()) pageBytes_ = std::max<std::int64_t>(512, st.Int(0));
  }
  sqlite3_wal_hook(db_, AfterCommit, this);
}

int Database::AfterCommit(void* self, sqlite3* db, const char*, int walPages) {
  auto& d = *static_cast<Database*>(self);
  const int largePages = static_cast<int>(kCheckpointAtBytes / d.pageBytes_);
  if (walPages >= largePages && walPages >= d.retryAtPages_) {
    if (d.CheckpointAndTruncate(100))
      d.retryAtPages_ = 0;
    else
      d.retryAtPages_ = walPages + largePages / 4;
  } else if (d.autoCheckpoint_ && walPages >= 1000) {
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
  return SQLITE_OK;
}

Database::~Database() {
  for (auto& [sql, kept] : kept_) sqlite3_finalize(kept->stmt);
  sqlite3_close(db_);
}

Statement Database::Prepare(std::string_view sql) {
  auto it = kept_.find(sql);
  if (it == kept_.end()) {
    auto kept = std::make_unique<Kept>();
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &kept->stmt,
                           nullptr) != SQLITE_OK) {
      Fail(db_, "prepare");
    }
    it = kept_.emplace(std::string(sql), std::move(kept)).first;
  }
  if (it->second->inUse) return Statement(db_, sql);
  return Statement(db_, it->second->stmt, &it->second->inUse);
}

void Database::Exec(const char* sql) {
  ResumeAtEnd resume;
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw DatabaseError(message);
  }
}

std::int64_t Database::LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

std::string Database::JournalMode() {
  auto st = Prepare("PRAGMA journal_mode");
  return st.Step() ? st.Text(0) : std::string();
}

void Database::Checkpoint() { sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr); }

// The WAL hook does what SQLite's own automatic checkpoint would (it would replace the hook).
void Database::SetAutoCheckpoint(bool on) { autoCheckpoint_ = on; }

bool Database::CheckpointAndTruncate(int waitMs) {
  sqlite3_busy_timeout(db_, waitMs);
  int logFrames = 0, copied = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied);
  sqlite3_busy_handler(db_, WaitForLock, nullptr);
  return rc == SQLITE_OK;
}

ConnectionPool::Lease ConnectionPool::Acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      std::unique_ptr<Database> db = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(db));
    }
  }
  auto db = std::make_unique<Database>(path_, Database::Sharing::OneThreadAtATime);
  if (!autoCheckpoint_) db->SetAutoCheckpoint(false);
  db->ShareWriteTurns(&writeTurns_);
  return Lease(*this, std::move(db));
}

void ConnectionPool::GiveBack(std::unique_ptr<Database> db) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(db));
}

}  // namespace glimra::server
