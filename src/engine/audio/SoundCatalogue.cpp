/*
 * Turns the JSON text of a sound list into a SoundCatalogue, or into one error text.
 * LoadSoundCatalogue reads the file and hands its text to ParseSoundCatalogue, which has
 * ParseJsonText build the tree and Parse check it and fill the maps. Inside Parse and its helpers
 * a fault is an exception; ParseSoundCatalogue catches it, so callers see a result with either a
 * whole catalogue or an error. The Find methods then look names up and return pointers into the
 * catalogue's own maps, which must outlive them.
 */
#include "engine/audio/SoundCatalogue.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "core/JsonText.h"

namespace engine::audio {
namespace {

using nlohmann::json;

// A relative path inside the folder: no root, no "..", no backslash.
bool SafeRelativePath(const std::string& file) {
  // A backslash separates folders on one platform and is a plain character on others, so refusing
  // it makes a list read the same everywhere.
  if (file.empty() || file.size() > 512 || file.find('\\') != std::string::npos) return false;
  const std::filesystem::path p(file);
  // On Windows "C:x" has a drive but is not absolute, and "/x" has a root but no drive, so the
  // three tests are all needed.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Compares whole path parts: "a..b/c" passes, while "a/../b" is refused even though it would end
  // up inside the folder.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

// A missing key gives the fallback, but a present one must be a number within lo..hi, both ends
// included. Nothing is clamped: a volume of 1.5 refuses the whole list.
float ReadFactor(const json& j, const char* key, float fallback, float lo, float hi, const std::string& where) {
  if (!j.contains(key)) return fallback;
  const auto& v = j.at(key);
  if (!v.is_number()) throw std::runtime_error(where + ": '" + key + "' is not a number");
  const float f = v.get<float>();
  if (!(f >= lo && f <= hi))
    throw std::runtime_error(where + ": '" + key + "' is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return f;
}

std::string ReadFile(const json& j, const std::string& where) {
  if (!j.is_string()) throw std::runtime_error(where + ": the file is not a text");
  std::string file = j.get<std::string>();
  if (!SafeRelativePath(file)) throw std::runtime_error(where + ": the file '" + file + "' leaves the audio folder");
  return file;
}

std::string Stem(const std::string& file) { return std::filesystem::path(file).stem().string(); }

// Sections are read in a fixed order, and the first throw drops everything gathered so far. Sounds
// check their group against c.groups, so the groups must be read before them. A missing section
// leaves its map empty.
SoundCatalogue Parse(const json& root, std::string folder) {
  if (!root.is_object()) throw std::runtime_error("the list is not a JSON object");
  SoundCatalogue c;
  c.folder = std::move(folder);
  if (root.contains("groups")) {
    for (const auto& [name, g] : root.at("groups").items()) {
      const std::string where = "group '" + name + "'";
      if (!g.is_object()) throw std::runtime_error(where + " is not an object");
      SoundGroup group{name, ReadFactor(g, "volume", 1.0f, 0.0f, 1.0f, where), Bus::Sfx};
      if (g.contains("bus")) {
        // A bus that is not a string becomes an empty text, which fails both comparisons below and
        // is refused like an unknown name.
        const auto bus = g.at("bus").is_string() ? g.at("bus").get<std::string>() : std::string();
        if (bus == "Music")
          group.bus = Bus::Music;
        else if (bus != "Sfx")
          throw std::runtime_error(where + ": the bus is neither \"Sfx\" nor \"Music\"");
      }
      c.groups.emplace(name, std::move(group));
    }
  }
  if (root.contains("sounds")) {
    for (const auto& [name, s] : root.at("sounds").items()) {
      const std::string where = "sound '" + name + "'";
      if (!s.is_object()) throw std::runtime_error(where + " is not an object");
      SoundEntry e;
      e.name = name;
      if (!s.contains("group") || !s.at("group").is_string()) throw std::runtime_error(where + " names no group");
      e.group = s.at("group").get<std::string>();
      if (!c.groups.count(e.group)) throw std::runtime_error(where + ": unknown group '" + e.group + "'");
      e.volume = ReadFactor(s, "volume", 1.0f, 0.0f, 1.0f, where);
      e.pitch = ReadFactor(s, "pitch", 1.0f, 0.01f, 8.0f, where);
      if (s.contains("loop")) {
        if (!s.at("loop").is_boolean()) throw std::runtime_error(where + ": 'loop' is not true or false");
        e.loop = s.at("loop").get<bool>();
      }
      // "file" and "variations" add up: a sound with a file and two variations ends with three,
      // the plain file first at neutral volume and pitch.
      if (s.contains("file")) {
        const std::string file = ReadFile(s.at("file"), where);
        e.variations.push_back({Stem(file), file, 1.0f, 1.0f});
      }
      if (s.contains("variations")) {
        if (!s.at("variations").is_array()) throw std::runtime_error(where + ": 'variations' is not a list");
        for (const auto& v : s.at("variations")) {
          const std::string vw = where + " variation";
          if (!v.is_object() || !v.contains("file")) throw std::runtime_error(vw + " has no file");
          SoundVariation var;
          var.file = ReadFile(v.at("file"), vw);
          // A name that is missing or not a string is no error; the file's stem stands in, so
          // "steps/grass1.ogg" is named "grass1".
          var.name = v.contains("name") && v.at("name").is_string() ? v.at("name").get<std::string>() : Stem(var.file);
          var.volume = ReadFactor(v, "volume", 1.0f, 0.0f, 1.0f, vw);
          var.pitch = ReadFactor(v, "pitch", 1.0f, 0.01f, 8.0f, vw);
          e.variations.push_back(std::move(var));
        }
      }
      // Keeps the promise that a sound has at least one variation; an empty "variations" list
      // without a "file" ends here.
      if (e.variations.empty()) throw std::runtime_error(where + " has no file");
      c.sounds.emplace(name, std::move(e));
    }
  }
  if (root.contains("clips")) {
    for (const auto& [name, f] : root.at("clips").items()) c.clips.emplace(name, ReadFile(f, "clip '" + name + "'"));
  }
  if (root.contains("playlists")) {
    for (const auto& [name, list] : root.at("playlists").items()) {
      const std::string where = "playlist '" + name + "'";
      if (!list.is_array()) throw std::runtime_error(where + " is not a list");
      std::vector<Song> songs;
      for (const auto& s : list) {
        if (!s.is_object() || !s.contains("file")) throw std::runtime_error(where + ": a song has no file");
        Song song;
        song.file = ReadFile(s.at("file"), where);
        song.name = s.contains("name") && s.at("name").is_string() ? s.at("name").get<std::string>() : Stem(song.file);
        songs.push_back(std::move(song));
      }
      c.playlists.emplace(name, std::move(songs));
    }
  }
  return c;
}

}  // namespace

const SoundEntry* SoundCatalogue::FindSound(std::string_view name) const {
  // The maps compare with std::less<>, so a string_view is looked up without building a string.
  auto it = sounds.find(name);
  return it == sounds.end() ? nullptr : &it->second;
}

const std::vector<Song>* SoundCatalogue::FindPlaylist(std::string_view name) const {
  auto it = playlists.find(name);
  return it == playlists.end() ? nullptr : &it->second;
}

const std::string* SoundCatalogue::FindClip(std::string_view name) const {
  auto it = clips.find(name);
  return it == clips.end() ? nullptr : &it->second;
}

std::string SoundCatalogue::PathOf(const std::string& file) const {
  return folder.empty() ? file : folder + "/" + file;
}

CatalogueResult ParseSoundCatalogue(std::string_view text, std::string folder) {
  CatalogueResult r;
  json root;
  if (auto fault = ParseJsonText(text, root)) {
    // The line number is given only when the fault carries one above zero.
    r.error = fault->line > 0 ? "line " + std::to_string(fault->line) + ": " + fault->what : fault->what;
    return r;
  }
  try {
    r.catalogue = Parse(root, std::move(folder));
  } catch (const std::exception& e) {
    r.error = e.what();
  }
  return r;
}

CatalogueResult LoadSoundCatalogue(const std::string& folder) {
  const std::string path = folder + "/sounds.json";
  // Binary mode hands the bytes over without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, "cannot read " + path};
  std::ostringstream text;
  text << in.rdbuf();
  auto r = ParseSoundCatalogue(text.str(), folder);
  if (!r.catalogue) r.error = path + ": " + r.error;
  return r;
}

}  // namespace engine::audio
