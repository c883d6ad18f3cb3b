/*
 * Captures log lines into two queues, one per kind of thread, and appends them to the newest
 * session file. Awake moves the old files on, then subscribes to the two log feeds, which lead
 * into Capture. LateUpdate brings lines of other threads over to the main queue and decides when
 * DumpLogs formats, conceals and writes it. Capture on other threads touches the locked queue
 * alone, so the main queue needs no lock.
 */
#include "app/ZarnLogger.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/AppObjects.h"
#include "core/GameObject.h"
#include "core/LogFeeds.h"
#include "core/Preferences.h"
#include "foundation/files/GamePaths.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "platform/share/Share.h"

namespace glimra::app {
namespace {

namespace fs = std::filesystem;
using ZarnothUtils::DateTime;
using ZarnothUtils::Path;

constexpr std::string_view kConcealed = "<redacted>";

// The state lives in AppObjects and is made on first use, so the static queries work before any
// logger exists.
FileLoggerState& State() {
  if (const auto& installed = AppObjects::Get().fileLogger) return *installed;
  AppObjects::Edit([](AppObjects& r) { r.fileLogger = std::make_shared<FileLoggerState>(); });
  return *AppObjects::Get().fileLogger;
}

// The search resumes behind the inserted text, so a replacement that contains the sought text is
// not replaced again. The sought text must not be empty, as it would match at every position
// without end.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

ZarnLogger* ZarnLogger::CreateAtLoad() {
  auto object = engine::GameObject::Create(std::string(objectName));
  engine::DontDestroyOnLoad(*object);
  return object->AddComponent<ZarnLogger>();
}

ZarnLogger* ZarnLogger::instance() { return State().instance.Get(); }
bool ZarnLogger::isPaused() { return State().isPaused; }

// Presence of the key decides; the stored number is not looked at.
bool ZarnLogger::isEnabled() { return engine::Preferences::HasKey(enabledKey); }

void ZarnLogger::Enable() {
  engine::Preferences::SetInt(enabledKey, enabledValue);
  engine::Preferences::Save();
}

// Gaps are skipped, so with files 0 and 2 on disk the result has two entries.
std::vector<std::string> ZarnLogger::ExistingSessionFiles() {
  std::vector<std::string> files;
  if (!isEnabled()) return files;
  const Path logs = GamePaths::logs();
  for (int i = 0; i < numberOfLogFiles; ++i) {
    const Path file = logs.WithFileName("session" + std::to_string(i) + ".log");
    std::error_code ec;
    if (fs::exists(file.unsafePath(), ec)) files.push_back(file.unsafePath());
  }
  return files;
}

bool ZarnLogger::SendLogs() {
  if (!isEnabled()) return false;
  return platform::Share("", "", ExistingSessionFiles());
}

ZarnothUtils::LogType ZarnLogger::TypeOf(engine::LogLevel level) {
  switch (level) {
    case engine::LogLevel::Error:
      return ZarnothUtils::LogType::Error;
    case engine::LogLevel::Warning:
      return ZarnothUtils::LogType::Warning;
    case engine::LogLevel::Debug:
    case engine::LogLevel::Info:
      break;
  }
  return ZarnothUtils::LogType::Log;
}

// "a\nb" gives two tabs, a, a line break, two tabs and b.
std::string ZarnLogger::IndentStacktrace(std::string_view stacktrace) {
  std::string out = "\t\t";
  for (char c : stacktrace) {
    out.push_back(c);
    if (c == '\n') out.append("\t\t");
  }
  return out;
}

std::string ZarnLogger::FormatEntry(const Log& log) {
  // The device's default date and time form (en-US here).
  return "[" + log.utcTimestamp.ToString("M/d/yyyy h:mm:ss tt") + "] <" +
         std::string(ZarnothUtils::LogTypeName(log.logType)) + "> " + log.condition + "\n" + log.stacktrace + "\n";
}

void ZarnLogger::Awake() {
  State().instance = engine::Handle<ZarnLogger>(this);
  // Leaving here keeps the feed ids at 0 and enabled_ false, so a later LateUpdate, DumpLogs or
  // Unsubscribe does nothing.
  if (!isEnabled()) {
    engine::Destroy(&gameObject());
    return;
  }
  enabled_ = true;
  lastFileDump_ = DateTime::UtcNow();
  const Path logs = GamePaths::logs();
  for (int i = 0; i < numberOfLogFiles; ++i)
    logFilesSavePaths_.push_back(logs.WithFileName("session" + std::to_string(i) + ".log"));
  // The extra entry at index 10 gives Rotate a target for session9.log.
  logFilesSavePaths_.push_back(logs.WithFileName("killme.log"));
  // The files must move before anything is captured, or this run's lines could land in the
  // previous run's session0.log.
  Rotate();
  mainFeed_ = engine::LogFeeds::AddMainThreadFeed(
      [this](engine::LogLevel level, std::string_view text, bool) { Capture(level, text, false); });
  // The main thread's lines came through the feed above already.
  threadsFeed_ = engine::LogFeeds::AddAllThreadsFeed([this](engine::LogLevel level, std::string_view text, bool main) {
    if (!main) Capture(level, text, true);
  });
}

void ZarnLogger::Rotate() {
  // Going from the highest number down frees each target first: 9 goes to killme, 8 to 9, and at
  // last 0 to 1. Counting up would rename 0 onto 1 before 1 had moved.
  for (int i = numberOfLogFiles - 1; i >= 0; --i) {
    const std::string from = logFilesSavePaths_[static_cast<std::size_t>(i)].unsafePath();
    std::error_code ec;
    if (!fs::exists(from, ec)) continue;
    const std::string to = logFilesSavePaths_[static_cast<std::size_t>(i + 1)].unsafePath();
    fs::rename(from, to, ec);
    if (ec) engine::Log::Error("ZarnLogger: could not move " + from + " to " + to + ": " + ec.message());
  }
  const std::string killme = logFilesSavePaths_.back().unsafePath();
  std::error_code ec;
  // A false return without an error code means the file was already gone, which is no problem.
  if (fs::exists(killme, ec) && !fs::remove(killme, ec) && ec)
    engine::Log::Error("ZarnLogger: could not delete " + killme + ": " + ec.message());
}

void ZarnLogger::Capture(engine::LogLevel level, std::string_view text, bool threaded) {
  // The feeds pass no stack trace, so the entry's second line is just the two tabs.
  Log log{DateTime::UtcNow(), TypeOf(level), std::string(text), IndentStacktrace({})};
  if (!threaded) {
    if (logs_.size() >= maxQueuedLines) logs_.pop_front();
    logs_.push_back(std::move(log));
    return;
  }
  // Other threads can arrive here at the same time as LateUpdate takes a line out, so both hold
  // this lock.
  std::lock_guard lock(threadedLock_);
  if (logsThreaded_.size() >= maxQueuedLines) logsThreaded_.pop_front();
  logsThreaded_.push_back(std::move(log));
}

std::size_t ZarnLogger::threadedLines() {
  std::lock_guard lock(threadedLock_);
  return logsThreaded_.size();
}

// Applied when a line is written, not when it is captured, so a line queued before the credential
// was known is covered too. The test for an empty password also keeps ReplaceAll within its
// precondition.
std::string ZarnLogger::Conceal(std::string text) const {
  const auto& credential = ZarnNet::Net().credential;
  if (credential && !credential->password.empty()) ReplaceAll(text, credential->password, kConcealed);
  return text;
}

void ZarnLogger::LateUpdate() {
  if (isPaused() || !enabled_) return;
  {
    std::lock_guard lock(threadedLock_);
    // Moving one line a frame keeps the lock short, and these lines carry their own capture time
    // although they may be written after later ones.
    if (!logsThreaded_.empty()) {
      logs_.push_back(std::move(logsThreaded_.front()));
      logsThreaded_.pop_front();
    }
  }
  const double since = (DateTime::UtcNow() - lastFileDump_).TotalSeconds();
  // A clock set back makes the difference negative; without that case writing would pause until
  // the clock had caught up.
  if ((since > secondsBetweenFileDumps || since < 0) && !logs_.empty()) DumpLogs();
}

void ZarnLogger::DumpLogs() {
  if (!enabled_ || logs_.empty()) return;
  const Path& current = logFilesSavePaths_.front();
  std::error_code ec;
  fs::create_directories(current.dir, ec);
  std::ofstream file(current.unsafePath(), std::ios::app | std::ios::binary);
  // Set even when opening failed, so the next periodic attempt comes after 10 s and not on the
  // next frame.
  lastFileDump_ = DateTime::UtcNow();
  if (!file) {
    // The line at the front is lost, as a failed write loses it; the rest stay queued.
    logs_.pop_front();
    // This warning is a log line as well and is captured in turn; dropping one line above keeps
    // repeated failures from lengthening the queue by themselves.
    engine::Log::Warning("ZarnLogger: could not open " + current.unsafePath());
    return;
  }
  while (!logs_.empty()) {
    const std::string entry = Conceal(FormatEntry(logs_.front()));
    // The line leaves the queue before it is written, so a failed write loses that one and the
    // remainder waits for the next dump.
    logs_.pop_front();
    file << entry;
    if (!file) {
      engine::Log::Warning("ZarnLogger: could not write " + current.unsafePath());
      return;
    }
  }
}

void ZarnLogger::OnApplicationQuit() { DumpLogs(); }

void ZarnLogger::OnDestroy() { Unsubscribe(); }

// Also when the object is dropped without its callbacks: no feed may outlive the logger.
ZarnLogger::~ZarnLogger() { Unsubscribe(); }

// Both OnDestroy and the destructor come here; zeroing the ids makes the second call do nothing.
void ZarnLogger::Unsubscribe() {
  if (mainFeed_) engine::LogFeeds::Remove(mainFeed_);
  if (threadsFeed_) engine::LogFeeds::Remove(threadsFeed_);
  mainFeed_ = threadsFeed_ = 0;
}

}  // namespace glimra::app
