// glimra-dump: prints level data files, level metas and replays as text.
//
//   glimra-dump FILE...                 describe each file (level, meta or replay, by its magic)
//   glimra-dump --snapshots FILE        also list every snapshot and event
//   glimra-dump --make-fixtures DIR     write the test fixtures into DIR
//   glimra-dump --endpoints             list every backend endpoint class, one tab-separated line
//                                       each: family, class, path, on|off, kind, request JSON

#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "Dump.h"
#include "Fixtures.h"
#include "net/endpoints/EndpointCatalogue.h"

// Runs the requested jobs in a fixed order: endpoints, fixtures, then files. It returns 0 when all
// went well, 1 when a fixture or any file failed, and 2 with the help text when there was nothing
// to do.
int main(int argc, char** argv) {
  CLI::App app{"Prints a level data file, a level meta or a replay as text"};
  std::vector<std::string> files;
  std::string fixturesDir;
  dump::Options options;
  bool noPoints = false;
  bool endpoints = false;
  app.add_option("files", files, "level data files (.data.glmx), level metas (.meta.glmx) or replay files");
  app.add_flag("--snapshots", options.snapshots, "list every snapshot, whip and nitro event");
  app.add_flag("--no-points", noPoints, "leave out the control point list");
  app.add_option("--make-fixtures", fixturesDir, "write the test fixtures into this folder");
  app.add_flag("--endpoints", endpoints, "list every backend endpoint class");
  GLIMRA_CLI_PARSE(app, argc, argv);
  if (endpoints) {
    for (const ZarnNet::EndpointEntry& entry : ZarnNet::EndpointCatalogue()) std::cout << entry.ToLine() << "\n";
    // Listing endpoints is a complete job by itself; without this return the run would end in the
    // help text and code 2.
    if (files.empty() && fixturesDir.empty()) return 0;
  }
  options.points = !noPoints;

  if (!fixturesDir.empty()) {
    std::filesystem::create_directories(fixturesDir);
    for (const auto& [name, bytes] : dump::MakeFixtures()) {
      const std::filesystem::path path = std::filesystem::path(fixturesDir) / name;
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out) {
        std::cerr << "cannot write " << path << "\n";
        // The first failed write ends the run, so later fixtures and any listed files are not
        // handled.
        return 1;
      }
      std::cout << "wrote " << path.string() << " (" << bytes.size() << " bytes)\n";
    }
  }
  bool ok = true;
  for (const std::string& file : files) {
    std::error_code ec;
    // The error_code form does not throw. A missing file passes both tests below and is reported
    // when the open fails.
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::is_directory(status)) {
      std::cerr << file << ": a folder, not a file\n";
      ok = false;
      continue;
    }
    // Keeps pipes and devices from being opened, since reading one to its end could block forever.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
      std::cerr << file << ": not a regular file\n";
      ok = false;
      continue;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << "cannot open " << file << "\n";
      ok = false;
      continue;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // DumpAny would also refuse such a file, but into std::cout; testing first sends the message
    // to std::cerr with the file's name.
    if (dump::Recognise(bytes) == dump::Kind::Unknown) {
      std::cerr << file << ": not a level, meta or replay file\n";
      ok = false;
      continue;
    }
    // No line break here: the dumper's first line completes it, as in "a.replay: replay, 900
    // bytes".
    std::cout << file << ": ";
    // DumpAny stands on the left so that it still runs after an earlier file has failed.
    ok = dump::DumpAny(bytes, std::cout, options) && ok;
  }
  if (files.empty() && fixturesDir.empty()) {
    std::cout << app.help();
    return 2;
  }
  return ok ? 0 : 1;
}
