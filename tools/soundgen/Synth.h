// The synthesiser behind glimra-soundgen: JSON recipes of oscillators, noise, envelopes,
// filters, sweeps, layers and note sequences rendered to 16-bit mono samples, the same bytes
// on every run (own random generator, no clock, no threads).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 22050;
constexpr double kMaxSeconds = 120.0;  // one recipe never renders more than this
constexpr std::uintmax_t kMaxTotalBytes = 20u * 1024u * 1024u;

// A recipe that cannot be rendered: the message names the file, the sound and the fault.
struct RecipeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Vars = std::map<std::string, nlohmann::json>;

// Replaces "$name" and "$name*k" (also /, +, -) strings by numbers and "${name}" inside strings
// by the variable's text. Names without a value are left for a later pass.
nlohmann::json Substitute(const nlohmann::json& value, const Vars& vars);

// Renders one node for `seconds` seconds. `defs` holds the named nodes that {"use": name} picks.
std::vector<float> Render(const nlohmann::json& node, double seconds, std::uint64_t seed,
                          const nlohmann::json& defs = nlohmann::json::object());

// A rendered file and the list entry it belongs to.
struct Output {
  std::string kind;   // "sound", "clip" or "song"
  std::string name;   // the name the game plays
  std::string group;  // the recipe file's group
  std::string file;   // relative to the output folder
  bool loop = false;
  std::vector<std::int16_t> samples;
};

struct Library {
  std::vector<Output> outputs;
  nlohmann::json list;  // the contents of sounds.json
};

// Reads every *.json recipe file of `srcDir` (sorted by name) and playlists.json, renders all of
// it in memory. Throws RecipeError; nothing is written here.
Library Build(const std::filesystem::path& srcDir);

// Renders one sound entry of a recipe file (used by Build and the tests).
std::vector<std::int16_t> RenderSound(const nlohmann::json& entry, const nlohmann::json& defs, std::uint64_t seed);

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples);

// Writes the library into `outDir` (files, then sounds.json). Returns false with a message.
bool Write(const Library& lib, const std::filesystem::path& outDir, std::string& error);

// The names the game plays, the playlists it switches to and the engine clips it needs, checked
// against `dir`/sounds.json; every listed file must decode. Problems go to `problems`.
bool Check(const std::filesystem::path& dir, std::vector<std::string>& problems);

}  // namespace soundgen
