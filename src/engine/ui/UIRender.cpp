// The UI's part of the draw path: canvases are laid out and rebuilt before the cameras draw;
// world canvases go into the scene as renderers of their meshes, screen canvases are drawn over
// the frame afterwards, batch by batch, each batch's mask a scissor rectangle.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Material.h"
#include "engine/render/PixelCount.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBuild.h"

namespace engine {

namespace {

// A graphic without a texture of its own whose material shows a render texture (a live
// picture) keeps that picture.
bool KeepsOwnPicture(const detail::UIBatch& batch) {
  // Callers test this before setting the batch's texture, which is null here and would replace the
  // picture.
  return !batch.texture && batch.material && batch.material->GetRenderTexture("_MainTex");
}

// Draws a world canvas's mesh (in the canvas's space) with one material per batch.
class WorldCanvasRenderer : public Renderer {
 public:
  // Borrowed from the canvas's build, not owned; HandToRenderer sets it again on each call.
  const Mesh* mesh = nullptr;
  Bounds bounds() const override {
    if (!mesh || mesh->vertexCount() == 0) return Bounds(transform().position(), Vector3::zero());
    const Vector3 lo = mesh->bounds().min(), hi = mesh->bounds().max();
    // A rotated box needs all eight corners. Corner 0 seeds the result, and the bits of i pick the
    // others: 5 takes the high x, low y and high z.
    Bounds out(transform().TransformPoint(lo), Vector3::zero());
    for (int i = 1; i < 8; ++i)
      out.Encapsulate(
          transform().TransformPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
    return out;
  }
  const Mesh* drawMesh() const override { return mesh; }
};

detail::UIRenderStats gStats;
std::vector<Canvas*> gOrder;

const char* kUIShader = "Glimra/UI";

void RegisterUIShader() {
  if (Shader::Find(kUIShader)) return;
  RenderSystem::RegisterBuiltinShaders();
  Shader::Register({kUIShader, {{"_Color", Color::white()}, {"_MainTex", TextureRef()}}, 3000, "Unlit", {}, {}, true});
}

// Made on first use and shared: DrawScreenCanvases puts each plain batch's texture into it in
// turn.
MaterialRef& UIMaterial() {
  static MaterialRef m;
  if (!m) {
    RegisterUIShader();
    m = std::make_shared<Material>(kUIShader);
  }
  return m;
}

// Gives the canvas a scene renderer, added once and then reused, and brings its sub-meshes and
// materials in line with the batches. The batches must be up to date when this is called.
void HandToRenderer(Canvas& canvas) {
  detail::CanvasBuild& b = canvas.build();
  Renderer* r = b.worldRenderer.Get();
  if (!r) {
    r = canvas.gameObject().AddComponent<WorldCanvasRenderer>();
    b.worldRenderer = r;
  }
  if (!r->enabled()) r->SetEnabled(true);
  // The cast needs worldRenderer to hold nothing but the type added above.
  auto* wr = static_cast<WorldCanvasRenderer*>(r);
  wr->mesh = &b.mesh;
  wr->sortingOrder = canvas.sortingOrder;
  // One sub-mesh and material per batch: the sub-meshes are remade when the picture changed,
  // the materials only when the batches' keys did.
  bool same = r->sharedMaterials().size() == b.batches.size();
  if (b.meshChanged || b.mesh.subMeshCount() != static_cast<int>(b.batches.size())) {
    b.mesh.SetSubMeshCount(static_cast<int>(b.batches.size()));
    for (size_t i = 0; i < b.batches.size(); ++i) {
      const detail::UIBatch& batch = b.batches[i];
      // Each batch is a run of the shared index list: first index 12 with count 6 takes entries 12
      // to 17.
      std::vector<int> tri(b.indices.begin() + batch.firstIndex,
                           b.indices.begin() + batch.firstIndex + batch.indexCount);
      b.mesh.SetTriangles(std::move(tri), static_cast<int>(i));
    }
    // The renderer's bounds() starts from the mesh's, so they must follow the new triangles.
    b.mesh.RecalculateBounds();
  }
  for (size_t i = 0; i < b.batches.size() && same; ++i) {
    const detail::UIBatch& batch = b.batches[i];
    {
      const Material& m = *r->sharedMaterials()[i];
      same = m.mainTexture() == batch.texture &&
             (batch.material ? m.shaderName() == batch.material->shaderName() : m.shaderName() == kUIShader);
    }
  }
  if (same) return;
  std::vector<MaterialRef> mats;
  for (const detail::UIBatch& batch : b.batches) {
    // A copy, so the queue and texture set here do not reach the graphic's own material.
    auto m = batch.material ? std::make_shared<Material>(*batch.material) : std::make_shared<Material>(kUIShader);
    m->renderQueue = Material::kTransparentQueue;
    if (!KeepsOwnPicture(batch)) m->SetTexture("_MainTex", batch.texture);
    mats.push_back(std::move(m));
  }
  r->SetSharedMaterials(std::move(mats));
}

}  // namespace

const MaterialRef& DefaultUIMaterial() { return UIMaterial(); }

namespace detail {

const UIRenderStats& LastUIRenderStats() { return gStats; }

void PrepareCanvases(int width, int height) {
  // The size is set before the update, and the update comes before the loop, which reads the
  // batches it built.
  Canvas::SetScreenSize(width, height);
  Canvas::ForceUpdateCanvases();
  for (Canvas* c : Canvas::registered()) {
    const bool drawn = c->isActiveAndEnabled() && c->isRootCanvas();
    if (drawn && c->renderMode == RenderMode::WorldSpace)
      HandToRenderer(*c);
    else if (Renderer* r = c->build().worldRenderer.Get(); r && r->enabled())
      r->SetEnabled(false);  // not (or no longer) drawn in the scene
  }
}

void DrawScreenCanvases(FrameTarget& frame) {
  // Reset before the early return, so a frame without screen canvases does not report the previous
  // frame's counts.
  gStats = UIRenderStats{};
  Canvas::ScreenCanvasesInOrder(gOrder);
  if (gOrder.empty()) return;
  MaterialRef& uiMat = UIMaterial();
  glBindFramebuffer(GL_FRAMEBUFFER, frame.DrawFramebuffer());
  // Must come before the first batch, as a later clear would wipe the UI.
  frame.ClearIfPending();
  glViewport(0, 0, frame.width, frame.height);
  // Batches cover each other purely by drawing order, so depth is neither tested nor written.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Pixels to clip space.
  Mat4 vp;
  // Maps the lower left pixel corner to -1 and the upper right to 1: at width 1920, x 960 becomes
  // 960 * 2 / 1920 - 1 = 0.
  vp.m[0] = 2.0f / static_cast<float>(frame.width);
  vp.m[5] = 2.0f / static_cast<float>(frame.height);
  vp.m[12] = -1.0f;
  vp.m[13] = -1.0f;
  const Mat4 identity;
  const float normal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Static and raised before each use, so every ApplyMaterial call here passes a different number,
  // across frames too.
  static uint64_t serial = uint64_t(1) << 62;
  bool scissor = false;
  for (Canvas* c : gOrder) {
    CanvasBuild& b = c->build();
    if (b.batches.empty()) continue;
    // The upload comes first, as the vertex array name bound next is read from the mesh's GPU
    // slot.
    if (!GLDevice::UploadMesh(b.mesh)) continue;
    GLDevice::BindVertexArray(b.mesh.gpuSlot().names[0]);
    ++gStats.canvases;
    for (const UIBatch& batch : b.batches) {
      if (batch.indexCount == 0) continue;
      if (batch.clipped) {
        // Rounded outwards, so partly covered edge pixels are drawn: 10.3 to 20.6 becomes 10 to
        // 21, a width of 11.
        const int x0 = static_cast<int>(std::floor(batch.clip.xMin())),
                  y0 = static_cast<int>(std::floor(batch.clip.yMin()));
        const int x1 = static_cast<int>(std::ceil(batch.clip.xMax())),
                  y1 = static_cast<int>(std::ceil(batch.clip.yMax()));
        // An empty mask hides the batch, and glScissor rejects negative sizes.
        if (x1 <= x0 || y1 <= y0) continue;
        if (!scissor) glEnable(GL_SCISSOR_TEST);
        scissor = true;
        glScissor(x0, y0, x1 - x0, y1 - y0);
      } else if (scissor) {
        glDisable(GL_SCISSOR_TEST);
        scissor = false;
      }
      const Material* mat = batch.material;
      if (!mat) {
        // The shared material can change for each batch because it is applied before the next
        // batch alters it.
        uiMat->SetTexture("_MainTex", batch.texture);
        mat = uiMat.get();
      }
      Program* p = GLDevice::ProgramFor(mat->shaderName());
      if (!p) continue;
      GLDevice::UseProgram(p->id);
      glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, vp.m);
      glUniformMatrix4fv(p->model, 1, GL_FALSE, identity.m);
      glUniformMatrix3fv(p->normalMatrix, 1, GL_FALSE, normal);
      GLDevice::ApplyMaterial(*p, *mat, ++serial);
      // Binds over what ApplyMaterial set, so graphics can share a material while each batch shows
      // its own texture.
      if (batch.material && !KeepsOwnPicture(batch))
        for (const Program::Uniform& u : p->uniforms)
          if (u.name == "_MainTex") GLDevice::BindTexture(u.unit, batch.texture.get());
      // The camera pass sets its own matrices again.
      p->cameraSerial = 0;
      pixelcount::BeginDraw();
      // The last argument is an offset in bytes: first index 12 starts at byte 48.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<uintptr_t>(batch.firstIndex) * sizeof(uint32_t)));
      pixelcount::EndDraw();
      ++gStats.batches;
      // A quad is two triangles, so 18 indices count as 3.
      gStats.quads += static_cast<int>(batch.indexCount / 6);
    }
  }
  // A scissor left on would also cut later clears and draws.
  if (scissor) glDisable(GL_SCISSOR_TEST);
  // Lets go of the last batch's texture, which the static material would otherwise keep.
  uiMat->SetTexture("_MainTex", nullptr);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  frame.drawn = true;
  if (RenderSystem::errorChecks()) GLDevice::CheckErrors("the UI pass");
}

}  // namespace detail
}  // namespace engine
