/*
 * Keeps a list of channels in place of making sound. Both ways of starting a clip log it in
 * started and add a channel; a one-shot's channel also carries an end time, the clock plus the
 * clip's length. Moving the clock drops the one-shots whose end has come, while other clips stay
 * until their source is stopped or plays again. Queries and volume changes by source skip
 * one-shots.
 */
#include "platform/headless/HeadlessAudio.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "platform/resources.h"

namespace eng {

namespace {

// Builds the number from the highest byte down, so 44 AC 00 00 gives 44100. It does no bounds
// check: at + n must not pass the end of bytes.
uint64_t little(const std::string& bytes, size_t at, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// The length of a PCM WAV file: its data size over its byte rate.
double wavSeconds(const std::string& b) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return 0;
  uint64_t byteRate = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint64_t size = little(b, at + 4, 4);
    if (b.compare(at, 4, "fmt ") == 0 && at + 16 <= b.size()) byteRate = little(b, at + 16, 4);
    // The byte rate must have been met by now, so a data chunk ahead of the format chunk gives 0.
    if (b.compare(at, 4, "data") == 0) return byteRate ? static_cast<double>(size) / static_cast<double>(byteRate) : 0;
    // Chunks are padded to an even length: a size of 5 moves on 8 + 5 + 1 = 14 bytes.
    at += 8 + size + (size & 1);
  }
  return 0;
}

// The length of an Ogg Vorbis file: the last page's sample position over the sample rate
// of the identification header.
double oggSeconds(const std::string& b) {
  const size_t id = b.find("\x01vorbis");
  // The last page's position counts the samples of the whole stream: 96000 at a rate of 48000 is 2
  // seconds.
  const size_t last = b.rfind("OggS");
  if (id == std::string::npos || id + 16 > b.size() || last == std::string::npos || last + 14 > b.size()) return 0;
  const uint64_t rate = little(b, id + 12, 4);
  return rate ? static_cast<double>(little(b, last + 6, 8)) / static_cast<double>(rate) : 0;
}

double clipSeconds(const std::string& root, const std::string& clip) {
  if (root.empty() || !validResourceName(clip)) return 0;
  // The WAV file wins when both open; one that opens but can't be parsed gives 0 without trying
  // the Ogg file.
  for (const char* ext : {".wav", ".ogg"}) {
    std::ifstream in(root + "/" + clip + ext, std::ios::binary);
    if (!in) continue;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return ext[1] == 'w' ? wavSeconds(bytes.str()) : oggSeconds(bytes.str());
  }
  return 0;
}

}  // namespace

// A clip is read once: a one-shot may start every frame.
double HeadlessAudio::seconds(const std::string& clip) {
  auto found = lengths_.find(clip);
  // A length of 0 from a missing file is kept too, so the disk isn't tried again.
  if (found == lengths_.end()) found = lengths_.emplace(clip, clipSeconds(root_, clip)).first;
  return found->second;
}

void HeadlessAudio::playOneShot(int source, const std::string& clip, float volume) {
  started.push_back({source, clip, true});
  // With a length of 0 the one-shot is listed until the next advance that isn't paused.
  channels_.push_back({source, clip, volume, true, now_ + seconds(clip)});
}

void HeadlessAudio::play(int source, const std::string& clip, bool loop, float volume) {
  started.push_back({source, clip, false});
  // Ends the source's one-shots as well as its earlier clip.
  stop(source);
  (void)loop;
  channels_.push_back({source, clip, volume});
}

void HeadlessAudio::stop(int source) {
  channels_.erase(std::remove_if(channels_.begin(), channels_.end(), [source](auto& c) { return c.source == source; }),
                  channels_.end());
}

void HeadlessAudio::advance(float seconds) {
  if (paused_) return;
  now_ += seconds;
  channels_.erase(std::remove_if(channels_.begin(), channels_.end(),
                                 [this](auto& c) { return c.oneShot && c.endsAt <= now_; }),
                  channels_.end());
}

bool HeadlessAudio::isPlaying(int source) const { return !playing(source).empty(); }

void HeadlessAudio::setVolume(int source, float volume) {
  for (auto& c : channels_)
    if (c.source == source && !c.oneShot) c.volume = volume;
}

std::string HeadlessAudio::playing(int source) const {
  for (auto& c : channels_)
    if (c.source == source && !c.oneShot) return c.clip;
  return "";
}

float HeadlessAudio::volume(int source) const {
  for (auto& c : channels_)
    if (c.source == source && !c.oneShot) return c.volume;
  return 0;
}

std::vector<std::string> HeadlessAudio::oneShotsSounding() const {
  std::vector<std::string> out;
  for (auto& c : channels_)
    if (c.oneShot) out.push_back(c.clip);
  return out;
}

}  // namespace eng
