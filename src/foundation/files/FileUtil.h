#pragma once
// Saving and loading of files. Nearly every file the game writes goes through SaveFile: a
// per-frame worker ("FileSaver") makes one attempt per frame and settles the promise.
//
// An atomic save writes a hidden temporary file next to the target, flushes it to the device,
// verifies it when asked, and only then renames it over the target, so the target is always the
// whole old or the whole new content, also after a crash. Temporary files of failed attempts are
// removed. Of several saves to one path the one started last always wins: an older save that is
// still retrying after a newer one has replaced the file resolves without writing. Saves to a
// path whose previous save has not made its first attempt yet join that save: it writes only the
// latest content, once, and settles all their promises (a record saved many times in one frame
// costs one write).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/binary/Stream.h"
#include "foundation/files/Path.h"
#include "foundation/promise/Promise.h"

namespace ZarnothUtils {

// The most bytes a remote URL's answer may have unless its loader names another limit.
inline constexpr std::size_t kMaxUrlBytes = std::size_t{64} << 20;

// A URL request: local files ("file:///", read at the first poll) or remote URLs served by a
// higher layer (FoundationServices::remoteUrlRequest), whose answer above maxBytes fails it.
class UrlRequest {
 public:
  explicit UrlRequest(std::string url, std::size_t maxBytes = kMaxUrlBytes)
      : url_(std::move(url)), maxBytes_(maxBytes) {}
  virtual ~UrlRequest() = default;

  const std::string& url() const { return url_; }
  // Empty while there is no error.
  const std::string& error() const { return error_; }
  bool isDone() const { return done_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
  // Advances the request (called once per frame by its loader).
  virtual void Poll();

  static std::shared_ptr<UrlRequest> Create(const std::string& url, std::size_t maxBytes = kMaxUrlBytes);

 protected:
  std::string url_;
  std::size_t maxBytes_ = kMaxUrlBytes;
  std::string error_;
  bool done_ = false;
  std::vector<uint8_t> bytes_;
};

using UrlRequestPtr = std::shared_ptr<UrlRequest>;

class FileSaver : public engine::Component {
 public:
  enum class AttemptResult { Written, Retry, TempFileFailed };

  void Init(Tessolt::Deferred<> deferred, std::string path, std::shared_ptr<Stream> stream, bool atomically,
            bool verify, int32_t attemptCount, uint64_t sequence = 0);
  void Fail(const std::string& reason);
  void Succeed();
  void Start() override;
  void Update() override;

  // One write of the bytes to the path: the work of one attempt, without the frame loop.
  // Errors are passed to PathUtil::HandleIOException; nothing is left behind but the target.
  static AttemptResult WriteAttempt(const std::string& path, std::span<const uint8_t> data, bool atomically,
                                    bool verify);
  // The writer of every write of an attempt: FoundationServices::writeFile, else this one.
  static void DefaultWriteFile(const std::string& path, std::span<const uint8_t> data, bool durable);
  // Whether a name is one of the saver's temporary files of `target`
  // (".<target>.<writer's pid>.<16 hex digits>.tmp", or an older one without the pid).
  static bool IsTempFileOf(const std::string& fileName, const std::string& targetName);
  // The pid of the process that wrote such a temporary file; 0 for an older name without one,
  // -1 for a name that is no temporary file of `target`.
  static long TempFileWriter(const std::string& fileName, const std::string& targetName);

  std::optional<Tessolt::Deferred<>> deferred;
  std::string path;
  std::shared_ptr<Stream> stream;
  bool atomically = true;
  bool verify = false;
  int32_t attemptCount = 1;
  int32_t currentAttempts = 0;
  // Later saves that joined this one; settled with it.
  std::vector<Tessolt::Deferred<>> joined;

  // Takes a later save's content and place in the save order, when no attempt was made yet
  // and the options match; false otherwise.
  bool Join(std::shared_ptr<Stream> newer, bool atomically, bool verify, int32_t attemptCount, uint64_t sequence,
            Tessolt::Deferred<> deferred);

 private:
  void Finish();
  uint64_t sequence_ = 0;
};

class FileLoader : public engine::Component {
 public:
  void Start() override;
  void Update() override;

  std::optional<Tessolt::Deferred<UrlRequestPtr>> deferred;
  UrlRequestPtr request;
};

class FileUtil {
 public:
  using Listener = engine::Handle<engine::Component>;

  static Tessolt::Promise<> SaveFile(const Path& path, std::shared_ptr<Stream> stream, bool atomically = true,
                                     bool verify = false, int32_t attemptCount = 1);
  static Tessolt::Promise<> SaveFile(const std::string& path, std::shared_ptr<Stream> stream, bool atomically = true,
                                     bool verify = false, int32_t attemptCount = 1);

  // A remote answer above maxBytes fails the load.
  static Tessolt::Promise<UrlRequestPtr> LoadURL(const Listener& listener, const std::string& url,
                                                 std::size_t maxBytes = kMaxUrlBytes);
  static Tessolt::Promise<UrlRequestPtr> LoadFile(const Listener& listener, const std::string& path);
  static Tessolt::Promise<UrlRequestPtr> LoadFile(const Listener& listener, const Path& path);
  static Tessolt::Promise<UrlRequestPtr> LoadStreamingAsset(const Listener& listener, const std::string& fileName);
  // The URL LoadFile requests for a path.
  static std::string FileUrl(const std::string& path);

  static void SafeMoveFile(const std::string& source, const std::string& destination);
  static void SafeMoveFile(const Path& source, const Path& destination);
  static void SafeDeleteFile(const std::string& path);
  static void SafeDeleteDirectory(const std::string& path, bool recursive = true);

  // JSON files: UTF-8 with a byte-order mark, tab indentation, "\n" line ends. Defined in
  // foundation/json/JsonFile.h, which callers include.
  template <class T>
  static Tessolt::Promise<> SaveJsonFile(const Path& path, const T& object, bool atomically = true, bool verify = false,
                                         int32_t attemptCount = 1);
  template <class T>
  static Tessolt::Promise<T> LoadJsonFile(const Listener& listener, const Path& path);

  // Save ordering: every SaveFile call takes the next number; a save whose number is below the
  // last one written to the same path no longer writes.
  static uint64_t NextSaveSequence();
  static bool IsSuperseded(const std::string& path, uint64_t sequence);
  static void MarkWritten(const std::string& path, uint64_t sequence);
};

// A file stream that writes into "<path>.atomic" and replaces the target when disposed.
class AtomicFileWriter : public Stream {
 public:
  static std::string AtomicFileFor(const std::string& path) { return path + ".atomic"; }
  static std::unique_ptr<AtomicFileWriter> Open(const std::string& path);
  ~AtomicFileWriter() override;

  bool CanRead() const override { return false; }
  bool CanSeek() const override { return false; }
  bool CanWrite() const override { return fd_ >= 0; }
  int64_t Length() const override { return written_; }
  int64_t Position() const override { return written_; }
  void SetPosition(int64_t) override;
  size_t Read(std::span<uint8_t>) override { return 0; }
  void Write(std::span<const uint8_t> bytes) override;
  void Dispose() override;

  std::string tempPath;
  std::string outputPath;
  bool failedAtDisposing = false;

 private:
  AtomicFileWriter() = default;
  int fd_ = -1;
  int64_t written_ = 0;
};

}  // namespace ZarnothUtils
