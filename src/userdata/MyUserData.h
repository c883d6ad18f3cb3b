#pragma once
// A save section: one record of the player's data with its bookkeeping (the JSON text last
// saved, when it was saved, and the saved time the backend is known to hold), kept in its own
// file "Unencrypted-<field id>.glmx" in the account's data folder and exchanged with the
// backend under its field id.
//
// The file is one JSON object {"savedValue", "syncedTime", "savedTime"}, written atomically
// (a temporary file renamed over the old one), one attempt, no read-back. A save writes and
// queues only when the record's JSON text changed. A pulled copy replaces the record whole
// when its saved time is strictly greater; a tie keeps the local record and counts it synced.
//
// A file that is present but cannot be read as a section is moved aside to
// "<file>.corrupt" and the section marked as awaiting the server's copy (the mark survives
// restarts in the manifest): until that copy has been asked for, the section saves locally but
// uploads nothing, so its defaults can never beat the good copy on the server.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/files/Path.h"
#include "foundation/json/JsonFwd.h"
#include "foundation/promise/Promise.h"

namespace ZarnNet::API {
struct GetUserDataUpdatesResponse;
}

namespace ZarnNet::Glimra::UserData {

using Listener = engine::Handle<engine::Component>;

// A save's timestamp: the server clock when known, else just after the manifest, else the
// device clock; never at or below a time the section already holds, so a device clock set
// back cannot make a changed section look synchronised.
int64_t ChooseTimestamp(int64_t savedTime, int64_t syncedTime);

// A request's failure reason as one text for log lines.
std::string FailureText(const Tessolt::Value& reason);

// The abstract section every registry-wide operation works through.
class MyUserDataBase {
 public:
  virtual ~MyUserDataBase() = default;

  bool isLoaded = false;
  int64_t syncedTime = 0;  // the saved time of the value the backend is known to hold
  int64_t savedTime = 0;   // when the current value was saved or adopted (server milliseconds)
  bool isSynchronised() const { return syncedTime >= savedTime; }

  virtual std::string GetUserDataId() const = 0;
  virtual std::string GetUserDataType() const = 0;
  virtual Tessolt::Promise<> DownloadUntyped(const Listener& listener) = 0;
  virtual void Save() = 0;
  virtual void SaveToFile() = 0;
  virtual void UploadUserData() = 0;
  virtual void DidDownloadUserData(const API::GetUserDataUpdatesResponse& answer) = 0;
  virtual void ClearMemoryCache() = 0;
  virtual void ClearFiles() = 0;
};

// The part of MyUserDataBlob<T> that does not depend on T.
class MyUserDataBlobBase : public MyUserDataBase {
 public:
  explicit MyUserDataBlobBase(int32_t index) : enumeratingIndex(index) {}

  std::optional<std::string> savedValue;
  const int32_t enumeratingIndex;  // -1 for a single section, else the zone index
  // The file could not be read; the server's copy is adopted whatever its time.
  bool awaitingServerCopy = false;

  static std::string FieldId(std::string_view typeName, int32_t index);
  std::string GetUserDataId() const override { return FieldId(GetUserDataType(), enumeratingIndex); }
  ZarnothUtils::Path savePath() const;
  std::string userDataName() const;
  virtual bool isPublic() const = 0;

  void Save() override;
  void SaveToFile() override;
  void UploadUserData() override;
  void DidDownloadUserData(const API::GetUserDataUpdatesResponse& answer) override;
  void ClearMemoryCache() override;
  void ClearFiles() override;
  Tessolt::Promise<> DownloadUntyped(const Listener& listener) override { return DownloadSection(listener, false); }

  // Loads the file when not loaded yet, pulls when due or forced, then resolves.
  Tessolt::Promise<> DownloadSection(const Listener& listener, bool force);
  // Reads the file when the section is not loaded yet; never fails. Does not set isLoaded.
  Tessolt::Promise<> LoadLocal(const Listener& listener);
  // The state restored from a file's bytes (none: no file). Returns false when the file was
  // present but unreadable (it is then moved aside and the section marked).
  bool RestoreFromFile(const std::vector<uint8_t>* bytes);
  // Adopts the server's entry whatever its time, for a marked section (none: the server has
  // none). Clears the mark either way.
  void AdoptServerCopy(const std::string* value, int64_t timestamp);
  // Replaces the live record with this text read as the record (throws when it cannot be
  // read); the caller saves.
  void SetRecordText(const std::string& text) { ReplaceRecord(text); }
  // Times this section took a value from the server.
  int64_t adoptedCount = 0;
  // The three file members, in file order.
  ZarnothUtils::Json ToDictionary() const;
  // The file's bytes: ToDictionary as the JSON file writer writes it, built directly (the
  // record text is escaped once per save, and sections are saved on every change).
  std::vector<uint8_t> FileBytes() const;
  // Runs OnLoad and marks the section loaded, when it is not loaded yet.
  void FinishLoading();
  // Settles when the last file write asked for has landed (rejected when it failed); resolved
  // when none was asked.
  Tessolt::Promise<> fileWritten() const;
  // Why the last file write failed; empty unless it did.
  const std::string& fileWriteError() const { return *fileWriteError_; }

 protected:
  virtual std::string WriteRecord() const = 0;
  // Replaces the live record with the text read as the record; throws on unreadable text and
  // leaves the live record alone then.
  virtual void ReplaceRecord(const std::string& text) = 0;
  virtual void ResetRecord() = 0;
  virtual void RunOnLoad() = 0;
  virtual void RunBeforeSave() = 0;

 private:
  bool loadingFile_ = false;
  std::optional<Tessolt::Promise<>> fileLoad_;
  std::optional<Tessolt::Promise<>> fileWrite_;
  std::shared_ptr<std::string> fileWriteError_ = std::make_shared<std::string>();
};

// A section over record type T: a default-constructible IUserData with JSON conversion and a
// kTypeName.
template <class T>
class MyUserDataBlob final : public MyUserDataBlobBase {
 public:
  explicit MyUserDataBlob(int32_t index = -1) : MyUserDataBlobBase(index) {}

  T data{};

  static std::string GetFieldId(int32_t index = -1) { return FieldId(T::kTypeName, index); }
  std::string GetUserDataType() const override { return std::string(T::kTypeName); }
  bool isPublic() const override;

  // Resolves with this section once loaded (and pulled when due or forced).
  Tessolt::Promise<> Download(const Listener& listener, bool force = false) { return DownloadSection(listener, force); }
  Tessolt::Promise<> Download(bool force = false);
  // A deep copy of the live record through its JSON text.
  T Clone() const;

 protected:
  std::string WriteRecord() const override;
  void ReplaceRecord(const std::string& text) override;
  void ResetRecord() override { data = T{}; }
  void RunOnLoad() override { data.OnLoad(); }
  void RunBeforeSave() override { data.BeforeSave(); }
};

}  // namespace ZarnNet::Glimra::UserData
