/*
 * Lends a pooled render target to a camera and shows it live through a material made for that one
 * image; Release undoes both ends, and the handles let it run after either has been destroyed.
 */
#include "menuscene/CameraImageTarget.h"

#include <algorithm>
#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTargetPool.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

void CameraImageTarget::ImageSize(const engine::RawImage& image, int& width, int& height) {
  const engine::RectTransform* rect = engine::AsRect(const_cast<engine::RawImage&>(image).transform());
  engine::Vector2 size{};
  if (rect) {
    const engine::Rect r = rect->rect();
    size = r.width > 0 && r.height > 0 ? engine::Vector2{r.width, r.height} : rect->sizeDelta();
  }
  // The cast drops fractions, so 127.9 gives 127; an empty or missing rectangle gives 1, never a
  // zero-sized target.
  width = std::max(1, static_cast<int>(size.x));
  height = std::max(1, static_cast<int>(size.y));
}

bool CameraImageTarget::Attach(engine::Camera* camera, engine::RawImage* image, const std::string& name) {
  if (!camera || !image) return false;
  // Only one target is remembered, so the earlier one must go back to the pool before texture_ is
  // overwritten.
  Release();
  int width = 1, height = 1;
  ImageSize(*image, width, height);
  texture_ = engine::RenderTargetPool::GetTemporary(width, height, 24);
  texture_->name = name;
  camera->targetTexture = texture_;
  image->texture = nullptr;
  image->color = engine::Color::white();
  // The image samples the target directly: nothing is read back.
  auto material = std::make_shared<engine::Material>(*engine::DefaultUIMaterial());
  material->SetTexture("_MainTex", texture_);
  image->material = material;
  camera_ = camera;
  image_ = image;
  return true;
}

void CameraImageTarget::Release() {
  if (!texture_) return;
  // A camera since given another target keeps it.
  if (engine::Camera* c = camera_.Get(); c && c->targetTexture == texture_) c->targetTexture = nullptr;
  if (engine::RawImage* i = image_.Get()) i->material = nullptr;
  engine::RenderTargetPool::ReleaseTemporary(texture_);
  texture_.reset();
  camera_ = {};
  image_ = {};
}
