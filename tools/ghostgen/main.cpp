// glimra-ghostgen LEVELS_DIR: records the ghosts of every level listed in LEVELS_DIR/src/ghosts.json
// by racing the level alone in the game's developer race (`glimra --headless --dev-race ID
// --ghosts 0`) with each entry's input, sled tier and seed, then stores the runs, fastest first,
// in LEVELS_DIR/Data/<id>.data.glmx. Every run must finish; the same sources give the same bytes.
// --check: every built-in level holds six finishing ghosts.
#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/LevelData.h"
#include "level/LevelDataFormat.h"
#include "level/manager/LevelMetaJson.h"
#include "race/replay/Replay.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kGhostsPerLevel = 6;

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

std::vector<std::string> LevelIds(const fs::path& root) {
  std::vector<std::string> ids;
  const nlohmann::json index = ReadJson(root / "src" / "index.json");
  for (const auto& id : index.at("levels")) ids.push_back(id.get<std::string>());
  return ids;
}

// Runs the program with these arguments, its output into `log`; its exit status.
int Run(const std::vector<std::string>& args, const fs::path& log) {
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
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) throw std::runtime_error("lost " + args.front());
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

void Generate(const fs::path& root, const std::string& glimra, const std::string& only) {
  const nlohmann::json sources = ReadJson(root / "src" / "ghosts.json").at("levels");
  const fs::path work = fs::temp_directory_path() / ("glimra-ghostgen-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{work};
  for (const std::string& id : LevelIds(root)) {
    if (!only.empty() && id != only) continue;
    if (!sources.contains(id)) throw std::runtime_error(id + ": no entry in src/ghosts.json");
    const auto& entries = sources.at(id);
    if (entries.size() != kGhostsPerLevel)
      throw std::runtime_error(id + ": src/ghosts.json lists " + std::to_string(entries.size()) + " ghosts, not 6");
    auto level = ReadLevel(root, id);
    std::vector<LevelReplayRef> runs;
    for (size_t i = 0; i < entries.size(); ++i) {
      const auto& e = entries[i];
      std::string input = "hold";
      if (e.contains("script")) {
        input = (work / (id + "-" + std::to_string(i) + ".txt")).string();
        std::ofstream script(input);
        for (const auto& line : e.at("script")) script << line.get<std::string>() << "\n";
      }
      const fs::path replay = work / (id + "-" + std::to_string(i) + ".replay");
      const fs::path log = work / (id + "-" + std::to_string(i) + ".log");
      const int rc = Run({glimra, "--headless", "--content-dir", (root / "..").string(), "--data-dir",
                          (work / ("data-" + std::to_string(i))).string(), "--dev-race", id, "--ghosts", "0", "--input",
                          input, "--tier", std::to_string(e.at("tier").get<int>()), "--seed",
                          std::to_string(e.at("seed").get<int>()), "--save-replay", replay.string()},
                         log);
      if (rc != 0)
        throw std::runtime_error(id + " ghost " + std::to_string(i + 1) + ": the race did not finish:" + Tail(log));
      auto run = std::make_shared<Replay>(ReadBytes(replay), level->startLinePosition());
      if (!run->didFinish())
        throw std::runtime_error(id + " ghost " + std::to_string(i + 1) + ": the run did not finish");
      std::printf("%-22s ghost %zu: tier %d, %.3f s\n", id.c_str(), i + 1, e.at("tier").get<int>(), run->finishTime());
      runs.push_back(std::move(run));
    }
    std::stable_sort(runs.begin(), runs.end(), [](const LevelReplayRef& a, const LevelReplayRef& b) {
      return a->finishTime() < b->finishTime();
    });
    level->replays = std::move(runs);
    WriteBytes(root / "Data" / (id + ".data.glmx"), LevelDataFormat::Write(*level));
  }
}

int Check(const fs::path& root) {
  int bad = 0;
  for (const std::string& id : LevelIds(root)) {
    auto level = ReadLevel(root, id);
    const auto finished = std::count_if(level->replays.begin(), level->replays.end(),
                                        [](const LevelReplayRef& r) { return r && r->didFinish(); });
    if (level->replays.size() != kGhostsPerLevel || finished != static_cast<long>(kGhostsPerLevel)) {
      std::printf("%s: %zu ghosts, %ld finishing (want 6 finishing)\n", id.c_str(), level->replays.size(),
                  static_cast<long>(finished));
      ++bad;
    } else {
      std::printf("%s: 6 finishing ghosts, %.3f .. %.3f s\n", id.c_str(), level->replays.front()->finishTime(),
                  level->replays.back()->finishTime());
    }
  }
  return bad == 0 ? 0 : 1;
}

std::string DefaultGlimra() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? "glimra" : (self.parent_path() / ".." / ".." / "glimra").lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Records the built-in levels' six ghosts each through the developer race, from\n"
      "LEVELS_DIR/src/ghosts.json, into LEVELS_DIR/Data; --check counts them.",
      "glimra-ghostgen"};
  std::string levelsDir, glimra = DefaultGlimra(), only;
  bool check = false;
  app.add_option("LEVELS_DIR", levelsDir, "the levels folder, e.g. data/Levels")->required();
  app.add_flag("--check", check, "Exit 0 only when every built-in level holds six finishing ghosts");
  app.add_option("--glimra", glimra, "The game program that races them (default: the build's)");
  app.add_option("--level", only, "Record this level only");
  GLIMRA_CLI_PARSE(app, argc, argv);
  try {
    Replay::InstallLevelCodec();
    if (check) return Check(levelsDir);
    Generate(levelsDir, glimra, only);
  } catch (const std::exception& e) {
    std::cerr << "glimra-ghostgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
