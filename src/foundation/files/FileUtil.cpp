/*
 * Runs saves and loads as per-frame work that settles promises, and holds the blocking helpers
 * that move, delete and replace files. SaveFile on a string path takes a sequence number, then
 * either merges into the waiting save for the same path or queues a new one, whose routine later
 * creates a FileSaver. That component reads the stream, makes at most one write attempt per Update
 * and settles its own promise together with the joined ones. Two static maps tie saves together:
 * Waiting() holds those without a first attempt, LastWritten() the highest sequence written per
 * path. Neither map has a lock, so saves must be started and updated on one thread.
 */
#include "foundation/files/FileUtil.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>
#include <unordered_map>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Time.h"
#include "foundation/FoundationServices.h"
#include "foundation/files/FileIO.h"
#include "foundation/files/PathUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Errors.h"
#include "foundation/util/Log.h"

namespace fs = std::filesystem;

namespace ZarnothUtils {

// ---- URL requests ----

std::shared_ptr<UrlRequest> UrlRequest::Create(const std::string& url, std::size_t maxBytes) {
  // Local schemes never reach the remote hook. Without a hook a remote URL still gets a plain
  // request, whose first Poll ends it with the "Cannot connect" error.
  bool local = url.rfind("file://", 0) == 0 || url.rfind("jar:file://", 0) == 0;
  const auto& remote = FoundationServices::Get().remoteUrlRequest;
  if (!local && remote) return remote(url, maxBytes);
  return std::make_shared<UrlRequest>(url, maxBytes);
}

void UrlRequest::Poll() {
  if (done_ || !error_.empty()) return;
  if (url_.rfind("file://", 0) != 0) {
    error_ = url_.rfind("jar:", 0) == 0 ? "Cannot read packaged files" : "Cannot connect to destination host";
    return;
  }
  std::string path = url_.substr(7);  // keeps the leading "/" of "file:///"
  try {
    bytes_ = FileIO::ReadAllBytes(path);
    done_ = true;
  } catch (const IOError& e) {
    error_ = e.errorCode == ENOENT ? "Cannot open file: file not found"
                                   : std::string("Cannot read file: ") + std::strerror(e.errorCode);
  }
}

// ---- Save ordering ----

namespace {

// Highest sequence written so far for each Key() path; only MarkWritten adds to it.
std::unordered_map<std::string, uint64_t>& LastWritten() {
  static std::unordered_map<std::string, uint64_t> map;
  return map;
}

std::string Key(const std::string& path) {
  // Gives different spellings of one path the same map key: with the working folder /w,
  // "x/../a.json" and "/w/a.json" both become "/w/a.json". The work is purely lexical, so two
  // symbolic links to one file still count as two paths.
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  return (ec ? fs::path(path) : p).lexically_normal().string();
}

// The layout must stay in step with TempFileWriter, which parses it. Padding to 16 digits matters
// there: for target "a.json", pid 42 and a random value of 255 the name is
// ".a.json.42.00000000000000ff.tmp".
std::string TempNameFor(const std::string& targetName) {
  // Temporary names must not draw from the shared game random (it drives repeatable sequences).
  static std::mt19937_64 gen{std::random_device{}()};
  // The writer's pid tells the clean-up whose file it is, and keeps forked processes (which
  // share the generator's state) apart.
  return "." + targetName + "." + std::to_string(::getpid()) + "." + fmt::format("{:016x}", gen()) + ".tmp";
}

// A save between its SaveFile call and the frame its saver is created in.
struct QueuedSave {
  // Content of the latest save that joined; the stream it replaces is disposed, unless it is the
  // same object.
  std::shared_ptr<Stream> stream;
  bool atomically;
  bool verify;
  int32_t attemptCount;
  uint64_t sequence;
  // Promises of the saves that joined; they move to FileSaver::joined once the saver exists.
  std::vector<Tessolt::Deferred<>> joined;
  // The frame and host of its routine: a queue whose routine died (an engine reset) takes
  // nothing more.
  int64_t frame;
  engine::Handle<engine::Component> host;
};

// Per path, the save that has not made its first attempt yet: still queued, or its saver.
struct WaitingSave {
  // Set first and alone. When the routine has created the saver, this becomes null and the handle
  // below takes over, so a null here means that the saver decides about joining.
  std::shared_ptr<QueuedSave> queued;
  engine::Handle<FileSaver> saver;
};

std::unordered_map<std::string, WaitingSave>& Waiting() {
  static std::unordered_map<std::string, WaitingSave> map;
  return map;
}

void StopWaiting(const std::string& key, const FileSaver* saver) {
  // Erases the entry only when it belongs to this saver or to one that no longer exists. An entry
  // with a queued save belongs to a later save that could not join, and must survive the older
  // saver's first attempt.
  auto it = Waiting().find(key);
  if (it != Waiting().end() && !it->second.queued && (it->second.saver.Identity() == saver || !it->second.saver))
    Waiting().erase(it);
}

// A stream the save could not write stays a save of its own, so it fails alone.
bool Joinable(const std::shared_ptr<Stream>& stream, int32_t attemptCount) {
  // A stream that cannot seek can be read only once, so it is accepted for a single attempt only.
  // These are the conditions on which FileSaver::Update would fail the save.
  return stream && stream->CanRead() && (stream->CanSeek() || attemptCount < 2);
}

}  // namespace

uint64_t FileUtil::NextSaveSequence() {
  // Numbering starts at 1, which leaves 0 for saves outside the ordering: IsSuperseded and
  // MarkWritten ignore 0.
  static uint64_t counter = 0;
  return ++counter;
}

bool FileUtil::IsSuperseded(const std::string& path, uint64_t sequence) {
  if (sequence == 0) return false;
  auto it = LastWritten().find(Key(path));
  // Take saves 4 and 5 to one path, where 4 is retrying while 5 gets written: the map then holds
  // 5, and 5 > 4 stops save 4. Equality does not count, so a save is never superseded by itself.
  return it != LastWritten().end() && it->second > sequence;
}

void FileUtil::MarkWritten(const std::string& path, uint64_t sequence) {
  if (sequence == 0) return;
  uint64_t& last = LastWritten()[Key(path)];
  // Only ever raises the number: marking 5 after 7 leaves 7. A new entry starts at 0, below every
  // real sequence.
  last = std::max(last, sequence);
}

// ---- Saver ----

void FileSaver::DefaultWriteFile(const std::string& path, std::span<const uint8_t> data, bool durable) {
  FileIO::WriteAllBytes(path, data, durable);
}

bool FileSaver::IsTempFileOf(const std::string& fileName, const std::string& targetName) {
  return TempFileWriter(fileName, targetName) >= 0;
}

long FileSaver::TempFileWriter(const std::string& fileName, const std::string& targetName) {
  const std::string prefix = "." + targetName + ".";
  const auto hex = [](std::string_view text) {
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
  };
  // 16 hex digits and the 4 characters of ".tmp" are the least that must follow the prefix. For
  // "a.json" the prefix has 8 characters, so names under 28 are refused, and the length
  // subtraction below cannot wrap around.
  if (fileName.size() < prefix.size() + 16 + 4 || fileName.rfind(prefix, 0) != 0 || !fileName.ends_with(".tmp"))
    return -1;
  // What lies between prefix and ".tmp": either just the hex digits (the older form) or, as in
  // "42.00000000000000ff", a pid, a dot and the digits.
  const std::string_view middle = std::string_view(fileName).substr(prefix.size(), fileName.size() - prefix.size() - 4);
  if (hex(middle)) return 0;
  const size_t dot = middle.find('.');
  const std::string_view pid = middle.substr(0, dot);
  if (dot == std::string_view::npos || pid.empty() || pid.size() > 9 ||
      pid.find_first_not_of("0123456789") != std::string_view::npos || !hex(middle.substr(dot + 1)))
    return -1;
  // The pid has nine digits at most, so even 999999999 fits a 32-bit long and stol cannot throw.
  return std::stol(std::string(pid));
}

namespace {

// Reads `readPath` back; failures name the save's target `path`.
bool SameContent(const std::string& readPath, const std::string& path, std::span<const uint8_t> data) {
  // A failed read throws; WriteAttempt catches it and reports Retry, the same as for a mismatch.
  std::vector<uint8_t> back = FileIO::ReadAllBytes(readPath);
  // The lengths must be compared first, because the three-iterator std::equal below would run past
  // the end of shorter data.
  if (back.size() != data.size()) {
    Log::Error("FileSaver: Verification failed. Lengths doesn't match. Path: " + path);
    return false;
  }
  if (!std::equal(back.begin(), back.end(), data.begin())) {
    Log::Error("FileSaver: Verification failed. Data doesn't match. Path: " + path);
    return false;
  }
  return true;
}

void RemoveQuietly(const std::string& path) {
  if (!path.empty()) ::unlink(path.c_str());
}

// Whether the process that wrote a temporary file is gone (an older name has no writer).
bool WriterIsGone(long pid) {
  // -1 (not a temporary file of this target) gives false, so the file is kept; 0 (no pid in the
  // name) gives true.
  if (pid <= 0) return pid == 0;
  // Signal 0 delivers nothing and only tests whether the process exists. EPERM means that it
  // exists under another user, so only ESRCH counts as gone. This process's own files test as
  // alive and stay.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Temporary files that a crashed process left behind next to the target; another live
// process's file is its save in progress.
void RemoveStaleTempFiles(const fs::path& dir, const std::string& targetName) {
  std::error_code ec;
  // A target without a folder part has an empty `dir`, which stands for the working folder.
  // Iteration errors go to `ec` and simply end the loop, so an unreadable folder does not fail a
  // save that is already complete.
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (WriterIsGone(FileSaver::TempFileWriter(name, targetName))) RemoveQuietly(it->path().string());
  }
}

void WriteFile(const std::string& path, std::span<const uint8_t> data, bool durable) {
  if (const auto& write = FoundationServices::Get().writeFile)
    write(path, data, durable);
  else
    FileSaver::DefaultWriteFile(path, data, durable);
}

}  // namespace

FileSaver::AttemptResult FileSaver::WriteAttempt(const std::string& path, std::span<const uint8_t> data,
                                                 bool atomically, bool verify) {
  if (!atomically) {
    try {
      // A direct write goes to the target itself and asks for no flush; verification then reads
      // the target back.
      WriteFile(path, data, false);
      if (verify && !SameContent(path, path, data)) return AttemptResult::Retry;
      return AttemptResult::Written;
    } catch (const std::exception& e) {
      PathUtil::HandleIOException(e, path);
      return AttemptResult::Retry;
    }
  }

  fs::path target(path);
  fs::path dir = target.parent_path();
  std::string name = target.filename().string();
  std::string temp;
  try {
    // A fresh name each time: a name already taken (a crash's leftover) is skipped.
    for (int tries = 0;; ++tries) {
      temp = (dir / TempNameFor(name)).string();
      // O_EXCL claims the name by creating an empty file, or fails with EEXIST when it is taken.
      // The descriptor is closed at once because WriteFile works on a path.
      int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) {
        ::close(fd);
        break;
      }
      // Only a taken name is tried again, and the 17th collision gives up. Any other error throws
      // at once. Both end as TempFileFailed, which makes the saver reject without using its
      // remaining attempts.
      if (errno != EEXIST || tries >= 16) FileIO::ThrowErrno(errno, "Could not create", temp);
    }
  } catch (const std::exception& e) {
    PathUtil::HandleIOException(e, path);
    return AttemptResult::TempFileFailed;
  }
  try {
    // The order matters: the bytes are written with `durable` set before the rename, so the
    // target's name never points at content that is still unflushed. Verification reads the
    // temporary file, so a bad copy is dropped before it can touch the target.
    WriteFile(temp, data, true);
    if (verify && !SameContent(temp, path, data)) {
      RemoveQuietly(temp);
      return AttemptResult::Retry;
    }
    FileIO::Rename(temp, path);
    FileIO::SyncDirectory(dir.string());
  } catch (const std::exception& e) {
    RemoveQuietly(temp);
    PathUtil::HandleIOException(e, path);
    return AttemptResult::Retry;
  }
  RemoveStaleTempFiles(dir, name);
  return AttemptResult::Written;
}

void FileSaver::Init(Tessolt::Deferred<> d, std::string p, std::shared_ptr<Stream> s, bool a, bool v, int32_t count,
                     uint64_t sequence) {
  // A set `deferred` marks the saver as active. Start destroys a saver without one, so Init has to
  // run before Start.
  deferred = std::move(d);
  path = std::move(p);
  stream = std::move(s);
  atomically = a;
  verify = v;
  attemptCount = count;
  sequence_ = sequence;
}

bool FileSaver::Join(std::shared_ptr<Stream> newer, bool a, bool v, int32_t count, uint64_t sequence,
                     Tessolt::Deferred<> d) {
  // After the first attempt the old content may already be on disk, so a later save then needs a
  // saver of its own. The options must match because one write serves all joined saves. A refusal
  // changes nothing here, and the caller queues the save separately.
  if (!deferred || IsDestroyed() || currentAttempts != 0 || a != atomically || v != verify || count != attemptCount)
    return false;
  if (!Joinable(newer, count)) return false;
  // Both saves may pass the same stream object, which still has to be read and so must not be
  // disposed.
  if (stream && stream != newer) stream->Dispose();
  stream = std::move(newer);
  sequence_ = std::max(sequence_, sequence);
  joined.push_back(std::move(d));
  return true;
}

void FileSaver::Start() {
  if (!deferred) engine::Destroy(this);
}

void FileSaver::Update() {
  if (!deferred) return;
  if (!stream) return Fail("Stream is null.");
  if (!stream->CanRead()) return Fail("Stream can't be read.");
  if (!stream->CanSeek() && attemptCount >= 2) return Fail("Stream can't be seeked.");

  int32_t n = currentAttempts;
  // Counts Updates, including the one that reports the failure. With attemptCount 3, n is 0, 1 and
  // 2 for the writes, and the fourth Update fails with "after 3 attempts".
  currentAttempts = n + 1;
  // From the first attempt on nothing may join, so the entry goes before the stream is read.
  if (n == 0) StopWaiting(Key(path), this);
  if (n >= attemptCount) return Fail(fmt::format("File save failed after {0} attempts.", n));

  if (FileUtil::IsSuperseded(path, sequence_)) {
    // A save started later has already replaced the file; writing now would bring back
    // older content.
    Log::Verbose("FileSaver: a newer save of this file has been written. Path: " + path);
    return Succeed();
  }

  std::vector<uint8_t> buffer;
  // The save starts at the stream's current position, not at its beginning: position 10 in a
  // stream of 100 bytes saves 90. Each attempt returns to this position.
  int64_t start = stream->CanSeek() ? stream->Position() : 0;
  AttemptResult result;
  try {
    if (stream->CanSeek()) {
      int64_t left = std::max<int64_t>(0, stream->Length() - start);
      buffer.resize(static_cast<size_t>(left));
      size_t got = 0;
      while (got < buffer.size()) {
        // Read may deliver less than asked, so it repeats until the buffer is full or 0 comes
        // back; the buffer is then cut to what arrived.
        size_t r = stream->Read(std::span<uint8_t>(buffer.data() + got, buffer.size() - got));
        if (r == 0) break;
        got += r;
      }
      buffer.resize(got);
    } else {
      uint8_t chunk[8192];
      while (size_t r = stream->Read(chunk)) buffer.insert(buffer.end(), chunk, chunk + r);
    }
    // Rewinds before the write, so that a Retry reads the same bytes in the next frame.
    if (stream->CanSeek()) stream->SetPosition(start);
    result = WriteAttempt(path, buffer, atomically, verify);
  } catch (const std::exception& e) {
    if (stream->CanSeek()) stream->SetPosition(start);
    PathUtil::HandleIOException(e, path);
    // A failed read uses up one attempt. `deferred` is still set, so the next Update tries again
    // or reports the failure.
    return;
  }
  if (result == AttemptResult::TempFileFailed) return Fail("Could not create temp file.");
  // Retry has no branch: the saver stays alive and the next Update makes the next attempt.
  if (result == AttemptResult::Written) {
    // Marked before the promises settle, so code that reacts to them already finds this save
    // recorded.
    FileUtil::MarkWritten(path, sequence_);
    Succeed();
  }
}

void FileSaver::Finish() {
  // With no attempt made, as for a null stream, Update has not removed the waiting entry yet. Left
  // there, it would point at a finished saver.
  if (currentAttempts == 0) StopWaiting(Key(path), this);
  if (stream) stream->Dispose();
  stream.reset();
  // An empty `deferred` turns later calls of Update, Fail and Succeed into no-ops, so the promises
  // settle once.
  deferred.reset();
  // The whole object goes, since SaveFile creates one for each saver. FileLoader removes only
  // itself, because it sits on its listener's object.
  engine::Destroy(&gameObject());
}

void FileSaver::Fail(const std::string& reason) {
  if (!deferred) return;
  // Everything needed for settling is moved or copied into locals first: Finish clears `deferred`
  // and destroys the object, and promise handlers may start new saves. Succeed keeps the same
  // order.
  Tessolt::Deferred<> d = *deferred;
  std::vector<Tessolt::Deferred<>> others = std::move(joined);
  std::string text = reason + " Path: " + path;
  Finish();
  d.Reject(text);
  for (auto& o : others) o.Reject(text);
}

void FileSaver::Succeed() {
  if (!deferred) return;
  Tessolt::Deferred<> d = *deferred;
  std::vector<Tessolt::Deferred<>> others = std::move(joined);
  Finish();
  d.Resolve();
  for (auto& o : others) o.Resolve();
}

// ---- Loader ----

void FileLoader::Start() {
  if (!request) engine::Destroy(this);
}

void FileLoader::Update() {
  if (!deferred) return;
  request->Poll();
  // Also sent in the frame in which the request ends, so progress handlers see the final state
  // before the promise settles.
  deferred->Notify(request);
  if (!request->error().empty()) {
    // Cleared before settling, so that a further Update cannot settle the promise twice.
    auto d = *deferred;
    deferred.reset();
    engine::Destroy(this);
    d.Reject(request->error() + ": " + request->url());
  } else if (request->isDone()) {
    auto d = *deferred;
    deferred.reset();
    engine::Destroy(this);
    d.Resolve(request);
  }
}

// ---- FileUtil ----

Tessolt::Promise<> FileUtil::SaveFile(const Path& path, std::shared_ptr<Stream> stream, bool atomically, bool verify,
                                      int32_t attemptCount) {
  // Only this overload creates the folder. Callers of the string overload need an existing one,
  // also for the temporary file beside the target.
  PathUtil::MakeSureDirectoryExists(path.dir);
  return SaveFile(path.unsafePath(), std::move(stream), atomically, verify, attemptCount);
}

Tessolt::Promise<> FileUtil::SaveFile(const std::string& path, std::shared_ptr<Stream> stream, bool atomically,
                                      bool verify, int32_t attemptCount) {
  // Taken at the call, not at the write, so the order of SaveFile calls decides which content
  // wins.
  uint64_t sequence = NextSaveSequence();
  std::string key = Key(path);
  auto waiting = Waiting().find(key);
  if (waiting != Waiting().end()) {
    Tessolt::Deferred<> joined;
    if (auto q = waiting->second.queued) {
      // A queued save can be joined only in its own frame, while its host lives and with equal
      // options. Three such saves of one record leave one queue entry with the third stream, the
      // third sequence and two joined promises.
      if (q->host && q->frame == engine::Time::frameCount() && q->atomically == atomically && q->verify == verify &&
          q->attemptCount == attemptCount && Joinable(stream, attemptCount)) {
        if (q->stream && q->stream != stream) q->stream->Dispose();
        q->stream = stream;
        q->sequence = sequence;
        q->joined.push_back(joined);
        return joined.Promise();
      }
    } else if (FileSaver* saver = waiting->second.saver.Get();
               saver && saver->Join(stream, atomically, verify, attemptCount, sequence, joined)) {
      return joined.Promise();
    }
    // Joining was not possible, so this save takes over the entry. The earlier one still runs on
    // its own, and the sequence numbers keep it from overwriting newer content.
    Waiting().erase(waiting);
  }
  auto queued = std::make_shared<QueuedSave>(QueuedSave{stream,
                                                        atomically,
                                                        verify,
                                                        attemptCount,
                                                        sequence,
                                                        {},
                                                        engine::Time::frameCount(),
                                                        Tessolt::PromiseFactory::GlobalHost()});
  // Registered before the routine starts, because the routine looks for this very entry when it
  // hands over to the saver.
  Waiting()[key].queued = queued;
  // The routine shares `queued` rather than copying its fields, so it picks up whatever joined
  // before it ran.
  return Tessolt::PromiseFactory::StartNewDeferred([path, key, queued](Tessolt::Deferred<> deferred) {
    auto go = engine::GameObject::Create("FileSaver");
    auto* saver = go->AddComponent<FileSaver>();
    saver->Init(deferred, path, queued->stream, queued->atomically, queued->verify, queued->attemptCount,
                queued->sequence);
    saver->joined = std::move(queued->joined);
    auto it = Waiting().find(key);
    // A later save that could not join may own the entry by now. It is then left alone, and this
    // saver runs without being joinable.
    if (it != Waiting().end() && it->second.queued == queued) it->second = WaitingSave{nullptr, saver};
  });
}

std::string FileUtil::FileUrl(const std::string& input) {
  std::string path = input;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.rfind("file:///", 0) == 0 || path.rfind("jar:file:///", 0) == 0) return path;
  // A relative path names a file below the working folder, not below the root.
  bool drive = path.size() >= 2 && path[1] == ':';
  if (!drive && !path.empty() && path[0] != '/') {
    std::error_code ec;
    path = fs::absolute(fs::path(path), ec).string();
  }
  size_t slashes = path.find_first_not_of('/');
  path = slashes == std::string::npos ? std::string() : path.substr(slashes);
  return "file:///" + path;
}

Tessolt::Promise<UrlRequestPtr> FileUtil::LoadURL(const Listener& listener, const std::string& url,
                                                  std::size_t maxBytes) {
  Tessolt::Deferred<UrlRequestPtr> deferred;
  // Without a live listener no loader is created, and nothing here settles the returned promise.
  if (listener) {
    auto* loader = listener->gameObject().AddComponent<FileLoader>();
    loader->deferred = deferred;
    loader->request = UrlRequest::Create(url, maxBytes);
  }
  return deferred.Promise();
}

Tessolt::Promise<UrlRequestPtr> FileUtil::LoadFile(const Listener& listener, const std::string& path) {
  return LoadURL(listener, FileUrl(path));
}

Tessolt::Promise<UrlRequestPtr> FileUtil::LoadFile(const Listener& listener, const Path& path) {
  return LoadFile(listener, path.unsafePath());
}

Tessolt::Promise<UrlRequestPtr> FileUtil::LoadStreamingAsset(const Listener& listener, const std::string& fileName) {
  return LoadFile(listener, PathUtil::Combine(PathUtil::StreamingAssetsPath(), fileName));
}

namespace {

// A rename cannot cross file systems: the file is copied next to the destination under a
// temporary name, flushed, renamed into place, and only then is the source deleted. A failure
// on the way removes the copy and keeps the source.
void MoveAcrossFileSystems(const std::string& source, const std::string& destination) {
  const fs::path target(destination);
  const std::string dir = target.parent_path().string();
  const std::string temp = (target.parent_path() / TempNameFor(target.filename().string())).string();
  try {
    FileIO::CopyFile(source, temp, true);
    FileIO::Rename(temp, destination);
  } catch (...) {
    RemoveQuietly(temp);
    throw;
  }
  // The new entry is flushed before the source is deleted, so a crash in between leaves at least
  // one complete file. If the deletion fails, both files remain and the error is raised.
  FileIO::SyncDirectory(dir);
  if (::unlink(source.c_str()) != 0) FileIO::ThrowErrno(errno, "Could not delete the moved file", source);
  FileIO::SyncDirectory(fs::path(source).parent_path().string());
}

}  // namespace

void FileUtil::SafeMoveFile(const std::string& source, const std::string& destination) {
  try {
    std::error_code ec;
    // A missing source, or one that is not a regular file, is silently ignored. Other failures are
    // logged and not thrown, so callers must check the result themselves if it matters.
    if (!fs::is_regular_file(source, ec)) return;
    // rename(2) would replace an existing destination without notice, so it is refused beforehand.
    if (fs::exists(destination, ec))
      throw IOError("Cannot move '" + source + "' to '" + destination + "': the file already exists.", EEXIST);
    if (::rename(source.c_str(), destination.c_str()) == 0) return;
    if (errno != EXDEV) FileIO::ThrowErrno(errno, "Could not move '" + source + "' to", destination);
    MoveAcrossFileSystems(source, destination);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
}

void FileUtil::SafeMoveFile(const Path& source, const Path& destination) {
  PathUtil::MakeSureDirectoryExists(destination.dir);
  SafeMoveFile(source.unsafePath(), destination.unsafePath());
}

void FileUtil::SafeDeleteFile(const std::string& path) {
  try {
    std::error_code ec;
    // The check follows symbolic links but the removal does not: for a link to a regular file, the
    // link goes and the file stays.
    if (fs::is_regular_file(path, ec)) fs::remove(path);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
}

void FileUtil::SafeDeleteDirectory(const std::string& path, bool recursive) {
  try {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return;
    // Without `recursive` a folder that still has entries makes remove throw; the error is logged
    // and the folder stays.
    if (recursive)
      fs::remove_all(path);
    else
      fs::remove(path);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
}

// ---- AtomicFileWriter ----

std::unique_ptr<AtomicFileWriter> AtomicFileWriter::Open(const std::string& path) {
  fs::path p(path);
  if (!p.parent_path().empty()) fs::create_directories(p.parent_path());
  std::unique_ptr<AtomicFileWriter> w(new AtomicFileWriter());
  w->outputPath = path;
  // The name is fixed, unlike the saver's random ones, and O_TRUNC empties a leftover. Two writers
  // for one path would share this file, so only one may be open at a time.
  w->tempPath = AtomicFileFor(path);
  w->fd_ = ::open(w->tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (w->fd_ < 0) FileIO::ThrowErrno(errno, "Could not open", w->tempPath);
  return w;
}

void AtomicFileWriter::SetPosition(int64_t) { throw IOError("Stream does not support seeking."); }

void AtomicFileWriter::Write(std::span<const uint8_t> bytes) {
  if (fd_ < 0) throw ObjectDisposedError("AtomicFileWriter", "Cannot access a closed file.");
  size_t done = 0;
  while (done < bytes.size()) {
    // write(2) may take only part of the bytes, so the loop goes on from `done`; an interrupted
    // call is repeated.
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      FileIO::ThrowErrno(errno, "Could not write", tempPath);
    }
    done += static_cast<size_t>(n);
  }
  written_ += static_cast<int64_t>(done);
}

void AtomicFileWriter::Dispose() {
  if (disposed_) return;
  Stream::Dispose();
  if (fd_ >= 0) {
    ::fsync(fd_);
    ::close(fd_);
    fd_ = -1;
  }
  std::error_code ec;
  // A failed replacement is recorded in the flag instead of thrown, and the destructor tries once
  // more if the temporary file is still there.
  if (fs::exists(tempPath, ec)) failedAtDisposing = !PathUtil::ReplaceFile(tempPath, outputPath);
}

// Dropping the writer without Dispose still replaces the target with what was written so far.
AtomicFileWriter::~AtomicFileWriter() {
  Dispose();
  std::error_code ec;
  if (failedAtDisposing && fs::exists(tempPath, ec) && !PathUtil::ReplaceFile(tempPath, outputPath))
    Log::Error("Failed to replace " + outputPath + " with " + tempPath);
}

}  // namespace ZarnothUtils
