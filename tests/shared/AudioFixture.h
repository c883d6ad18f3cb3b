/*
 * Writes fixture files to disk, creating parent directories first. WriteWav builds its samples in
 * memory because the header ahead of them states their byte count; WriteText uses a binary stream
 * so line ends stay as given.
 */
#pragma once
// Small sound fixtures: a 16-bit PCM WAV of a given length, and a sounds.json beside it.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testkit {

inline void WriteWav(const std::filesystem::path& path, double seconds, int rate = 8000, int channels = 1) {
  std::filesystem::create_directories(path.parent_path());
  // Half a second at 8000 gives 4000 frames, or 8000 data bytes in mono.
  const uint32_t frames = uint32_t(std::lround(seconds * rate));
  std::vector<int16_t> pcm(size_t(frames) * channels);
  // The integer division gives all channels of a frame the same sample.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(8000 * std::sin(double(i / channels) * 0.1));
  const uint32_t data = uint32_t(pcm.size() * 2);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + data);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(uint16_t(channels));
  u32(uint32_t(rate));
  u32(uint32_t(rate * channels * 2));
  u16(uint16_t(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(data);
  out.write(reinterpret_cast<const char*>(pcm.data()), data);
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace testkit
