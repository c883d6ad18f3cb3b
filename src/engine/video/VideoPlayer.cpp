/*
 * Plays a video by decoding it on one thread and presenting it on another. The decoder thread
 * opens the source, then fills a short queue of pictures and a queue of sound under one mutex; the
 * main thread advances a clock in Step and takes the pictures that have come due, while the mixing
 * thread pulls the sound. A seek bumps a serial number, so whatever was decoded for the old
 * position can be told apart and dropped. Step handles one state per call: preparing, then
 * seeking, then playing. Stopping must close the sound stream and join the thread before the
 * shared state is freed.
 */
#include "engine/video/VideoPlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/Graphics.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/GraphicsUtil.h"

namespace engine {
namespace {

constexpr size_t kMaxPictures = 4;                      // decoded ahead of the clock
constexpr double kAudioAhead = 2.0;                     // seconds of sound queued before the decoder waits
constexpr double kAudioHardLimit = 8.0;                 // never more, even while the main thread waits
constexpr int kMaxBadPackets = 16;                      // in a row, then the file is broken
constexpr auto kStallLimit = std::chrono::seconds(15);  // a due picture that never comes
// Ten seconds, less than kStallLimit, so a dead connection can end with FFmpeg's own error before
// the main thread gives up waiting.
constexpr int64_t kNetworkTimeoutMicroseconds = 10'000'000;
// Bounds the memory of a picture: 4096 x 4096 at 4 bytes a pixel is 64 MiB, and up to kMaxPictures
// of them are queued.
constexpr int kMaxSide = 4096;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

// State shared by three threads: the main thread asks, the decoder thread runs Run, and the mixing
// thread calls Pull. The mutex `m` guards the requests, the results and both queues, and `cv` is
// notified when one of them changes in a way another thread may wait for. The atomics are read
// without the lock. The FFmpeg objects further down are touched by the decoder thread alone, so
// they need no lock.
struct VideoPlayer::Decoder {
  enum class Phase { Opening, Ready, Failed };
  struct Picture {
    double pts = 0;
    uint64_t serial = 0;
    std::vector<Color32> pixels;
  };

  explicit Decoder(std::string src, int outRate, int outChannels)
      : source(std::move(src)), audioRate(outRate), audioChannels(outChannels) {}

  const std::string source;
  const int audioRate, audioChannels;
  std::thread thread;
  std::mutex m;
  std::condition_variable cv;
  // Atomic because Interrupt reads it from inside FFmpeg calls, where `m` is not held.
  std::atomic<bool> quit{false};

  // Asked by the main thread.
  bool seekRequested = false;
  double seekTarget = 0;
  uint64_t serial = 0;  // pictures and the end belong to the seek that made them
  bool hungry = false;  // the main thread waits for a picture: sound may queue further

  // Told by the decoder.
  Phase phase = Phase::Opening;
  std::string error;
  int width = 0, height = 0, audioTracks = 0;
  double length = 0, fps = 30;
  std::deque<Picture> pictures;
  // Pixel buffers out of use, kept so that PushPicture need not allocate a full picture each time.
  std::vector<std::vector<Color32>> spare;
  bool eof = false;
  uint64_t eofSerial = 0;
  // Time of the last converted picture: the base for pictures without a timestamp, and for the end
  // of playback in Step.
  double lastPts = 0;

  // Sound, interleaved at the mixer's layout; read by the mixing thread.
  std::deque<int16_t> audio;
  double audioPts = 0;  // time of audio.front()
  std::atomic<bool> audioRunning{false}, mute{false};
  std::atomic<float> volume{1.0f};

  // Counts samples of all channels: 192000 samples in stereo at 48000 Hz are 2 seconds. The caller
  // holds `m`.
  double QueuedAudioSeconds() const {
    return double(audio.size()) / double(std::max(1, audioChannels)) / double(audioRate);
  }
  // Tells the decoder to pause. Sound may lie far ahead of the pictures in a file; if the decoder
  // stopped at 2 seconds of it while the main thread waits for a picture, neither would move.
  // `hungry` lifts the limit to 8 seconds for that case.
  bool Full() const {
    if (pictures.size() >= kMaxPictures) return true;
    const double queued = QueuedAudioSeconds();
    return hungry ? queued >= kAudioHardLimit : queued >= kAudioAhead;
  }
  // `eof` is not cleared by a seek. The seek raises `serial`, so an end recorded for the earlier
  // position no longer matches.
  bool Ended() const { return eof && eofSerial == serial; }

  // Drops queued sound older than `t`.
  void TrimAudio(double t) {
    if (audio.empty() || audioPts >= t) return;
    // With audioPts 9.5, t 10 and 48000 Hz stereo, 24000 frames or 48000 samples go and audioPts
    // becomes 10. Whole frames are dropped, so the channels stay in step.
    const size_t frames = size_t((t - audioPts) * audioRate);
    const size_t samples = std::min(audio.size(), frames * size_t(audioChannels));
    audio.erase(audio.begin(), audio.begin() + std::ptrdiff_t(samples));
    audioPts += double(samples / size_t(audioChannels)) / audioRate;
  }

  // Runs on the mixing thread, which must not block: if the lock is taken, it gives silence for
  // this block and leaves the queue as it was. A paused player takes the same path, so its sound
  // resumes where it stopped. A short queue is padded with zeros.
  void Pull(int16_t* out, size_t frames, int channels) {
    std::unique_lock<std::mutex> hold(m, std::try_to_lock);
    if (!hold.owns_lock() || !audioRunning.load() || channels != audioChannels) {
      std::fill_n(out, frames * size_t(channels), int16_t(0));
      return;
    }
    const size_t want = frames * size_t(channels);
    const size_t have = std::min(want, audio.size());
    // A gain within 0 and 1 keeps the scaled sample inside the int16 range.
    const float gain = mute.load() ? 0.0f : std::clamp(volume.load(), 0.0f, 1.0f);
    for (size_t i = 0; i < have; ++i) out[i] = int16_t(std::lround(float(audio[i]) * gain));
    std::fill(out + have, out + want, int16_t(0));
    audio.erase(audio.begin(), audio.begin() + std::ptrdiff_t(have));
    audioPts += double(have / size_t(channels)) / audioRate;
  }

  // Called on the decoder thread. The first failure is kept, since later ones tend to follow from
  // it; the main thread finds the phase in Step or TakePictures and raises the event there.
  void Fail(const std::string& message) {
    std::lock_guard<std::mutex> hold(m);
    if (phase == Phase::Failed) return;
    phase = Phase::Failed;
    error = message;
    cv.notify_all();
  }

  // FFmpeg polls this during blocking reads; 1 makes the read give up, so StopDecoder can join the
  // thread without waiting for the network.
  static int Interrupt(void* self) { return static_cast<Decoder*>(self)->quit.load() ? 1 : 0; }

  void Run();
  bool Open();
  void Decode();
  void PushPicture(AVFrame* frame, uint64_t forSerial);
  void PushAudio(AVFrame* frame, uint64_t forSerial);

  AVFormatContext* fmt = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* sound = nullptr;
  SwsContext* sws = nullptr;
  SwrContext* swr = nullptr;
  int videoIndex = -1, audioIndex = -1;
  AVRational videoBase{1, 1}, audioBase{1, 1};
  double skipUntil = -1;    // after a seek: pictures before this are decoded but not shown
  AVFrame* held = nullptr;  // the last skipped picture, shown when the seek lands past the end
};

bool VideoPlayer::Decoder::Open() {
  fmt = avformat_alloc_context();
  if (!fmt) {
    Fail("out of memory");
    return false;
  }
  // Set before the open, so that connecting can be interrupted as well.
  fmt->interrupt_callback = {&Decoder::Interrupt, this};
  AVDictionary* options = nullptr;
  av_dict_set_int(&options, "rw_timeout", kNetworkTimeoutMicroseconds, 0);
  // Files and the web only: an address from outside never reaches FFmpeg's other protocols.
  av_dict_set(&options, "protocol_whitelist", "file,http,https,tcp,tls", 0);
  int r = avformat_open_input(&fmt, source.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (r < 0) {
    fmt = nullptr;  // freed by a failed open
    Fail("cannot open '" + source + "': " + AvError(r));
    return false;
  }
  if ((r = avformat_find_stream_info(fmt, nullptr)) < 0) {
    Fail("cannot read '" + source + "': " + AvError(r));
    return false;
  }
  const AVCodec* videoCodec = nullptr;
  videoIndex = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
  if (videoIndex < 0 || !videoCodec) {
    Fail("'" + source + "' has no video track that can be decoded");
    return false;
  }
  auto openCodec = [&](int index, const AVCodec* codec) -> AVCodecContext* {
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    // One thread: the decoder already has its own, and one keeps the pictures the same.
    c->thread_count = 1;
    if (avcodec_parameters_to_context(c, fmt->streams[index]->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
      avcodec_free_context(&c);
      return nullptr;
    }
    return c;
  };
  video = openCodec(videoIndex, videoCodec);
  if (!video) {
    Fail("cannot decode the video of '" + source + "'");
    return false;
  }
  // Checked before a pixel buffer is sized from these numbers.
  if (video->width <= 0 || video->height <= 0 || video->width > kMaxSide || video->height > kMaxSide) {
    Fail("'" + source + "' has a picture size out of range");
    return false;
  }
  AVStream* vs = fmt->streams[videoIndex];
  videoBase = vs->time_base;
  const AVRational rate = av_guess_frame_rate(fmt, vs, nullptr);
  double seconds = 0;
  // The container's duration is in microseconds, the track's in its own time base. When neither is
  // known the length stays 0, which the player treats as unknown.
  if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
    seconds = double(fmt->duration) / AV_TIME_BASE;
  else if (vs->duration != AV_NOPTS_VALUE && vs->duration > 0)
    seconds = double(vs->duration) * av_q2d(vs->time_base);

  // Track 0: the first sound track.
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
      if (audioIndex < 0) audioIndex = int(i);
    }
  int tracks = 0;
  if (audioIndex >= 0) {
    const AVCodec* ac = avcodec_find_decoder(fmt->streams[audioIndex]->codecpar->codec_id);
    sound = ac ? openCodec(audioIndex, ac) : nullptr;
    // Trouble with the sound is not fatal: each failure leaves `sound` null, and the video plays
    // silently with audioIndex back at -1.
    if (sound) {
      AVChannelLayout out;
      av_channel_layout_default(&out, audioChannels);
      if (swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, audioRate, &sound->ch_layout, sound->sample_fmt,
                              sound->sample_rate, 0, nullptr) < 0 ||
          swr_init(swr) < 0) {
        swr_free(&swr);
        avcodec_free_context(&sound);
      } else {
        audioBase = fmt->streams[audioIndex]->time_base;
        tracks = 1;
      }
      av_channel_layout_uninit(&out);
    }
    if (!sound) {
      Log::Warning("Video: the sound of '" + source + "' cannot be decoded; playing without it");
      audioIndex = -1;
    }
  }
  // The results are published together with the phase, so a main thread that sees Ready sees all
  // of them. They don't change afterwards, which is why the decoder thread reads them later
  // without the lock.
  std::lock_guard<std::mutex> hold(m);
  width = video->width;
  height = video->height;
  // Falls back to 30 so that 1 / fps is always finite.
  fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
  length = seconds;
  audioTracks = tracks;
  phase = Phase::Ready;
  cv.notify_all();
  return true;
}

// Converts one frame to RGBA and queues it. The conversion runs without the lock, so the serial is
// compared only afterwards: a seek made in the meantime sends the buffer back to `spare`.
void VideoPlayer::Decoder::PushPicture(AVFrame* frame, uint64_t forSerial) {
  if (frame->width != width || frame->height != height) return;  // a size change mid-stream: skipped
  std::vector<Color32> pixels;
  {
    std::lock_guard<std::mutex> hold(m);
    if (!spare.empty()) {
      pixels = std::move(spare.back());
      spare.pop_back();
    }
  }
  pixels.resize(size_t(width) * size_t(height));
  // Reuses the converter while size and format stay the same, and replaces it when the pixel
  // format changes mid-stream.
  sws = sws_getCachedContext(sws, width, height, AVPixelFormat(frame->format), width, height, AV_PIX_FMT_RGBA,
                             SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws) {
    Fail("cannot convert the pictures of '" + source + "'");
    return;
  }
  // Row 0 of a texture is the bottom: write the rows upwards.
  uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(pixels.data()) + size_t(height - 1) * size_t(width) * 4};
  int dstStride[4] = {-width * 4};
  sws_scale(sws, frame->data, frame->linesize, 0, height, dst, dstStride);
  const int64_t ts = frame->best_effort_timestamp;
  std::lock_guard<std::mutex> hold(m);
  // A picture without a timestamp is placed one frame after the last: at 25 fps, 1.00 is followed
  // by 1.04.
  const double pts = ts == AV_NOPTS_VALUE ? lastPts + 1.0 / fps : double(ts) * av_q2d(videoBase);
  lastPts = pts;
  if (forSerial != serial) {
    spare.push_back(std::move(pixels));
    return;
  }
  pictures.push_back({pts, forSerial, std::move(pixels)});
  cv.notify_all();
}

void VideoPlayer::Decoder::PushAudio(AVFrame* frame, uint64_t forSerial) {
  // An upper bound that includes samples the resampler still holds; only the `got` frames really
  // written are queued below.
  const int outFrames = swr_get_out_samples(swr, frame->nb_samples);
  if (outFrames <= 0) return;
  std::vector<int16_t> out(size_t(outFrames) * size_t(audioChannels));
  uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(out.data())};
  const int got =
      swr_convert(swr, dst, outFrames, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  if (got <= 0) return;
  const int64_t ts = frame->best_effort_timestamp;
  std::lock_guard<std::mutex> hold(m);
  if (forSerial != serial) return;
  const double pts = ts == AV_NOPTS_VALUE ? -1 : double(ts) * av_q2d(audioBase);
  // After a seek, a block that ends at or before the target is dropped. For target 10, 1024 frames
  // at 48000 Hz starting at 9.95 end at about 9.971 and go; a block that crosses the target is
  // kept whole.
  if (skipUntil >= 0 && pts >= 0 && pts + double(got) / audioRate <= skipUntil) return;
  // Only an empty queue takes its time from the block. Otherwise the block is taken to follow on
  // from what is queued, and audioPts still describes the front.
  if (audio.empty() && pts >= 0) audioPts = pts;
  audio.insert(audio.end(), out.begin(), out.begin() + std::ptrdiff_t(size_t(got) * size_t(audioChannels)));
  if (QueuedAudioSeconds() > kAudioHardLimit) {
    // The far end of what is kept: a badly interleaved file must not grow the queue.
    const double over = QueuedAudioSeconds() - kAudioHardLimit;
    // The oldest sound goes: 8.5 seconds queued from audioPts 3 are cut to start at 3.5.
    TrimAudio(audioPts + over);
  }
}

// The decoder thread's main loop. Each round waits for room, serves a seek if one is asked for, or
// else reads one packet and passes on all the frames it yields. `current` is the serial read at
// the start of the round and marks everything made in it.
void VideoPlayer::Decoder::Decode() {
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  held = av_frame_alloc();
  bool haveHeld = false;
  int bad = 0;
  uint64_t current = 0;
  bool draining = false;
  while (!quit.load()) {
    {
      std::unique_lock<std::mutex> hold(m);
      // Sleeps while the queues are full or the end is reached; a seek or quit wakes it in either
      // case.
      cv.wait(hold, [&] { return quit.load() || seekRequested || !(Full() || Ended()); });
      if (quit.load()) break;
      current = serial;
      if (seekRequested) {
        seekRequested = false;
        const double target = seekTarget;
        // The seek may read from the network, so the lock is released for it. A further SetTime
        // during that time sets seekRequested again, and the `continue` below picks it up with its
        // new serial.
        hold.unlock();
        const int64_t ts = int64_t(target * AV_TIME_BASE);
        // Lands on a key frame at or before the target, since later pictures depend on it; the
        // start of the file is the fallback. Stream -1 means the time is in AV_TIME_BASE units:
        // 2.5 seconds is 2500000.
        if (av_seek_frame(fmt, -1, ts, AVSEEK_FLAG_BACKWARD) < 0) av_seek_frame(fmt, -1, 0, AVSEEK_FLAG_BACKWARD);
        // Drops frames buffered from the old position and lets a decoder that was drained at the
        // end take packets again. Reopening the resampler drops its leftover samples likewise.
        avcodec_flush_buffers(video);
        if (sound) {
          avcodec_flush_buffers(sound);
          swr_close(swr);
          swr_init(swr);
        }
        hold.lock();
        skipUntil = target;
        draining = false;
        haveHeld = false;
        continue;
      }
    }
    const double frameTime = 1.0 / fps;
    auto takeVideo = [&]() {
      while (true) {
        const int r = avcodec_receive_frame(video, frame);
        // Either the decoder wants another packet or it is fully drained; both end the round
        // normally.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
        if (r < 0) {
          ++bad;
          return;
        }
        bad = 0;
        const int64_t ts = frame->best_effort_timestamp;
        const double pts = ts == AV_NOPTS_VALUE ? -1 : double(ts) * av_q2d(videoBase);
        double until;
        {
          std::lock_guard<std::mutex> hold(m);
          until = skipUntil;
        }
        // Half a frame of tolerance against rounded times: at 25 fps with target 1.00, a picture
        // at 0.96 is skipped, one at 0.999 is shown.
        if (until >= 0 && pts >= 0 && pts + frameTime * 0.5 < until) {
          av_frame_unref(held);
          av_frame_move_ref(held, frame);
          haveHeld = true;
          continue;
        }
        {
          std::lock_guard<std::mutex> hold(m);
          // The first picture that passes ends the skipping, so later ones aren't measured against
          // the target again.
          skipUntil = -1;
        }
        haveHeld = false;
        PushPicture(frame, current);
        av_frame_unref(frame);
      }
    };
    auto takeAudio = [&]() {
      while (sound) {
        const int r = avcodec_receive_frame(sound, frame);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
        if (r < 0) return;
        PushAudio(frame, current);
        av_frame_unref(frame);
      }
    };
    if (!draining) {
      const int r = av_read_frame(fmt, packet);
      // Some inputs report a read error at their end, so the end-of-file flag of the I/O layer
      // counts too. AVERROR_EXIT is the interrupt from quitting, not an end.
      if (r == AVERROR_EOF || (r < 0 && fmt->pb && avio_feof(fmt->pb) && r != AVERROR_EXIT)) {
        draining = true;
        // A null packet starts draining: the codec hands out the pictures it held back for
        // reordering.
        avcodec_send_packet(video, nullptr);
        takeVideo();
        if (sound) {
          avcodec_send_packet(sound, nullptr);
          takeAudio();
        }
        if (haveHeld) {  // the seek went past the last picture: show the last one
          PushPicture(held, current);
          av_frame_unref(held);
          haveHeld = false;
        }
        std::lock_guard<std::mutex> hold(m);
        skipUntil = -1;
        // If a seek came during the drain, this end belongs to the old position and is not
        // recorded.
        if (current == serial) {
          eof = true;
          eofSerial = current;
        }
        cv.notify_all();
        continue;
      }
      if (r < 0) {
        // Quitting makes the read fail on purpose, so it is not reported.
        if (!quit.load()) Fail("cannot read '" + source + "': " + AvError(r));
        break;
      }
      if (packet->stream_index == videoIndex) {
        const int s = avcodec_send_packet(video, packet);
        if (s < 0 && s != AVERROR(EAGAIN)) ++bad;
        takeVideo();
      } else if (sound && packet->stream_index == audioIndex) {
        // Errors in the sound are not counted in `bad`; only the pictures decide whether the file
        // is broken.
        if (avcodec_send_packet(sound, packet) >= 0) takeAudio();
      }
      av_packet_unref(packet);
      // `bad` returns to 0 with each decoded picture, so this needs 17 errors with no picture in
      // between.
      if (bad > kMaxBadPackets) {
        Fail("the video data of '" + source + "' is broken");
        break;
      }
    } else {
      // At the end: wait for a seek or the end of the player.
      std::unique_lock<std::mutex> hold(m);
      cv.wait(hold, [&] { return quit.load() || seekRequested; });
    }
  }
  av_frame_free(&held);
  av_frame_free(&frame);
  av_packet_free(&packet);
}

// Body of the decoder thread. It frees the FFmpeg objects on the same thread that used them,
// whether Open failed halfway or Decode ran; the free calls accept null.
void VideoPlayer::Decoder::Run() {
  if (Open()) Decode();
  sws_freeContext(sws);
  swr_free(&swr);
  avcodec_free_context(&video);
  avcodec_free_context(&sound);
  if (fmt) avformat_close_input(&fmt);
  std::lock_guard<std::mutex> hold(m);
  // The main thread's waits test the phase and the end. A thread leaving without either would keep
  // them waiting until the stall limit.
  if (phase != Phase::Failed && !quit.load() && !Ended()) {
    phase = Phase::Failed;
    error = "the decoder stopped";
  }
  cv.notify_all();
}

// ---------------------------------------------------------------- the player

VideoPlayer::VideoPlayer()
    : waitForFrames(Application::isHeadless() || !Graphics::latest() || Graphics::latest()->isHeadless()) {}

// A joinable std::thread must not be destroyed, so the decoder is stopped here even if OnDestroy
// never ran; a second StopDecoder finds nothing to do.
VideoPlayer::~VideoPlayer() { StopDecoder(); }

void VideoPlayer::Awake() {
  if (playOnAwake) Play();
}

void VideoPlayer::OnDestroy() { StopDecoder(); }

void VideoPlayer::StartDecoder() {
  StopDecoder();
  // The player reports what goes wrong itself.
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_FATAL);
    return true;
  }();
  (void)quiet;
  const std::string& from = source == VideoSource::Url ? url : clip;
  decoder_ =
      std::make_unique<Decoder>(from, audio::AudioSystem::deviceSampleRate(), audio::AudioSystem::deviceChannels());
  // The thread and the stream callback both hold this raw pointer, so StopDecoder has to end both
  // before the Decoder is freed.
  Decoder* d = decoder_.get();
  d->thread = std::thread([d] { d->Run(); });
  stream_ = audio::AudioSystem::OpenStream(
      [d](int16_t* out, size_t frames, int channels) { d->Pull(out, frames, channels); });
}

// The order matters: the stream closes first because its callback uses the Decoder, then the
// thread is told to quit and joined, and only then is the Decoder freed.
void VideoPlayer::StopDecoder() {
  if (stream_) audio::AudioSystem::CloseStream(stream_);
  stream_ = 0;
  if (!decoder_) return;
  {
    std::lock_guard<std::mutex> hold(decoder_->m);
    // Set under the lock, so the decoder can't miss the notification between testing its condition
    // and going to sleep.
    decoder_->quit = true;
    decoder_->cv.notify_all();
  }
  if (decoder_->thread.joinable()) decoder_->thread.join();
  decoder_.reset();
}

void VideoPlayer::Prepare() {
  if (preparing_ || prepared_) return;
  const std::string& from = source == VideoSource::Url ? url : clip;
  if (from.empty()) {
    Fail(source == VideoSource::Url ? "no address to play" : "no clip to play");
    return;
  }
  preparing_ = true;
  ended_ = seeking_ = false;
  clock_ = time_ = 0;
  StartDecoder();
}

void VideoPlayer::Play() {
  if (!prepared_) {
    // Set before Prepare, because Prepare may fail at once and clear it again.
    playWhenPrepared_ = true;
    Prepare();
    return;
  }
  if (playing_) return;
  // Playing after the end starts over; the rewind is a normal seek, so the sound stays off until
  // it lands.
  if (ended_) SetTime(0);
  playing_ = true;
  if (decoder_) decoder_->audioRunning = !seeking_;
  started.Invoke(*this);
}

// Keeps the decoder and its queues, and cancels a Play that is still waiting for the preparation.
void VideoPlayer::Pause() {
  playWhenPrepared_ = false;
  playing_ = false;
  if (decoder_) decoder_->audioRunning = false;
}

void VideoPlayer::Stop() {
  StopDecoder();
  pendingTime_.reset();
  pendingFrame_.reset();
  preparing_ = prepared_ = playing_ = playWhenPrepared_ = seeking_ = ended_ = false;
  clock_ = time_ = 0;
  texture_.reset();
}

void VideoPlayer::SetTime(double seconds) {
  if (!decoder_ || !prepared_) {
    // Kept until the player is prepared, and sought to then.
    pendingTime_ = std::max(0.0, seconds);
    pendingFrame_.reset();
    return;
  }
  const double target = std::clamp(seconds, 0.0, length_ > 0 ? length_ : seconds);
  {
    // Emptying the queues, raising the serial and asking for the seek happen under one lock, so
    // the decoder sees all of it or none. Of several seeks in quick succession only the last
    // target counts.
    std::lock_guard<std::mutex> hold(decoder_->m);
    for (auto& p : decoder_->pictures) decoder_->spare.push_back(std::move(p.pixels));
    decoder_->pictures.clear();
    decoder_->audio.clear();
    decoder_->audioPts = target;
    decoder_->seekRequested = true;
    decoder_->seekTarget = target;
    ++decoder_->serial;
    decoder_->audioRunning = false;
    decoder_->cv.notify_all();
  }
  seeking_ = true;
  ended_ = false;
  clock_ = time_ = target;
}

uint64_t VideoPlayer::frameCount() const {
  // Rounded, because lengths are rarely exact: 10.01 seconds at 29.97 fps gives 299.9997, so 300.
  return length_ > 0 && frameRate_ > 0 ? uint64_t(std::llround(length_ * frameRate_)) : 0;
}

int64_t VideoPlayer::frame() const {
  if (!prepared_ && pendingFrame_) return *pendingFrame_;
  // The small addition undoes rounding from dividing a frame number by the rate: 2.9999999 counts
  // as frame 3, not 2.
  return frameRate_ > 0 ? int64_t(std::floor(time_ * frameRate_ + 1e-6)) : 0;
}

void VideoPlayer::SetFrame(int64_t f) {
  f = std::max<int64_t>(f, 0);
  // A frame number needs the frame rate, so it is kept as it is until Step knows the rate. SetTime
  // and SetFrame clear each other's pending value, so the last call wins.
  if (!prepared_ || frameRate_ <= 0) {
    pendingFrame_ = f;
    pendingTime_.reset();
    return;
  }
  SetTime(double(f) / frameRate_);
}

void VideoPlayer::SetDirectAudioMute(int track, bool mute) {
  if (track != 0) return;
  // Kept in the player too, since each StartDecoder makes a new Decoder; Step copies mute and
  // volume into it once prepared.
  muted_ = mute;
  if (decoder_) decoder_->mute = mute;
}

bool VideoPlayer::GetDirectAudioMute(int track) const { return track == 0 && muted_; }

void VideoPlayer::SetDirectAudioVolume(int track, float volume) {
  if (track != 0) return;
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (decoder_) decoder_->volume = volume_;
}

float VideoPlayer::GetDirectAudioVolume(int track) const { return track == 0 ? volume_ : 0.0f; }

// The caller must have released the decoder's mutex, as StopDecoder locks it and then frees the
// Decoder; references into it are dead afterwards. The event comes last, so a handler may call
// Prepare or Play again.
void VideoPlayer::Fail(const std::string& message) {
  Log::Warning("Video: " + message);
  StopDecoder();
  preparing_ = prepared_ = playing_ = playWhenPrepared_ = seeking_ = false;
  errorReceived.Invoke(*this, message);
}

void VideoPlayer::ShowPicture(std::vector<Color32>& pixels, double /*pts*/) {
  // The texture is replaced only when the size changes, so holders of texture() see new pictures
  // in the same object.
  if (!texture_ || texture_->width() != width_ || texture_->height() != height_) {
    texture_ = std::make_shared<Texture2D>(width_, height_);
    texture_->name = "VideoPlayer";
    texture_->SetWrapMode(TextureWrapMode::Clamp);
  }
  texture_->SwapPixels32(pixels);
  texture_->Apply();
  ++picturesShown_;
  if (targetTexture)
    ZarnothUtils::GraphicsUtil::DrawTexture(*targetTexture, float(targetTexture->width()),
                                            float(targetTexture->height()), *texture_, Rect{0, 0, 1, 1});
}

// Shows the newest picture due by `until`; with `wait`, waits until the decoder has shown that
// no later picture is due (the next one is queued, or the end came). False when the decoder
// failed or stalled.
bool VideoPlayer::TakePictures(double until, bool wait) {
  Decoder& d = *decoder_;
  // The picture nearest the clock: a file's times are rounded (to milliseconds in WebM) and may
  // start a little after 0.
  const double due = until + (frameRate_ > 0 ? 0.5 / frameRate_ : 1e-6);
  std::vector<Color32> show;
  bool have = false;
  // One deadline for the whole call, however often the wait wakes up.
  const auto deadline = std::chrono::steady_clock::now() + kStallLimit;
  std::unique_lock<std::mutex> hold(d.m);
  while (true) {
    // Drops pictures of an older seek and goes through all that are due, keeping the newest. At 25
    // fps with `until` 0.10, due is 0.12: of 0.04, 0.08 and 0.16 the second is shown and the third
    // stays queued.
    while (!d.pictures.empty() && (d.pictures.front().serial != d.serial || d.pictures.front().pts <= due)) {
      auto& p = d.pictures.front();
      if (p.serial == d.serial) {
        if (have) d.spare.push_back(std::move(show));
        show = std::move(p.pixels);
        have = true;
      } else {
        d.spare.push_back(std::move(p.pixels));
      }
      d.pictures.pop_front();
      // A place in the queue is free, so a decoder waiting on Full can go on.
      d.cv.notify_all();
    }
    if (d.phase == Decoder::Phase::Failed) break;
    const bool settled = d.Ended() || !d.pictures.empty();
    if (!wait || settled) break;
    // Raises the sound limit in Full, which may be what holds the decoder back, hence the
    // notification.
    d.hungry = true;
    d.cv.notify_all();
    if (d.cv.wait_until(hold, deadline) == std::cv_status::timeout && !d.Ended() && d.pictures.empty()) {
      d.hungry = false;
      hold.unlock();
      Fail("the video stalled");
      return false;
    }
  }
  d.hungry = false;
  if (d.phase == Decoder::Phase::Failed) {
    // Copied first, because Fail frees the Decoder that owns the text.
    const std::string message = d.error;
    hold.unlock();
    Fail(message);
    return false;
  }
  // The upload runs without the lock: the decoder can keep working, and Pull doesn't fall silent
  // for lack of it.
  hold.unlock();
  if (have) {
    ShowPicture(show, until);
    std::lock_guard<std::mutex> again(d.m);
    d.spare.push_back(std::move(show));
  }
  return true;
}

// Unscaled time, so the engine's time scale doesn't change the speed of the video.
void VideoPlayer::Update() { Step(double(Time::unscaledDeltaTime())); }

void VideoPlayer::Step(double seconds) {
  if (!decoder_) return;
  Decoder& d = *decoder_;
  if (preparing_) {
    {
      std::unique_lock<std::mutex> hold(d.m);
      // Ready alone is not enough: the first picture must be queued too, or the end reached
      // without one.
      auto ready = [&] {
        return d.phase == Decoder::Phase::Failed ||
               (d.phase == Decoder::Phase::Ready && (!d.pictures.empty() || d.Ended()));
      };
      if (waitForFrames) {
        if (!d.cv.wait_for(hold, kStallLimit, ready)) {
          hold.unlock();
          Fail("opening the video timed out");
          return;
        }
      } else if (!ready()) {
        return;
      }
      if (d.phase == Decoder::Phase::Failed) {
        const std::string message = d.error;
        hold.unlock();
        Fail(message);
        return;
      }
      width_ = d.width;
      height_ = d.height;
      length_ = d.length;
      frameRate_ = d.fps;
      audioTracks_ = d.audioTracks;
      d.mute = muted_;
      d.volume = volume_;
    }
    // The flags change before the events, so a handler that calls Play or SetTime acts on a
    // prepared player.
    preparing_ = false;
    prepared_ = true;
    double first = 0;
    {
      std::lock_guard<std::mutex> hold(d.m);
      // A file may start later than 0, for example at 0.08; using that time makes its first
      // picture show at once.
      if (!d.pictures.empty()) first = d.pictures.front().pts;
    }
    // On false the player has failed and `d` is gone, so nothing more may be touched. The same
    // holds for the other calls below.
    if (!TakePictures(first, false)) return;
    if (pendingFrame_ && frameRate_ > 0) pendingTime_ = double(*pendingFrame_) / frameRate_;
    pendingFrame_.reset();
    if (pendingTime_) {
      const double at = *pendingTime_;
      pendingTime_.reset();
      if (at > 0) SetTime(at);
    }
    prepareCompleted.Invoke(*this);
    // The handler may have called Stop, which leaves no decoder to play.
    if (playWhenPrepared_ && decoder_) {
      playWhenPrepared_ = false;
      Play();
    }
    return;
  }
  if (seeking_) {
    {
      std::unique_lock<std::mutex> hold(d.m);
      auto landed = [&] {
        return d.phase == Decoder::Phase::Failed || d.Ended() ||
               std::any_of(d.pictures.begin(), d.pictures.end(), [&](const auto& p) { return p.serial == d.serial; });
      };
      if (waitForFrames) {
        d.hungry = true;
        const bool ok = d.cv.wait_for(hold, kStallLimit, landed);
        d.hungry = false;
        if (!ok) {
          hold.unlock();
          Fail("seeking the video timed out");
          return;
        }
      } else if (!landed()) {
        return;
      }
    }
    // The first picture at or after the target is the one shown.
    double first = clock_;
    {
      std::lock_guard<std::mutex> hold(d.m);
      for (const auto& p : d.pictures)
        if (p.serial == d.serial) {
          // With target 10 and a first picture at 10.03, that picture is taken though it lies past
          // the clock; with one at 9.99 the target itself is used.
          first = std::max(first, p.pts);
          break;
        }
    }
    if (!TakePictures(first, false)) return;
    seeking_ = false;
    // The sound starts together with the picture, and stays off if the player is paused.
    if (decoder_) decoder_->audioRunning = playing_;
    seekCompleted.Invoke(*this);
    return;
  }
  if (!playing_) return;
  // The clock follows the frame time, not the sound; pictures that come too late are passed over
  // by TakePictures.
  clock_ += seconds;
  if (!TakePictures(clock_, waitForFrames)) return;
  bool ended;
  double endAt;
  {
    std::lock_guard<std::mutex> hold(d.m);
    const double frameTime = frameRate_ > 0 ? 1.0 / frameRate_ : 0;
    // The last picture stays for one frame. A longer length, such as a sound tail, adds at most a
    // second: with lastPts 9.96 at 25 fps the end is 10.00, with length 10.5 it is 10.5, with
    // length 60 it is 11.0.
    endAt = d.lastPts + frameTime;
    if (length_ > 0) endAt = std::max(endAt, std::min(length_, d.lastPts + frameTime + 1.0));
    ended = d.Ended() && d.pictures.empty() && clock_ + 1e-6 >= endAt;
    // Sound behind the clock is never heard.
    d.TrimAudio(stream_ ? clock_ - 0.25 : clock_);
  }
  time_ = ended ? (length_ > 0 ? length_ : endAt) : std::min(clock_, length_ > 0 ? length_ : clock_);
  if (!ended) return;
  playing_ = false;
  ended_ = true;
  d.audioRunning = false;
  if (isLooping) {
    // Looping is a seek to 0, so seekCompleted follows as well. SetTime leaves playing_ alone, so
    // it is set again here.
    SetTime(0);
    playing_ = true;
  }
  // Raised last, since a handler may stop the player and free the Decoder.
  loopPointReached.Invoke(*this);
}

}  // namespace engine
