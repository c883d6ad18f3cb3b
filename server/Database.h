#pragma once
// A small RAII layer over SQLite. Every value reaches SQL through a bound parameter.

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace glimra::server {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  // A statement kept by its connection for reuse: reset rather than finalized at the end.
  Statement(sqlite3* db, sqlite3_stmt* kept, bool* inUse);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;

  // Parameters are numbered from 1, as in SQLite.
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindBlob(int index, const std::vector<std::uint8_t>& blob);
  // Bound without a copy (a replay's hundreds of kB): the bytes must stay until the statement
  // has run.
  Statement& BindBlobInPlace(int index, std::string_view bytes);
  Statement& BindNull(int index);

  // True while a row is available; false when the statement has finished.
  bool Step();
  void Run();  // steps to the end

  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  std::vector<std::uint8_t> Blob(int column) const;
  bool IsNull(int column) const;

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  bool* inUse_ = nullptr;  // set for a kept statement
};

// While a worker waits for another connection's write lock it holds no CPU turn: the waiter
// tells the thread's turn keeper it blocks, and takes its turn back once SQLite returns. A thread
// without a keeper (start-up, tools, tests) just waits.
class BlockingWaits {
 public:
  virtual ~BlockingWaits() = default;
  virtual void Blocking() = 0;  // about to wait
  virtual void Runnable() = 0;  // done waiting
  // The keeper of the calling thread; none clears it.
  static void SetForThisThread(BlockingWaits* keeper);
  static BlockingWaits* ForThisThread();
};

// Writers of one database within this process queue here, first come first served, before they
// ask SQLite for its write lock: the next one starts the moment the last commits, where SQLite's
// busy waits would have it sleep for milliseconds. A thread that has to wait gives up its CPU
// turn. Other processes still meet SQLite's own lock and busy waits.
class WriteTurns {
 public:
  void Enter();
  void Leave();

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::uint64_t next_ = 0;     // the ticket the next writer draws
  std::uint64_t serving_ = 0;  // the ticket that may write
};

class Database {
 public:
  // Opens (creating when missing, readable by its owner only) the file in WAL mode with foreign
  // keys on and the WAL cut back to journalSizeLimit after each checkpoint. A connection that is
  // never used by two threads at once may leave out SQLite's own per-connection lock.
  enum class Sharing { AnyThread, OneThreadAtATime };
  explicit Database(const std::string& path, Sharing sharing = Sharing::AnyThread);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Statements are compiled once per connection and kept; a second use of the same text while
  // the first is still open gets its own.
  Statement Prepare(std::string_view sql);
  // Runs SQL without parameters (schema and pragmas only).
  void Exec(const char* sql);
  std::int64_t LastInsertRowId() const;
  // Rows the last statement inserted, changed or deleted.
  int Changes() const { return sqlite3_changes(db_); }
  std::string JournalMode();
  // Copies what the WAL holds back into the database beside readers and writers. Request
  // connections leave this to a background thread (SetAutoCheckpoint(false)): a checkpoint run by
  // the committing writer would hold every other writer behind it.
  void Checkpoint();
  // Copies the WAL back and empties it, waiting at most waitMs for readers and writers.
  // False when readers kept it from finishing (it is tried again later).
  bool CheckpointAndTruncate(int waitMs);
  void SetAutoCheckpoint(bool on);
  // Past this the committing connection itself copies the WAL back and empties it (waiting
  // briefly for readers), so a burst of large writes cannot outgrow kJournalSizeLimit between two
  // background checkpoints.
  static constexpr std::int64_t kCheckpointAtBytes = std::int64_t{16} << 20;
  // Transactions on this connection take their turn here first (none: SQLite's lock only).
  void ShareWriteTurns(WriteTurns* turns) { writeTurns_ = turns; }

  static constexpr std::int64_t kJournalSizeLimit = std::int64_t{64} << 20;
  static constexpr int kBusyTimeoutMs = 5000;

  // Runs fn inside a transaction; an exception rolls it back.
  template <typename F>
  auto Transaction(F&& fn) {
    struct Turn {
      WriteTurns* turns;
      explicit Turn(WriteTurns* t) : turns(t) {
        if (turns) turns->Enter();
      }
      ~Turn() {
        if (turns) turns->Leave();
      }
    } turn(writeTurns_);
    Exec("BEGIN IMMEDIATE");
    try {
      if constexpr (std::is_void_v<decltype(fn())>) {
        fn();
        Exec("COMMIT");
      } else {
        auto r = fn();
        Exec("COMMIT");
        return r;
      }
    } catch (...) {
      Exec("ROLLBACK");
      throw;
    }
  }

 private:
  struct Kept {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  static int AfterCommit(void* self, sqlite3* db, const char* name, int walPages);
  sqlite3* db_ = nullptr;
  WriteTurns* writeTurns_ = nullptr;
  bool autoCheckpoint_ = true;
  std::int64_t pageBytes_ = 4096;
  int retryAtPages_ = 0;  // after an emptying readers kept from finishing: not before this size
  // Looked up by the caller's text itself: no copy of the statement per request.
  struct SqlHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view sql) const { return std::hash<std::string_view>{}(sql); }
  };
  std::unordered_map<std::string, std::unique_ptr<Kept>, SqlHash, std::equal_to<>> kept_;
};

// Connections to one database file for concurrent requests: each request takes one for its
// whole run and gives it back, so SQLite (WAL: readers never wait) does the locking; its
// writers queue on the pool's WriteTurns first. Connections are opened as needed and kept for reuse.
class ConnectionPool {
 public:
  // autoCheckpoint: each connection copies the WAL back itself; else someone else does.
  explicit ConnectionPool(std::string path, bool autoCheckpoint = true)
      : path_(std::move(path)), autoCheckpoint_(autoCheckpoint) {}

  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<Database> db) : pool_(&pool), db_(std::move(db)) {}
    Lease(Lease&&) = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
      if (db_) pool_->GiveBack(std::move(db_));
    }
    Database& operator*() const { return *db_; }
    Database* operator->() const { return db_.get(); }

   private:
    ConnectionPool* pool_;
    std::unique_ptr<Database> db_;
  };

  Lease Acquire();

 private:
  void GiveBack(std::unique_ptr<Database> db);

  std::string path_;
  bool autoCheckpoint_;
  WriteTurns writeTurns_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Database>> idle_;
};

}  // namespace glimra::server
