/*
 * Forwards the game's free calls to the current Runtime, which holds the scenes, store, host and
 * frame settings they act on. Each call looks the runtime up afresh and keeps no state here. With
 * no runtime, a build with asserts stops; without them, a call does nothing or returns a fallback
 * value. Texture2D::SetPixel is the exception: it works on the texture's own pixels and needs no
 * runtime.
 */
#include "platform/engine.h"

#include <cassert>
#include <cmath>

#include "platform/log.h"
#include "platform/runtime.h"

namespace eng {

namespace {
// With NDEBUG the assert is gone and null comes back, which is why callers test the result before
// using it.
Runtime* rt() {
  Runtime* r = Runtime::current();
  assert(r && "the engine was called with no runtime: make an eng::Runtime (platform/runtime.h) first");
  return r;
}
}  // namespace

void SceneManager::LoadScene(const std::string& name) {
  if (rt()) rt()->loadScene(name);
}

std::string SceneManager::ActiveSceneName() { return rt() ? rt()->activeScene() : ""; }

Obj Find(const std::string& name) { return rt() ? rt()->find(name) : Obj(); }

std::vector<Obj> FindGameObjectsWithTag(const std::string& tag) {
  return rt() ? rt()->findWithTag(tag) : std::vector<Obj>{};
}

// A null template gives an empty Obj, so the result of a failed LoadTemplate can be passed
// straight in.
Obj Instantiate(const TemplatePtr& t) { return rt() && t ? rt()->instantiate(t) : Obj(); }

void Destroy(const Obj& o) {
  if (rt()) rt()->destroy(o);
}

void DestroyComponent(Component* c) {
  if (rt() && c) rt()->destroyComponent(c);
}

void DontDestroyOnLoad(const Obj& o) {
  if (rt()) rt()->dontDestroyOnLoad(o);
}

Component* FindComponent(const std::string& type) {
  if (!rt()) return nullptr;
  const auto found = rt()->components(type);
  return found.empty() ? nullptr : found.front();
}

bool SendMessage(Component& target, const std::string& handler, const Arg& arg) {
  return rt() && rt()->invoke(target, handler, arg);
}

TemplatePtr Resources::LoadTemplate(const std::string& path) {
  return rt() ? rt()->loader().load(path) : nullptr;
}

// The name is checked before the loader sees it, so a refused one is never looked up. Both
// failures log their own line and give an empty Sprite; on success the sprite is made from the
// path alone.
Sprite Resources::LoadSprite(const std::string& path) {
  if (!rt()) return {};
  if (!validResourceName(path)) {
    logLine(Channel::Asset, "refused resource name: " + path);
    return {};
  }
  if (!rt()->loader().spriteExists(path)) {
    logLine(Channel::Asset, "no sprite: " + path);
    return {};
  }
  return Sprite{path};
}

float Time::deltaTime() { return rt() ? rt()->deltaTime() : 0; }
double Time::time() { return rt() ? rt()->time() : 0; }

bool Input::GetKey(Key k) { return rt() && rt()->keyHeld(k); }
bool Input::GetKeyDown(Key k) { return rt() && rt()->keyWentDown(k); }

// Writes outside the texture are dropped. Pixels lie row by row: in a texture 4 wide, (1, 2) is
// index 2 * 4 + 1 = 9. The cast makes the product a size_t, not an int.
void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  pixels_[static_cast<size_t>(y) * w_ + x] = c;
}

void GUI::SetColor(Color c) {
  if (rt()) rt()->guiColor = c;
}

Color GUI::GetColor() { return rt() ? rt()->guiColor : Color{}; }

void GUI::DrawTexture(Rect r, const Texture2D& t) {
  if (rt()) rt()->guiDraw(r, t);
}

// The GUI draws on the whole screen, in canvas pixels from its top-left corner.
int Screen::width() { return static_cast<int>(std::lround(rt() ? rt()->screenArea().screen.w : kCanvasWidth)); }
// Rounds to the nearest pixel where a plain cast would cut: 719.6 gives 720.
int Screen::height() { return static_cast<int>(std::lround(rt() ? rt()->screenArea().screen.h : kCanvasHeight)); }

void Application::OpenURL(const std::string& url) {
  if (rt()) rt()->host().openURL(url);
}

// The host only tells online from offline, so online always reads as the local network and the
// carrier value is never returned.
NetworkReachability Application::internetReachability() {
  return rt() && rt()->host().online() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                       : NetworkReachability::NotReachable;
}

// rfind from position 0 tests only the start of the text, so "ja-JP" is Japanese and "en-GB"
// English. The match is case-sensitive, and anything else is Other.
SystemLanguage Application::systemLanguage() {
  if (!rt()) return SystemLanguage::Other;
  const std::string lang = rt()->host().language();
  if (lang.rfind("ja", 0) == 0) return SystemLanguage::Japanese;
  if (lang.rfind("en", 0) == 0) return SystemLanguage::English;
  return SystemLanguage::Other;
}

void Application::Quit() {
  if (rt()) rt()->leave();
}

bool Application::newVersionReady() { return rt() && rt()->host().newVersionReady(); }

void Application::TakeNewVersion() {
  if (rt()) rt()->host().takeNewVersion();
}

// The number is stored unchecked; FramePacer::period() reads zero or less as kDefaultFps.
void Application::SetTargetFrameRate(int fps) {
  if (!rt()) return;
  rt()->targetFrameRate = fps;
}

int Application::targetFrameRate() { return rt() ? rt()->targetFrameRate : -1; }

// FramePacer::vsync() takes any count above zero as on, so 2 acts there like 1.
void QualitySettings::SetVSyncCount(int n) {
  if (!rt()) return;
  rt()->vSyncCount = n;
}

int QualitySettings::vSyncCount() { return rt() ? rt()->vSyncCount : 1; }

void Debug::Log(const std::string& line) {
  if (rt()) rt()->log(line, false);
}

void Debug::LogError(const std::string& line) {
  if (rt()) rt()->log(line, true);
}

int PlayerPrefs::GetInt(const std::string& key, int def) { return rt() ? rt()->store().getInt(key, def) : def; }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
  return rt() ? rt()->store().getString(key, def) : def;
}

void PlayerPrefs::SetInt(const std::string& key, int v) {
  if (rt()) rt()->store().setInt(key, v);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& v) {
  if (rt()) rt()->store().setString(key, v);
}

void PlayerPrefs::DeleteAll() {
  if (rt()) rt()->store().deleteAll();
}

void PlayerPrefs::Save() {
  if (rt()) rt()->store().requestFlush();  // written at the end of the frame
}

bool PlayerPrefs::SaveFailed() { return rt() && rt()->store().failed(); }

}  // namespace eng
