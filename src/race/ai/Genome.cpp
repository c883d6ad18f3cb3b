/*
 * Reads a genome from JSON text or a file and writes it back as text. Load checks the size and
 * passes the content to FromJsonText, which does the validation, so both entries refuse the same
 * bad content. The genome is returned only after every check has passed.
 */
#include "race/ai/Genome.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"

using ZarnothUtils::FormatError;

namespace {

// A genome file is a few kilobytes; anything far larger is not one.
constexpr std::streamoff kMaxFileBytes = 1 << 20;

}  // namespace

Genome Genome::FromJsonText(const std::string& text, const std::string& what) {
  nlohmann::json j;
  try {
    j = ZarnothUtils::ReadContentJson(what, text);
  } catch (const ZarnothUtils::ContentFormatError& e) {
    // Rethrown as a FormatError, so callers handle one type for bad syntax and bad content, with
    // the line kept in the message.
    throw FormatError(fmt::format("{}: not JSON (line {}: {})", what, e.issue.line, e.issue.what));
  }
  // The order matters: the key is looked up only once j is known to be an object.
  if (!j.is_object() || !j.contains("chromosomes") || !j["chromosomes"].is_array())
    throw FormatError(fmt::format("{}: expected an object with a \"chromosomes\" array", what));
  const auto& values = j["chromosomes"];
  if (values.empty() || values.size() > static_cast<size_t>(kChromosomeCount))
    throw FormatError(
        fmt::format("{}: \"chromosomes\" holds {} values, expected 1 to {}", what, values.size(), kChromosomeCount));
  Genome g;
  g.chromosomes.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const auto& v = values[i];
    // Checked as double and as float, because 1e39 is finite as a double but too large for the
    // float that is stored.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || !std::isfinite(v.get<float>()))
      throw FormatError(fmt::format("{}: chromosome {} is not a finite number", what, i));
    g.chromosomes.push_back(v.get<float>());
  }
  // An absent fitness stays 0; one that is present but not a number, null included, is an error.
  if (j.contains("fitness")) {
    if (!j["fitness"].is_number() || !std::isfinite(j["fitness"].get<float>()))
      throw FormatError(fmt::format("{}: \"fitness\" is not a finite number", what));
    g.fitness = j["fitness"].get<float>();
  }
  return g;
}

Genome Genome::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ZarnothUtils::IOError("Cannot read " + path.string());
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // Checked before the content is read into memory.
  if (size > kMaxFileBytes)
    throw FormatError(fmt::format("{}: {} bytes is too large for a genome", path.string(), size));
  in.seekg(0);
  std::stringstream text;
  text << in.rdbuf();
  return FromJsonText(text.str(), path.string());
}

std::string Genome::ToJsonText() const {
  std::string out = "{\n  \"fitness\": " + fmt::format("{}", fitness) + ",\n  \"chromosomes\": [\n";
  // Every value but the last gets a comma, as JSON allows no trailing one. An empty list still
  // gives valid JSON, but FromJsonText refuses it.
  for (size_t i = 0; i < chromosomes.size(); ++i)
    out += fmt::format("    {}{}\n", chromosomes[i], i + 1 < chromosomes.size() ? "," : "");
  out += "  ]\n}\n";
  return out;
}
