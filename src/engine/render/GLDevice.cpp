/*
 * Carries meshes, textures, materials and frame targets to OpenGL and remembers what it has sent.
 * Attach starts a context under a new generation number; each GPU slot, program and target made in
 * it counts as usable while that number is current. Uploads are lazy: a draw asks for a mesh,
 * texture or program, and work is done if its version or generation differs from the stored one.
 * Bindings are cached in one shared State, so code that calls GL directly must restore what it
 * changed or call ResetBindings. Offscreen draws go into a FrameTarget, which is resolved before
 * it is sampled or read.
 */
#include "engine/render/GLDevice.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <fmt/format.h>

#include "core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

// GL names are deleted if they belong to the current context; names from an earlier one are just
// forgotten, since the same numbers may now mean other objects. The zero test matters after
// Detach, when the current generation is 0 too. The fields are reset either way, so the slot can
// be filled again.
void GpuSlot::Release() {
  if (kind != Kind::None && generation != 0 && generation == detail::GLDevice::generation())
    detail::GLDevice::FreeSlot(*this);
  kind = Kind::None;
  valid = false;
  generation = 0;
  names[0] = names[1] = names[2] = names[3] = 0;
  capacity[0] = capacity[1] = capacity[2] = 0;
  indexCount = 0;
  state = 0;
}

namespace detail {

uint32_t GLDevice::generation_ = 0;

namespace {

// The length of the texture binding cache; the bind calls ignore units outside 0 to 15.
constexpr int kMaxUnits = 16;

// The layout given to attributes 0 to 3: twelve floats, 48 bytes, with uv at byte 40. A change
// here has to agree with the vertex shaders' inputs.
struct GpuVertex {
  float position[3];
  float normal[3];
  float color[4];
  float uv[2];
};

// Per vertex of a skinned mesh, in a buffer of its own: plain meshes carry none of it.
struct GpuSkin {
  // Bone indices are bytes, so 255 is the highest that fits; UploadMesh drops influences beyond
  // it.
  uint8_t bone[4];
  float weight[4];
};

// What is known of the current context, shared by all the functions here. The scratch lists are
// refilled by each upload, so their contents last until the next one.
struct State {
  std::string renderer;
  std::string driver;
  int maxSamples = 1;
  GLuint white = 0;
  std::map<std::string, Program, std::less<>> programs;  // by program and defines
  // Blending belongs to the shader name and not to the program: two shaders may share one built
  // program and still blend differently.
  struct ShaderEntry {
    Program* program;
    bool transparent;
    bool alphaOne;
    bool additive;
  };
  // Entries point into the programs map, whose elements stay put when others are added. Whoever
  // clears that map must clear both of these too.
  std::map<std::string, ShaderEntry, std::less<>> byShader;
  std::map<std::string, ShaderEntry, std::less<>> byShaderSkinned;
  // A value no early registry version equals, so the first lookup takes the registry's own.
  uint64_t registryVersion = ~0ull;
  std::vector<GpuVertex> vertices;  // upload scratch, only grows
  std::vector<uint32_t> indices;
  std::vector<GpuSkin> skin;
  GLuint boundTexture[kMaxUnits] = {};
  GLuint boundVao = 0;
  GLuint boundProgram = 0;
  int activeUnit = -1;
};

State& S() {
  static State s;
  return s;
}

// Zero is kept for "no context". Each Attach takes the next number, so a slot filled under
// generation 1 does not match once generation 2 is current.
uint32_t gNextGeneration = 1;
bool gExitHook = false;

// Statics destroyed after exit() starts must not call into a driver that may be going away.
void OnExit() { GLDevice::Detach(); }

void BindVao(GLuint vao) {
  auto& s = S();
  if (s.boundVao != vao) {
    glBindVertexArray(vao);
    s.boundVao = vao;
  }
}

void ActiveUnit(int unit) {
  auto& s = S();
  if (s.activeUnit != unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    s.activeUnit = unit;
  }
}

// Vertex and index data from the scratch lists into a slot's buffers.
bool UploadScratch(GpuSlot& slot, uint64_t version, bool dynamic = false) {
  auto& s = S();
  const uint32_t gen = GLDevice::generation();
  // A slot from another context, or one that held a texture, starts over with new names: 0 is the
  // vertex array, 1 the vertex buffer, 2 the index buffer. Name 3, for skin data, is added by
  // UploadMesh when needed.
  if (slot.generation != gen || slot.kind != GpuSlot::Kind::Buffers) {
    slot.Release();
    slot.kind = GpuSlot::Kind::Buffers;
    slot.generation = gen;
    glGenVertexArrays(1, &slot.names[0]);
    glGenBuffers(2, &slot.names[1]);
    BindVao(slot.names[0]);
    glBindBuffer(GL_ARRAY_BUFFER, slot.names[1]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.names[2]);
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
  } else {
    // The vertex array remembers its index buffer and attribute pointers but not the array buffer
    // binding, so that one alone has to be bound again before writing.
    BindVao(slot.names[0]);
    glBindBuffer(GL_ARRAY_BUFFER, slot.names[1]);
  }
  const auto vbytes = static_cast<uint32_t>(s.vertices.size() * sizeof(GpuVertex));
  const auto ibytes = static_cast<uint32_t>(s.indices.size() * sizeof(uint32_t));
  // Grow by whole buffers; smaller contents go into the same storage.
  const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // Capacity is in bytes and grows when needed: after 100 vertices (4800 bytes), 60 are written
  // over the start of the same storage, and 101 allocate anew.
  if (vbytes > slot.capacity[0]) {
    glBufferData(GL_ARRAY_BUFFER, vbytes, s.vertices.data(), usage);
    slot.capacity[0] = vbytes;
  } else if (vbytes > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, s.vertices.data());
  }
  if (ibytes > slot.capacity[1]) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, s.indices.data(), usage);
    slot.capacity[1] = ibytes;
  } else if (ibytes > 0) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, s.indices.data());
  }
  // The draw path goes by this count, so stale indices left behind a shorter upload are not drawn.
  slot.indexCount = static_cast<uint32_t>(s.indices.size());
  // Lets callers know that no vertex colour brings transparency; an empty list counts as opaque.
  slot.opaqueColors =
      std::all_of(s.vertices.begin(), s.vertices.end(), [](const GpuVertex& g) { return g.color[3] >= 1.0f; });
  slot.version = version;
  slot.valid = true;
  return slot.indexCount > 0;
}

// Merges separate attribute lists into the scratch vertices. Normals, colours and uvs may be
// shorter than the positions: missing ones become zero, white and zero. The positions must reach
// first + count, as they are read without a check.
void FillVertices(const std::vector<Vector3>& v, const std::vector<Vector3>& n, const std::vector<Color>& c,
                  const std::vector<Vector2>& uv, size_t first, size_t count) {
  auto& out = S().vertices;
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t k = first + i;
    GpuVertex& g = out[i];
    const Vector3 p = v[k];
    g.position[0] = p.x, g.position[1] = p.y, g.position[2] = p.z;
    const Vector3 nn = k < n.size() ? n[k] : Vector3::zero();
    g.normal[0] = nn.x, g.normal[1] = nn.y, g.normal[2] = nn.z;
    const Color cc = k < c.size() ? c[k] : Color::white();
    g.color[0] = cc.r, g.color[1] = cc.g, g.color[2] = cc.b, g.color[3] = cc.a;
    const Vector2 t = k < uv.size() ? uv[k] : Vector2::zero();
    g.uv[0] = t.x, g.uv[1] = t.y;
  }
}

// Appends one index list; a triangle naming a vertex that is not there becomes degenerate, so
// the offsets of later sub-meshes stay where the draw path expects them.
void AppendIndices(const std::vector<int>& idx, int vertexCount) {
  auto& out = S().indices;
  // Seven indices make two whole triangles; the seventh becomes a lone 0 at the end, which keeps
  // the list's length as it was.
  const size_t whole = idx.size() - idx.size() % 3;
  for (size_t i = 0; i < whole; i += 3) {
    const int a = idx[i], b = idx[i + 1], c = idx[i + 2];
    const bool ok = a >= 0 && b >= 0 && c >= 0 && a < vertexCount && b < vertexCount && c < vertexCount;
    out.push_back(ok ? static_cast<uint32_t>(a) : 0u);
    out.push_back(ok ? static_cast<uint32_t>(b) : 0u);
    out.push_back(ok ? static_cast<uint32_t>(c) : 0u);
  }
  for (size_t i = whole; i < idx.size(); ++i) out.push_back(0u);
}

// Returns the shader's name, or 0 after adding the driver's message to the log text. The caller
// owns the shader and deletes it.
GLuint Compile(GLenum type, const std::string& text, const std::string& what, std::string& log) {
  const GLuint sh = glCreateShader(type);
  const char* src = text.c_str();
  glShaderSource(sh, 1, &src, nullptr);
  glCompileShader(sh);
  GLint ok = 0;
  glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(sh, GL_INFO_LOG_LENGTH, &len);
    // Holds at least one character, so the buffer exists even when the driver reports no length;
    // c_str() then cuts the text at its first zero.
    std::string info(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(sh, len, nullptr, info.data());
    log += what + ": " + info.c_str();
    glDeleteShader(sh);
    return 0;
  }
  return sh;
}

// Compiles and links one program, then looks up its uniforms. Trouble is logged once and marked in
// p.failed; the entry stays in the map, so a broken program is not built again on each draw.
void Build(Program& p, const std::string& program, const std::vector<std::string>& defines) {
  // The programs whose alpha is their colours' (and texture's) alone; fog leaves alpha as it is.
  p.alphaOfColors = program == "VertexLit" || program == "Unlit" || program == "Lit" || program == "Sky";
  p.alphaTexture = program == "Sky" ? "_SkyTexture" : program == "Unlit" || program == "Lit" ? "_MainTex" : nullptr;
  // GLSL wants the version line before anything else, so it is put here, ahead of the defines and
  // the shader's text. Each define becomes a macro with the value 1.
  std::string header = "#version 330 core\n#define MAX_BONES " + std::to_string(SkinnedMeshRenderer::kMaxBones) + "\n";
  for (const auto& d : defines) header += "#define " + d + " 1\n";
  // A program may bring its own vertex stage; most share Mesh.vert.
  const std::string_view own = ShaderSource(program + ".vert");
  const std::string vertName = own.empty() ? "Mesh.vert" : program + ".vert";
  const std::string_view vert = own.empty() ? ShaderSource("Mesh.vert") : own;
  const std::string_view common = ShaderSource("Common.glsl");
  const std::string_view frag = ShaderSource(program + ".frag");
  std::string label = program;
  for (const auto& d : defines) label += "+" + d;
  if (frag.empty()) {
    Log::Error(fmt::format("Shader program {} failed to build: there is no data/Shaders/{}.frag", label, program));
    p.failed = true;
    return;
  }
  std::string log;
  const GLuint vs = Compile(GL_VERTEX_SHADER, header + std::string(vert), vertName, log);
  const GLuint fs =
      Compile(GL_FRAGMENT_SHADER, header + std::string(common) + "\n" + std::string(frag), program + ".frag", log);
  if (!vs || !fs) {
    // One of the two may have compiled, and it would leak if it were not deleted here.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    Log::Error(fmt::format("Shader program {} failed to build: {}", label, log));
    p.failed = true;
    return;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, vs);
  glAttachShader(p.id, fs);
  glLinkProgram(p.id);
  // GL keeps an attached shader until its program goes, so the names can be given up right after
  // linking.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p.id, GL_INFO_LOG_LENGTH, &len);
    std::string info(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetProgramInfoLog(p.id, len, nullptr, info.data());
    Log::Error(fmt::format("Shader program {} failed to link: {}", label, info.c_str()));
    glDeleteProgram(p.id);
    p.id = 0;
    p.failed = true;
    return;
  }
  // A uniform the program lacks has location -1, which glUniform calls ignore; that is why the
  // draw code sets these without asking. Where a location is tested, it is to save work or to
  // choose units.
  p.model = glGetUniformLocation(p.id, "u_model");
  p.normalMatrix = glGetUniformLocation(p.id, "u_normalMatrix");
  p.viewProj = glGetUniformLocation(p.id, "u_viewProj");
  p.bones = glGetUniformLocation(p.id, "u_bones");
  p.cameraRight = glGetUniformLocation(p.id, "u_cameraRight");
  p.cameraUp = glGetUniformLocation(p.id, "u_cameraUp");
  p.cameraPosition = glGetUniformLocation(p.id, "u_cameraPosition");
  p.cameraForward = glGetUniformLocation(p.id, "u_cameraForward");
  p.depthParams = glGetUniformLocation(p.id, "u_depthParams");
  p.invScreen = glGetUniformLocation(p.id, "u_invScreen");
  p.sceneDepth = glGetUniformLocation(p.id, "u_sceneDepth");
  // Sampler units are set with glUniform1i, which acts on the program in use.
  glUseProgram(p.id);
  if (p.sceneDepth >= 0) glUniform1i(p.sceneDepth, GLDevice::kSceneDepthUnit);
  GLint count = 0;
  glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof(name), &len, &size, &type, name);
    const std::string n(name, static_cast<size_t>(len));
    // Names with a leading underscore are material properties. Those ending in "_Set" are flags
    // that go with a sampler, so they are stored with that sampler and not as properties.
    if (n.empty() || n[0] != '_' || (n.size() > 4 && n.compare(n.size() - 4, 4, "_Set") == 0)) continue;
    Program::Uniform u;
    u.name = n;
    u.location = glGetUniformLocation(p.id, n.c_str());
    u.type = type;
    if (type == GL_SAMPLER_2D) {
      // Samplers get units 0, 1, 2 and so on in the order the driver lists them, fixed for the
      // program's life.
      u.unit = p.textureUnits++;
      glUniform1i(u.location, u.unit);
      u.setLocation = glGetUniformLocation(p.id, (n + "_Set").c_str());
    }
    p.uniforms.push_back(std::move(u));
  }
  glUseProgram(0);
  // The program was bound without UseProgram, so the cache is brought into line by hand.
  S().boundProgram = 0;
  // A program that reads the scene's depth has its own textures kept below the depth unit, so the
  // two cannot collide.
  const int units = p.sceneDepth >= 0 ? GLDevice::kSceneDepthUnit : kMaxUnits;
  if (p.textureUnits > units) {
    Log::Error(fmt::format("Shader program {} uses {} textures; at most {} are bound", label, p.textureUnits, units));
    p.failed = true;
  }
}

}  // namespace

// Matrices are stored by columns: element (row, c) is m[c * 4 + row], and a translation sits in
// m[12] to m[14]. In a * b, b is applied to a point first.
Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = v;
    }
  return r;
}

// Treats the point as having w = 1 and leaves the result undivided, so the caller divides by
// out[3] for a perspective matrix.
void Mat4::Apply(Vector3 p, float out[4]) const {
  for (int row = 0; row < 4; ++row) out[row] = m[row] * p.x + m[4 + row] * p.y + m[8 + row] * p.z + m[12 + row];
}

// Needs the new context to be current already. It forgets all the programs and bindings of an
// earlier one, sets the fixed GL state the draws build on, and makes the white texture.
void GLDevice::Attach(std::string rendererName, std::string driver) {
  auto& s = S();
  s.programs.clear();
  s.byShader.clear();
  s.byShaderSkinned.clear();
  s.registryVersion = ~0ull;
  s.boundVao = 0;
  s.activeUnit = -1;
  std::fill(std::begin(s.boundTexture), std::end(s.boundTexture), 0u);
  s.renderer = std::move(rendererName);
  s.driver = std::move(driver);
  // From here on slots and targets of earlier contexts count as stale and are made again when next
  // used.
  generation_ = gNextGeneration++;
  if (!gExitHook) {
    gExitHook = true;
    // Registered once for the process, however many contexts follow.
    std::atexit(OnExit);
  }
  GLint samples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &samples);
  s.maxSamples = std::max(1, samples);
  // The white texture stands in for an unset sampler.
  glGenTextures(1, &s.white);
  glBindTexture(GL_TEXTURE_2D, s.white);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Leaves the unit with no texture, as the cache filled with zeros above says.
  glBindTexture(GL_TEXTURE_2D, 0);
  // Transparent blending keeps the destination's alpha meaningful for render targets.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // meshes are seen from both sides
  // Rows are read and written without padding, so pixel arrays of any width can be passed as they
  // are.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

// With the generation at 0, a later Release clears its fields without calling GL. The programs are
// dropped from the maps without being deleted, so nothing here needs a live context.
void GLDevice::Detach() {
  generation_ = 0;
  auto& s = S();
  s.programs.clear();
  s.byShader.clear();
  s.byShaderSkinned.clear();
}

const std::string& GLDevice::rendererName() { return S().renderer; }
int GLDevice::maxSamples() { return S().maxSamples; }

// The binding cache is corrected along with the deletion, because GL may hand the same number out
// again: a stale entry would then make the new object look bound already.
void GLDevice::FreeSlot(GpuSlot& slot) {
  auto& s = S();
  if (slot.kind == GpuSlot::Kind::Buffers) {
    if (s.boundVao == slot.names[0]) {
      glBindVertexArray(0);
      s.boundVao = 0;
    }
    glDeleteVertexArrays(1, &slot.names[0]);
    glDeleteBuffers(2, &slot.names[1]);
    if (slot.names[3]) glDeleteBuffers(1, &slot.names[3]);
  } else if (slot.kind == GpuSlot::Kind::Texture) {
    for (auto& b : s.boundTexture)
      if (b == slot.names[0]) b = ~0u;  // unknown: bind again next time
    glDeleteTextures(1, &slot.names[0]);
  }
}

// Brings the slot up to date with the mesh's version and returns whether there is anything to
// draw. When it is already current nothing gets bound, so callers bind the vertex array themselves
// before drawing.
bool GLDevice::UploadMesh(const Mesh& mesh) {
  GpuSlot& slot = mesh.gpuSlot();
  if (slot.valid && slot.generation == generation_ && slot.version == mesh.version()) return slot.indexCount > 0;
  const auto n = static_cast<size_t>(mesh.vertexCount());
  FillVertices(mesh.vertices(), mesh.normals(), mesh.colors(), mesh.uv(0), 0, n);
  S().indices.clear();
  // Sub-meshes are laid end to end in one index buffer. Their lengths are preserved, so a sub-mesh
  // starts at the sum of those before it.
  for (int sm = 0; sm < mesh.subMeshCount(); ++sm) AppendIndices(mesh.GetTriangles(sm), mesh.vertexCount());
  const bool any = UploadScratch(slot, mesh.version(), mesh.isDynamic());
  // The vertex array is bound: its skin attributes follow the mesh.
  if (mesh.isSkinned()) {
    auto& skin = S().skin;
    const auto& weights = mesh.boneWeights();
    const int bones = static_cast<int>(mesh.bindposes().size());
    skin.resize(n);
    for (size_t i = 0; i < n; ++i)
      for (int k = 0; k < 4; ++k) {
        const int b = weights[i].boneIndex[k];
        // An influence naming a missing bone gets weight 0 on bone 0, so it adds nothing. The
        // other weights are not scaled up to make good the loss.
        const bool ok = b >= 0 && b < bones && b < 256;
        skin[i].bone[k] = static_cast<uint8_t>(ok ? b : 0);
        skin[i].weight[k] = ok ? weights[i].weight[k] : 0.0f;
      }
    const bool fresh = slot.names[3] == 0;
    if (fresh) glGenBuffers(1, &slot.names[3]);
    glBindBuffer(GL_ARRAY_BUFFER, slot.names[3]);
    const auto bytes = static_cast<uint32_t>(n * sizeof(GpuSkin));
    // The third capacity is the skin buffer's, at 20 bytes a vertex; it grows like the other two.
    if (bytes > slot.capacity[2]) {
      glBufferData(GL_ARRAY_BUFFER, bytes, skin.data(), mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
      slot.capacity[2] = bytes;
    } else if (bytes > 0) {
      glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, skin.data());
    }
    const auto stride = static_cast<GLsizei>(sizeof(GpuSkin));
    glEnableVertexAttribArray(4);
    // The integer form hands bone numbers to the shader as whole numbers; the plain call would
    // turn them into floats.
    glVertexAttribIPointer(4, 4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<void*>(offsetof(GpuSkin, bone)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuSkin, weight)));
  } else if (slot.names[3] != 0) {
    // The attributes stay enabled in the vertex array until told otherwise. A mesh that is no
    // longer skinned may have more vertices than its old skin buffer covers, so they are switched
    // off.
    glDisableVertexAttribArray(4);
    glDisableVertexAttribArray(5);
  }
  return any;
}

bool GLDevice::UploadBatch(const StaticBatch& batch) {
  GpuSlot& slot = batch.gpu;
  // The lists are not compared with what was uploaded: while the slot is valid in this context,
  // its buffers are taken as they are.
  if (slot.valid && slot.generation == generation_) return slot.indexCount > 0;
  FillVertices(batch.vertices, batch.normals, batch.colors, batch.uvs, 0, batch.vertices.size());
  S().indices.clear();
  const int count = static_cast<int>(batch.vertices.size());
  for (const auto& range : batch.ranges)
    for (const auto& sm : range.subMeshes) AppendIndices(sm, count);
  return UploadScratch(slot, 1);
}

// Binds a texture to a unit and first brings its pixels and sampling state up to date. Null binds
// the white texture. A unit out of range does nothing.
void GLDevice::BindTexture(int unit, const Texture2D* texture) {
  auto& s = S();
  if (unit < 0 || unit >= kMaxUnits) return;
  if (!texture) {
    if (s.boundTexture[unit] != s.white) {
      ActiveUnit(unit);
      glBindTexture(GL_TEXTURE_2D, s.white);
      s.boundTexture[unit] = s.white;
    }
    return;
  }
  GpuSlot& slot = texture->gpuSlot();
  // A new name has no storage yet, which decides below between allocating and overwriting in
  // place.
  const bool fresh = slot.generation != generation_ || slot.kind != GpuSlot::Kind::Texture;
  if (fresh) {
    slot.Release();
    slot.kind = GpuSlot::Kind::Texture;
    slot.generation = generation_;
    glGenTextures(1, &slot.names[0]);
  }
  if (fresh || s.boundTexture[unit] != slot.names[0]) {
    ActiveUnit(unit);
    glBindTexture(GL_TEXTURE_2D, slot.names[0]);
    s.boundTexture[unit] = slot.names[0];
  }
  const bool mips = texture->mipChain();
  if (fresh || !slot.valid || slot.version != texture->uploadCount()) {
    // The binding may have been skipped as already right while another unit was active. Uploads
    // and parameters act on the active unit, so it is chosen again.
    ActiveUnit(unit);
    if (fresh)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   texture->pixels().data());
    else
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->width(), texture->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                      texture->pixels().data());
    // The smaller levels are made from the pixels just sent, so this has to follow each upload.
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    const auto& px = texture->pixels();
    slot.opaqueColors = std::all_of(px.begin(), px.end(), [](const Color32& c) { return c.a == 255; });
    slot.version = texture->uploadCount();
    slot.valid = true;
  }
  // Packs the wanted sampling into bits so that one compare shows a change. Bit 1 is set in each
  // case, so a released slot's 0 differs: point sampling clamped both ways without mipmaps is 1 +
  // 2 + 4 + 8 = 15.
  const uint32_t want = 1u | (texture->filterMode == FilterMode::Point ? 2u : 0u) |
                        (texture->wrapMode == TextureWrapMode::Clamp ? 4u : 0u) |
                        (texture->wrapModeV == TextureWrapMode::Clamp ? 8u : 0u) | (mips ? 16u : 0u);
  if (slot.state != want) {
    ActiveUnit(unit);
    const bool point = texture->filterMode == FilterMode::Point;
    const GLint mag = point ? GL_NEAREST : GL_LINEAR;
    const GLint min = mips ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S,
                    texture->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                    texture->wrapModeV == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    slot.state = want;
  }
}

// True once the present pixels have been uploaded and were found opaque. A texture not yet bound,
// or changed since, answers false, so the caller treats it as possibly transparent.
bool GLDevice::TextureIsOpaque(const Texture2D& texture) {
  const GpuSlot& slot = texture.gpuSlot();
  return slot.kind == GpuSlot::Kind::Texture && slot.generation == generation_ && slot.valid &&
         slot.version == texture.uploadCount() && slot.opaqueColors;
}

// Finds or builds the program for a shader name and reports its blending. The flags are filled in
// even when the program failed and null is returned. An unknown name falls back to "Unlit".
Program* GLDevice::ProgramFor(std::string_view shaderName, bool* transparent, bool* alphaOne, bool* additive,
                              bool skinned) {
  auto& s = S();
  // A changed registry may give a name another meaning, so the name caches go; built programs
  // stay, since they are keyed by program and defines.
  if (s.registryVersion != Shader::registryVersion()) {
    s.byShader.clear();
    s.byShaderSkinned.clear();
    s.registryVersion = Shader::registryVersion();
  }
  auto& cache = skinned ? s.byShaderSkinned : s.byShader;
  if (auto it = cache.find(shaderName); it != cache.end()) {
    if (transparent) *transparent = it->second.transparent;
    if (alphaOne) *alphaOne = it->second.alphaOne;
    if (additive) *additive = it->second.additive;
    return it->second.program->failed ? nullptr : it->second.program;
  }
  // The program, defines and blending along the chain of bases.
  std::string program;
  std::vector<std::string> defines;
  bool blended = false;
  bool solid = false;
  bool adds = false;
  const ShaderDefinition* def = Shader::Find(shaderName);
  // Walks towards the base until a definition names a program, gathering defines and flags on the
  // way. The limit of 8 steps ends a chain that loops back on itself.
  for (int depth = 0; def && depth < 8; ++depth) {
    defines.insert(defines.begin(), def->defines.begin(), def->defines.end());
    blended = blended || def->transparent;
    solid = solid || def->alphaOne;
    adds = adds || def->additive;
    if (!def->program.empty()) {
      program = def->program;
      break;
    }
    def = def->base.empty() ? nullptr : Shader::Find(def->base);
  }
  if (program.empty()) program = "Unlit";
  if (skinned) defines.emplace_back("SKINNED");
  // Sorting and removing repeats give one key for the same set: defines B, A and B on Lit become
  // "Lit+A+B".
  std::sort(defines.begin(), defines.end());
  defines.erase(std::unique(defines.begin(), defines.end()), defines.end());
  std::string key = program;
  for (const auto& d : defines) key += "+" + d;
  auto it = s.programs.find(key);
  if (it == s.programs.end()) {
    it = s.programs.emplace(key, Program{}).first;
    Build(it->second, program, defines);
  }
  cache.emplace(std::string(shaderName), State::ShaderEntry{&it->second, blended, solid, adds});
  if (transparent) *transparent = blended;
  if (alphaOne) *alphaOne = solid;
  if (additive) *additive = adds;
  return it->second.failed ? nullptr : &it->second;
}

// Sends the material's values to the program, which must be in use. Within one pass serial, a
// repeat of the same material skips the plain uniforms but still binds its textures, as other
// draws may have changed the units since.
void GLDevice::ApplyMaterial(Program& p, const Material& m, uint64_t passSerial) {
  const bool same = p.lastMaterial == &m && p.materialSerial == passSerial;
  const auto& props = m.properties();
  for (const Program::Uniform& u : p.uniforms) {
    if (same && u.type != GL_SAMPLER_2D) continue;
    const auto it = props.find(u.name);
    const MaterialValue* v = it == props.end() ? nullptr : &it->second;
    switch (u.type) {
      case GL_FLOAT: {
        const float* f = v ? std::get_if<float>(v) : nullptr;
        // A missing property, or one of another type, gives 0 here and white for vectors below, so
        // no value lingers from the material before.
        glUniform1f(u.location, f ? *f : 0.0f);
        break;
      }
      case GL_FLOAT_VEC4: {
        float c[4] = {1, 1, 1, 1};
        if (const Color* col = v ? std::get_if<Color>(v) : nullptr) {
          c[0] = col->r, c[1] = col->g, c[2] = col->b, c[3] = col->a;
        } else if (const Vector4* vec = v ? std::get_if<Vector4>(v) : nullptr) {
          c[0] = vec->x, c[1] = vec->y, c[2] = vec->z, c[3] = vec->w;
        }
        glUniform4fv(u.location, 1, c);
        break;
      }
      case GL_SAMPLER_2D: {
        const TextureRef* t = v ? std::get_if<TextureRef>(v) : nullptr;
        const RenderTextureRef* rt = v ? std::get_if<RenderTextureRef>(v) : nullptr;
        const Texture2D* tex = t ? t->get() : nullptr;
        if (rt && *rt)
          BindRenderTexture(u.unit, **rt);
        else
          BindTexture(u.unit, tex);
        if (!same && u.setLocation >= 0) glUniform1i(u.setLocation, tex || (rt && *rt) ? 1 : 0);
        break;
      }
      default:
        break;
    }
  }
  p.lastMaterial = &m;
  p.materialSerial = passSerial;
}

void GLDevice::BindRenderTexture(int unit, RenderTexture& texture) {
  auto& s = S();
  if (unit < 0 || unit >= kMaxUnits) return;
  // Ensure and Resolve bind framebuffers of their own, so the one being drawn is noted here and
  // bound again on each way out.
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  FrameTarget& t = texture.target();
  // A target not drawn yet is made (and cleared) here, so it samples as an empty picture.
  const bool ready = t.Ensure(texture.width(), texture.height(), texture.antiAliasing(), true);
  const auto current = static_cast<GLuint>(bound);
  // Sampling the picture being drawn would read and write the same pixels.
  if (!ready || current == t.DrawFramebuffer() || current == t.FinalFramebuffer()) {
    glBindFramebuffer(GL_FRAMEBUFFER, current);
    BindTexture(unit, nullptr);
    return;
  }
  if (t.drawn || !t.resolved) t.Resolve();
  glBindFramebuffer(GL_FRAMEBUFFER, current);
  // Compared after Ensure, which resets the binding cache when it has rebuilt the target's
  // textures.
  if (s.boundTexture[unit] != t.resolveTex) {
    ActiveUnit(unit);
    glBindTexture(GL_TEXTURE_2D, t.resolveTex);
    s.boundTexture[unit] = t.resolveTex;
  }
}

namespace {

// One quad over (x, y, w, h) of a viewWidth x viewHeight view whose y runs from the top down,
// into `target` through the material's program; `source` (when given) as "_MainTex".
bool DrawQuad(RenderTexture& target, const Material& material, const Texture2D* source, bool blend, float x, float y,
              float w, float h, float viewWidth, float viewHeight) {
  if (!GLDevice::live()) return false;
  FrameTarget& ft = target.target();
  // The caller may be in the middle of its own pass, so its framebuffer and viewport are kept and
  // put back after the quad.
  GLint bound = 0, viewport[4] = {};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (!ft.Ensure(target.width(), target.height(), target.antiAliasing(), true)) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return false;
  }
  Program* p = GLDevice::ProgramFor(material.shaderName());
  if (!p) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return false;
  }
  // One quad kept for every call; its buffers are refilled in place.
  static Mesh quad("DrawTexture quad");
  if (quad.vertexCount() == 0) {
    quad.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    quad.SetUVs(0, {{0, 1}, {0, 0}, {1, 1}, {1, 0}});
    quad.SetColors({Color::white(), Color::white(), Color::white(), Color::white()});
    quad.SetTriangles({0, 1, 2, 2, 1, 3});
  }
  // A clear still waiting has to happen before the quad is drawn, or it would later wipe the quad
  // out.
  ft.ClearIfPending();
  glBindFramebuffer(GL_FRAMEBUFFER, ft.DrawFramebuffer());
  glViewport(0, 0, ft.width, ft.height);
  if (!GLDevice::UploadMesh(quad)) return false;
  BindVao(quad.gpuSlot().names[0]);
  GLDevice::UseProgram(p->id);
  p->cameraSerial = 0;  // the next camera sets its own matrices again
  // Forgetting the material before and after makes both this draw and the next send all values;
  // the serial 0 used here could otherwise pass for a repeat.
  p->lastMaterial = nullptr;
  GLDevice::ApplyMaterial(*p, material, 0);
  p->lastMaterial = nullptr;
  // Comes after ApplyMaterial, which would put the material's own texture back on that unit.
  if (source)
    for (const Program::Uniform& u : p->uniforms)
      if (u.type == GL_SAMPLER_2D && u.name == "_MainTex") {
        GLDevice::BindTexture(u.unit, source);
        if (u.setLocation >= 0) glUniform1i(u.setLocation, 1);
      }
  // The quad's unit corners to the view's units, then the view (y down from the top) to clip
  // space: the view's top row is the picture's last.
  Mat4 model;
  // Scales the unit quad and moves it into place: x = 10 with w = 20 spans 10 to 30.
  model.m[0] = w, model.m[5] = h, model.m[12] = x, model.m[13] = y;
  Mat4 proj;
  // Maps x from 0..viewWidth to -1..1 and turns y over: in a view 100 wide, x = 30 lands at 0.6 -
  // 1 = -0.4, while y = 0 lands at +1.
  proj.m[0] = 2.0f / viewWidth, proj.m[5] = -2.0f / viewHeight, proj.m[12] = -1, proj.m[13] = 1;
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, proj.m);
  glUniformMatrix4fv(p->model, 1, GL_FALSE, model.m);
  glUniformMatrix3fv(p->normalMatrix, 1, GL_FALSE, identity);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  if (blend)
    glEnable(GL_BLEND);
  else
    glDisable(GL_BLEND);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  if (blend) glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Marks the resolved copy as out of date, so the next sampling or reading resolves again.
  ft.drawn = true;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  return true;
}

}  // namespace

bool GLDevice::DrawTexture(RenderTexture& target, const Material& material, const Texture2D& source, float x, float y,
                           float w, float h, float viewWidth, float viewHeight) {
  return DrawQuad(target, material, &source, true, x, y, w, h, viewWidth, viewHeight);
}

// Runs the material over the whole target with blending off, so the shader's output replaces the
// pixels, alpha included.
bool GLDevice::DrawMaterial(RenderTexture& target, const Material& material) {
  const auto w = static_cast<float>(target.width()), h = static_cast<float>(target.height());
  return DrawQuad(target, material, nullptr, false, 0, 0, w, h, w, h);
}

// Draws the source's resolved picture into the target through the FXAA program, so the source has
// to be resolved beforehand. The program is fetched by its own name, without a shader definition.
// On success the target's framebuffer stays bound.
bool GLDevice::DrawFXAA(const FrameTarget& source, FrameTarget& target) {
  auto& s = S();
  if (!live() || source.generation != generation_ || !source.resolveTex || target.generation != generation_)
    return false;
  auto it = s.programs.find("FXAA");
  if (it == s.programs.end()) {
    it = s.programs.emplace("FXAA", Program{}).first;
    Build(it->second, "FXAA", {});
  }
  Program& p = it->second;
  if (p.failed) return false;
  // One triangle over the whole view (clip space as given, the matrices the identity).
  static Mesh triangle("FXAA triangle");
  if (triangle.vertexCount() == 0) {
    // The corners reach past the view and GL clips them. At the right edge, x = 1, half the way
    // from -1 to 3 is covered, so uv is exactly 1 there.
    triangle.SetVertices({{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}});
    triangle.SetUVs(0, {{0, 0}, {2, 0}, {0, 2}});
    triangle.SetColors({Color::white(), Color::white(), Color::white()});
    triangle.SetTriangles({0, 1, 2});
  }
  if (!UploadMesh(triangle)) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, target.DrawFramebuffer());
  glViewport(0, 0, target.width, target.height);
  BindVao(triangle.gpuSlot().names[0]);
  UseProgram(p.id);
  const Mat4 identity;
  const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, identity.m);
  glUniformMatrix4fv(p.model, 1, GL_FALSE, identity.m);
  glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, identity3);
  // The size of one source pixel in uv units: 1 / 1280 across for a source 1280 wide.
  glUniform2f(p.invScreen, 1.0f / static_cast<float>(source.width), 1.0f / static_cast<float>(source.height));
  for (const Program::Uniform& u : p.uniforms)
    if (u.type == GL_SAMPLER_2D && u.name == "_MainTex") BindRawTexture(u.unit, source.resolveTex);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
  glDepthMask(GL_TRUE);
  target.drawn = true;
  return true;
}

void GLDevice::BindVertexArray(GLuint vao) { BindVao(vao); }

// Binds a bare GL texture without touching its pixels or sampling state; those stay as whoever
// made it set them.
void GLDevice::BindRawTexture(int unit, GLuint texture) {
  auto& s = S();
  if (unit < 0 || unit >= kMaxUnits || s.boundTexture[unit] == texture) return;
  ActiveUnit(unit);
  glBindTexture(GL_TEXTURE_2D, texture);
  s.boundTexture[unit] = texture;
}

void GLDevice::UseProgram(GLuint program) {
  auto& s = S();
  if (s.boundProgram != program) {
    glUseProgram(program);
    s.boundProgram = program;
  }
}

// Marks the bindings as unknown, so the next bind of each kind reaches GL whatever it asks for.
// Needed after direct GL calls that change them.
void GLDevice::ResetBindings() {
  auto& s = S();
  s.boundProgram = ~0u;
  s.boundVao = ~0u;
  s.activeUnit = -1;
  std::fill(std::begin(s.boundTexture), std::end(s.boundTexture), ~0u);
}

int GLDevice::CheckErrors(const char* where) {
  int n = 0;
  // The limit keeps the loop finite should the driver go on reporting errors, as it may without a
  // working context.
  for (GLenum e = glGetError(); e != GL_NO_ERROR && n < 16; e = glGetError()) {
    ++n;
    Log::Error(fmt::format("GL error 0x{:04x} after {}", static_cast<unsigned>(e), where));
  }
  return n;
}

// ---------------------------------------------------------------- frame targets

bool FrameTarget::Ensure(int w, int h, int wantedSamples, bool ownResolve) {
  // The wish is brought within what the driver offers before comparing; otherwise asking for too
  // many samples would rebuild the target on each call.
  const int wantSamples = std::clamp(wantedSamples, 1, GLDevice::maxSamples());
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (generation == GLDevice::generation() && width == w && height == h && samples == wantSamples &&
      ownsResolve == ownResolve && builtDepthBits == depthBits && builtColorFormat == colorFormat)
    return true;
  // Size, samples or format changed, or the context did: the whole target is made afresh and its
  // old picture is lost.
  Release();
  builtDepthBits = depthBits;
  builtColorFormat = colorFormat;
  const bool rgb565 = colorFormat == GL_RGB565;
  const GLenum depthFormat = depthBits == 32 ? GL_DEPTH_COMPONENT32F : GL_DEPTH_COMPONENT24;
  width = w;
  height = h;
  samples = wantSamples;
  ownsResolve = ownResolve;
  generation = GLDevice::generation();
  drawn = false;
  resolved = false;
  auto complete = [&](const char* what) {
    const GLenum st = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (st == GL_FRAMEBUFFER_COMPLETE) return true;
    Log::Error(fmt::format("The {} framebuffer ({}x{}, {} samples) is not complete: 0x{:04x}", what, w, h, samples,
                           static_cast<unsigned>(st)));
    return false;
  };
  bool ok = true;
  // A separate drawing buffer is needed for multisampling, or when the target keeps no texture of
  // its own. A single-sampled target with a texture gets just the resolve framebuffer.
  if (samples > 1 || !ownsResolve) {
    const GLsizei ms = samples > 1 ? samples : 0;
    glGenFramebuffers(1, &drawFbo);
    glGenRenderbuffers(1, &colorRb);
    glGenRenderbuffers(1, &depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, ms, rgb565 ? GL_RGB565 : GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, ms, depthFormat, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    ok = complete("multisampled");
  }
  if (ok && ownsResolve) {
    glGenFramebuffers(1, &resolveFbo);
    glGenTextures(1, &resolveTex);
    glGenRenderbuffers(1, &resolveDepth);
    glBindTexture(GL_TEXTURE_2D, resolveTex);
    if (rgb565)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, w, h, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The texture was bound directly, so the cached units can no longer be trusted to match.
    GLDevice::ResetBindings();
    glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth);
    ok = complete("resolve");
  }
  if (ok) {
    // A new picture starts empty (transparent black), whether drawn into or sampled first.
    glClearColor(0, 0, 0, 0);
    // glClear obeys the depth mask, so depth would stay uncleared if an earlier pass had left
    // writing off.
    glDepthMask(GL_TRUE);
    for (GLuint fbo : {drawFbo, resolveFbo})
      if (fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      }
    // Both framebuffers were just cleared alike, so the resolved copy already matches the drawn
    // one.
    resolved = ownsResolve;
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A half-made target is taken apart, and its generation goes back to 0, so the next Ensure tries
  // again.
  if (!ok) Release();
  // A driver that cannot draw into 16 bits still gets the picture, in 32.
  if (!ok && rgb565) {
    Log::Warning(fmt::format("A {}x{} RGB565 target is kept in RGBA8 instead", w, h));
    // The format is changed in the target itself, so the second try cannot come back here and
    // later calls do not try 16 bits again.
    colorFormat = GL_RGBA8;
    return Ensure(w, h, wantedSamples, ownResolve);
  }
  return ok;
}

// Deletes the GL objects if their context is still the current one, then zeroes the fields.
// Calling it twice is harmless, and a waiting clear is dropped with the rest.
void FrameTarget::Release() {
  if (generation != 0 && generation == GLDevice::generation()) {
    if (drawFbo) glDeleteFramebuffers(1, &drawFbo);
    if (colorRb) glDeleteRenderbuffers(1, &colorRb);
    if (depthRb) glDeleteRenderbuffers(1, &depthRb);
    if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
    if (resolveTex) glDeleteTextures(1, &resolveTex);
    if (resolveDepth) glDeleteRenderbuffers(1, &resolveDepth);
    if (depthCopyFbo) glDeleteFramebuffers(1, &depthCopyFbo);
    if (depthCopyTex) glDeleteTextures(1, &depthCopyTex);
    // Deleted texture names may be given out again, so the cache must not go on listing them as
    // bound.
    GLDevice::ResetBindings();
  }
  drawFbo = colorRb = depthRb = resolveFbo = resolveTex = resolveDepth = 0;
  builtColorFormat = 0;
  depthCopyFbo = depthCopyTex = 0;
  generation = 0;
  width = height = 0;
  drawn = resolved = pendingClear = false;
}

// Asks the driver for the depth bits it really gave; 0 means no target in this context. It leaves
// framebuffer 0 bound.
int FrameTarget::DepthSize() const {
  if (generation == 0 || generation != GLDevice::generation()) return 0;
  const GLuint fbo = DrawFramebuffer();
  if (!fbo) return 0;
  GLint bits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                        &bits);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return bits;
}

// Copies a rectangle of the drawn depth into a texture that shaders can read while the target is
// drawn on. Returns 0 when no copy can be made. Past the generation check, it ends with the
// drawing framebuffer bound.
GLuint FrameTarget::CopyDepth(int x0, int y0, int x1, int y1) {
  if (generation != GLDevice::generation()) return 0;
  // Parts outside the picture are cut off: -10 to 200 on a width of 100 becomes 0 to 100.
  x0 = std::clamp(x0, 0, width), x1 = std::clamp(x1, 0, width);
  y0 = std::clamp(y0, 0, height), y1 = std::clamp(y1, 0, height);
  // Made on first use and kept until Release, so its size goes on matching the target's.
  if (!depthCopyFbo) {
    glGenTextures(1, &depthCopyTex);
    glBindTexture(GL_TEXTURE_2D, depthCopyTex);
    // The copy's format is the drawn depth's: a depth blit needs the two to match.
    if (builtDepthBits == 32)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                   nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLDevice::ResetBindings();
    glGenFramebuffers(1, &depthCopyFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, depthCopyFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthCopyTex, 0);
    // There is no colour attachment, so colour drawing and reading are switched off for this
    // framebuffer.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error(fmt::format("The depth copy framebuffer ({}x{}) is not complete", width, height));
      glDeleteFramebuffers(1, &depthCopyFbo);
      glDeleteTextures(1, &depthCopyTex);
      depthCopyFbo = depthCopyTex = 0;
      glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
      return 0;
    }
  }
  // An empty rectangle skips the copy, and the texture keeps the depth it had. Source and
  // destination coordinates are equal, as a blit from a multisampled buffer requires.
  if (x1 > x0 && y1 > y0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, DrawFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depthCopyFbo);
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
  return depthCopyTex;
}

// Carries out a clear that was put off until the target is really used. It leaves the target's
// drawing framebuffer bound.
void FrameTarget::ClearIfPending() {
  if (!pendingClear || generation != GLDevice::generation()) return;
  pendingClear = false;
  glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
  glClearColor(pendingColor.r, pendingColor.g, pendingColor.b, pendingColor.a);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The clear counts as drawing, so Resolve copies the cleared picture as well.
  drawn = true;
}

// Brings the final framebuffer up to date with the drawn one. Nothing is copied when the picture
// is unchanged since the last time, or when both are the same framebuffer.
void FrameTarget::Resolve() {
  ClearIfPending();
  if (generation != GLDevice::generation() || (resolved && !drawn)) return;
  if (DrawFramebuffer() != FinalFramebuffer()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, DrawFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, FinalFramebuffer());
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  drawn = false;
  resolved = true;
}

// Reads a rectangle as four bytes a pixel, bottom row first, into memory the caller provides: 64 x
// 32 needs 8192 bytes. A rectangle that is empty or leaves the picture is refused before anything
// is touched.
bool FrameTarget::Read(int x, int y, int w, int h, void* rgba) {
  if (generation != GLDevice::generation() || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height)
    return false;
  Resolve();
  // Earlier errors belong to whoever raised them (the passes' checks report those).
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
  glBindFramebuffer(GL_READ_FRAMEBUFFER, FinalFramebuffer());
  // Framebuffer 0 is the window's and has a back buffer in place of colour attachments.
  glReadBuffer(FinalFramebuffer() == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Earlier errors were drained above, so one found here comes from this read.
  return glGetError() == GL_NO_ERROR;
}

}  // namespace detail
}  // namespace engine
