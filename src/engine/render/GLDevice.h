#pragma once
// Engine-internal (not for game code): the state kept for the current GL context. Graphics makes
// the context current and attaches it here; the draw path uploads meshes and textures into their
// GpuSlot, builds the GLSL programs from data/Shaders (embedded at build time), and draws into
// frame targets (a colour and depth framebuffer, multisampled when asked, with a single-sample copy).
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "engine/render/GpuSlot.h"

namespace engine {
class Material;
class Mesh;
class RenderTexture;
class Texture2D;
struct StaticBatch;
struct Bounds;
}  // namespace engine

namespace engine::detail {

// Column-major 4x4 matrix, as GL takes it.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Mat4 operator*(const Mat4& o) const;
  // x, y, z, w of m * (p, 1).
  void Apply(Vector3 p, float out[4]) const;
};

std::string_view ShaderSource(std::string_view name);  // ShaderSources.cpp (generated)

// A program linked from a vertex stage (<program>.vert, else Mesh.vert) and <program>.frag, with
// its material uniforms.
struct Program {
  struct Uniform {
    std::string name;  // the material property
    GLint location = -1;
    GLenum type = 0;
    int unit = -1;           // texture unit of a sampler
    GLint setLocation = -1;  // "<name>_Set" of a sampler
  };
  GLuint id = 0;
  bool failed = false;
  // Its fragments' alpha is the vertex colour's times "_Color"'s (times that of the texture
  // `alphaTexture` names, white when unset), so with all of them one blending changes no pixel
  // and is left out.
  bool alphaOfColors = false;
  const char* alphaTexture = nullptr;
  GLint model = -1, normalMatrix = -1, viewProj = -1;
  GLint bones = -1;  // the skin matrices of a program built for skinned meshes
  // The camera's axes and place (camera-facing geometry), its depth range and whether it is
  // orthographic, the frame's inverse size, and the copy of the opaque depth (soft edges).
  GLint cameraRight = -1, cameraUp = -1, cameraPosition = -1, cameraForward = -1;
  GLint depthParams = -1, invScreen = -1, sceneDepth = -1;
  std::vector<Uniform> uniforms;
  int textureUnits = 0;
  uint64_t cameraSerial = 0;  // the camera whose matrices it holds
  const Material* lastMaterial = nullptr;
  uint64_t materialSerial = 0;  // the pass in which lastMaterial was set
};

// Colour and depth of one size, drawn (multisampled when asked) into the single-sample copy or
// resolved into it (or into the window's framebuffer).
struct FrameTarget {
  int width = 0, height = 0, samples = 1;
  // The depth buffer's bits: 32 (floating point) when asked, else 24; set by the owner before
  // Ensure, which remakes the framebuffers when it changed.
  int depthBits = 24, builtDepthBits = 0;
  // The colour's internal format: GL_RGBA8, or GL_RGB565 (16 bits, no alpha: it reads as one);
  // set by the owner before Ensure, which remakes the framebuffers when it changed.
  GLenum colorFormat = GL_RGBA8, builtColorFormat = 0;
  bool ownsResolve = true;                                  // false: resolves into framebuffer 0 (the window)
  GLuint drawFbo = 0, colorRb = 0, depthRb = 0;             // multisampled (when samples > 1)
  GLuint resolveFbo = 0, resolveTex = 0, resolveDepth = 0;  // single-sample
  uint32_t generation = 0;
  bool drawn = false;     // drawn into since the last resolve
  bool resolved = false;  // the single-sample copy holds the last frame
  // A frame's clear waits for its first camera, which mostly clears anyway (a full clear is among
  // the dearer steps on a software rasteriser).
  bool pendingClear = false;
  Color pendingColor;
  void ClearIfPending();
  // A single-sample depth texture filled from the draw framebuffer's depth on request.
  GLuint depthCopyFbo = 0, depthCopyTex = 0;
  // Copies the depth drawn so far inside the pixel rectangle [x0, x1) x [y0, y1) (rows from the
  // bottom, clamped to the target) into depthCopyTex (made on first use) and binds the draw
  // framebuffer again; the copy's texels outside it are left as they were. 0 when the driver
  // refuses the copy.
  GLuint CopyDepth(int x0, int y0, int x1, int y1);

  // (Re)makes the framebuffers when the size or sample count changed. False (error logged) when
  // the driver refuses them.
  bool Ensure(int w, int h, int wantedSamples, bool ownResolve);
  void Release();
  GLuint DrawFramebuffer() const { return samples > 1 || !ownsResolve ? drawFbo : resolveFbo; }
  GLuint FinalFramebuffer() const { return ownsResolve ? resolveFbo : 0; }
  // Copies the drawn picture into the final framebuffer when it changed (and they differ).
  void Resolve();
  // The bits of the drawn framebuffer's depth attachment as the driver reports them (0 without one).
  int DepthSize() const;
  // The final picture's pixels, bottom row first, RGBA8.
  bool Read(int x, int y, int w, int h, void* rgba);
};

class GLDevice {
 public:
  // A context became current: caches of an earlier context are dropped.
  static void Attach(std::string rendererName, std::string driver);
  // The current context goes away: slots it filled become stale.
  static void Detach();
  static bool live() { return generation_ != 0; }
  static uint32_t generation() { return generation_; }
  static const std::string& rendererName();
  static int maxSamples();

  // Uploads when the slot does not hold the content yet (leaving its vertex array bound). False
  // when there is nothing to draw.
  static bool UploadMesh(const Mesh& mesh);
  static bool UploadBatch(const StaticBatch& batch);
  // Binds a texture (or white when null) to a unit, uploading it first when needed.
  static void BindTexture(int unit, const Texture2D* texture);
  // Whether every texel of the texture's device copy has alpha one and the copy holds the
  // texture's last content (false until it is uploaded).
  static bool TextureIsOpaque(const Texture2D& texture);
  // Binds a render texture's last picture to a unit (resolving it first when drawn since), or
  // white when it is the framebuffer being drawn into. The draw framebuffer stays bound.
  static void BindRenderTexture(int unit, RenderTexture& texture);
  // Draws `source` over the rectangle (x, y, w, h) of a viewWidth x viewHeight view whose y
  // runs from the top down, into `target`, blended by the source's alpha through the material's
  // program with the source as "_MainTex". The framebuffer and viewport bound before stay bound.
  // False when there is no context or the target cannot be made.
  static bool DrawTexture(RenderTexture& target, const Material& material, const Texture2D& source, float x, float y,
                          float w, float h, float viewWidth, float viewHeight);
  // Draws the material's program over the whole of `target` without blending or depth, so every
  // pixel becomes what it writes (uv 0 to 1, v = 0 on the bottom row); its textures, render
  // textures too, are bound as the material gives them. The framebuffer and viewport bound
  // before stay bound. False when there is no context, no program or the target cannot be made.
  static bool DrawMaterial(RenderTexture& target, const Material& material);
  // The FXAA pass: the single-sample picture of `source` (its texture) through data/Shaders/
  // FXAA.frag into every pixel of `target`'s draw framebuffer, without blending or depth. False
  // (nothing drawn) without a context, a source texture or the program.
  static bool DrawFXAA(const FrameTarget& source, FrameTarget& target);
  // Resolves the program of a registered shader (the unlit one for unknown names) and whether
  // the shader (or its base) is transparent; null when its program failed to build (logged once).
  // `alphaOne` says whether the shader (or a base) declares that it always writes alpha one.
  // `additive` says whether it adds its colour instead of blending by alpha; `skinned` picks the
  // program's variant that blends the vertices by their bones ("SKINNED").
  static Program* ProgramFor(std::string_view shaderName, bool* transparent = nullptr, bool* alphaOne = nullptr,
                             bool* additive = nullptr, bool skinned = false);
  // The texture unit programs sample the depth copy from ("u_sceneDepth").
  static constexpr int kSceneDepthUnit = 15;
  // Binds a GL texture of the draw path's own (the depth copy) to a unit.
  static void BindRawTexture(int unit, GLuint texture);
  static void FreeSlot(GpuSlot& slot);
  static void BindVertexArray(GLuint vao);
  static void UseProgram(GLuint program);

  // Per draw: the material's properties into the program's uniforms.
  static void ApplyMaterial(Program& p, const Material& m, uint64_t passSerial);
  static void ResetBindings();

  // Logs GL errors raised since the last check; returns how many.
  static int CheckErrors(const char* where);

 private:
  static uint32_t generation_;
};

}  // namespace engine::detail
