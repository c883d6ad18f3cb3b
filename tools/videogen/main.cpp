// glimra-videogen: the skill school's lesson videos, one a skill, from tools/videogen/Lessons.json
// and the subtitles under DATA/Subtitles/<skill>/en.srt: the teacher's run on the skill's first
// track (DATA/Drillyard/Skills.json) as the game draws it, recorded by `GAME --headless --dev-mode
// skill SKILL TRACK --input watch --record-frames`, under the title, with the subtitles spoken by
// espeak-ng over the menu song (the game's video panel shows the subtitles as text). VP8 and
// Vorbis in WebM, 640x360 and a 320x180 copy, the same bytes on every run.
//
//   glimra-videogen --game GLIMRA --data DATA --lessons FILE --out DIR [--thumbnails DIR]
//   glimra-videogen --game GLIMRA --data DATA --lessons FILE --check
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "Lesson.h"
#include "foundation/util/CliExit.h"
#include "WebmWriter.h"

// Turns each lesson into sound and pictures by driving two child programs, espeak-ng for the voice
// and the game for the frames, and feeds the result to a pair of WebM writers. For a lesson, main
// reads the captions and the track, mixes the whole sound first, then starts the game and lets
// Encode pull its frames through a pipe one at a time, paint them and write both sizes in step.
// With --check it records just a moment and compares the first painted picture with the stored
// thumbnail. Failures counted in `problems` let the loop go on to the next lesson, while an
// exception ends the run; both give exit code 1.
extern char** environ;

namespace fs = std::filesystem;
using namespace videogen;

namespace {

// Must equal WebmSettings::sampleRate: OpenOutput leaves the rate and the two channels at their
// defaults, so sound mixed at another rate would play at the wrong speed.
constexpr int kRate = 44100;
// 20 MiB, 20971520 bytes, for both sizes of all lessons together.
constexpr uint64_t kMaxTotalBytes = 20ull * 1024 * 1024;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  return {std::istreambuf_iterator<char>(in), {}};
}

// 16-bit PCM of a WAV file, mono, resampled to kRate by straight lines.
std::vector<float> ReadWav(const fs::path& p) {
  const std::string b = ReadFile(p);
  // WAV numbers are little-endian. The casts to uint8_t keep bytes of 0x80 and above from being
  // sign-extended where char is signed.
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
  };
  auto u16 = [&](size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
  if (b.size() < 12 || b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE"))
    throw std::runtime_error(p.string() + " is no WAV file");
  int channels = 0, rate = 0, bits = 0;
  // The chunks start after the 12-byte RIFF header. `at` points to a chunk's id, its size is at +4
  // and its body at +8; the loop condition keeps the subtraction in `size` from wrapping.
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    // espeak-ng streams its WAV and leaves the data size at its largest.
    const size_t size = std::min<size_t>(u32(at + 4), b.size() - at - 8);
    if (id == "fmt " && size >= 16) {
      // The body starts at +8 with a two-byte format tag, so channels are at +10, the rate at +12
      // and the bits per sample at +22.
      channels = u16(at + 10);
      rate = int(u32(at + 12));
      bits = u16(at + 22);
    } else if (id == "data") {
      // Also catches a data chunk that comes before any fmt chunk, as `bits` is then still 0.
      if (bits != 16 || channels < 1 || rate <= 0) throw std::runtime_error(p.string() + " is not 16-bit PCM");
      const size_t frames = size / size_t(2 * channels);
      std::vector<float> mono(frames);
      for (size_t i = 0; i < frames; ++i) {
        int sum = 0;
        // The cast to int16_t brings back the sign that u16 drops. Summing in an int leaves room
        // for several full-scale channels before the average is taken.
        for (int c = 0; c < channels; ++c) sum += int16_t(u16(at + 8 + (i * channels + c) * 2));
        mono[i] = float(sum) / float(channels) / 32768.0f;
      }
      // The length scales with the rates: 1000 frames at 22050 Hz become 2000 at kRate. No frames
      // give an empty result, so `frames - 1` below is never reached with zero.
      std::vector<float> out(size_t(double(frames) * kRate / rate));
      for (size_t i = 0; i < out.size(); ++i) {
        // Position of output sample i in the source. From 22050 Hz, i = 3 gives 1.5, so k = 1, f =
        // 0.5 and the result is halfway between mono[1] and mono[2]. Past the last sample, that
        // sample is held.
        const double src = double(i) * rate / kRate;
        const size_t k = size_t(src);
        const float f = float(src - double(k));
        const float a = mono[std::min(k, frames - 1)], c = mono[std::min(k + 1, frames - 1)];
        out[i] = a + (c - a) * f;
      }
      return out;
    }
    // Chunk bodies are padded to an even length and the size field leaves the pad byte out: a
    // 7-byte body moves `at` by 8 + 7 + 1 = 16.
    at += 8 + size + (size & 1);
  }
  throw std::runtime_error(p.string() + " has no sound data");
}

// Runs espeak-ng on the text (never through a shell) into a WAV file.
std::vector<float> Speak(const std::string& text, const fs::path& wav) {
  std::string flat = text;
  // A caption of several lines is spoken as one run of text.
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  const std::string out = wav.string();
  // The "--" ends the options, so a caption that begins with a dash is still taken as text.
  std::vector<std::string> args = {"espeak-ng", "-v", "en", "-s", "150", "-w", out, "--", flat};
  std::vector<char*> argv;
  // argv borrows the strings' own buffers, so `args` must not change or go away until the spawn
  // has returned.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot run espeak-ng (apt-get install espeak-ng)");
  // The WAV is complete only once espeak-ng has exited, so wait before reading it; a non-zero exit
  // or death by a signal counts as failure.
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("espeak-ng failed on \"" + flat + "\"");
  auto voice = ReadWav(wav);
  fs::remove(wav);
  return voice;
}

// Lays the looped music down first, adds each caption's voice at its start time, then clamps and
// writes the mono mix to both channels. The result holds two values a frame, so its size is twice
// the number of frames. `scratch` must exist, as the voice file is written there and removed after
// each caption.
std::vector<int16_t> LessonSound(const LessonSet& set, const std::vector<Caption>& captions,
                                 const std::vector<float>& music, const fs::path& scratch) {
  const size_t frames = size_t(set.seconds * kRate);
  std::vector<float> mix(frames, 0.0f);
  if (!music.empty())
    for (size_t i = 0; i < frames; ++i) {
      // In and out over half a second.
      const double t = double(i) / kRate;
      // The smallest of full level, fade-in and fade-out. In a 20-second lesson, t = 0.25 and t =
      // 19.75 both give 0.5. The modulo below repeats a song shorter than the lesson.
      const double edge = std::min({1.0, t / 0.5, (set.seconds - t) / 0.5});
      mix[i] = music[i % music.size()] * set.musicVolume * float(edge);
    }
  for (const auto& c : captions) {
    const auto voice = Speak(c.text, scratch / "voice.wav");
    const size_t start = size_t(c.from * kRate);
    // Voices are added, so captions that overlap are heard together. Speech that runs past the
    // lesson's end is cut, and a caption starting after it adds nothing.
    for (size_t i = 0; i < voice.size() && start + i < frames; ++i) mix[start + i] += voice[i] * 0.9f;
  }
  std::vector<int16_t> pcm(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    // Music and voice can add up to more than 1. Without the clamp the conversion to int16_t would
    // wrap into loud clicks.
    const float v = std::clamp(mix[i], -1.0f, 1.0f);
    pcm[2 * i] = pcm[2 * i + 1] = int16_t(std::lround(v * 32767.0f));
  }
  return pcm;
}

// The skill's first track id in the skills file.
std::string FirstTrack(const fs::path& skillsFile, const std::string& skillID) {
  const auto j = nlohmann::json::parse(ReadFile(skillsFile));
  for (const auto& skill : j.at("skills"))
    if (skill.value("skillID", std::string()) == skillID) {
      const auto& tracks = skill.at("tracksInfo");
      // Leaves the loop for the throw below, so a skill without tracks gives the same error as an
      // unknown skill.
      if (!tracks.is_array() || tracks.empty()) break;
      const std::string id = tracks[0].value("trackInfoID", std::string());
      if (!id.empty()) return id;
      break;
    }
  throw std::runtime_error(skillsFile.string() + " has no first track for " + skillID);
}

// The game recording the teacher's run into a pipe on its descriptor 3, on a fresh player folder
// under `scratch`; its own lines go to files there, for the error.
class GameRecording {
 public:
  // Starts the game and returns once its header line has been read, so width() and height() are
  // valid from then on. `scratch` must already exist, since the game's output files are opened in
  // it.
  GameRecording(const std::string& game, const fs::path& data, const std::string& skill, const std::string& track,
                double seconds, const fs::path& scratch)
      : scratch_(scratch) {
    // Progress left by an earlier lesson's run must not carry over into this one.
    fs::remove_all(scratch_ / "player");
    int fds[2];
    // Close-on-exec keeps both pipe ends from leaking into the child; the dup2 onto descriptor 3
    // makes the one copy that survives.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for the recording");
    const std::string secondsText = std::to_string(seconds), out = (scratch_ / "game.out").string(),
                      err = (scratch_ / "game.err").string();
    std::vector<std::string> args = {game,
                                     "--headless",
                                     "--data-dir",
                                     (scratch_ / "player").string(),
                                     "--content-dir",
                                     data.string(),
                                     "--dev-mode",
                                     "skill",
                                     skill,
                                     track,
                                     "--input",
                                     "watch",
                                     "--record-frames",
                                     "/dev/fd/3",
                                     "--record-seconds",
                                     secondsText};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Unlike posix_spawnp, this takes `game` as a path and does not search PATH.
    const int spawned = posix_spawn(&pid_, game.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end. While it stayed open, reads would never see the end of
    // the stream, even after the game had exited.
    close(fds[1]);
    if (spawned != 0) {
      close(fds[0]);
      throw std::runtime_error("cannot run the game " + game);
    }
    in_ = fdopen(fds[0], "rb");
    if (!in_) throw std::runtime_error("cannot read the recording");
    // The stream opens with a text line such as "glimra-frames 640 360", followed directly by raw
    // pixels. fgets stops at the newline, so the first fread in Next starts on the first pixel.
    // The size limits keep a broken header from asking for a huge buffer: 4096 x 4096 x 4 bytes is
    // 64 MiB at most.
    char line[64] = {};
    if (!std::fgets(line, sizeof line, in_) || std::sscanf(line, "glimra-frames %d %d", &width_, &height_) != 2 ||
        width_ < 16 || height_ < 16 || width_ > 4096 || height_ > 4096)
      throw std::runtime_error("the game recorded nothing: " + Failure());
  }
  // Stops a game that is still running when a lesson is given up. The pipe is closed first, so the
  // game cannot stay blocked on writing to it, and waitpid then collects the process. After Finish
  // both steps are skipped.
  ~GameRecording() {
    if (in_) std::fclose(in_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  int width() const { return width_; }
  int height() const { return height_; }
  // The next frame; false at the recording's end.
  bool Next(std::vector<uint8_t>& rgba) {
    // A 640x360 frame is 921600 bytes. A partial frame at the end counts as the end of the
    // recording.
    rgba.resize(size_t(width_) * size_t(height_) * 4);
    return std::fread(rgba.data(), 1, rgba.size(), in_) == rgba.size();
  }
  // Reads to the end and waits for the game; false (why in Failure()) unless it ended well.
  bool Finish() {
    // The pipe has to be emptied before the wait: a game blocked on a full pipe would never exit,
    // and closing early would break its writes and spoil its exit status.
    std::vector<char> rest(1 << 16);
    while (std::fread(rest.data(), 1, rest.size(), in_) > 0) {}
    std::fclose(in_);
    // Tells the destructor that there is nothing left to close; resetting pid_ below does the same
    // for the process. Next must not be called after this.
    in_ = nullptr;
    int status = 0;
    const bool waited = waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // Picks the last line of the game's error output that is neither empty nor marked "[Info]", as
  // the likeliest reason. An unreadable file is treated like an empty one, so this can be used
  // while reporting another error.
  std::string Failure() const {
    std::string err;
    try {
      err = ReadFile(scratch_ / "game.err");
    } catch (const std::exception&) {}
    std::string last;
    std::istringstream lines(err);
    for (std::string l; std::getline(lines, l);)
      if (!l.empty() && l.rfind("[Info]", 0) != 0) last = l;
    return last.empty() ? "the game ended without a word" : last;
  }

 private:
  fs::path scratch_;
  // Above zero only while there is a process to stop and collect.
  pid_t pid_ = -1;
  std::FILE* in_ = nullptr;
  int width_ = 0, height_ = 0;
};

bool SavePng(const fs::path& path, const std::vector<uint8_t>& rgba, int w, int h) {
  // The surface borrows the pixels of `rgba` without copying them, so the vector must outlive it.
  // Saving only reads them, which is why the const_cast is acceptable.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  // Written beside the target and renamed, so a failed save leaves an existing thumbnail as it
  // was.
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
  // PNGs may be palettized or lack alpha; converting gives the same byte order as the painted
  // pictures, so the two can be compared directly.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return {};
  w = s->w;
  h = s->h;
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
  // Copied row by row because a surface's pitch may be larger than w * 4.
  for (int y = 0; y < h; ++y)
    std::memcpy(&out[size_t(y * w * 4)], static_cast<uint8_t*>(s->pixels) + y * s->pitch, size_t(w * 4));
  SDL_FreeSurface(s);
  return out;
}

// One video being written: `tmp` receives the data and becomes `path` only when the whole lesson
// has succeeded.
struct Output {
  fs::path path, tmp;
  WebmWriter writer;
};

bool OpenOutput(Output& o, const fs::path& path, const LessonSet& set, int w, int h, int64_t videoBitrate,
                int64_t audioBitrate) {
  WebmSettings ws;
  ws.width = w;
  ws.height = h;
  ws.fps = set.fps;
  ws.videoBitrate = videoBitrate;
  // Counted in pictures, so this is two seconds at any frame rate.
  ws.keyframeInterval = set.fps * 2;
  ws.audioBitrate = audioBitrate;
  o.path = path;
  o.tmp = path.string() + ".part.webm";
  if (o.writer.Open(o.tmp.string(), ws)) return true;
  std::cerr << "glimra-videogen: " << path.string() << ": " << o.writer.error() << "\n";
  return false;
}

// The lesson and its small copy in one pass over the game's frames; the first picture is kept.
bool Encode(const fs::path& high, const fs::path& low, const LessonSet& set, LessonPainter& painter,
            GameRecording& game, const std::vector<int16_t>& pcm, std::vector<uint8_t>& first) {
  Output big, small;
  if (!OpenOutput(big, high, set, set.width, set.height, 450'000, 64'000) ||
      !OpenOutput(small, low, set, set.width / 2, set.height / 2, 140'000, 48'000))
    return false;
  // 20.5 seconds at 30 pictures a second make 615.
  const int pictures = int(std::lround(set.seconds * set.fps));
  // Whole sound frames for each picture: 1470 at 30 pictures a second. The division drops any
  // fraction, which the last picture makes up for.
  const size_t perPicture = size_t(kRate / set.fps);
  // Kept outside the loop so that their memory can be reused from picture to picture.
  std::vector<uint8_t> scene, rgba;
  bool ok = true;
  for (int n = 0; n < pictures && ok; ++n) {
    if (!game.Next(scene)) {
      std::cerr << "glimra-videogen: " << high.string() << ": the recording ended after " << n << " of " << pictures
                << " pictures: " << game.Failure() << "\n";
      ok = false;
      break;
    }
    if (!painter.Paint(n, scene, game.width(), game.height(), rgba)) {
      std::cerr << "glimra-videogen: the game's frames are " << game.width() << "x" << game.height() << ", not "
                << set.width << "x" << set.height << " or twice that\n";
      ok = false;
      break;
    }
    // The painted picture at full size, title included, which main saves as the thumbnail.
    if (n == 0) first = rgba;
    ok = big.writer.AddPicture(rgba.data()) && small.writer.AddPicture(Halve(rgba, set.width, set.height).data());
    // Sound goes in right after its picture, which keeps the two tracks in step. The last picture
    // takes all that is left: 10 seconds at 24 a second give 1837 frames a picture, and picture
    // 239 runs from 439043 to 441000, which is 1957 frames.
    const size_t from = size_t(n) * perPicture, to = n + 1 == pictures ? pcm.size() / 2 : from + perPicture;
    // pcm holds two values a frame, hence the halving. The test keeps the index in range and the
    // subtraction below from wrapping.
    if (ok && from < pcm.size() / 2)
      for (Output* o : {&big, &small})
        ok = ok && o->writer.AddSound(&pcm[from * 2], std::min(to, pcm.size() / 2) - from);
  }
  // The game's exit status is checked before the files are finished, so a run that sent enough
  // frames but then failed does not produce a video.
  if (ok && !game.Finish()) {
    std::cerr << "glimra-videogen: the game's recording failed: " << game.Failure() << "\n";
    ok = false;
  }
  for (Output* o : {&big, &small}) {
    if (ok && (!o->writer.error().empty() || !o->writer.Finish())) {
      std::cerr << "glimra-videogen: " << o->path.string() << ": " << o->writer.error() << "\n";
      ok = false;
    }
  }
  // Both files are renamed or both are removed, so a failed lesson does not leave a new large
  // video beside an old small one.
  for (Output* o : {&big, &small}) {
    if (ok)
      fs::rename(o->tmp, o->path);
    else
      fs::remove(o->tmp);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"glimra-videogen: the skill school's lesson videos"};
  std::string game, data, lessonsFile, out, thumbnails;
  bool check = false;
  // Set before parsing, so it stands unless --game replaces it.
  game = glimra::cli::GameBesideTool();
  app.add_option("--game", game, "the game (glimra) that records the teacher's runs (default: the build's)");
  app.add_option("--data", data, "the content folder (skills, levels, subtitles, music, thumbnails)")->required();
  app.add_option("--lessons", lessonsFile, "the lessons' recipes (tools/videogen/Lessons.json)")->required();
  app.add_option("--out", out, "write <out>/Drillyard/Videos/<skill>.webm and <skill>_low.webm");
  app.add_option("--thumbnails", thumbnails, "also write each lesson's first picture as <dir>/<skill>.png");
  app.add_flag("--check", check, "compare each first picture with DATA/Drillyard/Thumbnails/<skill>.png");
  // Returns from main by itself on bad arguments or --help.
  CLI11_PARSE(app, argc, argv);
  if (!check && out.empty()) {
    std::cerr << "glimra-videogen: --out or --check is needed\n";
    return 2;
  }
  try {
    const LessonSet set = ReadLessons(nlohmann::json::parse(ReadFile(lessonsFile)));
    int problems = 0;
    std::vector<float> music;
    // Left empty when the lessons name no music, and LessonSound then mixes the voice alone. A
    // check needs no sound.
    if (!check && !set.music.empty()) music = ReadWav(fs::path(data) / set.music);
    const fs::path videos = fs::path(out) / "Drillyard" / "Videos";
    if (!check) fs::create_directories(videos);
    if (!thumbnails.empty()) fs::create_directories(thumbnails);
    uint64_t total = 0;
    // The game's player folders and its lines, removed at the end.
    const fs::path scratch = fs::temp_directory_path() / ("glimra-videogen-" + std::to_string(getpid()));
    struct Cleanup {
      fs::path dir;
      ~Cleanup() {
        // With an error code remove_all does not throw, which matters in a destructor that may run
        // while an exception is passing. Declared before the loop, it runs after each recording
        // has closed.
        std::error_code ec;
        fs::remove_all(dir, ec);
      }
    } cleanup{scratch};
    for (const auto& lesson : set.lessons) {
      const fs::path srt = fs::path(data) / "Subtitles" / lesson.skillID / "en.srt";
      const auto captions = ReadCaptions(ReadFile(srt));
      if (captions.empty()) {
        std::cerr << "glimra-videogen: " << srt.string() << " has no subtitles\n";
        ++problems;
        continue;
      }
      LessonPainter painter(set, lesson);
      if (!painter.Ready()) throw std::runtime_error(painter.error());
      const std::string track = FirstTrack(fs::path(data) / "Drillyard" / "Skills.json", lesson.skillID);
      fs::create_directories(scratch);
      if (check) {
        // The first picture is all a check needs.
        GameRecording recording(game, data, lesson.skillID, track, 0.1, scratch);
        std::vector<uint8_t> scene, first;
        // The order matters: the picture is read and painted before Finish drains the remaining
        // frames, and Finish then confirms that the game ended well.
        if (!recording.Next(scene) || !painter.Paint(0, scene, recording.width(), recording.height(), first) ||
            !recording.Finish()) {
          std::cerr << "glimra-videogen: " << lesson.skillID << ": the game's recording failed: " << recording.Failure()
                    << "\n";
          ++problems;
          continue;
        }
        const fs::path png = fs::path(data) / "Drillyard" / "Thumbnails" / (lesson.skillID + ".png");
        int w = 0, h = 0;
        // Compared byte for byte with the freshly painted picture, so even a one-pixel change in
        // the game's drawing or the title is reported.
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
      // The passing voice.wav is written in the videos folder, which exists by now; the game's
      // scratch folder is not used for it.
      const auto pcm = LessonSound(set, captions, music, videos);
      const fs::path high = videos / (lesson.skillID + ".webm"), low = videos / (lesson.skillID + "_low.webm");
      GameRecording recording(game, data, lesson.skillID, track, set.seconds, scratch);
      std::vector<uint8_t> first;
      if (!Encode(high, low, set, painter, recording, pcm, first)) {
        ++problems;
        continue;
      }
      if (!thumbnails.empty() &&
          !SavePng(fs::path(thumbnails) / (lesson.skillID + ".png"), first, set.width, set.height)) {
        std::cerr << "glimra-videogen: cannot write the thumbnail of " << lesson.skillID << "\n";
        ++problems;
      }
      // Both files are in place here, because Encode renames them before it returns true.
      total += fs::file_size(high) + fs::file_size(low);
    }
    // Fails the run through its exit code but leaves the videos where they are. In a check `total`
    // stays 0.
    if (total > kMaxTotalBytes) {
      std::cerr << "glimra-videogen: the lessons take " << total << " bytes, more than " << kMaxTotalBytes << "\n";
      ++problems;
    }
    if (problems) return 1;
    if (check)
      std::cout << "videogen: " << set.lessons.size() << " thumbnails match their lessons\n";
    else
      std::cout << "videogen: " << set.lessons.size() << " lessons, " << total << " bytes in " << videos.string()
                << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "glimra-videogen: " << e.what() << "\n";
    return 1;
  }
}
