/*
 * Turns draft records into manifest JSON and back, and reads and writes the files of the drafts
 * folder. Loading passes the manifest's text through ReadWholeFile and ReadDraftManifest, which
 * fills each record over the defaults of a new DraftMeta, so a missing or mistyped member keeps
 * its default. Saving goes through WriteDraftManifest and WriteAtomically. Level data files take
 * the same two disk helpers, after their names have passed IsSafeDraftFilename. Failures come back
 * as nullopt, false or an empty list, with the manifest's problems logged.
 */
#include "menus/editor/drafts/DraftMeta.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "level/manager/LevelManager.h"

namespace LevelEditor {

namespace fs = std::filesystem;
using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;

std::string NewDraftId() {
  // One generator per thread, seeded on that thread's first call, so concurrent callers need no
  // lock.
  static thread_local std::mt19937_64 random(std::random_device{}());
  uint64_t hi = random(), lo = random();
  // Bits 12 to 15 are the first digit of the third group: low bits 0xabcd become 0x4bcd.
  hi = (hi & ~0xf000ull) | 0x4000ull;                  // version 4
  // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
  lo = (lo & ~(0xc000ull << 48)) | (0x8000ull << 48);  // variant 10
  // 32 hex digits, 4 hyphens and the terminating zero make 37.
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xffff), static_cast<unsigned>(hi & 0xffff),
                static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xffffffffffffull));
  return text;
}

// Members are built in declaration order, and id is declared before filename, so filename can copy
// it. Swapping the declarations would read an id that isn't built yet.
DraftMeta::DraftMeta() : id(NewDraftId()), filename(id) {}

// Leaves modified unset, so isEdited() and canBePublished() stay false until something sets that
// date.
DraftMeta DraftMeta::New() {
  DraftMeta meta;
  meta.environment = LevelEnvironmentTypeMethods::Name(LevelEnvironmentTypeMethods::defaultEnvironmentType);
  meta.environmentVariation = "default";
  meta.created = DateTime::UtcNow().ToUniversalTime();
  return meta;
}

ZarnothUtils::Path DraftMeta::localPath() const { return GamePaths::cachedLevelDrafts().WithFileName(filename); }

bool DraftMeta::isUnnamed() const {
  if (name == unnamedTrack) return true;
  // Characters, not bytes: count the UTF-8 lead bytes.
  std::size_t characters = 0;
  for (unsigned char c : name)
    if ((c & 0xc0) != 0x80) ++characters;
  // An empty name and a three-letter one like "Ice" count as unnamed. "Été1" takes 6 bytes but has
  // 4 characters, so it is a name.
  return characters < 4;
}

LevelEnvironmentType DraftMeta::environmentAsEnum() const {
  return LevelEnvironmentTypeMethods::FromName(environment.value_or(""));
}

// An allow list without dots, slashes or colons, so "..", "a/b" and "manifest.unreadable" all
// fail. The 36-character ids with their hyphens pass and stay under the limit of 64.
bool IsSafeDraftFilename(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

std::string FormatDraftDate(const DateTime& date) {
  // Handled before the UTC conversion, which could shift the value, so an unset date reads back as
  // exactly MinValue and isEdited() stays false.
  if (date == DateTime::MinValue()) return "0001-01-01T00:00:00";
  // The format has no fraction, so a date loses its part of a second when saved and read again.
  return date.ToUniversalTime().ToString("yyyy-MM-ddTHH:mm:ss") + "Z";
}

std::optional<DateTime> ParseDraftDate(std::string_view text) {
  if (text == "0001-01-01T00:00:00") return DateTime::MinValue();
  auto parsed = DateTime::TryParseRoundTrip(text);
  if (!parsed) return std::nullopt;
  // Text without a zone is taken as UTC with its clock time kept: 10:00:00 stays 10:00:00. Text
  // with an offset is converted below.
  if (parsed->Kind() == DateTimeKind::Unspecified) return parsed->WithKind(DateTimeKind::Utc);
  return parsed->ToUniversalTime();
}

namespace {

// The ordered type keeps members in the order they are set here. An absent environment is written
// as null, which ReadOptionalText turns back into an empty optional.
nlohmann::ordered_json RecordJson(const DraftMeta& d) {
  nlohmann::ordered_json j;
  j["id"] = d.id;
  j["name"] = d.name;
  j["environment"] = d.environment ? nlohmann::ordered_json(*d.environment) : nlohmann::ordered_json(nullptr);
  j["environmentVariation"] =
      d.environmentVariation ? nlohmann::ordered_json(*d.environmentVariation) : nlohmann::ordered_json(nullptr);
  j["targetSnowmobileTier"] = d.targetSnowmobileTier;
  j["filename"] = d.filename;
  j["isUploaded"] = d.isUploaded;
  j["isDeleted"] = d.isDeleted;
  j["created"] = FormatDraftDate(d.created);
  j["modified"] = FormatDraftDate(d.modified);
  j["lastSynced"] = FormatDraftDate(d.lastSynced);
  return j;
}

void ReadText(const nlohmann::json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_string()) out = it->get<std::string>();
}

// Null clears the value, while a missing key or another type leaves it as it was.
void ReadOptionalText(const nlohmann::json& j, const char* key, std::optional<std::string>& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_string())
    out = it->get<std::string>();
  else if (it->is_null())
    out.reset();
}

void ReadBool(const nlohmann::json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}

void ReadDate(const nlohmann::json& j, const char* key, DateTime& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return;
  // A date that doesn't parse leaves the caller's value, which is the unset date for a new record.
  if (auto date = ParseDraftDate(it->get<std::string>())) out = *date;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const auto size = fs::file_size(path, ec);
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (ec || size > limit) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  // A file that shrank after its size was taken gives nullopt instead of text padded with zeros.
  if (static_cast<std::size_t>(in.gcount()) != size) return std::nullopt;
  return text;
}

bool WriteAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  std::error_code ec;
  // An error here is dropped because the write below then fails and reports it through the result.
  fs::create_directories(fs::path(path).parent_path(), ec);
  return ZarnothUtils::FileSaver::WriteAttempt(path, bytes, true, true) ==
         ZarnothUtils::FileSaver::AttemptResult::Written;
}

}  // namespace

std::string WriteDraftManifest(const std::vector<DraftMeta>& drafts) {
  // Starting from an object makes an empty list write "{}", which reads back as no drafts; a null
  // value would be refused. Two drafts with the same id share one member, and the later one's data
  // wins.
  nlohmann::ordered_json top = nlohmann::ordered_json::object();
  for (const DraftMeta& d : drafts) top[d.id] = RecordJson(d);
  return top.dump(2);
}

std::optional<std::vector<DraftMeta>> ReadDraftManifest(std::string_view text) {
  // The false turns exceptions off, so broken text yields a discarded value to test for.
  nlohmann::ordered_json top = nlohmann::ordered_json::parse(text, nullptr, false);
  if (top.is_discarded() || !top.is_object()) return std::nullopt;
  std::vector<DraftMeta> drafts;
  for (auto& [key, value] : top.items()) {
    if (!value.is_object()) {
      engine::Log::Warning("Draft manifest: the record '" + key + "' is no object; skipped");
      continue;
    }
    // The Read helpers take the unordered json type, so the record is converted once here.
    const nlohmann::json record = value;
    DraftMeta d;
    ReadText(record, "id", d.id);
    ReadText(record, "name", d.name);
    ReadOptionalText(record, "environment", d.environment);
    ReadOptionalText(record, "environmentVariation", d.environmentVariation);
    if (auto it = record.find("targetSnowmobileTier"); it != record.end() && it->is_number_integer()) {
      const auto tier = it->get<int64_t>();
      // Read as 64 bits first, so 4294967298 keeps the default 1 instead of wrapping to 2.
      if (tier >= INT32_MIN && tier <= INT32_MAX) d.targetSnowmobileTier = static_cast<int32_t>(tier);
    }
    // Tested first because operator[] on a const json needs the key to exist. Without the key, the
    // filename stays the constructor's random one, not the id just read.
    if (record.contains("filename")) {
      const auto& f = record["filename"];
      if (!f.is_string() || !IsSafeDraftFilename(f.get<std::string>())) {
        engine::Log::Warning("Draft manifest: the record '" + key + "' names an unsafe file; skipped");
        continue;
      }
      d.filename = f.get<std::string>();
    }
    ReadBool(record, "isUploaded", d.isUploaded);
    ReadBool(record, "isDeleted", d.isDeleted);
    ReadDate(record, "created", d.created);
    ReadDate(record, "modified", d.modified);
    ReadDate(record, "lastSynced", d.lastSynced);
    drafts.push_back(std::move(d));
  }
  return drafts;
}

DraftFolder DraftFolder::User() { return DraftFolder(GamePaths::cachedLevelDrafts().dir); }

std::string DraftFolder::manifestPath() const { return (fs::path(dir_) / "manifest").string(); }

std::string DraftFolder::unreadableManifestPath() const { return (fs::path(dir_) / "manifest.unreadable").string(); }

std::string DraftFolder::filePath(const DraftMeta& meta) const { return (fs::path(dir_) / meta.filename).string(); }

// A missing manifest is the normal first start and gives an empty list without a warning. A failed
// read and a failed parse both fall through to the move aside.
std::vector<DraftMeta> DraftFolder::LoadManifest() const {
  const std::string path = manifestPath();
  std::error_code ec;
  if (!fs::exists(path, ec)) return {};
  if (auto text = ReadWholeFile(path, kMaxFileBytes))
    if (auto drafts = ReadDraftManifest(*text)) return *drafts;
  engine::Log::Warning("Draft manifest unreadable; kept as " + unreadableManifestPath());
  // Replaces an earlier unreadable manifest, so the latest one is kept.
  fs::rename(path, unreadableManifestPath(), ec);
  if (ec) engine::Log::Warning("Could not keep the unreadable draft manifest: " + ec.message());
  return {};
}

bool DraftFolder::SaveManifest(const std::vector<DraftMeta>& drafts) const {
  const std::string text = WriteDraftManifest(drafts);
  return WriteAtomically(manifestPath(), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<uint8_t>> DraftFolder::ReadFile(const DraftMeta& meta) const {
  // Checked again here because a record can also be filled in by code other than the manifest
  // reader.
  if (!IsSafeDraftFilename(meta.filename)) return std::nullopt;
  auto text = ReadWholeFile(filePath(meta), kMaxFileBytes);
  if (!text) return std::nullopt;
  return std::vector<uint8_t>(text->begin(), text->end());
}

bool DraftFolder::WriteFile(const DraftMeta& meta, const std::vector<uint8_t>& bytes) const {
  if (!IsSafeDraftFilename(meta.filename)) return false;
  return WriteAtomically(filePath(meta), bytes);
}

void DraftFolder::DeleteFile(const DraftMeta& meta) const {
  if (!IsSafeDraftFilename(meta.filename)) return;
  std::error_code ec;
  // A file that is already gone is no error, and other failures aren't reported to the caller.
  fs::remove(filePath(meta), ec);
}

}  // namespace LevelEditor
