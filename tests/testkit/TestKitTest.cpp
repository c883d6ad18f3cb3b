// The shared test kit itself: temporary folders never shared and always cleaned up, and the
// glimra-server child process started, found and stopped.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "shared/ServerProcess.h"
#include "shared/TempDir.h"

namespace fs = std::filesystem;

namespace {

bool Accepts(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

TEST(TempDir, EachIsNewAndGoesWithEverythingInIt) {
  fs::path kept;
  {
    testkit::TempDir a("kit"), b("kit");
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(fs::is_directory(a.path()));
    EXPECT_TRUE(fs::is_empty(a.path()));
    EXPECT_EQ(a.path().parent_path(), fs::temp_directory_path());
    EXPECT_EQ(a.path().filename().string().rfind("glimra-kit-", 0), 0u) << a.path();
    fs::create_directories(a / "x" / "y");
    std::ofstream(a / "x" / "y" / "f") << "data";
    kept = a.path();
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(TempDir, AMovedFolderHasOneOwner) {
  std::optional<testkit::TempDir> first(std::in_place, "kit");
  const fs::path p = first->path();
  testkit::TempDir second = std::move(*first);
  first.reset();  // the moved-from object removes nothing
  EXPECT_EQ(second.path(), p);
  EXPECT_TRUE(fs::is_directory(p));

  testkit::TempDir third("kit");
  const fs::path old = third.path();
  third = std::move(second);  // the folder it held goes, the one it takes stays
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::is_directory(p));
}

TEST(TempDir, LiesInTheGivenParent) {
  testkit::TempDir parent("kit");
  fs::path inner;
  {
    testkit::TempDir child("child", parent.path());
    inner = child.path();
    EXPECT_EQ(inner.parent_path(), parent.path());
  }
  EXPECT_FALSE(fs::exists(inner));
  EXPECT_TRUE(fs::is_directory(parent.path()));
  EXPECT_THROW(testkit::TempDir("child", parent / "missing"), std::exception);
}

TEST(ServerProcess, ListensOnItsPortUntilDestroyed) {
  if (!fs::exists(testkit::ServerBinary())) GTEST_SKIP() << "glimra-server is not built";
  int port = 0;
  {
    testkit::ServerProcess server;
    port = server.port();
    ASSERT_GT(port, 0);
    EXPECT_EQ(server.url(), "http://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_TRUE(Accepts(port));
  }
  EXPECT_FALSE(Accepts(port));
}

TEST(ServerProcess, AServerThatCannotStartHasNoPort) {
  if (!fs::exists(testkit::ServerBinary())) GTEST_SKIP() << "glimra-server is not built";
  testkit::TempDir dir("kit");
  // A database in a folder that does not exist: the server exits before it listens.
  testkit::ServerProcess server({}, (dir / "missing" / "db.sqlite").string());
  EXPECT_EQ(server.port(), 0);
}

TEST(ServerProcess, CommandsReportTheirExitCode) {
  if (!fs::exists(testkit::ServerBinary())) GTEST_SKIP() << "glimra-server is not built";
  testkit::TempDir dir("kit");
  const std::string db = (dir / "db.sqlite").string();
  EXPECT_NE(
      testkit::RunServerCommand({"--db", db, "--publish-level", (dir / "none").string(), (dir / "none").string()}), 0);
  EXPECT_NE(testkit::RunServerCommand({"--no-such-option"}), 0);
  EXPECT_EQ(testkit::RunServerCommand({"--help"}), 0);
}

}  // namespace
