/*
 * Turns a mesh, with its skin and bone hierarchy if it has one, into a flat binary form and back.
 * The layout is a header, the mesh name, the vertex channels named by the flags, the sub-meshes,
 * and last the skin weights and bones. Read walks it with a Cursor and returns a Failure at the
 * first broken rule, while Write throws std::invalid_argument. Both must keep the same order of
 * fields, as nothing in the data marks where a block starts.
 */
#include "engine/render/MeshFile.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {
namespace {

// Take and Put copy values byte for byte as they lie in memory, with no swapping.
static_assert(std::endian::native == std::endian::little, "the mesh file is read and written as little-endian");

// Header bits saying which optional blocks follow. Their presence is known only from here, so Read
// and Write must agree on them.
constexpr uint32_t kNormals = 1, kUVs = 2, kColors = 4, kSkin = 8;
constexpr char kMagic[4] = {'G', 'M', 'S', 'H'};

// A reading position with a sticky error: after the first failure further reads do nothing, so a
// caller may do several reads and check error once. The position never passes the end of bytes.
struct Cursor {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  std::string error;

  bool Fail(std::string why) {
    // The first reason is kept; later failures usually just follow from it.
    if (error.empty()) error = std::move(why);
    return false;
  }
  bool Take(void* out, size_t n, const char* what) {
    if (!error.empty()) return false;
    // Comparing with what is left, rather than adding n to the position, cannot overflow. On
    // failure neither the output nor the position changes.
    if (bytes.size() - at < n) return Fail(fmt::format("the file ends inside the {}", what));
    std::memcpy(out, bytes.data() + at, n);
    at += n;
    return true;
  }
  template <class T>
  T Read(const char* what) {
    // Stays zero when the read fails, so the value must not be relied on before error is checked.
    T v{};
    Take(&v, sizeof v, what);
    return v;
  }
  bool Floats(float* out, size_t n, const char* what) {
    if (!Take(out, n * sizeof(float), what)) return false;
    // NaN and infinity are refused here, so they never reach the bounds or the weight sums.
    for (size_t i = 0; i < n; ++i)
      if (!std::isfinite(out[i])) return Fail(fmt::format("a {} value is not a finite number", what));
    return true;
  }
  std::string Name(const char* what) {
    // The length takes two bytes although names end at 255, so a longer one can be noticed and
    // refused before its text is read.
    const auto len = Read<uint16_t>(what);
    if (!error.empty()) return {};
    if (len > 255) {
      Fail(fmt::format("the {} is longer than 255 bytes", what));
      return {};
    }
    std::string s(len, '\0');
    Take(s.data(), len, what);
    return s;
  }
};

template <class T>
void Put(std::vector<uint8_t>& out, T v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

void PutName(std::vector<uint8_t>& out, const std::string& s) {
  // The same limit as Cursor::Name, so a name that is written can be read back.
  if (s.size() > 255) throw std::invalid_argument("a mesh or bone name is longer than 255 bytes");
  Put(out, static_cast<uint16_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

bool WeightsAddUp(const BoneWeight& w) {
  float sum = 0;
  for (float f : w.weight) {
    // Written as a negation so that NaN fails too, not just negative weights.
    if (!(f >= 0.0f)) return false;
    sum += f;
  }
  // Leaves room for rounding: three weights of 0.3333 add up to 0.9999 and pass, three of 0.33 add
  // up to 0.99 and do not.
  return std::fabs(sum - 1.0f) <= 1e-3f;
}

// Compared exactly, since the point and inverse maths leave the last row out and take it to be 0,
// 0, 0, 1.
bool AffineRow(const Matrix4x4& m) { return m.at(3, 0) == 0 && m.at(3, 1) == 0 && m.at(3, 2) == 0 && m.at(3, 3) == 1; }

}  // namespace

Result<MeshFileData> MeshFile::Read(std::span<const uint8_t> bytes) {
  Cursor c;
  c.bytes = bytes;
  // An error of the cursor wins over the given reason, so refuse({}) simply passes the cursor's
  // error on.
  auto refuse = [&](std::string why) -> Result<MeshFileData> {
    return Failure{c.error.empty() ? std::move(why) : c.error};
  };
  char magic[4] = {};
  // The header is 24 bytes: the mark and five 32-bit numbers. Input shorter than the mark reports
  // the cursor's error instead of this one.
  if (!c.Take(magic, 4, "header") || std::memcmp(magic, kMagic, 4) != 0)
    return refuse("not a mesh file (no GMSH mark)");
  const auto version = c.Read<uint32_t>("header");
  const auto flags = c.Read<uint32_t>("header");
  const auto vertexCount = c.Read<uint32_t>("header");
  const auto subMeshCount = c.Read<uint32_t>("header");
  const auto boneCount = c.Read<uint32_t>("header");
  if (!c.error.empty()) return refuse({});
  if (version != kVersion) return refuse(fmt::format("mesh file version {} is not {}", version, kVersion));
  // An unknown bit could announce a block this reader cannot skip, and all that follows would be
  // misread.
  if (flags & ~(kNormals | kUVs | kColors | kSkin)) return refuse(fmt::format("unknown mesh file flags {:#x}", flags));
  // The counts are limited before anything is sized by them.
  if (vertexCount > kMaxVertices) return refuse(fmt::format("{} vertices, more than {}", vertexCount, kMaxVertices));
  if (subMeshCount == 0 || subMeshCount > kMaxSubMeshes)
    return refuse(fmt::format("{} sub-meshes, not 1 to {}", subMeshCount, kMaxSubMeshes));
  if (boneCount > kMaxBones) return refuse(fmt::format("{} bones, more than {}", boneCount, kMaxBones));
  // Either both or neither: the flag decides whether the skin block is read, the count how many
  // bones it has.
  if (((flags & kSkin) != 0) != (boneCount > 0)) return refuse("a skin needs bones and bones need a skin");

  auto mesh = std::make_shared<Mesh>(c.Name("mesh name"));
  const size_t n = vertexCount;
  // Each channel is checked against what is left before it is allocated.
  auto channel = [&](auto& list, size_t floatsPerVertex, const char* what) {
    // Without this check, a short file claiming many vertices would cause a large allocation
    // first.
    if (c.bytes.size() - c.at < n * floatsPerVertex * sizeof(float))
      return c.Fail(fmt::format("the file ends inside the {}", what));
    list.resize(n);
    // Fills the list as one run of floats, which needs its element type to be exactly that many
    // floats with no padding.
    return c.Floats(reinterpret_cast<float*>(list.data()), n * floatsPerVertex, what);
  };
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  channel(positions, 3, "positions");
  if (flags & kNormals) channel(normals, 3, "normals");
  if (flags & kUVs) channel(uvs, 2, "uvs");
  if (flags & kColors) channel(colors, 4, "colours");
  // One check covers the name and all channels, because the cursor keeps its first error.
  if (!c.error.empty()) return refuse({});
  // The vertices come first: setting them later would clear channels of another length, and
  // SetTriangles needs their count.
  mesh->SetVertices(std::move(positions));
  if (flags & kNormals) mesh->SetNormals(std::move(normals));
  if (flags & kUVs) mesh->SetUVs(0, std::move(uvs));
  if (flags & kColors) mesh->SetColors(std::move(colors));

  mesh->SetSubMeshCount(static_cast<int>(subMeshCount));
  uint64_t indexTotal = 0;
  for (uint32_t s = 0; s < subMeshCount; ++s) {
    const auto count = c.Read<uint32_t>("sub-mesh");
    if (!c.error.empty()) return refuse({});
    // Summed in 64 bits, so adding up 32-bit counts cannot wrap round below the limit.
    indexTotal += count;
    if (indexTotal > kMaxIndices) return refuse(fmt::format("more than {} triangle indices", kMaxIndices));
    if (count % 3 != 0) return refuse(fmt::format("sub-mesh {} has {} indices, not whole triangles", s, count));
    if (c.bytes.size() - c.at < size_t{count} * 4) return refuse("the file ends inside the triangles");
    std::vector<int> idx(count);
    for (uint32_t i = 0; i < count; ++i) {
      const auto v = c.Read<uint32_t>("triangles");
      // Checked while still unsigned, so a huge value cannot turn into a negative index.
      if (v >= vertexCount) return refuse(fmt::format("sub-mesh {} names vertex {} of {}", s, v, vertexCount));
      idx[i] = static_cast<int>(v);
    }
    mesh->SetTriangles(std::move(idx), static_cast<int>(s));
  }

  MeshFileData out;
  if (flags & kSkin) {
    // Each vertex takes 20 bytes: four one-byte bone indices and four 4-byte weights.
    if (c.bytes.size() - c.at < n * 20) return refuse("the file ends inside the skin");
    std::vector<BoneWeight> weights(n);
    for (size_t i = 0; i < n; ++i) {
      uint8_t b[4];
      c.Take(b, 4, "skin");
      c.Floats(weights[i].weight, 4, "skin weight");
      if (!c.error.empty()) return refuse({});
      for (int k = 0; k < 4; ++k) {
        weights[i].boneIndex[k] = b[k];
        // A slot with zero weight moves nothing, so its bone index may be out of range.
        if (b[k] >= boneCount && weights[i].weight[k] != 0.0f)
          return refuse(fmt::format("vertex {} weighs on bone {} of {}", i, b[k], boneCount));
      }
      if (!WeightsAddUp(weights[i])) return refuse(fmt::format("the weights of vertex {} do not add up to one", i));
    }
    std::vector<Matrix4x4> bind(boneCount);
    std::set<std::string> seen;
    for (uint32_t b = 0; b < boneCount; ++b) {
      std::string name = c.Name("bone name");
      const auto parent = c.Read<int16_t>("bone");
      c.Floats(bind[b].m, 16, "bind pose");
      if (!c.error.empty()) return refuse({});
      // insert reports false for a name already seen, so each bone can be told apart by its name.
      if (name.empty() || !seen.insert(name).second)
        return refuse(fmt::format("bone {} has an empty or repeated name", b));
      // Bone 2 may have parent -1 (none), 0 or 1. Parents before children rule out cycles and let
      // a skeleton be built in one pass.
      if (parent < -1 || parent >= static_cast<int>(b))
        return refuse(fmt::format("bone {} has parent {}, not an earlier bone", b, parent));
      if (!AffineRow(bind[b])) return refuse(fmt::format("the bind pose of bone {} is not affine", b));
      out.boneNames.push_back(std::move(name));
      out.boneParents.push_back(parent);
    }
    mesh->SetBoneWeights(std::move(weights));
    mesh->SetBindposes(std::move(bind));
  }
  // Leftover bytes mean that the counts and the content disagree, so the file is refused rather
  // than partly used.
  if (c.at != bytes.size()) return refuse(fmt::format("{} bytes follow the mesh", bytes.size() - c.at));
  // Bounds are not stored in the file, so they are worked out from the positions.
  mesh->RecalculateBounds();
  out.mesh = std::move(mesh);
  return out;
}

Result<MeshFileData> MeshFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure{"cannot read " + path};
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto data = Read(bytes);
  // Read knows nothing of files, so the path is put in front of its reason here.
  if (!data) return Failure{path + ": " + data.error()};
  return data;
}

std::vector<uint8_t> MeshFile::Write(const Mesh& mesh, const std::vector<std::string>& boneNames,
                                     const std::vector<int>& boneParents) {
  const size_t n = static_cast<size_t>(mesh.vertexCount());
  // Bind poses without one weight record per vertex do not make a skin; such a mesh is written
  // without bones, and the given names and parents are not looked at.
  const bool skin = mesh.isSkinned();
  const size_t bones = skin ? mesh.bindposes().size() : 0;
  if (skin && (boneNames.size() != bones || boneParents.size() != bones))
    throw std::invalid_argument("a skinned mesh needs one name and parent per bind pose");
  uint32_t flags = 0;
  // A channel is written only with exactly one entry per vertex, as the reader takes its length
  // from the vertex count. Without vertices no channel is flagged. Texture channels 1 to 3 are not
  // stored.
  if (mesh.normals().size() == n && n > 0) flags |= kNormals;
  if (mesh.uv(0).size() == n && n > 0) flags |= kUVs;
  if (mesh.colors().size() == n && n > 0) flags |= kColors;
  if (skin) flags |= kSkin;
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  Put(out, kVersion);
  Put(out, flags);
  Put(out, static_cast<uint32_t>(n));
  Put(out, static_cast<uint32_t>(mesh.subMeshCount()));
  Put(out, static_cast<uint32_t>(bones));
  PutName(out, mesh.name);
  for (const auto& v : mesh.vertices()) Put(out, v.x), Put(out, v.y), Put(out, v.z);
  if (flags & kNormals)
    for (const auto& v : mesh.normals()) Put(out, v.x), Put(out, v.y), Put(out, v.z);
  if (flags & kUVs)
    for (const auto& v : mesh.uv(0)) Put(out, v.x), Put(out, v.y);
  if (flags & kColors)
    for (const auto& v : mesh.colors()) Put(out, v.r), Put(out, v.g), Put(out, v.b), Put(out, v.a);
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& idx = mesh.GetTriangles(s);
    // The count stands before the indices, so an empty sub-mesh is just a zero and keeps its place
    // in the order.
    Put(out, static_cast<uint32_t>(idx.size()));
    for (int i : idx) Put(out, static_cast<uint32_t>(i));
  }
  if (skin) {
    for (const auto& w : mesh.boneWeights()) {
      for (int b : w.boneIndex) {
        // Applies to all four slots, whatever their weight.
        if (b < 0 || b >= static_cast<int>(bones)) throw std::invalid_argument("a bone index outside the bind poses");
        Put(out, static_cast<uint8_t>(b));
      }
      if (!WeightsAddUp(w)) throw std::invalid_argument("bone weights that do not add up to one");
      for (float f : w.weight) Put(out, f);
    }
    for (size_t b = 0; b < bones; ++b) {
      PutName(out, boneNames[b]);
      // The reader's rule for parents, checked here so that a wrong order shows when writing
      // rather than when loading.
      if (boneParents[b] < -1 || boneParents[b] >= static_cast<int>(b))
        throw std::invalid_argument("a bone parent that is not an earlier bone");
      Put(out, static_cast<int16_t>(boneParents[b]));
      for (float f : mesh.bindposes()[b].m) Put(out, f);
    }
  }
  return out;
}

}  // namespace engine
