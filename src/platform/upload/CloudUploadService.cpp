/*
 * Uploads files by copying them into a local folder. UploadFiles picks the uploader: the plain
 * base one when no folder is set, otherwise a FolderUploader, whose owner calls Update once a
 * frame until isDoneRunning is set. A file that fails is added to the error list and the rest
 * still run, so uploadResult must be read for the outcome.
 */
#include "platform/upload/CloudUploadService.h"

#include <algorithm>
#include <filesystem>

#include "core/Log.h"
#include "platform/PlatformObjects.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Copies one file a frame into the folder; a cancel stops before the next file.
class FolderUploader : public Uploader {
 public:
  FolderUploader(fs::path folder, std::vector<std::string> files, std::vector<std::string> keys)
      : folder_(std::move(folder)), files_(std::move(files)), keys_(std::move(keys)) {}

  void Update() override {
    if (isDoneRunning) return;
    // The end is noticed on the call after the last copy, so three files take four updates and an
    // empty list finishes on the first.
    if (cancelled_ || next_ >= files_.size()) {
      // Files already copied stay in the folder; only those not yet started are reported as
      // cancelled.
      if (cancelled_)
        for (; next_ < files_.size(); ++next_) errors_.push_back({files_[next_], "Cancelled"});
      Finish();
      return;
    }
    Copy(next_);
    ++next_;
    hasUpdatedProgress = true;
  }
  float progress() const override {
    return files_.empty() ? 1.0f : static_cast<float>(next_) / static_cast<float>(files_.size());
  }
  void Cancel() override { cancelled_ = true; }

 private:
  void Copy(size_t i) {
    // The key is checked before the join below, because joining a path with an absolute one drops
    // the folder.
    if (i >= keys_.size() || !CloudUploadService::IsSafeKey(keys_[i])) {
      errors_.push_back({files_[i], "InvalidKey"});
      return;
    }
    const fs::path target = folder_ / fs::path(keys_[i]);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (!ec) fs::copy_file(files_[i], target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      engine::Log::Warning("Upload of " + files_[i] + " failed: " + ec.message());
      errors_.push_back({files_[i], ec.message()});
    }
  }
  void Finish() {
    // The result is filled in before isDoneRunning is set, so an owner that sees the flag finds it
    // ready.
    uploadResult = std::make_shared<UploadResult>();
    uploadResult->errors = errors_;
    isDoneRunning = true;
    hasUpdatedProgress = true;
  }

  fs::path folder_;
  std::vector<std::string> files_, keys_;
  std::vector<UploadError> errors_;
  size_t next_ = 0;
  bool cancelled_ = false;
};

}  // namespace

bool CloudUploadService::isAvailable() { return !PlatformObjects::Get().uploadDir.empty(); }

void CloudUploadService::AttachTo(engine::GameObject&) {}

std::shared_ptr<Uploader> CloudUploadService::UploadFiles(const std::vector<std::string>& files,
                                                          const std::vector<std::string>& keys, const std::string&) {
  const std::string& folder = PlatformObjects::Get().uploadDir;
  if (folder.empty()) return std::make_shared<Uploader>();
  return std::make_shared<FolderUploader>(fs::path(folder), files, keys);
}

std::shared_ptr<Uploader> CloudUploadService::UploadFile(const std::string& file, const std::string& key,
                                                         const std::string& bucket) {
  return UploadFiles({file}, {key}, bucket);
}

bool CloudUploadService::IsSafeKey(const std::string& key) {
  if (key.empty() || key.front() == '/') return false;
  size_t start = 0;
  // The <= gives a key ending in "/" one more round with an empty part: "a/" checks "a", then "",
  // and is refused.
  while (start <= key.size()) {
    const size_t end = std::min(key.find('/', start), key.size());
    const std::string part = key.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (unsigned char c : part)
      if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
    start = end + 1;
  }
  return true;
}

}  // namespace platform
