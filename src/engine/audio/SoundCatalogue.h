#pragma once
// The list of named sounds, groups, clips and playlists (data/Audio/sounds.json; its form is in
// data/Audio/README.md). Read once; the audio system looks everything up by name.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

struct SoundVariation {
  std::string name;
  std::string file;  // relative to the catalogue's folder
  float volume = 1.0f;
  float pitch = 1.0f;
};

struct SoundEntry {
  std::string name;
  std::string group;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  std::vector<SoundVariation> variations;  // never empty
};

enum class Bus { Sfx, Music };

struct SoundGroup {
  std::string name;
  float volume = 1.0f;
  Bus bus = Bus::Sfx;
};

struct Song {
  std::string name;
  std::string file;
};

struct SoundCatalogue {
  std::string folder;  // where the files lie
  std::map<std::string, SoundGroup, std::less<>> groups;
  std::map<std::string, SoundEntry, std::less<>> sounds;
  std::map<std::string, std::string, std::less<>> clips;  // clip name -> file
  std::map<std::string, std::vector<Song>, std::less<>> playlists;

  const SoundEntry* FindSound(std::string_view name) const;
  const std::vector<Song>* FindPlaylist(std::string_view name) const;
  // The file of a named clip, null when unknown.
  const std::string* FindClip(std::string_view name) const;
  // folder + "/" + file.
  std::string PathOf(const std::string& file) const;
};

struct CatalogueResult {
  std::optional<SoundCatalogue> catalogue;
  std::string error;  // why it was refused: the first fault found
};

// Parses the list's text; `folder` is where its files lie. Refuses unknown groups, empty
// variation lists, paths leaving the folder, volumes or pitches out of range, and bad JSON.
CatalogueResult ParseSoundCatalogue(std::string_view json, std::string folder);
// Reads <folder>/sounds.json.
CatalogueResult LoadSoundCatalogue(const std::string& folder);

}  // namespace engine::audio
