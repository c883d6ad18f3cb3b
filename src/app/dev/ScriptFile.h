#pragma once
// The script files the developer harnesses read (`--dev-ride FILE`, `--input FILE`): one timed
// line each, "T ..." with T seconds first; '#' starts a comment, blank lines are skipped, and a
// line's time never goes back. Each harness parses its own kind of line; this reads the file,
// numbers the lines and words the errors alike for all of them.
#include <cmath>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ScriptFile {

// A line as its parser sees it: the comment cut off and the blanks around it gone; `number`
// counts from 1 over every line of the file.
struct Line {
  int number = 0;
  std::string text;
};

// " \t\r" trimmed from both ends.
std::string Trim(const std::string& s);
// The text before '#', trimmed.
std::string Bare(const std::string& line);
// The lines that hold something, in order.
std::vector<Line> Lines(const std::string& text);

// "T VERB REST": the time and the first word, the rest trimmed; none when the line does not start
// with a number and a word. The time may be anything `>>` reads (check it with ValidTime).
struct Timed {
  double time = 0;
  std::string verb;
  std::string rest;
};
std::optional<Timed> SplitTimed(const std::string& text);
// Seconds: finite, 0 or more.
inline bool ValidTime(double t) { return std::isfinite(t) && t >= 0; }

// The file's whole text; none when it cannot be opened.
std::optional<std::string> ReadText(const std::string& path);

// Parses every line of `text` with `parse(const Line&) -> std::optional<Item>` (none: nothing to
// keep), which throws std::runtime_error saying what is wrong; the error that leaves here starts
// "line N: ". `timeOf(const Item&) -> double` orders them: a time before the one above is
// "line N: time goes back".
template <class Item, class Parse, class TimeOf>
std::vector<Item> ParseLines(const std::string& text, Parse parse, TimeOf timeOf) {
  std::vector<Item> items;
  for (const Line& line : Lines(text)) {
    std::optional<Item> item;
    try {
      item = parse(line);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("line " + std::to_string(line.number) + ": " + e.what());
    }
    if (!item) continue;
    if (!items.empty() && timeOf(*item) < timeOf(items.back()))
      throw std::runtime_error("line " + std::to_string(line.number) + ": time goes back");
    items.push_back(std::move(*item));
  }
  return items;
}

// A script read from a file by the harness's `parse(const std::string& text) -> Script`, or why
// not, as the harnesses say it: "FLAG: cannot read PATH", "FLAG PATH: line N: ...".
template <class Script>
struct Loaded {
  std::optional<Script> script;
  std::string error;
};
template <class Script, class Parse>
Loaded<Script> Load(const std::string& flag, const std::string& path, Parse parse) {
  Loaded<Script> out;
  const std::optional<std::string> text = ReadText(path);
  if (!text) {
    out.error = flag + ": cannot read " + path;
    return out;
  }
  try {
    out.script = parse(*text);
  } catch (const std::exception& e) {
    out.error = flag + " " + path + ": " + e.what();
  }
  return out;
}

}  // namespace ScriptFile
