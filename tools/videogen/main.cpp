// glimra-videogen: the skill school's lesson videos, one a skill, from tools/videogen/Lessons.json
// and the subtitles under DATA/Subtitles/<skill>/en.srt: a sled riding the skill's motion under
// the title with the subtitles as captions, the subtitles spoken by espeak-ng over the menu song.
// VP8 and Vorbis in WebM, 640x360 and a 320x180 copy, the same bytes on every run.
//
//   glimra-videogen --data DATA --lessons FILE --out DIR [--thumbnails DIR]
//   glimra-videogen --data DATA --lessons FILE --check
#include <SDL.h>
#include <SDL_image.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "Lesson.h"
#include "WebmWriter.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace videogen;

namespace {

constexpr int kRate = 44100;
constexpr uint64_t kMaxTotalBytes = 20ull * 1024 * 1024;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  return {std::istreambuf_iterator<char>(in), {}};
}

// 16-bit PCM of a WAV file, mono, resampled to kRate by straight lines.
std::vector<float> ReadWav(const fs::path& p) {
  const std::string b = ReadFile(p);
  auto u32 = [&](size_t at) { return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
                                     uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24; };
  auto u16 = [&](size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
  if (b.size() < 12 || b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE")) throw std::runtime_error(p.string() + " is no WAV file");
  int channels = 0, rate = 0, bits = 0;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    // espeak-ng streams its WAV and leaves the data size at its largest.
    const size_t size = std::min<size_t>(u32(at + 4), b.size() - at - 8);
    if (id == "fmt " && size >= 16) {
      channels = u16(at + 10);
      rate = int(u32(at + 12));
      bits = u16(at + 22);
    } else if (id == "data") {
      if (bits != 16 || channels < 1 || rate <= 0) throw std::runtime_error(p.string() + " is not 16-bit PCM");
      const size_t frames = size / size_t(2 * channels);
      std::vector<float> mono(frames);
      for (size_t i = 0; i < frames; ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) sum += int16_t(u16(at + 8 + (i * channels + c) * 2));
        mono[i] = float(sum) / float(channels) / 32768.0f;
      }
      std::vector<float> out(size_t(double(frames) * kRate / rate));
      for (size_t i = 0; i < out.size(); ++i) {
        const double src = double(i) * rate / kRate;
        const size_t k = size_t(src);
        const float f = float(src - double(k));
        const float a = mono[std::min(k, frames - 1)], c = mono[std::min(k + 1, frames - 1)];
        out[i] = a + (c - a) * f;
      }
      return out;
    }
    at += 8 + size + (size & 1);
  }
  throw std::runtime_error(p.string() + " has no sound data");
}

// Runs espeak-ng on the text (never through a shell) into a WAV file.
std::vector<float> Speak(const std::string& text, const fs::path& wav) {
  std::string flat = text;
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  const std::string out = wav.string();
  std::vector<std::string> args = {"espeak-ng", "-v", "en", "-s", "150", "-w", out, "--", flat};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot run espeak-ng (apt-get install espeak-ng)");
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("espeak-ng failed on \"" + flat + "\"");
  auto voice = ReadWav(wav);
  fs::remove(wav);
  return voice;
}

std::vector<int16_t> LessonSound(const LessonSet& set, const std::vector<Caption>& captions,
                                 const std::vector<float>& music, const fs::path& scratch) {
  const size_t frames = size_t(set.seconds * kRate);
  std::vector<float> mix(frames, 0.0f);
  if (!music.empty())
    for (size_t i = 0; i < frames; ++i) {
      // In and out over half a second.
      const double t = double(i) / kRate;
      const double edge = std::min({1.0, t / 0.5, (set.seconds - t) / 0.5});
      mix[i] = music[i % music.size()] * set.musicVolume * float(edge);
    }
  for (const auto& c : captions) {
    const auto voice = Speak(c.text, scratch / "voice.wav");
    const size_t start = size_t(c.from * kRate);
    for (size_t i = 0; i < voice.size() && start + i < frames; ++i) mix[start + i] += voice[i] * 0.9f;
  }
  std::vector<int16_t> pcm(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const float v = std::clamp(mix[i], -1.0f, 1.0f);
    pcm[2 * i] = pcm[2 * i + 1] = int16_t(std::lround(v * 32767.0f));
  }
  return pcm;
}

bool SavePng(const fs::path& path, const std::vector<uint8_t>& rgba, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h, 32, w * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  const fs::path tmp = path.string() + ".tmp";
  const bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
  SDL_FreeSurface(s);
  if (ok) fs::rename(tmp, path);
  return ok;
}

// The PNG's pixels as RGBA rows from the top; empty when it cannot be read.
std::vector<uint8_t> LoadPng(const fs::path& path, int& w, int& h) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return {};
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return {};
  w = s->w;
  h = s->h;
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(&out[size_t(y * w * 4)], static_cast<uint8_t*>(s->pixels) + y * s->pitch, size_t(w * 4));
  SDL_FreeSurface(s);
  return out;
}

bool Encode(const fs::path& path, const LessonSet& set, int w, int h, int64_t bitrate, LessonPainter& painter,
            const std::vector<int16_t>& pcm, bool halve) {
  WebmSettings ws;
  ws.width = w;
  ws.height = h;
  ws.fps = set.fps;
  ws.videoBitrate = bitrate;
  ws.keyframeInterval = set.fps * 2;
  ws.audioBitrate = halve ? 48'000 : 64'000;
  const fs::path tmp = path.string() + ".part.webm";
  WebmWriter writer;
  if (!writer.Open(tmp.string(), ws)) {
    std::cerr << "glimra-videogen: " << path.string() << ": " << writer.error() << "\n";
    return false;
  }
  const int pictures = int(std::lround(set.seconds * set.fps));
  const size_t perPicture = size_t(kRate / set.fps);
  std::vector<uint8_t> rgba;
  for (int n = 0; n < pictures; ++n) {
    painter.Paint(n, rgba);
    if (!writer.AddPicture(halve ? Halve(rgba, set.width, set.height).data() : rgba.data())) break;
    const size_t from = size_t(n) * perPicture, to = n + 1 == pictures ? pcm.size() / 2 : from + perPicture;
    if (from < pcm.size() / 2) writer.AddSound(&pcm[from * 2], std::min(to, pcm.size() / 2) - from);
  }
  if (!writer.error().empty() || !writer.Finish()) {
    std::cerr << "glimra-videogen: " << path.string() << ": " << writer.error() << "\n";
    fs::remove(tmp);
    return false;
  }
  fs::rename(tmp, path);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"glimra-videogen: the skill school's lesson videos"};
  std::string data, lessonsFile, out, thumbnails;
  bool check = false;
  app.add_option("--data", data, "the content folder (subtitles, music, thumbnails)")->required();
  app.add_option("--lessons", lessonsFile, "the lessons' recipes (tools/videogen/Lessons.json)")->required();
  app.add_option("--out", out, "write <out>/Drillyard/Videos/<skill>.webm and <skill>_low.webm");
  app.add_option("--thumbnails", thumbnails, "also write each lesson's first picture as <dir>/<skill>.png");
  app.add_flag("--check", check, "compare each first picture with DATA/Drillyard/Thumbnails/<skill>.png");
  CLI11_PARSE(app, argc, argv);
  if (!check && out.empty()) {
    std::cerr << "glimra-videogen: --out or --check is needed\n";
    return 2;
  }
  try {
    const LessonSet set = ReadLessons(nlohmann::json::parse(ReadFile(lessonsFile)));
    int problems = 0;
    std::vector<float> music;
    if (!check && !set.music.empty()) music = ReadWav(fs::path(data) / set.music);
    const fs::path videos = fs::path(out) / "Drillyard" / "Videos";
    if (!check) fs::create_directories(videos);
    if (!thumbnails.empty()) fs::create_directories(thumbnails);
    uint64_t total = 0;
    for (const auto& lesson : set.lessons) {
      const fs::path srt = fs::path(data) / "Subtitles" / lesson.skillID / "en.srt";
      const auto captions = ReadCaptions(ReadFile(srt));
      if (captions.empty()) {
        std::cerr << "glimra-videogen: " << srt.string() << " has no subtitles\n";
        ++problems;
        continue;
      }
      LessonPainter painter(set, lesson, captions);
      if (!painter.Ready()) throw std::runtime_error(painter.error());
      std::vector<uint8_t> first;
      painter.Paint(0, first);
      if (check) {
        const fs::path png = fs::path(data) / "Drillyard" / "Thumbnails" / (lesson.skillID + ".png");
        int w = 0, h = 0;
        const auto shipped = LoadPng(png, w, h);
        if (shipped.empty()) {
          std::cerr << "glimra-videogen: " << png.string() << " is missing or unreadable\n";
          ++problems;
        } else if (w != set.width || h != set.height || shipped != first) {
          std::cerr << "glimra-videogen: " << png.string() << " is not the lesson's first picture (run "
                    << "glimra-videogen --thumbnails again)\n";
          ++problems;
        }
        continue;
      }
      if (!thumbnails.empty() && !SavePng(fs::path(thumbnails) / (lesson.skillID + ".png"), first, set.width, set.height)) {
        std::cerr << "glimra-videogen: cannot write the thumbnail of " << lesson.skillID << "\n";
        ++problems;
      }
      const auto pcm = LessonSound(set, captions, music, videos);
      const fs::path high = videos / (lesson.skillID + ".webm"), low = videos / (lesson.skillID + "_low.webm");
      if (!Encode(high, set, set.width, set.height, 450'000, painter, pcm, false) ||
          !Encode(low, set, set.width / 2, set.height / 2, 140'000, painter, pcm, true)) {
        ++problems;
        continue;
      }
      total += fs::file_size(high) + fs::file_size(low);
    }
    if (total > kMaxTotalBytes) {
      std::cerr << "glimra-videogen: the lessons take " << total << " bytes, more than " << kMaxTotalBytes << "\n";
      ++problems;
    }
    if (problems) return 1;
    if (check)
      std::cout << "videogen: " << set.lessons.size() << " thumbnails match their lessons\n";
    else
      std::cout << "videogen: " << set.lessons.size() << " lessons, " << total << " bytes in " << videos.string() << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "glimra-videogen: " << e.what() << "\n";
    return 1;
  }
}
