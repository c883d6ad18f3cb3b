#pragma once
// A track draft's metadata record and the files of the drafts folder: the manifest (one record
// per draft, keyed by id) and one level data file per draft, named by the record's filename.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/Path.h"
#include "foundation/time/DateTime.h"
#include "level/manager/LevelManager.h"

namespace LevelEditor {

struct DraftMeta {
  static constexpr const char* unnamedTrack = "unnamed track";

  // A record as the manifest reader starts it: a new id, no environment, unset dates.
  DraftMeta();
  // A draft the player creates now: the default environment and a creation time.
  static DraftMeta New();

  std::string id;
  std::string name = unnamedTrack;
  std::optional<std::string> environment;
  std::optional<std::string> environmentVariation;
  int32_t targetSnowmobileTier = 1;
  std::string filename;
  bool isUploaded = false;
  bool isDeleted = false;
  ZarnothUtils::DateTime created;
  ZarnothUtils::DateTime modified;
  ZarnothUtils::DateTime lastSynced;

  ZarnothUtils::Path localPath() const;
  bool isEdited() const { return modified != ZarnothUtils::DateTime::MinValue(); }
  bool canBePublished() const { return isEdited(); }
  bool isUnnamed() const;
  LevelEnvironmentType environmentAsEnum() const;
};

// A new random id in the 36-character lowercase form.
std::string NewDraftId();

// Only these names are opened as draft files: a manifest can't point outside the folder.
bool IsSafeDraftFilename(std::string_view name);

// "yyyy-MM-ddTHH:mm:ssZ" for a set date (in UTC), "0001-01-01T00:00:00" for the unset one.
std::string FormatDraftDate(const ZarnothUtils::DateTime& date);
// The same forms back; nullopt for any other text.
std::optional<ZarnothUtils::DateTime> ParseDraftDate(std::string_view text);

// The manifest's text: indented, one member per line, the records in the order given.
std::string WriteDraftManifest(const std::vector<DraftMeta>& drafts);
// The records of a manifest's text in file order; nullopt when the text is no JSON object.
// Records that aren't objects or name an unsafe file are skipped with a warning.
std::optional<std::vector<DraftMeta>> ReadDraftManifest(std::string_view text);

// The drafts folder on disk. Every write replaces a file atomically: a crash leaves the old or
// the new content whole.
class DraftFolder {
 public:
  // The largest manifest or draft file read; larger ones count as unreadable.
  static constexpr std::size_t kMaxFileBytes = std::size_t{32} << 20;

  explicit DraftFolder(std::string dir) : dir_(std::move(dir)) {}
  // The player's folder (the user's save folder plus "Drafts").
  static DraftFolder User();

  const std::string& dir() const { return dir_; }
  std::string manifestPath() const;
  std::string unreadableManifestPath() const;
  std::string filePath(const DraftMeta& meta) const;

  // The records of the manifest; none when there is none. A manifest that can't be read is
  // moved aside to "manifest.unreadable" first, so the next save doesn't destroy it.
  std::vector<DraftMeta> LoadManifest() const;
  bool SaveManifest(const std::vector<DraftMeta>& drafts) const;

  std::optional<std::vector<uint8_t>> ReadFile(const DraftMeta& meta) const;
  bool WriteFile(const DraftMeta& meta, const std::vector<uint8_t>& bytes) const;
  void DeleteFile(const DraftMeta& meta) const;

 private:
  std::string dir_;
};

}  // namespace LevelEditor
