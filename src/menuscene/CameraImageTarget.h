#pragma once
// A camera drawing into a picture shown by an interface image: the podium, the battle pass's
// rider, sled and trail previews. Attach takes a temporary target of the image's size in whole
// pixels (24-bit depth) from the pool, names it, shows it in the image with a white tint and makes
// the camera draw into it; Release (also on destruction) takes it off the image and the camera
// and gives it back. One camera and one image per target.
#include <string>

#include "core/Object.h"
#include "engine/render/RenderTexture.h"

namespace engine {
class Camera;
class RawImage;
}  // namespace engine

class CameraImageTarget {
 public:
  CameraImageTarget() = default;
  CameraImageTarget(const CameraImageTarget&) = delete;
  CameraImageTarget& operator=(const CameraImageTarget&) = delete;
  ~CameraImageTarget() { Release(); }

  // False (nothing changed) without a camera or an image. An earlier target is released first.
  bool Attach(engine::Camera* camera, engine::RawImage* image, const std::string& name);
  void Release();

  const engine::RenderTextureRef& texture() const { return texture_; }
  bool attached() const { return texture_ != nullptr; }
  // The size of an image's rectangle in whole pixels (at least 1 each way): its laid-out size,
  // else its size delta.
  static void ImageSize(const engine::RawImage& image, int& width, int& height);

 private:
  engine::RenderTextureRef texture_;
  engine::Handle<engine::Camera> camera_;
  engine::Handle<engine::RawImage> image_;
};
