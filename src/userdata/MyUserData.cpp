#include "userdata/MyUserData.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/promise/Value.h"
#include "foundation/json/JsonFile.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "net/GlobalSettings.h"
#include "net/Records.h"
#include "net/endpoints/UserDataEndpoints.h"
#include "userdata/JsonText.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataUploader.h"

namespace ZarnNet::Glimra::UserData {

using ZarnothUtils::Json;
using ZarnothUtils::Log;

namespace {

// Moves an unreadable file aside without replacing an earlier damaged copy: "<file>.corrupt",
// then "<file>.corrupt-2", "-3" and on (the preferences file's naming). Returns the name it was
// moved to; throws when it was not moved.
std::string MoveAside(const std::string& path) {
  namespace fs = std::filesystem;
  constexpr int kMaxCopies = 1000;
  for (int n = 1; n <= kMaxCopies; ++n) {
    const std::string target = path + ".corrupt" + (n == 1 ? std::string() : "-" + std::to_string(n));
    std::error_code ec;
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) continue;
    fs::rename(path, target);
    return target;
  }
  throw std::runtime_error(std::to_string(kMaxCopies) + " damaged copies are kept beside it already");
}

int64_t ReadTime(const Json& file, const char* key) {
  const auto it = file.find(key);
  if (it == file.end()) return 0;
  if (!it->is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" is not an integer");
  return it->get<int64_t>();
}

}  // namespace

int64_t ChooseTimestamp(int64_t savedTime, int64_t syncedTime) {
  using ZarnothUtils::TimeUtil;
  int64_t now = 0;
  if (TimeUtil::hasServerTime())
    now = TimeUtil::DateTimeToServerMillis(TimeUtil::serverTime());
  else if (PlayerData().timestamp != 0)
    now = PlayerData().timestamp + 1;
  else
    now = TimeUtil::DateTimeToServerMillis(ZarnothUtils::DateTime::UtcNow());
  return std::max(now, std::max(savedTime, syncedTime) + 1);
}

std::string FailureText(const Tessolt::Value& reason) {
  if (const auto* failure = std::any_cast<RequestFailure>(&reason)) return failure->ToString();
  if (const auto* text = std::any_cast<std::string>(&reason)) return *text;
  return Tessolt::ValueText(reason);
}

std::string MyUserDataBlobBase::FieldId(std::string_view typeName, int32_t index) {
  std::string id = std::string(typeName) + "+Data";
  if (index >= 0) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06d", index);
    id += digits;
  }
  return id;
}

ZarnothUtils::Path MyUserDataBlobBase::savePath() const {
  return GamePaths::userData().WithFileName("Unencrypted-" + GetUserDataId() + ".glmx");
}

std::string MyUserDataBlobBase::userDataName() const {
  if (enumeratingIndex < 0) return GetUserDataType();
  return GetUserDataType() + "[" + std::to_string(enumeratingIndex) + "]";
}

void MyUserDataBlobBase::Save() {
  if (!isLoaded) {
    Log::Error("Preventing save of " + userDataName() + " before it was loaded. User data may be lost.");
    return;
  }
  if (!PlayerData().didLoadAll) {
    Log::Error("Preventing save of " + userDataName() + " before loading all data. User data may be lost.");
    return;
  }
  RunBeforeSave();
  const int64_t stamp = ChooseTimestamp(savedTime, syncedTime);
  std::string text = WriteRecord();
  if (savedValue && *savedValue == text) return;
  savedTime = stamp;
  savedValue = std::move(text);
  SaveToFile();
  if (GlobalSettings::isLoggedIn()) UploadUserData();
}

Json MyUserDataBlobBase::ToDictionary() const {
  Json file = Json::object();
  file["savedValue"] = savedValue ? Json(*savedValue) : Json(nullptr);
  file["syncedTime"] = syncedTime;
  file["savedTime"] = savedTime;
  return file;
}

std::vector<uint8_t> MyUserDataBlobBase::FileBytes() const {
  std::string text;
  text.reserve(64 + (savedValue ? savedValue->size() + savedValue->size() / 8 : 4));
  text += "{\n\t\"savedValue\": ";
  if (savedValue)
    JsonText::AppendString(text, *savedValue);
  else
    text += "null";
  text += ",\n\t\"syncedTime\": ";
  JsonText::AppendNumber(text, syncedTime);
  text += ",\n\t\"savedTime\": ";
  JsonText::AppendNumber(text, savedTime);
  text += "\n}";
  return ZarnothUtils::JsonFile::TextToFileBytes(text);
}

void MyUserDataBlobBase::SaveToFile() {
  fileWriteError_->clear();
  try {
    fileWrite_ = ZarnothUtils::FileUtil::SaveFile(savePath(), std::make_shared<ZarnothUtils::MemoryStream>(FileBytes()),
                                                  true, false, 1);
    fileWrite_->Fail([error = fileWriteError_](const Tessolt::Value& reason) {
      *error = Tessolt::ValueText(reason);
      if (error->empty()) *error = "the write failed";
    });
  } catch (const std::exception& e) {
    Log::Error("Failed to save " + userDataName() + ": " + e.what());
    *fileWriteError_ = e.what();
    fileWrite_ = Tessolt::Promise<>::Reject(std::string(e.what()));
  }
}

Tessolt::Promise<> MyUserDataBlobBase::fileWritten() const {
  if (fileWrite_) return *fileWrite_;
  Tessolt::Deferred<> none;
  none.Resolve();
  return none.Promise();
}

void MyUserDataBlobBase::UploadUserData() {
  if (awaitingServerCopy || isSynchronised()) return;
  API::SetUserDataField field;
  field.id = GetUserDataId();
  field.value = savedValue.value_or("");
  field.isPublic = isPublic();
  field.timestamp = savedTime;
  PlayerData().userDataUploader().EnqueueField(field);
}

void MyUserDataBlobBase::DidDownloadUserData(const API::GetUserDataUpdatesResponse& answer) {
  const auto entry = answer.fields.find(GetUserDataId());
  if (entry != answer.fields.end()) {
    const auto& [value, stamp] = std::pair(entry->second.value, entry->second.timestamp);
    if (awaitingServerCopy) {
      AdoptServerCopy(&value, stamp);
    } else if (stamp > savedTime) {
      try {
        ReplaceRecord(value);
        ++adoptedCount;
        syncedTime = stamp;
        savedTime = stamp;
        savedValue = value;
        RunOnLoad();
        isLoaded = true;
        SaveToFile();
        return;
      } catch (const std::exception& e) {
        // The local record stays and keeps its bookkeeping, so it is still offered for
        // upload rather than counted as synchronised with a copy nobody can read.
        Log::Error("Refusing the server's " + userDataName() + ": " + e.what());
      }
    } else {
      syncedTime = stamp;
    }
  }
  RunOnLoad();
  isLoaded = true;
}

void MyUserDataBlobBase::AdoptServerCopy(const std::string* value, int64_t stamp) {
  awaitingServerCopy = false;
  if (!value) {
    // Nothing to recover: the local value is the only one and uploads as usual.
    Log::Verbose("The server has no copy of " + userDataName() + "; keeping the local one.");
    if (GlobalSettings::isLoggedIn()) UploadUserData();
    return;
  }
  try {
    ReplaceRecord(*value);
  } catch (const std::exception& e) {
    Log::Error("Refusing the server's " + userDataName() + ": " + e.what());
    if (GlobalSettings::isLoggedIn()) UploadUserData();
    return;
  }
  ++adoptedCount;
  savedValue = *value;
  savedTime = stamp;
  syncedTime = stamp;
  RunOnLoad();
  isLoaded = true;
  Log::Verbose("Recovered " + userDataName() + " from the server's copy.");
  SaveToFile();
}

bool MyUserDataBlobBase::RestoreFromFile(const std::vector<uint8_t>* bytes) {
  if (!bytes) {
    RunOnLoad();
    return true;
  }
  try {
    const Json file = ZarnothUtils::JsonFile::Parse(*bytes);
    if (!file.is_object()) throw std::runtime_error("Failed to convert json to object");
    const int64_t synced = ReadTime(file, "syncedTime");
    const int64_t saved = ReadTime(file, "savedTime");
    const auto value = file.find("savedValue");
    if (value == file.end()) throw std::runtime_error("\"savedValue\" is missing");
    if (!value->is_string()) throw std::runtime_error("\"savedValue\" is not a text");
    const std::string text = value->get<std::string>();
    ReplaceRecord(text);
    syncedTime = synced;
    savedTime = saved;
    savedValue = text;
    RunOnLoad();
    return true;
  } catch (const std::exception& e) {
    Log::Error("Error when parsing UserData of type " + GetUserDataType() + ":\n" + e.what());
  }
  // Keeping the unreadable file's times would let the defaults beat the server's good copy
  // at the next save: the file goes aside, the section starts fresh and waits for the server.
  const std::string path = savePath().unsafePath();
  try {
    const std::string aside = MoveAside(path);
    Log::Error("Moved the unreadable " + userDataName() + " file aside to " + aside);
  } catch (const std::exception& e) {
    Log::Error("Could not move the unreadable " + userDataName() + " file aside: " + e.what());
  }
  ResetRecord();
  savedValue.reset();
  savedTime = 0;
  syncedTime = 0;
  awaitingServerCopy = true;
  RunOnLoad();
  return false;
}

void MyUserDataBlobBase::FinishLoading() {
  if (isLoaded) return;
  RunOnLoad();
  isLoaded = true;
}

Tessolt::Promise<> MyUserDataBlobBase::LoadLocal(const Listener& listener) {
  if (isLoaded) return Tessolt::PromiseFactory::StartNew(listener, [] {});
  if (fileLoad_ && fileLoad_->State() == Tessolt::DeferredState::Pending) return *fileLoad_;
  Tessolt::Deferred<> deferred;
  fileLoad_ = deferred.Promise();
  const std::string path = savePath().unsafePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // Resolved on the next frame like a read would be.
    Tessolt::PromiseFactory::StartNew(listener, [this, deferred] {
      if (!isLoaded) RestoreFromFile(nullptr);
      deferred.Resolve();
    });
    return deferred.Promise();
  }
  ZarnothUtils::FileUtil::LoadFile(listener, path)
      .Fail([this, deferred](const Tessolt::Value&) {
        // Present but unreadable by the system (not by us): the defaults, file untouched.
        if (!isLoaded) RestoreFromFile(nullptr);
        deferred.Resolve();
      })
      .Done([this, deferred](const ZarnothUtils::UrlRequestPtr& request) {
        if (!isLoaded) RestoreFromFile(&request->bytes());
        deferred.Resolve();
      });
  return deferred.Promise();
}

Tessolt::Promise<> MyUserDataBlobBase::DownloadSection(const Listener& listener, bool force) {
  Tessolt::Deferred<> deferred;
  LoadLocal(listener).Done([this, deferred, listener, force] {
    if (!force && !PlayerData().IsPullDue()) {
      FinishLoading();
      deferred.Resolve();
      return;
    }
    PlayerData()
        .Pull()
        .Fail([this, deferred, listener](const Tessolt::Value& reason) {
          Log::Warning("Failed to download " + userDataName() + ": " + FailureText(reason));
          FinishLoading();
          if (listener) deferred.Resolve();
        })
        .Done([this, deferred, listener] {
          FinishLoading();
          if (listener) deferred.Resolve();
        });
  });
  return deferred.Promise();
}

void MyUserDataBlobBase::ClearMemoryCache() {
  ResetRecord();
  isLoaded = false;
  savedValue.reset();
  savedTime = 0;
  syncedTime = 0;
  awaitingServerCopy = false;
}

void MyUserDataBlobBase::ClearFiles() {
  const std::string path = savePath().unsafePath();
  try {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) std::filesystem::remove(path);
  } catch (const std::exception& e) {
    Log::Error("Failed to delete " + GetUserDataType() + ".keltrin: " + e.what());
  }
}

}  // namespace ZarnNet::Glimra::UserData
