#pragma once
// The scene object that sends the queued sections (PlayerData().userDataUploader).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"

namespace ZarnNet::API {
struct SetUserDataField;
}  // namespace ZarnNet::API

namespace ZarnNet::Glimra::UserData {

// The scene object that sends the queued sections, one SetUserData request at a time.
class UserDataUploader : public engine::Component {
 public:
  static constexpr const char* kObjectName = "UserDataUploader";

  void EnqueueField(const API::SetUserDataField& field);
  void ClearUploadQueue();
  // No upload in flight, syncing allowed, an account signed in, and something queued.
  bool canUpload() const;
  bool isUploading() const { return isUploading_; }
  const std::map<std::string, API::SetUserDataField>& fieldsToUpload() const;

  void LateUpdate() override;
  // Sends the batch now when it can (the per-frame step; tests call it directly).
  void UploadBatch();

  ~UserDataUploader() override;

  // What the last answered batch held and which of its ids the server had newer copies of.
  size_t lastBatchSize = 0;
  std::vector<std::string> lastOutOfDateKeys;

 private:
  struct Queue;
  std::unique_ptr<Queue> queue_;
  bool isUploading_ = false;
  Queue& queue();
  const Queue& queue() const;
};

}  // namespace ZarnNet::Glimra::UserData
