// glimra-ghostgen LEVELS_DIR: records the ghosts of every level listed in the sources' ghosts.json
// (LEVELS_DIR/src, or --sources) by racing the level alone in the game's developer race (`glimra
// --headless --dev-race ID --ghosts 0`) with each entry's input, sled tier and seed, then stores
// the runs, fastest first, in LEVELS_DIR/Data/<id>.data.glmx. Every run must finish; the same
// sources give the same bytes. --jobs runs several races at once; --missing records only levels
// without their six ghosts or with one over the limit (glimra-levelgen keeps an unchanged track's
// ghosts).
// --check: every listed level holds six finishing ghosts. A ghosts.json may ask for another number
// a level ("ghostsPerLevel": the skill school's courses hold their one teacher), and may set the
// slowest finish a ghost may have ("maxGhostSeconds": the backend career's longest race time);
// a slower run is refused when recorded and named by --check.
#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "level/LevelData.h"
#include "level/LevelDataFormat.h"
#include "level/manager/LevelMetaJson.h"
#include "race/replay/Replay.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kGhostsPerLevel = 6;

// The ghosts a level of these sources holds: ghosts.json's "ghostsPerLevel", else six.
size_t GhostsPerLevel(const nlohmann::json& ghosts) {
  if (!ghosts.contains("ghostsPerLevel")) return kGhostsPerLevel;
  const int n = ghosts.at("ghostsPerLevel").get<int>();
  if (n < 1 || n > 64) throw std::runtime_error("ghosts.json: ghostsPerLevel must be 1 to 64");
  return static_cast<size_t>(n);
}

// The slowest finish a ghost of these sources may have: ghosts.json's "maxGhostSeconds", else none.
std::optional<double> MaxGhostSeconds(const nlohmann::json& ghosts) {
  if (!ghosts.contains("maxGhostSeconds")) return std::nullopt;
  const double s = ghosts.at("maxGhostSeconds").get<double>();
  if (!(s > 0 && s <= 3600)) throw std::runtime_error("ghosts.json: maxGhostSeconds must be above 0 and at most 3600");
  return s;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Through a temporary file and a rename, so a stopped run never leaves half a level.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
}

nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return nlohmann::json::parse(in);
}

std::shared_ptr<LevelData> ReadLevel(const fs::path& root, const std::string& id) {
  auto meta = std::make_shared<LevelMeta>(LevelMetaJson::Read(ReadJson(root / "Meta" / (id + ".meta.glmx"))));
  return LevelDataFormat::Read(meta, ReadBytes(root / "Data" / (id + ".data.glmx")));
}

std::vector<std::string> LevelIds(const fs::path& sources, const char* list = "index.json") {
  std::vector<std::string> ids;
  const nlohmann::json index = ReadJson(sources / list);
  for (const auto& id : index.at("levels")) ids.push_back(id.get<std::string>());
  return ids;
}

// Starts the program with these arguments, its output into `log`; its process id.
pid_t Start(const std::vector<std::string>& args, const fs::path& log) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " + args.front());
  if (pid == 0) {
    std::FILE* out = std::freopen(log.c_str(), "w", stdout);
    if (!out || dup2(fileno(stdout), STDERR_FILENO) < 0) _exit(127);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

std::string Tail(const fs::path& log) {
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string text;
  for (size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i) text += "\n  " + lines[i];
  return text;
}

// Every ghost there and finished, none slower than the limit.
bool HasAllGhosts(const LevelData& level, size_t count, std::optional<double> maxSeconds) {
  return level.replays.size() == count &&
         std::all_of(level.replays.begin(), level.replays.end(), [&](const LevelReplayRef& r) {
           return r && r->didFinish() && (!maxSeconds || r->finishTime() <= *maxSeconds);
         });
}

struct Options {
  fs::path levels;
  fs::path sources;
  fs::path content;
  std::string glimra;
  std::string only;
  int jobs = 1;
  bool missing = false;
};

// The race finds a level among the content folder's levels. Levels kept outside it (the backend's
// career levels, built into the build folder) are raced through a content folder of links: the
// game's content with those levels in place of its own.
fs::path ContentFor(const Options& o, const fs::path& work) {
  std::error_code ec;
  if (fs::equivalent(o.levels, o.content / "Levels", ec)) return o.content;
  const fs::path overlay = work / "content";
  fs::create_directories(overlay);
  for (const auto& entry : fs::directory_iterator(o.content))
    if (entry.path().filename() != "Levels")
      fs::create_directory_symlink(fs::absolute(entry.path()), overlay / entry.path().filename());
  // A folder of its own, not a link: a path through the link's ".." would leave the overlay.
  fs::create_directories(overlay / "Levels");
  for (const auto& entry : fs::directory_iterator(o.levels)) {
    const fs::path target = fs::absolute(entry.path()), link = overlay / "Levels" / entry.path().filename();
    if (entry.is_directory())
      fs::create_directory_symlink(target, link);
    else
      fs::create_symlink(target, link);
  }
  return overlay;
}

struct Task {
  std::string id;
  size_t ghost = 0;
  int tier = 0;
  fs::path replay, log;
  pid_t pid = -1;
};

void Generate(const Options& o) {
  const nlohmann::json ghosts = ReadJson(o.sources / "ghosts.json");
  const nlohmann::json sources = ghosts.at("levels");
  const size_t perLevel = GhostsPerLevel(ghosts);
  const std::optional<double> maxSeconds = MaxGhostSeconds(ghosts);
  const fs::path work = fs::temp_directory_path() / ("glimra-ghostgen-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  std::vector<Task> running;
  struct Cleanup {
    fs::path dir;
    std::vector<Task>* running = nullptr;
    ~Cleanup() {
      // A failed run leaves no race behind.
      if (running)
        for (const Task& t : *running)
          if (t.pid > 0) {
            kill(t.pid, SIGTERM);
            waitpid(t.pid, nullptr, 0);
          }
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{work};
  const fs::path content = ContentFor(o, work);

  std::vector<std::string> levels;
  std::vector<Task> tasks;
  for (const std::string& id : LevelIds(o.sources)) {
    if (!o.only.empty() && id != o.only) continue;
    if (!sources.contains(id)) throw std::runtime_error(id + ": no entry in ghosts.json");
    const auto& entries = sources.at(id);
    if (entries.size() != perLevel)
      throw std::runtime_error(id + ": ghosts.json lists " + std::to_string(entries.size()) + " ghosts, not " +
                               std::to_string(perLevel));
    if (o.missing && HasAllGhosts(*ReadLevel(o.levels, id), perLevel, maxSeconds)) continue;
    levels.push_back(id);
    for (size_t i = 0; i < entries.size(); ++i) {
      const auto& e = entries[i];
      const std::string tag = id + "-" + std::to_string(i);
      Task t{id, i, e.at("tier").get<int>(), work / (tag + ".replay"), work / (tag + ".log")};
      tasks.push_back(t);
    }
  }

  // Up to `jobs` races at once; each alone in its own data folder.
  cleanup.running = &running;
  size_t next = 0;
  const auto argsFor = [&](const Task& t) {
    const auto& e = sources.at(t.id)[t.ghost];
    const std::string tag = t.id + "-" + std::to_string(t.ghost);
    std::string input = "hold";
    if (e.contains("script")) {
      input = (work / (tag + ".txt")).string();
      std::ofstream script(input);
      for (const auto& line : e.at("script")) script << line.get<std::string>() << "\n";
    }
    return std::vector<std::string>{o.glimra,        "--headless",
                                    "--content-dir", content.string(),
                                    "--data-dir",    (work / ("data-" + tag)).string(),
                                    "--dev-race",    t.id,
                                    "--ghosts",      "0",
                                    "--input",       input,
                                    "--tier",        std::to_string(t.tier),
                                    "--seed",        std::to_string(e.at("seed").get<int>()),
                                    "--save-replay", t.replay.string()};
  };
  while (next < tasks.size() || !running.empty()) {
    while (next < tasks.size() && static_cast<int>(running.size()) < std::max(1, o.jobs)) {
      Task t = tasks[next++];
      t.pid = Start(argsFor(t), t.log);
      running.push_back(t);
    }
    int status = 0;
    const pid_t done = wait(&status);
    if (done < 0) throw std::runtime_error("lost the races");
    const auto it = std::find_if(running.begin(), running.end(), [&](const Task& t) { return t.pid == done; });
    if (it == running.end()) continue;
    const Task t = *it;
    running.erase(it);
    if (ExitCode(status) != 0)
      throw std::runtime_error(t.id + " ghost " + std::to_string(t.ghost + 1) +
                               ": the race did not finish:" + Tail(t.log));
  }
  cleanup.running = nullptr;

  // Every run is read and checked before any level is written.
  std::vector<std::pair<std::shared_ptr<LevelData>, std::vector<LevelReplayRef>>> done;
  for (const std::string& id : levels) {
    auto level = ReadLevel(o.levels, id);
    std::vector<LevelReplayRef> runs;
    for (const Task& t : tasks) {
      if (t.id != id) continue;
      auto run = std::make_shared<Replay>(ReadBytes(t.replay), level->startLinePosition());
      if (!run->didFinish())
        throw std::runtime_error(id + " ghost " + std::to_string(t.ghost + 1) + ": the run did not finish");
      std::printf("%-22s ghost %zu: tier %d, %.3f s\n", id.c_str(), t.ghost + 1, t.tier, run->finishTime());
      if (maxSeconds && run->finishTime() > *maxSeconds)
        throw std::runtime_error(fmt::format("{} ghost {}: {:.3f} s, slower than the {:g} s a ghost may take", id,
                                             t.ghost + 1, run->finishTime(), *maxSeconds));
      runs.push_back(std::move(run));
    }
    std::stable_sort(runs.begin(), runs.end(), [](const LevelReplayRef& a, const LevelReplayRef& b) {
      return a->finishTime() < b->finishTime();
    });
    done.emplace_back(std::move(level), std::move(runs));
  }
  for (size_t i = 0; i < done.size(); ++i) {
    done[i].first->replays = std::move(done[i].second);
    WriteBytes(o.levels / "Data" / (levels[i] + ".data.glmx"), LevelDataFormat::Write(*done[i].first));
  }
}

// A built folder without its sources beside it (the build's career-server) is checked by the list
// glimra-levelgen wrote into it.
int Check(const fs::path& root, const fs::path& sources) {
  int bad = 0;
  std::error_code ec;
  const bool listed = fs::exists(sources / "index.json", ec);
  const nlohmann::json ghosts =
      fs::exists(sources / "ghosts.json", ec) ? ReadJson(sources / "ghosts.json") : nlohmann::json::object();
  const size_t want = GhostsPerLevel(ghosts);
  const std::optional<double> maxSeconds = MaxGhostSeconds(ghosts);
  for (const std::string& id : listed ? LevelIds(sources) : LevelIds(root, "levels.json")) {
    auto level = ReadLevel(root, id);
    const auto finished = std::count_if(level->replays.begin(), level->replays.end(),
                                        [](const LevelReplayRef& r) { return r && r->didFinish(); });
    if (level->replays.size() != want || finished != static_cast<long>(want)) {
      std::printf("%s: %zu ghosts, %ld finishing (want %zu finishing)\n", id.c_str(), level->replays.size(),
                  static_cast<long>(finished), want);
      ++bad;
    } else if (const double slowest = level->replays.back()->finishTime(); maxSeconds && slowest > *maxSeconds) {
      std::printf("%s: a ghost of %.3f s, slower than the %g s a ghost may take\n", id.c_str(), slowest, *maxSeconds);
      ++bad;
    } else {
      std::printf("%s: %zu finishing ghost%s, %.3f .. %.3f s\n", id.c_str(), want, want == 1 ? "" : "s",
                  level->replays.front()->finishTime(), slowest);
    }
  }
  return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Records the levels' six ghosts each through the developer race, from ghosts.json in the\n"
      "sources folder (default LEVELS_DIR/src), into LEVELS_DIR/Data; --check counts them.",
      "glimra-ghostgen"};
  std::string levelsDir, sourcesDir, contentDir;
  Options o;
  o.glimra = glimra::cli::GameBesideTool();
  bool check = false;
  app.add_option("LEVELS_DIR", levelsDir, "the levels folder, e.g. data/Levels")->required();
  app.add_flag("--check", check, "Exit 0 only when every listed level holds six finishing ghosts");
  app.add_option("--glimra", o.glimra, "The game program that races them (default: the build's)");
  app.add_option("--level", o.only, "Record this level only");
  app.add_option("--sources", sourcesDir,
                 "The sources folder with index.json and ghosts.json (default LEVELS_DIR/src)");
  app.add_option("--content-dir", contentDir, "The game's content the races run with (default LEVELS_DIR/..)");
  app.add_option("--jobs,-j", o.jobs, "Races run at once")->check(CLI::Range(1, 64));
  app.add_flag("--missing", o.missing,
               "Record only the levels without six finishing ghosts or with one slower than the limit");
  GLIMRA_CLI_PARSE(app, argc, argv);
  o.levels = levelsDir;
  o.sources = sourcesDir.empty() ? o.levels / "src" : fs::path(sourcesDir);
  o.content = contentDir.empty() ? o.levels / ".." : fs::path(contentDir);
  try {
    Replay::InstallLevelCodec();
    if (check) return Check(o.levels, o.sources);
    Generate(o);
  } catch (const std::exception& e) {
    std::cerr << "glimra-ghostgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
