# Writes the GLSL files of a folder into a C++ source as string constants, so the game carries
# the readable files under data/Shaders without reading them at run time.
#   cmake -DDIR=<folder> -DOUT=<file.cpp> -P EmbedShaders.cmake
file(GLOB files RELATIVE ${DIR} ${DIR}/*.vert ${DIR}/*.frag ${DIR}/*.glsl)
list(SORT files)
set(entries "")
foreach(f IN LISTS files)
  file(READ ${DIR}/${f} text)
  string(FIND "${text}" ")glsl\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${f} contains the raw string delimiter")
  endif()
  string(APPEND entries "    {\"${f}\", R\"glsl(${text})glsl\"},\n")
endforeach()
set(source "// Made from data/Shaders by cmake/EmbedShaders.cmake; edit those files instead.
#include <string_view>

namespace engine::detail {
namespace {
struct Embedded {
  std::string_view name;
  std::string_view text;
};
constexpr Embedded kShaders[] = {
${entries}};
}  // namespace

// The text of a shader file by its name (\"Track.frag\"), empty when there is none.
std::string_view ShaderSource(std::string_view name) {
  for (const auto& s : kShaders)
    if (s.name == name) return s.text;
  return {};
}

}  // namespace engine::detail
")
file(WRITE ${OUT}.tmp "${source}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
