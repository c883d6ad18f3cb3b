// glimra-userdata run as a program: a data folder written, printed, and carried from one device
// to another through glimra-server.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/ServerProcess.h"
#include "shared/TempDir.h"

namespace fs = std::filesystem;

namespace {

// rc stays -1 when the pipe cannot be opened or the command did not exit normally, so it never
// looks like a success.
struct ToolRun {
  int rc = -1;
  std::string out;
};

// Runs the tool with its output and errors together.
ToolRun Tool(const std::string& args) {
  // The command goes through a shell, so callers must quote paths and JSON themselves.
  const std::string command = std::string(GLIMRA_BINARY_DIR "/tools/userdata/glimra-userdata ") + args + " 2>&1";
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
  // The output is read to its end before pclose waits for the exit; a tool blocked on a full pipe
  // would otherwise never finish.
  const int status = ::pclose(pipe);
  // pclose gives a wait status and not the exit code, and WEXITSTATUS has a meaning only after a
  // normal exit.
  run.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Single quotes keep the shell away from spaces, braces and double quotes; the text must not
// contain a single quote itself.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The dump's line of one section.
std::string LineOf(const std::string& dump, const std::string& id) {
  // The id is matched with the space after it, so "ZoneProgress+Data" would not pick up the line
  // of "ZoneProgress+Data000000". An id that is not listed gives an empty string.
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(id + " ", 0) == 0) return line;
  return {};
}

nlohmann::ordered_json ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return nlohmann::ordered_json::parse(text);
}

}  // namespace

TEST(UserDataTool, InitSavesEverySectionAndDumpListsThemInOrder) {
  testkit::TempDir dir("udtool");
  const ToolRun init = Tool("init " + Quote(dir.string()));
  ASSERT_EQ(init.rc, 0) << init.out;
  // Without a sign-in the files lie under "not-logged-in"; the sync test checks that this folder
  // is gone once an account takes them over.
  const fs::path data = dir / "not-logged-in" / "Data";
  int files = 0;
  for (const auto& e : fs::directory_iterator(data)) {
    ++files;
    const auto file = ReadFile(e.path());
    std::vector<std::string> keys;
    for (auto it = file.begin(); it != file.end(); ++it) keys.push_back(it.key());
    // The order of the keys is part of the check, which works because ordered_json keeps them as
    // they stand in the file.
    EXPECT_EQ(keys, (std::vector<std::string>{"savedValue", "syncedTime", "savedTime"})) << e.path();
  }
  EXPECT_EQ(files, 33);
  EXPECT_FALSE(fs::exists(data / "Unencrypted-Manifest.glmx"));
  // The file suffix counts from 0 and the zone number from 1, so Data000005 holds zone 6.
  const auto zone6 = nlohmann::ordered_json::parse(
      ReadFile(data / "Unencrypted-ZoneProgress+Data000005.glmx")["savedValue"].get<std::string>());
  EXPECT_EQ(zone6["zoneNumber"], 6);
  EXPECT_EQ(zone6["trackProgress"].size(), 30u) << "a new zone gets its default tracks";

  const ToolRun dump = Tool("dump " + Quote(dir.string()));
  ASSERT_EQ(dump.rc, 0) << dump.out;
  std::vector<std::string> ids;
  // Only lines with both "+Data" and " loaded " are section lines; the id is the text up to the
  // first space.
  std::istringstream in(dump.out);
  for (std::string line; std::getline(in, line);)
    if (line.find("+Data") != std::string::npos && line.find(" loaded ") != std::string::npos)
      ids.push_back(line.substr(0, line.find(' ')));
  ASSERT_EQ(ids.size(), 33u) << dump.out;
  EXPECT_EQ(ids.front(), "Onboarding+Data");
  EXPECT_EQ(ids[4], "ZoneProgress+Data000000");
  EXPECT_EQ(ids[20], "Achievements+Data");
  EXPECT_EQ(ids.back(), "ModsUserData+Data");
  EXPECT_NE(LineOf(dump.out, "Equipment+Data").find(" public "), std::string::npos);
  EXPECT_NE(LineOf(dump.out, "Settings+Data").find(" private "), std::string::npos);
}

// Needs glimra-server's save-section endpoints; skipped while the server does not have them.
TEST(UserDataTool, ARecordSetOnOneDeviceArrivesOnAnother) {
  testkit::TempDir keys("udkey");
  const fs::path keyFile = keys / "signin.key";
  // The stream is a temporary that closes at the end of this statement, so the whole key is on
  // disk before the server reads it. The random part gives each run a key of its own.
  std::ofstream(keyFile) << "tool-key-" << std::random_device{}() << "-0123456789abcdef0123456789";
  ::chmod(keyFile.c_str(), 0600);
  testkit::ServerProcess server({"--signin-key-file", keyFile.string()});
  if (server.port() == 0) GTEST_SKIP() << "glimra-server is not built";
  // Both devices use the same player and key file, which is what makes them one account.
  const std::string common =
      " --backend " + server.url() + " --player dev-player --signin-key-file " + Quote(keyFile.string());

  testkit::TempDir a("devA"), b("devB");
  ASSERT_EQ(Tool("init " + Quote(a.string())).rc, 0);
  const ToolRun first =
      Tool("sync " + Quote(a.string()) + common + " --set Settings+Data " + Quote(R"({"graphicsTrackDetails":1})"));
  // This must come before the check of rc, or a server without the endpoints would fail the test
  // instead of skipping it.
  if (first.out.find("Unknown endpoint") != std::string::npos)
    GTEST_SKIP() << "the server has no save-section endpoints yet";
  ASSERT_EQ(first.rc, 0) << first.out;
  EXPECT_NE(first.out.find("uploaded 33 adopted 0 outOfDate 0 timestamp "), std::string::npos) << first.out;
  EXPECT_FALSE(fs::exists(a / "not-logged-in")) << "the new account took the files over";

  // Device B was never initialised and has nothing of its own to upload, so it adopts all 33
  // sections.
  const ToolRun second = Tool("sync " + Quote(b.string()) + common);
  ASSERT_EQ(second.rc, 0) << second.out;
  const ToolRun dump = Tool("dump " + Quote(b.string()));
  const std::string line = LineOf(dump.out, "Settings+Data");
  // The comma closes the number, so a value such as 10 would not match.
  EXPECT_NE(line.find(R"("graphicsTrackDetails":1,)"), std::string::npos) << dump.out;
  EXPECT_NE(second.out.find(" adopted 33 "), std::string::npos) << second.out;
  // Synchronised: the saved and the synced time are the same.
  const auto saved =
      line.substr(line.find("savedTime=") + 10, line.find(' ', line.find("savedTime=")) - line.find("savedTime=") - 10);
  // The value runs from the 10 characters of "savedTime=" to the next space: for "savedTime=123 "
  // the length is 13 - 10 = 3. The trailing space here stops a longer number from matching.
  EXPECT_NE(line.find("syncedTime=" + saved + " "), std::string::npos) << line;
}
