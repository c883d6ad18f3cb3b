/*
 * Keeps a record's members as separate JSON texts, with their own saved and synced times, so that
 * two devices can change different members without one overwriting the other. Control runs from a
 * load (DownloadUntyped, RestoreFromFile), through Save, which stamps the changed members, writes
 * the file and queues uploads, to DidDownloadUserData, which merges the server's newer members
 * into the record. The live record and the map of member states are changed together, and the
 * section's own two times are recomputed from that map. Save refuses to run until a load or a
 * server answer has marked the section loaded.
 */
#pragma once
// The member-by-member section kind: each member of T is saved, uploaded and merged on its own
// (field id "<type>+<member>") by the same rules as a whole section, in one file
// "Unencrypted-<type>.glmx" holding, per member, {"syncedTime", "savedTime", "savedValue"}.
// No registry entry is of this kind.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <type_traits>

#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/json/JsonFile.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Log.h"
#include "net/GlobalSettings.h"
#include "net/endpoints/UserDataEndpoints.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataUploader.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

// T must be default-constructible, convert to and from a JSON object, and provide kTypeName,
// BeforeSave and OnLoad. The keys of that JSON object are the member names used in the file and in
// the field ids, so renaming a key detaches the member from its stored value.
template <class T>
class MyUserData final : public MyUserDataBase {
 public:
  struct FieldState {
    // The member's value as JSON text; unset until the member has been saved, adopted or restored
    // with a value.
    std::optional<std::string> savedValue;
    // The member needs uploading while this is below savedTime.
    int64_t syncedTime = 0;
    int64_t savedTime = 0;
  };

  T data{};
  // May hold fewer entries than the record has members, because an entry appears when a member is
  // first saved, restored or found in a server answer.
  std::map<std::string, FieldState> fieldStates;  // by member name

  std::string GetUserDataId() const override { return std::string(T::kTypeName); }
  std::string GetUserDataType() const override { return std::string(T::kTypeName); }
  // For a type named "Stats" and a member "wins" this gives "Stats+wins".
  static std::string GetFieldId(const std::string& member) { return std::string(T::kTypeName) + "+" + member; }
  ZarnothUtils::Path savePath() const {
    return GamePaths::userData().WithFileName("Unencrypted-" + std::string(T::kTypeName) + ".glmx");
  }

  void Save() override {
    const std::string name(T::kTypeName);
    if (!isLoaded) {
      ZarnothUtils::Log::Error("Preventing save of " + name + " before it was loaded. User data may be lost.");
      return;
    }
    if (!PlayerData().didLoadAll) {
      ZarnothUtils::Log::Error("Preventing save of " + name + " before loading all data. User data may be lost.");
      return;
    }
    // Runs before the conversion to JSON so that whatever it changes in the record is compared and
    // saved too.
    data.BeforeSave();
    const ZarnothUtils::Json record = data;
    bool changed = false;
    for (auto it = record.begin(); it != record.end(); ++it) {
      FieldState& state = fieldStates[it.key()];
      std::string text = it.value().dump();
      // An unset savedValue never equals a text, so a member without a stored value counts as
      // changed even when it holds its default.
      if (state.savedValue == text) continue;
      // Unchanged members keep their old stamp; stamping them too would let this device's stale
      // values beat newer ones from the server.
      state.savedTime = ChooseTimestamp(state.savedTime, state.syncedTime);
      state.savedValue = std::move(text);
      changed = true;
    }
    if (!changed) return;
    Refresh();
    SaveToFile();
    // The file is written first and the upload depends on being logged in; a change made while
    // logged out keeps its savedTime above its syncedTime, so a later UploadUserData still picks
    // it up.
    if (GlobalSettings::isLoggedIn()) UploadUserData();
  }

  void SaveToFile() override {
    ZarnothUtils::Json file = ZarnothUtils::Json::object();
    for (const auto& [member, state] : fieldStates) {
      ZarnothUtils::Json entry = ZarnothUtils::Json::object();
      entry["syncedTime"] = state.syncedTime;
      entry["savedTime"] = state.savedTime;
      // A missing value is stored as null, which RestoreFromFile reads back as unset while keeping
      // the times.
      entry["savedValue"] = state.savedValue ? ZarnothUtils::Json(*state.savedValue) : ZarnothUtils::Json(nullptr);
      file[member] = std::move(entry);
    }
    try {
      ZarnothUtils::FileUtil::SaveJsonFile(savePath(), file, true, false, 1);
    } catch (const std::exception& e) {
      ZarnothUtils::Log::Error("Failed to save " + GetUserDataType() + ": " + e.what());
    }
  }

  void UploadUserData() override {
    for (const auto& [member, state] : fieldStates) {
      if (state.syncedTime >= state.savedTime) continue;
      API::SetUserDataField field;
      // Uses the same id that DidDownloadUserData looks up, so both directions address the same
      // server field.
      field.id = GetFieldId(member);
      field.value = state.savedValue.value_or("");
      // Decided by T at compile time, so the members of one record share the same visibility.
      field.isPublic = std::is_base_of_v<IPublicUserData, T>;
      field.timestamp = state.savedTime;
      PlayerData().userDataUploader().EnqueueField(field);
    }
  }

  // Merges by walking the local record's members, so server fields the record does not know are
  // ignored and members the answer lacks stay as they are.
  void DidDownloadUserData(const API::GetUserDataUpdatesResponse& answer) override {
    ZarnothUtils::Json record = data;
    bool adopted = false;
    for (auto it = record.begin(); it != record.end(); ++it) {
      const auto entry = answer.fields.find(GetFieldId(it.key()));
      if (entry == answer.fields.end()) continue;
      FieldState& state = fieldStates[it.key()];
      const int64_t stamp = entry->second.timestamp;
      // With savedTime 500, a stamp of 600 is adopted. A stamp of 500 keeps the local value and
      // marks it synced; 400 sets syncedTime to 400, so the member still counts as unsynced.
      if (stamp > state.savedTime) {
        try {
          ZarnothUtils::Json value = ParseRecordText(entry->second.value);
          // Tried on a copy that already includes the members adopted so far; a value that cannot
          // be read is logged, and neither the record nor the member's state changes.
          ZarnothUtils::Json candidate = record;
          candidate[it.key()] = value;
          T check{};
          candidate.get_to(check);  // refuses what the record cannot read
          it.value() = std::move(value);
          state.savedValue = entry->second.value;
          state.savedTime = stamp;
          state.syncedTime = stamp;
          adopted = true;
        } catch (const std::exception& e) {
          ZarnothUtils::Log::Error("Refusing the server's " + GetFieldId(it.key()) + ": " + e.what());
        }
      } else {
        state.syncedTime = stamp;
      }
    }
    if (adopted) {
      T merged{};
      record.get_to(merged);
      data = std::move(merged);
    }
    Refresh();
    // Runs after the merge so that OnLoad sees the final values, and before isLoaded lets Save
    // through.
    data.OnLoad();
    isLoaded = true;
    if (adopted) SaveToFile();
  }

  // Reads the file's members; an unreadable file gives the defaults (logged).
  void RestoreFromFile(const std::vector<uint8_t>& bytes) {
    try {
      const ZarnothUtils::Json file = ZarnothUtils::JsonFile::Parse(bytes);
      if (!file.is_object()) throw std::runtime_error("Failed to convert json to object");
      // Works on local copies and installs them at the end, so an exception at any step leaves the
      // live record and states untouched.
      ZarnothUtils::Json record = data;
      std::map<std::string, FieldState> states;
      for (auto it = record.begin(); it != record.end(); ++it) {
        const auto entry = file.find(it.key());
        // A member the file lacks keeps its current value and gets no state; file entries without
        // a matching member are dropped.
        if (entry == file.end() || !entry->is_object()) continue;
        FieldState state;
        state.syncedTime = entry->value("syncedTime", int64_t{0});
        state.savedTime = entry->value("savedTime", int64_t{0});
        if (const auto v = entry->find("savedValue"); v != entry->end() && v->is_string()) {
          state.savedValue = v->template get<std::string>();
          // The stored string is itself JSON text, so it is parsed a second time: a member holding
          // 5 is stored as the string "5".
          it.value() = ZarnothUtils::Json::parse(*state.savedValue);
        }
        states[it.key()] = state;
      }
      T restored{};
      record.get_to(restored);
      data = std::move(restored);
      fieldStates = std::move(states);
      Refresh();
    } catch (const std::exception& e) {
      ZarnothUtils::Log::Error("Error when parsing UserData of type " + GetUserDataType() + ":\n" + e.what());
    }
  }

  // Loads from the local file alone; server values arrive through DidDownloadUserData. The promise
  // resolves even when the file is missing or fails to load, leaving the record as it was.
  Tessolt::Promise<> DownloadUntyped(const Listener& listener) override {
    Tessolt::Deferred<> deferred;
    auto finish = [this, deferred] {
      data.OnLoad();
      isLoaded = true;
      deferred.Resolve();
    };
    const std::string path = savePath().unsafePath();
    std::error_code ec;
    // The error_code overload does not throw; a failed check returns false and is handled like a
    // missing file.
    if (isLoaded || !std::filesystem::exists(path, ec)) {
      Tessolt::PromiseFactory::StartNew(listener, finish);
      return deferred.Promise();
    }
    ZarnothUtils::FileUtil::LoadFile(listener, path)
        .Fail([finish](const Tessolt::Value&) { finish(); })
        .Done([this, finish](const ZarnothUtils::UrlRequestPtr& request) {
          RestoreFromFile(request->bytes());
          finish();
        });
    return deferred.Promise();
  }

  // Leaves the file in place. Clearing isLoaded makes Save refuse until the next load, so the
  // defaults set here cannot be saved over the stored values.
  void ClearMemoryCache() override {
    data = T{};
    fieldStates.clear();
    isLoaded = false;
    savedTime = syncedTime = 0;
  }
  void ClearFiles() override {
    try {
      // A file that does not exist is no error here; remove then simply returns false.
      std::filesystem::remove(savePath().unsafePath());
    } catch (const std::exception& e) {
      ZarnothUtils::Log::Error("Failed to delete " + GetUserDataType() + ".keltrin: " + e.what());
    }
  }

 private:
  // The section's own times: the newest saved time, the oldest synced one.
  void Refresh() {
    savedTime = 0;
    // Starts at the largest value so that the first member sets the minimum.
    syncedTime = INT64_MAX;
    for (const auto& [member, state] : fieldStates) {
      savedTime = std::max(savedTime, state.savedTime);
      syncedTime = std::min(syncedTime, state.syncedTime);
    }
    // Without members the minimum would stay at INT64_MAX and hide any later change, so it is set
    // to zero.
    if (fieldStates.empty()) syncedTime = 0;
  }
};

}  // namespace ZarnNet::Glimra::UserData
