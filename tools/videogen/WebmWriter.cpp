/*
 * Encodes RGBA pictures as VP8 and 16-bit sound as Vorbis and muxes both into one WebM file
 * through FFmpeg. Open must succeed first; AddPicture and AddSound then feed the encoders, and
 * Finish flushes them and closes the file. Times come from running counts of pictures and sound
 * frames, not from the caller. The FFmpeg objects belong to State, so dropping it frees them, and
 * the calls that need it return false while there is none.
 */
#include "WebmWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace videogen {
namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

struct WebmWriter::State {
  WebmSettings settings;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* sound = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* soundStream = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* samples = nullptr;
  AVPacket* packet = nullptr;
  // These are the next timestamps, in units of 1/fps and 1/sampleRate.
  int64_t pictures = 0, soundFrames = 0;
  std::vector<float> pending;  // planar-to-be sound waiting for a full encoder frame, interleaved
  bool headerWritten = false, finished = false;

  // Also runs for a half-built State when Open fails, so the pointers may be null. A trailer is
  // only legal after a header, and it needs the file still open, so it comes first. The context
  // does not close pb by itself.
  ~State() {
    if (fmt && headerWritten && !finished) av_write_trailer(fmt);
    avcodec_free_context(&video);
    avcodec_free_context(&sound);
    av_frame_free(&picture);
    av_frame_free(&samples);
    av_packet_free(&packet);
    sws_freeContext(sws);
    if (fmt) {
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }

  // Moves each packet the encoder has ready into the file. EAGAIN (it wants more input) and EOF
  // (it is flushed) are the normal ends, so both return 0.
  int Drain(AVCodecContext* c, AVStream* st) {
    while (true) {
      int r = avcodec_receive_packet(c, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
      if (r < 0) return r;
      // A picture lasts one frame: the file's length then counts the last one too.
      if (packet->duration <= 0 && c->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
      // Encoder time becomes stream time: at 30 fps, picture 3 is 100 in a millisecond time base.
      // The stream's base is read here because writing the header may change it. The duration
      // above is set first, as it is rescaled too.
      av_packet_rescale_ts(packet, c->time_base, st->time_base);
      packet->stream_index = st->index;
      r = av_interleaved_write_frame(fmt, packet);
      if (r < 0) return r;
    }
  }

  // Sends whole encoder frames and keeps the rest in pending; flush also sends the short last one.
  // With n 1024 and 2500 stereo frames pending, two passes take 2048 and leave 452 for the flush.
  int EncodeSound(bool flush) {
    const int n = sound->frame_size > 0 ? sound->frame_size : 1024;
    const int ch = settings.channels;
    while (pending.size() >= size_t(n * ch) || (flush && !pending.empty())) {
      const int take = std::min<int>(n, int(pending.size() / size_t(ch)));
      // The encoder may still hold a reference to the last buffer; this gives a fresh one when it
      // does.
      int r = av_frame_make_writable(samples);
      if (r < 0) return r;
      samples->nb_samples = take;
      for (int c = 0; c < ch; ++c) {
        auto* plane = reinterpret_cast<float*>(samples->data[c]);
        // Splits the channels: in stereo, L0 R0 L1 R1 becomes L0 L1 in plane 0 and R0 R1 in plane
        // 1.
        for (int i = 0; i < take; ++i) plane[i] = pending[size_t(i * ch + c)];
      }
      pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(take * ch));
      samples->pts = soundFrames;
      soundFrames += take;
      if ((r = avcodec_send_frame(sound, samples)) < 0) return r;
      if ((r = Drain(sound, soundStream)) < 0) return r;
    }
    return 0;
  }
};

WebmWriter::WebmWriter() = default;
WebmWriter::~WebmWriter() = default;

bool WebmWriter::Open(const std::string& path, const WebmSettings& settings) {
  s_ = std::make_unique<State>();
  State& s = *s_;
  s.settings = settings;
  // Destroys the State, so the reference s is dead once this returns and the caller must leave at
  // once. A code of 0 means FFmpeg has no text to add.
  auto fail = [&](const std::string& what, int code) {
    error_ = what + (code ? ": " + AvError(code) : "");
    s_.reset();
    return false;
  };
  int r = avformat_alloc_output_context2(&s.fmt, nullptr, "webm", path.c_str());
  if (r < 0 || !s.fmt) return fail("cannot make a WebM file", r);
  // Together with the codecs' own bitexact flags, this keeps varying data such as library versions
  // out of the file.
  s.fmt->flags |= AVFMT_FLAG_BITEXACT;

  const AVCodec* vp8 = avcodec_find_encoder_by_name("libvpx");
  if (!vp8) return fail("no VP8 encoder (libvpx)", 0);
  s.videoStream = avformat_new_stream(s.fmt, nullptr);
  s.video = avcodec_alloc_context3(vp8);
  if (!s.videoStream || !s.video) return fail("out of memory", 0);
  s.video->width = settings.width;
  s.video->height = settings.height;
  s.video->time_base = {1, settings.fps};
  s.video->framerate = {settings.fps, 1};
  s.video->pix_fmt = AV_PIX_FMT_YUV420P;
  s.video->bit_rate = settings.videoBitrate;
  s.video->gop_size = settings.keyframeInterval;
  s.video->thread_count = 1;
  s.video->flags |= AV_CODEC_FLAG_BITEXACT;
  // The container wants the codec's setup data up front instead of in the packets. Like the
  // options below, this must be set before avcodec_open2.
  if (s.fmt->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(s.video->priv_data, "deadline", "good", 0);
  av_opt_set_int(s.video->priv_data, "cpu-used", 4, 0);
  // Alt-ref frames are coded but never shown; with them off, the packets match the pictures put
  // in.
  av_opt_set_int(s.video->priv_data, "auto-alt-ref", 0, 0);
  if ((r = avcodec_open2(s.video, vp8, nullptr)) < 0) return fail("cannot open the VP8 encoder", r);
  avcodec_parameters_from_context(s.videoStream->codecpar, s.video);
  s.videoStream->time_base = s.video->time_base;

  // A sampleRate of 0 makes a silent file: s.sound stays null, AddSound returns false and Finish
  // skips the sound.
  if (settings.sampleRate > 0) {
    const AVCodec* vorbis = avcodec_find_encoder_by_name("libvorbis");
    if (!vorbis) return fail("no Vorbis encoder (libvorbis)", 0);
    s.soundStream = avformat_new_stream(s.fmt, nullptr);
    s.sound = avcodec_alloc_context3(vorbis);
    if (!s.soundStream || !s.sound) return fail("out of memory", 0);
    s.sound->sample_rate = settings.sampleRate;
    av_channel_layout_default(&s.sound->ch_layout, settings.channels);
    s.sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    s.sound->bit_rate = settings.audioBitrate;
    s.sound->time_base = {1, settings.sampleRate};
    s.sound->thread_count = 1;
    s.sound->flags |= AV_CODEC_FLAG_BITEXACT;
    if (s.fmt->oformat->flags & AVFMT_GLOBALHEADER) s.sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((r = avcodec_open2(s.sound, vorbis, nullptr)) < 0) return fail("cannot open the Vorbis encoder", r);
    avcodec_parameters_from_context(s.soundStream->codecpar, s.sound);
    s.soundStream->time_base = s.sound->time_base;
    s.samples = av_frame_alloc();
    s.samples->format = s.sound->sample_fmt;
    s.samples->sample_rate = s.sound->sample_rate;
    av_channel_layout_copy(&s.samples->ch_layout, &s.sound->ch_layout);
    // Must be the same size that EncodeSound uses for n, since it fills up to that many samples.
    // frame_size is known only after the encoder is open.
    s.samples->nb_samples = s.sound->frame_size > 0 ? s.sound->frame_size : 1024;
    if ((r = av_frame_get_buffer(s.samples, 0)) < 0) return fail("out of memory", r);
  }

  // Opening truncates an existing file, so it waits until the encoders are known to work.
  if ((r = avio_open(&s.fmt->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) return fail("cannot write '" + path + "'", r);
  // Both streams must be described by now, as the header lists them.
  if ((r = avformat_write_header(s.fmt, nullptr)) < 0) return fail("cannot write the WebM header", r);
  s.headerWritten = true;
  s.picture = av_frame_alloc();
  s.picture->format = AV_PIX_FMT_YUV420P;
  s.picture->width = settings.width;
  s.picture->height = settings.height;
  if ((r = av_frame_get_buffer(s.picture, 0)) < 0) return fail("out of memory", r);
  s.packet = av_packet_alloc();
  // Input and output sizes are equal, so only the colour format changes.
  s.sws = sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGBA, settings.width, settings.height,
                         AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!s.sws) return fail("cannot convert pictures", 0);
  return true;
}

// rgba must hold width * height * 4 bytes, rows from the top without padding. Picture 45 at 30 fps
// is shown at 1.5 s.
bool WebmWriter::AddPicture(const uint8_t* rgba) {
  if (!s_) return false;
  State& s = *s_;
  int r = av_frame_make_writable(s.picture);
  if (r < 0) return error_ = AvError(r), false;
  const uint8_t* src[1] = {rgba};
  const int stride[1] = {s.settings.width * 4};
  sws_scale(s.sws, src, stride, 0, s.settings.height, s.picture->data, s.picture->linesize);
  s.picture->pts = s.pictures++;
  if ((r = avcodec_send_frame(s.video, s.picture)) < 0 || (r = s.Drain(s.video, s.videoStream)) < 0)
    return error_ = "cannot encode a picture: " + AvError(r), false;
  return true;
}

// frames counts samples per channel: 100 stereo frames are 200 values. What does not fill an
// encoder frame waits for the next call or for Finish.
bool WebmWriter::AddSound(const int16_t* samples, size_t frames) {
  if (!s_ || !s_->sound) return false;
  State& s = *s_;
  const size_t n = frames * size_t(s.settings.channels);
  s.pending.reserve(s.pending.size() + n);
  // Maps 16384 to 0.5 and -32768 to -1.0; 32767 stays just below 1.
  for (size_t i = 0; i < n; ++i) s.pending.push_back(float(samples[i]) / 32768.0f);
  const int r = s.EncodeSound(false);
  if (r < 0) return error_ = "cannot encode the sound: " + AvError(r), false;
  return true;
}

bool WebmWriter::Finish() {
  if (!s_) return false;
  State& s = *s_;
  int r = 0;
  if (s.sound) {
    // The order matters: the pending samples go in first, then the null frame tells the encoder
    // that no more will come, then Drain collects what it held back.
    if ((r = s.EncodeSound(true)) < 0 || (r = avcodec_send_frame(s.sound, nullptr)) < 0 ||
        (r = s.Drain(s.sound, s.soundStream)) < 0)
      return error_ = "cannot finish the sound: " + AvError(r), false;
  }
  if ((r = avcodec_send_frame(s.video, nullptr)) < 0 || (r = s.Drain(s.video, s.videoStream)) < 0)
    return error_ = "cannot finish the pictures: " + AvError(r), false;
  if ((r = av_write_trailer(s.fmt)) < 0) return error_ = "cannot finish the file: " + AvError(r), false;
  // Set before the reset, so that the destructor closes the file without writing a second trailer.
  s.finished = true;
  s_.reset();
  return true;
}

}  // namespace videogen
