/*
 * Keeps the best score of a board on disk and sends new ones to the backend. AddHighscore writes a
 * run to the unsynced table and queues its board id; a component that survives scene changes then
 * steps the queue from its frame update and uploads one board at a time. An accepted score moves
 * from the unsynced files to the cached ones, and local lookups weigh both. The code shares one
 * State, reached through S(), which follows the signed-in user's folder. Requests can outlive a
 * Reset, so their callbacks check that their State is still the current one before they change it.
 */
#include "net/HighscoreManager.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/Component.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "foundation/binary/Stream.h"
#include "foundation/files/FileIO.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/files/PathUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/NetServices.h"
#include "net/ReplayDownload.h"
#include "net/ScoreKeeping.h"
#include "net/ScoreUploadQueue.h"
#include "net/UnsyncedScores.h"
#include "net/endpoints/ScoreEndpoints.h"

namespace ZarnNet {

namespace fs = std::filesystem;
using ZarnothUtils::FileIO;
using JsonValue = ZarnothUtils::Json;
using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
using HM = HighscoreManager;

namespace {

constexpr const char* kUploaderName = "HighscoreManager";

const char* SettingsName(HM::BoardSettings s) {
  switch (s) {
    case HM::BoardSettings::AllBoards:
      return "AllBoards";
    case HM::BoardSettings::AllBoardsRanked:
      return "AllBoardsRanked";
    case HM::BoardSettings::GlobalOnly:
      return "GlobalOnly";
    case HM::BoardSettings::GlobalOnlyRanked:
      return "GlobalOnlyRanked";
  }
  return "GlobalOnly";
}

// Accepts the name that SettingsName writes and also a plain number from 0 to 3, the enum's own
// value. Other content, such as 7 or an unknown name, falls back to GlobalOnly, so a damaged
// setting does not cost the score.
HM::BoardSettings SettingsFrom(const JsonValue& j) {
  if (j.is_string()) {
    for (auto s : {HM::BoardSettings::AllBoards, HM::BoardSettings::AllBoardsRanked, HM::BoardSettings::GlobalOnly,
                   HM::BoardSettings::GlobalOnlyRanked})
      if (j.get_ref<const std::string&>() == SettingsName(s)) return s;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v >= 0 && v <= 3) return static_cast<HM::BoardSettings>(v);
  }
  return HM::BoardSettings::GlobalOnly;
}

JsonValue TextOrNull(const std::string& s) { return s.empty() ? JsonValue(nullptr) : JsonValue(s); }

std::string TextOf(const JsonValue& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool FlagOf(const JsonValue& j, const char* key, bool fallback) {
  const auto it = j.find(key);
  return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Only fields are written; empty texts and lists as null.
JsonValue ToJson(const HM::CachedUnsyncedHighscore& s, bool withFlags) {
  JsonValue j = JsonValue::object();
  j["highscore"] = {{"time", s.highscore.time},
                    {"levelId", TextOrNull(s.highscore.levelId)},
                    {"boardId", TextOrNull(s.highscore.boardId)},
                    {"saveBot", s.highscore.saveBot}};
  j["lastUpdated"] = s.lastUpdated;
  j["boardSettings"] = SettingsName(s.boardSettings);
  j["overallId"] = TextOrNull(s.overallId);
  j["overallSumIds"] = s.overallSumIds ? JsonValue(*s.overallSumIds) : JsonValue(nullptr);
  j["nationalBoardId"] = TextOrNull(s.nationalBoardId);
  j["country"] = TextOrNull(s.country);
  j["teamId"] = TextOrNull(s.teamId);
  j["isTeamBoard"] = s.isTeamBoard;
  // The overwrite flags matter only until the upload, so cached records are written without them;
  // FromJson then fills in true for slower and false for faster.
  if (withFlags) {
    j["overwriteSlowerScore"] = s.overwriteSlowerScore;
    j["overwriteFasterScore"] = s.overwriteFasterScore;
  }
  return j;
}

// Throws on a record that is not a score.
HM::CachedUnsyncedHighscore FromJson(const JsonValue& j) {
  HM::CachedUnsyncedHighscore s;
  // at() throws when either key is missing, and a time given as text throws in get. The fields
  // read after the time are optional and fall back to defaults.
  const JsonValue& hs = j.at("highscore");
  const JsonValue& time = hs.at("time");
  // A NaN time is written as null.
  s.highscore.time = time.is_null() ? std::numeric_limits<float>::quiet_NaN() : time.get<float>();
  s.highscore.levelId = TextOf(hs, "levelId");
  s.highscore.boardId = TextOf(hs, "boardId");
  s.highscore.saveBot = FlagOf(hs, "saveBot", false);
  if (const auto it = j.find("lastUpdated"); it != j.end() && it->is_number()) s.lastUpdated = it->get<std::int64_t>();
  if (const auto it = j.find("boardSettings"); it != j.end()) s.boardSettings = SettingsFrom(*it);
  s.overallId = TextOf(j, "overallId");
  if (const auto it = j.find("overallSumIds"); it != j.end() && it->is_array()) {
    s.overallSumIds.emplace();
    for (const auto& id : *it)
      if (id.is_string()) s.overallSumIds->push_back(id.get<std::string>());
  }
  s.nationalBoardId = TextOf(j, "nationalBoardId");
  s.country = TextOf(j, "country");
  s.teamId = TextOf(j, "teamId");
  s.isTeamBoard = FlagOf(j, "isTeamBoard", false);
  s.overwriteSlowerScore = FlagOf(j, "overwriteSlowerScore", true);
  s.overwriteFasterScore = FlagOf(j, "overwriteFasterScore", false);
  return s;
}

std::optional<HM::CachedUnsyncedHighscore> ReadScoreFile(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  try {
    const auto bytes = FileIO::ReadAllBytes(path);
    return FromJson(JsonValue::parse(bytes.begin(), bytes.end()));
  } catch (const std::exception& e) {
    engine::Log::Warning("Highscore " + path + " cannot be read: " + e.what());
    return std::nullopt;
  }
}

// Written whole or not at all, so a failed write never leaves half a score.
void WriteScoreFile(const std::string& path, const JsonValue& j) {
  engine::Log::Info("Saving highscore at: " + path);
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  const std::string text = j.dump();
  const std::string temp = path + ".tmp";
  FileIO::WriteAllBytes(temp, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, true);
  FileIO::Rename(temp, path);
}

void DeleteFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) engine::Log::Warning("Cannot delete " + path + ": " + ec.message());
}

class HighscoreManagerSceneBehaviour;

// One instance lives behind CurrentState() until Reset or an engine reset. Callbacks in flight
// hold their own shared_ptr, so an old State may outlive its replacement. A board has at most one
// listener, as the map is keyed by board id.
struct State {
  std::string folder;  // the unsynced folder the table belongs to (it follows the signed-in user)
  std::unique_ptr<UnsyncedScoreTable> table;
  ScoreUploadQueue queue;
  bool uploading = false;
  std::map<std::string, HM::UpdateCallback> listeners;
  std::map<std::string, Bytes> replayData;  // serialized replays of this run's recordings
  engine::Handle<HighscoreManagerSceneBehaviour> uploader;
};

std::shared_ptr<State>& CurrentState() {
  static std::shared_ptr<State> state;
  return state;
}

// Creates the State when needed and compares the folder on each call. A change of user replaces
// the table, the queue and the replay bytes, so references into them must not be kept across
// another call.
State& S() {
  auto& state = CurrentState();
  static const int resetListener = engine::Engine::AddResetListener([] { CurrentState().reset(); });
  (void)resetListener;
  const std::string folder = GamePaths::unsyncedHighscores().dir;
  if (!state) state = std::make_shared<State>();
  if (!state->table || state->folder != folder) {
    // Another user's folder: its own scores and queue.
    state->folder = folder;
    state->table = std::make_unique<UnsyncedScoreTable>(folder);
    state->queue = ScoreUploadQueue();
    state->replayData.clear();
  }
  return *state;
}

void Notify(State& s, const std::string& boardId, std::optional<double> bestTime) {
  auto it = s.listeners.find(boardId);
  if (it == s.listeners.end()) return;
  // The callback is taken out of the map before it runs: it is called at most once, and it may
  // register a new listener for the same board without disturbing this iterator.
  HM::UpdateCallback callback = std::move(it->second);
  s.listeners.erase(it);
  if (callback) callback(bestTime);
}

void Report(HM::UploadReport report) {
  if (const auto& finished = NetServices::Get().onScoreUploadFinished) finished(report);
}

// The unsynced score of the board, from the table or its file.
std::optional<HM::CachedUnsyncedHighscore> LoadUnsynced(State& s, const std::string& boardId) {
  const std::optional<JsonValue> j = s.table->Load(boardId);
  if (!j) return std::nullopt;
  try {
    return FromJson(*j);
  } catch (const std::exception& e) {
    s.table->Skip(boardId, std::string("its file cannot be read: ") + e.what());
    return std::nullopt;
  }
}

std::optional<HM::Highscore> LocalBest(State& s, const std::string& boardId) {
  std::optional<HM::CachedUnsyncedHighscore> unsynced = LoadUnsynced(s, boardId);
  const std::optional<HM::CachedUnsyncedHighscore> cached = ReadScoreFile(HM::CachedScorePath(boardId));
  if (!cached) return unsynced ? std::optional(unsynced->highscore) : std::nullopt;
  if (!unsynced) return cached->highscore;
  return PrefersUnsynced(unsynced->highscore.time, cached->highscore.time) ? unsynced->highscore : cached->highscore;
}

// Whether the table still holds this very score for its board (no newer run came meanwhile).
bool IsLatest(State& s, const std::string& boardId, const JsonValue& sent) {
  // A board no longer in the table has no newer run to protect, so it counts as latest. Otherwise
  // the whole records are compared: a run finished during the upload normally differs in
  // lastUpdated even when its time is the same, and it is left for its own upload.
  if (!s.table->Has(boardId)) return true;
  const std::optional<JsonValue> now = s.table->Load(boardId);
  return !now || *now == sent;
}

void DeleteUnsynced(State& s, const std::string& boardId) {
  s.table->Remove(boardId);
  s.replayData.erase(boardId);
}

void MoveToCache(State& s, const HM::CachedUnsyncedHighscore& score, const JsonValue& sent) {
  const std::string& boardId = score.highscore.boardId;
  // A newer run has its own score and replay under the same unsynced paths, so nothing may be
  // moved or removed: its replay would end up beside the older score.
  if (!IsLatest(s, boardId, sent)) return;
  s.table->Remove(boardId);
  const std::string from = HM::UnsyncedReplayPath(boardId);
  const std::string to = HM::CachedReplayPath(boardId);
  std::error_code ec;
  fs::create_directories(fs::path(to).parent_path(), ec);
  if (fs::exists(from, ec)) {
    // The previous cached replay goes first; if the rename then fails, it is not left beside a
    // score it does not belong to.
    fs::remove(to, ec);
    fs::rename(from, to, ec);
    if (ec) engine::Log::Warning("Cannot move replay " + from + " to " + to + ": " + ec.message());
  }
  try {
    WriteScoreFile(HM::CachedScorePath(boardId), ToJson(score, false));
  } catch (const std::exception& e) {
    ZarnothUtils::PathUtil::HandleIOException(e, HM::CachedScorePath(boardId));
  }
  DeleteUnsynced(s, boardId);
}

void UploadStep(const std::shared_ptr<State>& state);

// Drives the uploads from the engine's frame loop. It holds no data of its own and fetches the
// State anew in each frame, so it goes idle after a Reset until something creates a State again.
class HighscoreManagerSceneBehaviour : public engine::Component {
 public:
  void Awake() override { engine::Log::Info("Loading HighscoreManager"); }
  void Update() override {
    const std::shared_ptr<State> state = CurrentState();
    if (!state) return;
    State& s = S();
    // The scan gets a frame to itself and comes before the queue step, since a refill takes its
    // board ids from the table.
    if (!s.table->scanned()) {
      s.table->Scan();
      return;
    }
    const ScoreUploadQueue::Tick tick =
        s.queue.Step(engine::Time::realtimeSinceStartupAsDouble(), Net().isSyncingAllowed);
    if (tick.refill) HM::SyncNow();
    if (tick.upload) UploadStep(CurrentState());
  }
};

// Makes sure an uploader exists. A live handle is enough in the usual case; after a Reset the
// handle is gone but the object may remain, so it is looked up by name and its component reused
// instead of adding a second one that would step the queue twice per frame.
void EnsureUploader(State& s) {
  if (s.uploader) {
    s.uploader->SetEnabled(true);
    return;
  }
  engine::GameObject* host = engine::GameObject::Find(kUploaderName);
  if (!host) {
    engine::Handle<engine::GameObject> made = engine::GameObject::Create(kUploaderName);
    host = made.Get();
  }
  engine::DontDestroyOnLoad(*host);
  auto* uploader = host->GetComponent<HighscoreManagerSceneBehaviour>();
  if (!uploader) uploader = host->AddComponent<HighscoreManagerSceneBehaviour>();
  s.uploader = uploader;
}

// Splits the stored board settings into two independent choices: which boards get the score and
// whether they are ranked. AllBoardsRanked makes both all and ranked true, GlobalOnly makes both
// false.
void FillRequest(API::SetHighscoreRequest& r, const HM::CachedUnsyncedHighscore& score) {
  const Glimra::BoardId board = Glimra::BoardId::Parse(score.highscore.boardId);
  const Glimra::BoardId overall = board.CreateOverallBoardId(score.overallId);
  const bool all =
      score.boardSettings == HM::BoardSettings::AllBoards || score.boardSettings == HM::BoardSettings::AllBoardsRanked;
  const bool ranked = score.boardSettings == HM::BoardSettings::AllBoardsRanked ||
                      score.boardSettings == HM::BoardSettings::GlobalOnlyRanked;
  r.boardIds = all ? board.ToAllBoardIdStringArray() : board.ToGlobalBoardIdStringArray();
  if (!score.overallId.empty())
    r.overallIds = all ? overall.ToAllBoardIdStringArray() : overall.ToGlobalBoardIdStringArray();
  // rankedBoards runs parallel to boardIds, so it is filled after them: four ids give four times
  // true. For unranked settings it is left as it was.
  if (ranked) r.rankedBoards.assign(r.boardIds.size(), true);
  r.time = score.highscore.time;
  r.overwriteFasterScore = score.overwriteFasterScore;
  r.overwriteSlowerScore = score.overwriteSlowerScore;
  r.overallSumIds = score.overallSumIds.value_or(std::vector<std::string>{});
  r.levelId = score.highscore.levelId;
  r.saveBot = score.highscore.saveBot;
  r.nationalBoardId = score.nationalBoardId;
  r.country = score.country;
  r.teamId = score.teamId;
  r.isTeamBoard = score.isTeamBoard;
}

// Sends the next queued score. The uploading flag keeps it to one at a time, so each path that
// ends an upload for the current State has to clear it; if one did not, no later upload would
// start until the State is dropped.
void UploadStep(const std::shared_ptr<State>& state) {
  State& s = *state;
  if (s.uploading || s.queue.empty()) return;
  const std::string popped = *s.queue.Pop();
  if (!s.table->Has(popped)) return;
  s.uploading = true;
  const std::optional<HM::CachedUnsyncedHighscore> loaded = LoadUnsynced(s, popped);
  if (!loaded) {
    s.uploading = false;
    return;
  }
  const HM::CachedUnsyncedHighscore score = *loaded;
  const std::string boardId = score.highscore.boardId;
  const JsonValue sent = *s.table->Load(boardId);
  // Sharing ownership of the bytes fixes what this upload sends: a newer run swaps the pointer in
  // replayData but leaves this buffer as it is.
  Bytes inMemory;
  if (auto it = s.replayData.find(boardId); it != s.replayData.end()) inMemory = it->second;
  const Listener listener(s.uploader.Get());
  // Because the lambda holds a reference to its State, a new State cannot get the same address,
  // and the comparison tells reliably whether a Reset came meanwhile.
  const auto alive = [state] { return CurrentState() == state; };

  auto readReplay = [state, alive, boardId, popped, inMemory, listener]() -> Tessolt::Promise<std::vector<ZNFile>> {
    using Files = std::vector<ZNFile>;
    Files files{{"blob", {}}};
    if (inMemory) {
      files[0].data = *inMemory;
    } else {
      const std::string path = HM::UnsyncedReplayPath(boardId);
      try {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) throw std::runtime_error("Replay file not found: " + path);
        files[0].data = FileIO::ReadAllBytes(path);
        if (alive()) state->replayData[boardId] = std::make_shared<const std::vector<std::uint8_t>>(files[0].data);
      } catch (const std::exception& e) {
        // Sending it again cannot succeed before the next start.
        if (alive()) ScoreUploadQueue::ReplayMissing(popped, *state->table);
        // Rejecting with a text, not a RequestFailure, is how the Fail handler below tells a local
        // read problem from a failed request.
        return Tessolt::Promise<>::Reject<Files>(std::string(e.what()));
      }
    }
    return Tessolt::PromiseFactory::StartNew<Files>(listener, std::function<Files()>([files] { return files; }));
  };

  auto upload = API::SetHighscore::SendRequest(
      listener, [score](API::SetHighscoreRequest& r) { FillRequest(r, score); },
      [state, alive, score, sent, popped](const API::SetHighscoreResponse& first) {
        // An upload address means the backend wants the replay, so the request goes on to
        // LoadFiles and ends in Done or Fail. Without one, this callback closes the upload itself,
        // including the uploading flag.
        if (!first.uploadUrl.empty()) return true;
        if (!alive()) return false;
        // The server keeps a time at least as good: no replay wanted.
        State& s = *state;
        const std::string& boardId = score.highscore.boardId;
        if (IsLatest(s, boardId, sent)) {
          DeleteFile(HM::UnsyncedReplayPath(boardId));
          DeleteUnsynced(s, boardId);
        }
        // The cache takes the backend's time, not the one that was sent: with 61.2 sent and 59.8
        // as best, the file holds 59.8. This happens even when a newer run is waiting in the
        // table.
        if (first.bestTime) {
          HM::CachedUnsyncedHighscore best = score;
          best.highscore.time = static_cast<float>(*first.bestTime);
          best.lastUpdated = ZarnothUtils::TimeUtil::serverTime().Ticks();
          try {
            WriteScoreFile(HM::CachedScorePath(boardId), ToJson(best, false));
          } catch (const std::exception& e) {
            ZarnothUtils::PathUtil::HandleIOException(e, HM::CachedScorePath(boardId));
          }
        }
        Notify(s, popped, first.bestTime);
        s.uploading = false;
        Report({boardId, false, first.bestTime, std::nullopt, {}});
        return false;
      },
      API::SetHighscore::LoadFiles(readReplay));
  upload.Done([state, alive, score, sent, popped](const std::shared_ptr<API::SetHighscoreResponse>& answer) {
    if (!alive()) return;
    const std::optional<double> best = answer ? answer->bestTime : std::nullopt;
    // The listener runs before the move. If it records another run for this board, IsLatest in
    // MoveToCache sees the changed record and leaves it in place.
    Notify(*state, popped, best);
    MoveToCache(*state, score, sent);
    state->uploading = false;
    Report({score.highscore.boardId, true, best, std::nullopt, {}});
  });
  upload.Fail([state, alive, popped, boardId](const Tessolt::Value& reason) {
    if (!alive()) return;
    state->uploading = false;
    if (const auto* failure = std::any_cast<RequestFailure>(&reason)) {
      state->queue.Failed(engine::Time::realtimeSinceStartupAsDouble(), popped, failure->result, failure->errorMessage,
                          *state->table);
      Report({boardId, false, std::nullopt, *failure, {}});
      return;
    }
    // The replay file could not be read: no pause (already logged and skipped).
    Report({boardId, false, std::nullopt, std::nullopt, Tessolt::ValueText(reason)});
  });
}

// nullopt means the tier is unknown, either because no reader is set or because the replay cannot
// be read. AddHighscore refuses a run only for a known tier, so such a run can still be stored.
std::optional<int> SledTierOf(const std::vector<std::uint8_t>& replay) {
  const auto& read = NetServices::Get().readReplay;
  if (!read) return std::nullopt;
  try {
    return read(replay).sledTier;
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("The recorded replay cannot be read: ") + e.what());
    return std::nullopt;
  }
}

}  // namespace

std::string HM::UnsyncedScorePath(const std::string& boardId) {
  return UnsyncedScoreTable::PathIn(GamePaths::unsyncedHighscores().dir, boardId, fileExtension).string();
}
std::string HM::UnsyncedReplayPath(const std::string& boardId) {
  return UnsyncedScoreTable::PathIn(GamePaths::persistentReplays().dir, boardId, replayFileExtension).string();
}
std::string HM::CachedScorePath(const std::string& boardId) {
  return UnsyncedScoreTable::PathIn(GamePaths::cachedHighscores().dir, boardId, fileExtension).string();
}
std::string HM::CachedReplayPath(const std::string& boardId) {
  return UnsyncedScoreTable::PathIn(GamePaths::cachedReplays().dir, boardId, replayFileExtension).string();
}

Tessolt::Promise<> HM::AddHighscore(std::string levelId, const Glimra::BoardId& boardId,
                                    std::optional<std::vector<std::uint8_t>> replay, float time,
                                    BoardSettings boardSettings, bool overwriteFasterScore, bool overwriteSlowerScore) {
  Run run;
  run.levelId = std::move(levelId);
  run.boardId = boardId;
  run.replay = std::move(replay);
  run.time = time;
  run.boardSettings = boardSettings;
  run.overwriteFasterScore = overwriteFasterScore;
  run.overwriteSlowerScore = overwriteSlowerScore;
  return AddHighscore(std::move(run));
}

// The returned promise covers the saving of the replay file only, not the upload; the backend's
// answer reaches the caller through onHighscoreUpdated. A refused run gets a promise with no work
// behind it, so callers cannot tell it from a stored run without a replay.
Tessolt::Promise<> HM::AddHighscore(Run run) {
  const auto nextFrame = [] { return Tessolt::PromiseFactory::StartNew(std::function<void()>{}); };
  if (run.replay) {
    // Checked before S() is touched, so a refused run changes nothing, and its callback is not
    // registered. A tier equal to maxStoredSledTier still passes.
    if (const auto tier = SledTierOf(*run.replay); tier && *tier > maxStoredSledTier) return nextFrame();
  }
  State& s = S();
  CachedUnsyncedHighscore score;
  score.highscore = {run.time, run.levelId, run.boardId.ToString(), run.saveBot};
  score.lastUpdated = ZarnothUtils::TimeUtil::serverTime().Ticks();
  score.boardSettings = run.boardSettings;
  score.overwriteFasterScore = run.overwriteFasterScore;
  score.overwriteSlowerScore = run.overwriteSlowerScore;
  score.overallId = run.overallId;
  score.overallSumIds = run.overallSumIds;
  score.nationalBoardId = run.nationalBoardId;
  score.country = run.countryId;
  score.teamId = run.teamId;
  score.isTeamBoard = run.isTeamBoard;
  const std::string boardId = score.highscore.boardId;

  // Registered before the comparison below, so a run that is not kept still replaces the board's
  // earlier callback, and its own waits for the next answer on this board.
  s.listeners[boardId] = std::move(run.onHighscoreUpdated);

  // With no local score the run is kept. Otherwise KeepsNewRun weighs the new time against the
  // kept one, and a refusal leaves files, table and queue as they were.
  if (const auto kept = LocalBest(s, boardId);
      kept && !KeepsNewRun(score.highscore.time, kept->time, score.overwriteFasterScore, score.overwriteSlowerScore))
    return nextFrame();

  Tessolt::Promise<> result = nextFrame();
  if (run.replay) {
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*run.replay));
    // The upload takes its bytes from here, so it does not have to wait until SaveFile has
    // finished writing the file.
    s.replayData[boardId] = bytes;
    const std::string path = UnsyncedReplayPath(boardId);
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    result =
        ZarnothUtils::FileUtil::SaveFile(path, std::make_shared<ZarnothUtils::MemoryStream>(*bytes), true, false, 1);
  } else {
    s.replayData.erase(boardId);
  }
  try {
    s.table->Put(boardId, ToJson(score, true));
  } catch (const std::exception& e) {
    ZarnothUtils::PathUtil::HandleIOException(e, UnsyncedScorePath(boardId));
  }
  EnsureUploader(s);
  // Only the id is queued; the record is read when its turn comes, so a second run stored before
  // then is sent in place of the first.
  s.queue.Push(boardId);
  return result;
}

Tessolt::Promise<HM::LocalHighscore> HM::LoadLocalHighscore(const Listener& listener, const std::string& boardId) {
  return Tessolt::PromiseFactory::StartNewDeferred<LocalHighscore>(
      listener, std::function<void(Tessolt::Deferred<LocalHighscore>)>([boardId](Tessolt::Deferred<LocalHighscore> d) {
        if (const auto best = LocalBest(S(), boardId)) {
          d.Resolve(LocalHighscore{*best});
        } else {
          d.Reject();
        }
      }));
}

Tessolt::Promise<HM::LocalHighscore> HM::LoadHighscore(const Listener& listener, const std::string& boardId) {
  // Local data wins without asking the backend. The check looks for existence only, so a score
  // file that cannot be read still leads here and may end in a rejection.
  if (HasLocalHighscore(boardId)) return LoadLocalHighscore(listener, boardId);
  return Tessolt::PromiseFactory::StartNewDeferred<LocalHighscore>(
      listener,
      std::function<void(Tessolt::Deferred<LocalHighscore>)>([listener, boardId](Tessolt::Deferred<LocalHighscore> d) {
        if (!GlobalSettings::isLoggedIn()) {
          d.Reject(std::string("No score exists"));
          return;
        }
        const std::string userId = Net().credential->userId;
        auto sent = API::GetHighscores::SendRequest(
            listener, [boardId](API::GetHighscoresRequest& r) { r.boardIds = {boardId}; });
        sent.Fail([d](const RequestFailure& failure) { d.Reject(failure.ToString()); });
        sent.Done([d, listener, boardId, userId](const std::shared_ptr<API::GetHighscoresResponse>& answer) {
          if (!answer || answer->scores.empty() || answer->scores[0].userId.empty()) {
            d.Reject(std::string("Response was empty."));
            return;
          }
          const double time = answer->scores[0].time;
          auto download = Glimra::ReplayDownload::Download(listener, Glimra::BoardId::Parse(boardId), userId, time);
          download.Fail([d](const std::string& why) { d.Reject(why); });
          // Score and replay are cached only once the download is done, so a failed download
          // leaves the cache as it was. An exception while writing is reported but the promise
          // still resolves, because the score itself is known.
          download.Done([d, boardId, time](const Bytes& replay) {
            CachedUnsyncedHighscore cached;
            cached.highscore = {static_cast<float>(time), "", boardId, false};
            try {
              const std::string replayPath = CachedReplayPath(boardId);
              std::error_code ec;
              fs::create_directories(fs::path(replayPath).parent_path(), ec);
              if (replay)
                ZarnothUtils::FileUtil::SaveFile(replayPath, std::make_shared<ZarnothUtils::MemoryStream>(*replay));
              WriteScoreFile(CachedScorePath(boardId), ToJson(cached, false));
            } catch (const std::exception& e) {
              ZarnothUtils::PathUtil::HandleIOException(e, CachedScorePath(boardId));
            }
            d.Resolve(LocalHighscore{cached.highscore});
          });
        });
      }));
}

bool HM::HasLocalHighscore(const std::string& boardId) {
  std::error_code ec;
  return S().table->Has(boardId) || fs::exists(CachedScorePath(boardId), ec) ||
         fs::exists(UnsyncedScorePath(boardId), ec);
}

bool HM::HasUnsynchedScore(const std::string& boardId) { return S().table->Has(boardId); }

void HM::RemoveHighscore(const std::string& boardId) {
  State& s = S();
  DeleteUnsynced(s, boardId);
  DeleteFile(CachedScorePath(boardId));
}

void HM::RemoveHighscoreUpdateListener(const std::string& boardId) { S().listeners.erase(boardId); }

// Update calls this when the queue asks for a refill. While syncing is switched off it does
// nothing, not even create the uploader.
void HM::SyncNow() {
  if (!Net().isSyncingAllowed) return;
  State& s = S();
  EnsureUploader(s);
  s.queue.Refill(s.table->Keys());
}

std::size_t HM::queuedCount() { return S().queue.size(); }
bool HM::isUploadingScore() { return S().uploading; }

// Drops the State but does not cancel an upload under way: its callbacks keep the old State, find
// alive() false and return without reporting. The next S() starts afresh from the files on disk.
void HM::Reset() { CurrentState().reset(); }

}  // namespace ZarnNet
