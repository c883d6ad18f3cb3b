/*
 * Turns a script file into numbered lines free of comments, and a line into its time, verb and
 * rest.
 */
#include "app/dev/ScriptFile.h"

#include <fstream>
#include <sstream>

namespace ScriptFile {

std::string Trim(const std::string& s) {
  // '\r' counts as a blank, so files with Windows line ends read alike.
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::string Bare(const std::string& line) {
  std::string bare = line;
  if (auto hash = bare.find('#'); hash != std::string::npos) bare.resize(hash);
  return Trim(bare);
}

std::vector<Line> Lines(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Counted before empty lines are dropped, so errors name the line an editor shows.
    ++n;
    std::string bare = Bare(line);
    if (!bare.empty()) lines.push_back({n, std::move(bare)});
  }
  return lines;
}

std::optional<Timed> SplitTimed(const std::string& text) {
  std::istringstream fields(text);
  Timed t;
  // "2.5 click Play now" gives 2.5, "click" and "Play now".
  if (!(fields >> t.time >> t.verb)) return std::nullopt;
  std::getline(fields, t.rest);
  t.rest = Trim(t.rest);
  return t;
}

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream f(path);
  if (!f) return std::nullopt;
  std::stringstream text;
  text << f.rdbuf();
  return text.str();
}

}  // namespace ScriptFile
