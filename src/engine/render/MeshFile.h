#pragma once
// The mesh file (".gmesh"): one mesh with its skin, little-endian, written by glimra-meshgen.
//
//   "GMSH"  u32 version (1)  u32 flags (1 normals, 2 uvs, 4 colours, 8 skin)
//   u32 vertex count  u32 sub-mesh count  u32 bone count
//   u16 name length, the name (UTF-8)
//   vertex count x f32[3] positions; then, by the flags, f32[3] normals, f32[2] uvs,
//   f32[4] colours (RGBA)
//   per sub-mesh: u32 index count (a multiple of 3), that many u32 indices
//   skin (flag 8): per vertex u8[4] bone indices, f32[4] weights (zero or more, adding up to one)
//   per bone: u16 name length, the name, i16 parent (-1, or an earlier bone),
//             f32[16] bind pose (column-major, mesh space to the bone's space; last row 0 0 0 1)
//
// Nothing may follow. A skin needs at least one bone, and bones need a skin. The reader refuses
// anything else with a message saying what is wrong, so a broken asset never reaches the GPU.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Result.h"
#include "engine/render/Mesh.h"

namespace engine {

struct MeshFileData {
  MeshRef mesh;
  std::vector<std::string> boneNames;
  std::vector<int> boneParents;  // -1 for a root
};

class MeshFile {
 public:
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kMaxVertices = 1u << 18;
  static constexpr uint32_t kMaxSubMeshes = 64;
  static constexpr uint32_t kMaxIndices = 3u << 20;
  static constexpr uint32_t kMaxBones = 255;

  // The mesh of the bytes (its bounds computed), or the reason it is refused.
  static Result<MeshFileData> Read(std::span<const uint8_t> bytes);
  static Result<MeshFileData> Load(const std::string& path);
  // The bytes of a mesh, always the same for the same mesh. Channels of the wrong length are
  // left out; a skin is written when the mesh is skinned. Throws std::invalid_argument for what
  // the reader would refuse (bone names or parents not matching the bind poses, bad weights).
  static std::vector<uint8_t> Write(const Mesh& mesh, const std::vector<std::string>& boneNames,
                                    const std::vector<int>& boneParents);
};

}  // namespace engine
