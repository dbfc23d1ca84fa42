// What the app says and plays (sounds, music, log, addresses), its ads, and pictures.
#include <filesystem>
#include <sstream>

#include "app/play/play_runner.h"
#include "platform/ads_simulator.h"
#include "platform/picture.h"
#include "platform/widgets.h"

namespace play {

namespace {

// An expectation of one of two words: `yes` when `holds`, else `no`.
Fault expectEither(const std::string& what, const std::string& want, const std::string& yes, const std::string& no,
                   bool holds) {
  // Checked before the state, so a misspelt word fails either way: "expect ad shown" reports that
  // it expected showing or hidden and got "shown".
  if (want != yes && want != no) return fail(yes + " or " + no, inQuotes(want));
  const std::string& got = holds ? yes : no;
  if (got == want) return {};
  return fail(what + " " + want, got);
}

// Splits on whitespace and joins with single spaces, so "  3   5 " becomes "3 5" and blank text
// becomes "". The lists it is compared with are joined the same way.
std::string normalizeList(const std::string& s) {
  std::istringstream in(s);
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

}  // namespace

// Hands out a pointer into the live AudioManager, not a copy, so use it at once and do not keep it
// across frames. Null when there is no such component or field, or when the field is not an array
// of clips.
const std::vector<eng::AudioClip>* Session::audioClips(const std::string& field) const {
  eng::Component* am = newest("AudioManager");
  FieldAt f;
  std::string why;
  if (!am || !findField(*am, "AudioManager", {field, -1}, f, why)) return nullptr;
  if (f.info->kind.base != eng::FieldBase::Clip || !f.info->kind.array) return nullptr;
  return static_cast<std::vector<eng::AudioClip>*>(f.info->address(*am));
}

// Turns one-shots started since the last look into effect numbers (clip names when the
// audio service does not know them).
// An effect by its number in AudioManager.clip; its clip name when that has none.
std::string Session::effectName(const std::string& clip) const {
  const auto* clips = audioClips("clip");
  // The first match wins, so a clip listed twice goes by its lower number.
  for (size_t i = 0; clips && i < clips->size(); ++i)
    if ((*clips)[i].name == clip) return std::to_string(i);
  return clip;
}

// soundsSeen_ is a cursor into the started list: sounds that are not one-shots move it on but are
// not kept. Names are resolved now, while the AudioManager can be asked, and heard_ holds plain
// text that outlives the app.
void Session::hearSounds() {
  if (!app_) return;
  for (; soundsSeen_ < audio().started.size(); ++soundsSeen_) {
    const auto& s = audio().started[soundsSeen_];
    if (s.oneShot) heard_.push_back(effectName(s.clip));
  }
}

Fault Session::expectSounds(const Args& a) {
  hearSounds();
  std::string got;
  for (const auto& h : heard_) got += (got.empty() ? "" : " ") + h;
  // Emptied before the comparison, so a failed or "*" expectation uses up the effects as well.
  heard_.clear();
  if (a[0].text == "*" || normalizeList(a[0].text) == got) return {};
  return fail("sounds " + inQuotes(normalizeList(a[0].text)), inQuotes(got));
}

// Asks the audio for what sounds right now and consumes nothing, so it can be repeated and does
// not disturb expectSounds.
Fault Session::expectSounding(const Args& a) {
  std::string got;
  for (const auto& clip : audio().oneShotsSounding()) got += (got.empty() ? "" : " ") + effectName(clip);
  if (normalizeList(a[0].text) == got) return {};
  return fail("effects sounding " + inQuotes(normalizeList(a[0].text)), inQuotes(got));
}

Fault Session::expectMusic(const Args& a) {
  eng::Component* am = newest("AudioManager");
  if (!am) return fail("music " + a[0].text, "no live AudioManager");
  FieldAt f;
  std::string why;
  if (!findField(*am, "AudioManager", {"AudioSource_BGM", -1}, f, why)) return fail("music " + a[0].text, why);
  // The casts below are unchecked, so anything but a single AudioSource reference has to be turned
  // away here.
  if (f.info->kind.base != eng::FieldBase::Component || std::string(f.info->kind.component) != "AudioSource" ||
      f.info->kind.array)
    return fail("AudioManager.AudioSource_BGM as an AudioSource", f.info->kind.describe());
  eng::Component* source = static_cast<eng::RefBase*>(f.info->address(*am))->component();
  const std::string clip = source ? audio().playing(static_cast<eng::AudioSource*>(source)->id()) : "";
  std::string got = clip.empty() ? "stopped" : clip;
  const auto* clips = audioClips("clip_bgm");
  // There is no early exit, so a clip listed twice goes by its higher number; one that is not
  // listed keeps its name.
  for (size_t i = 0; !clip.empty() && clips && i < clips->size(); ++i)
    if ((*clips)[i].name == clip) got = std::to_string(i);
  if (got == a[0].text) return {};
  return fail("music " + a[0].text, got);
}

Fault Session::expectLog(const Args& a) {
  const auto& lines = host_.lines;
  bool found = false;
  std::string recent;
  for (size_t i = logSeen_; i < lines.size(); ++i) {
    found = found || lines[i].find(a[0].text) != std::string::npos;
    if (i + 5 >= lines.size()) recent += (recent.empty() ? "" : " | ") + lines[i];
  }
  const bool any = logSeen_ < lines.size();
  // Lines after the match count as seen too, so a second "expect log" right after this one finds
  // nothing new.
  logSeen_ = lines.size();
  if (found) return {};
  return fail("a log line with " + inQuotes(a[0].text), any ? inQuotes(recent) : "no new log line");
}

Fault Session::expectUrl(const Args& a) {
  const auto& urls = host_.urls;
  // Takes the newest address, provided one was opened since the last look; those opened before it
  // are passed over and cannot be checked later.
  const std::string got = urlsSeen_ < urls.size() ? urls.back() : "";
  urlsSeen_ = urls.size();
  if (a[0].text == "*" || (!got.empty() && got == a[0].text)) return {};
  return fail("url " + inQuotes(a[0].text), got.empty() ? "none" : inQuotes(got));
}

Fault Session::expectAd(const Args& a) {
  return expectEither("ad", a[0].text, "showing", "hidden", rt().adSim().showing());
}

Fault Session::expectBanner(const Args& a) {
  return expectEither("banner", a[0].text, "shown", "none", rt().adSim().banner() != nullptr);
}

Fault Session::adWatch(const Args&) {
  if (!rt().adSim().showing()) return fail("a rewarded video showing", "none");
  rt().adSim().watchToEnd();
  frame();
  return {};
}

Fault Session::adSkip(const Args&) {
  if (!rt().adSim().showing()) return fail("a rewarded video showing", "none");
  rt().adSim().skip();
  frame();
  return {};
}

// --- pictures and dumps ---

Fault Session::shot(const Args& a) {
  // An absolute file name replaces shotsDir, as the path operator does; a relative one lands
  // inside it.
  const std::string path =
      opt_.shotsDir.empty() ? a[0].text : (std::filesystem::path(opt_.shotsDir) / a[0].text).string();
  std::string error;
  if (!eng::TakePicture(rt().drawList(), opt_.assetRoot, path, &error)) return fail("a picture in " + path, error);
  return {};
}

Fault Session::dump(const Args&) {
  eng::Component* g = global();
  const eng::ClassInfo* info = eng::Registry::get().find("Global");
  if (!g || !info) return fail("a live Global", "none");
  out_ << fieldsJson(*g, *info).dump(2) << "\n";
  return {};
}

}  // namespace play
