/*
 * Records sound and log lines in memory. Starts go into started in call order, while channels_
 * holds what play began until stop or another play on that source removes it; the queries and
 * setVolume work on channels_. Log lines gain a severity prefix and reach stderr only when echo is
 * set.
 */
#include "platform/headless/headless.h"

#include <algorithm>
#include <iostream>

namespace eng {

void HeadlessAudio::playOneShot(int source, const std::string& clip, float volume) {
  started.push_back({source, clip, true});
  (void)volume;
}

void HeadlessAudio::play(int source, const std::string& clip, bool loop, float volume) {
  started.push_back({source, clip, false});
  // Keeps at most one channel per source, so lookups can return the first match.
  stop(source);
  (void)loop;
  channels_.push_back({source, clip, volume});
}

void HeadlessAudio::stop(int source) {
  channels_.erase(std::remove_if(channels_.begin(), channels_.end(), [source](auto& c) { return c.source == source; }),
                  channels_.end());
}

bool HeadlessAudio::isPlaying(int source) const { return !playing(source).empty(); }

void HeadlessAudio::setVolume(int source, float volume) {
  for (auto& c : channels_)
    if (c.source == source) c.volume = volume;
}

std::string HeadlessAudio::playing(int source) const {
  for (auto& c : channels_)
    if (c.source == source) return c.clip;
  return "";
}

float HeadlessAudio::volume(int source) const {
  for (auto& c : channels_)
    if (c.source == source) return c.volume;
  return 0;
}

void HeadlessHost::log(const std::string& line, bool error) {
  lines.push_back((error ? "ERROR: " : "LOG: ") + line);
  if (echo) std::cerr << lines.back() << "\n";
}

}  // namespace eng
