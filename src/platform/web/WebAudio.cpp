/*
 * Hands sounds to the page's FT.audio by source number once their clip names pass a check, and
 * remembers here which sources loop.
 */
#include "platform/web/WebAudio.h"

#include <emscripten.h>

#include "platform/resources.h"
#include "platform/log.h"

namespace eng::web {

namespace {

EM_JS(void, jsPlay, (int source, const char* clip, int loop, int oneShot, float volume),
      { FT.audio.play(source, UTF8ToString(clip), !!loop, !!oneShot, volume); });
EM_JS(void, jsStop, (int source), { FT.audio.stop(source); });
EM_JS(int, jsPlaying, (int source), { return FT.audio.playing(source) ? 1 : 0; });
EM_JS(void, jsVolume, (int source, float volume), { FT.audio.volume(source, volume); });
EM_JS(void, jsPauseAll, (int paused), { FT.audio.pauseAll(!!paused); });

}  // namespace

bool WebAudio::valid(const std::string& clip) {
  if (validResourceName(clip)) return true;
  // insert().second is true only for a name not refused before, so a bad clip asked for repeatedly
  // is logged once.
  if (reported_.insert(clip).second) logLine(Channel::Audio, "sound name refused: \"" + clip + "\"");
  return false;
}

void WebAudio::playOneShot(int source, const std::string& clip, float volume) {
  // Leaves looping_ alone: a source that loops still reads as playing after a one-shot on it.
  if (valid(clip)) jsPlay(source, clip.c_str(), 0, 1, volume);
}

void WebAudio::play(int source, const std::string& clip, bool loop, float volume) {
  // Comes before the name check, so a refused clip still ends the source's old sound and clears
  // its loop mark.
  stop(source);
  if (!valid(clip)) return;
  if (loop) looping_.insert(source);
  jsPlay(source, clip.c_str(), loop ? 1 : 0, 0, volume);
}

void WebAudio::stop(int source) {
  looping_.erase(source);
  jsStop(source);
}

bool WebAudio::isPlaying(int source) const { return looping_.count(source) > 0 || jsPlaying(source) != 0; }

void WebAudio::setVolume(int source, float volume) { jsVolume(source, volume); }

void WebAudio::pauseAll(bool paused) { jsPauseAll(paused ? 1 : 0); }

}  // namespace eng::web
