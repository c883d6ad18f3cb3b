#pragma once
// The exit codes every program of the game shares: 0 done, 1 failed, 2 a usage error or a
// refused start. CLI11 ends a parse with codes of its own (100 and up: 104-109 for the usual
// usage faults); they become 2, while --help stays 0 and a callback's own RuntimeError(N) stays N.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>
#include <system_error>

namespace glimra::cli {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Prints what CLI11 prints for the error (the help, or the fault and a hint) and gives the
// program's exit code for it.
inline int ExitFor(const CLI::App& app, const CLI::ParseError& e) {
  const int cli11 = app.exit(e);
  const bool usage = cli11 >= static_cast<int>(CLI::ExitCodes::IncorrectConstruction) &&
                     cli11 <= static_cast<int>(CLI::ExitCodes::BaseClass);
  return usage ? kUsage : cli11;
}

// The game built beside a tool of <build>/tools/<name>/: <build>/glimra ("glimra" on the path
// when the program cannot find itself).
inline std::string GameBesideTool() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? "glimra" : (self.parent_path() / ".." / ".." / "glimra").lexically_normal().string();
}

}  // namespace glimra::cli

// CLI11_PARSE with the shared exit codes.
#define GLIMRA_CLI_PARSE(app, argc, argv)  \
  try {                                    \
    (app).parse((argc), (argv));           \
  } catch (const CLI::ParseError& e) {     \
    return glimra::cli::ExitFor((app), e); \
  }
