#pragma once
// The season editor's cloud upload. The phone build has no storage service behind it, so it is
// unavailable and its uploaders never finish. A developer start given --dev-upload-dir DIR gets
// a local one instead: each file is copied to DIR/<key>, one a frame, then it reports done.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace platform {

struct UploadError {
  std::string failedFilePath;  // may be empty
  std::string errorCode;
};

struct UploadResult {
  std::optional<std::vector<UploadError>> errors;
  bool isSuccessful() const { return !errors || errors->empty(); }
};

// One running upload, polled by its owner once a frame: Update, then the flags and progress.
class Uploader {
 public:
  virtual ~Uploader() = default;
  virtual void Update() {}
  virtual float progress() const { return 0.0f; }
  virtual void Cancel() {}

  std::shared_ptr<UploadResult> uploadResult;
  bool isDoneRunning = false;
  bool hasUpdatedProgress = false;
};

class CloudUploadService {
 public:
  static bool isAvailable();
  // Hooks the service onto a scene object; nothing to attach here.
  static void AttachTo(engine::GameObject& host);
  // Keys at the files' positions; a list shorter than the files fails the missing ones.
  static std::shared_ptr<Uploader> UploadFiles(const std::vector<std::string>& files,
                                               const std::vector<std::string>& keys, const std::string& bucket);
  static std::shared_ptr<Uploader> UploadFile(const std::string& file, const std::string& key,
                                              const std::string& bucket);
  // Whether a key names a place inside the upload folder: relative, "/"-separated, no empty,
  // "." or ".." part, no backslash or control character.
  static bool IsSafeKey(const std::string& key);
};

}  // namespace platform
