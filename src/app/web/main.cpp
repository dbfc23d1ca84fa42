// The browser's entry point: the app in the page, and the calls the page makes into it
// (events from web/glue.js, and the small test hook the browser tests read).
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "app/play/play_fields.h"
#include "app/play/play_session.h"
#include "app/view_move.h"
#include "build_settings.h"
#include "platform/letterbox.h"
#include "platform/object.h"
#include "platform/picture.h"
#include "platform/web/WebApp.h"
#include "platform/widgets.h"

namespace {

constexpr const char* kAssetRoot = "/assets";

std::unique_ptr<eng::web::WebApp> theApp;

eng::Key keyOf(int code) {
  switch (code) {
    case 1: return eng::Key::LeftShift;
    case 2: return eng::Key::RightShift;
    case 3: return eng::Key::C;
    case 4: return eng::Key::Escape;
    case 5: return eng::Key::Space;
    case 6: return eng::Key::Return;
    default: return eng::Key::Other;
  }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_pointer(int phase, float x, float y) {
  if (theApp) theApp->pointer(static_cast<eng::PointerPhase>(phase), x, y);
}

EMSCRIPTEN_KEEPALIVE void web_key(int code, int down) {
  if (theApp) theApp->key(keyOf(code), down != 0);
}

EMSCRIPTEN_KEEPALIVE void web_visible(int visible) {
  if (theApp) theApp->setVisible(visible != 0);
}

EMSCRIPTEN_KEEPALIVE void web_wake() {
  if (theApp) theApp->rouse();
}

EMSCRIPTEN_KEEPALIVE void web_paint_pending() {
  if (theApp) theApp->paintPending();
}

EMSCRIPTEN_KEEPALIVE void web_repaint_whole() {
  if (theApp) theApp->repaintWhole();
}

// The scene now shown.
EMSCRIPTEN_KEEPALIVE const char* web_scene() {
  static std::string scene;
  scene = theApp ? theApp->runtime().activeScene() : "";
  return scene.c_str();
}

// Game frames run so far (they stop while the page is hidden).
EMSCRIPTEN_KEEPALIVE int web_frames() { return theApp ? theApp->runtime().frameCount() : 0; }

// A rewarded video covers the game.
EMSCRIPTEN_KEEPALIVE int web_ad_showing() { return theApp && theApp->runtime().ads().showing() ? 1 : 0; }

// The room view now shown on the game scene's stage ("" elsewhere).
EMSCRIPTEN_KEEPALIVE const char* web_view() {
  static std::string view;
  view = theApp ? viewOnStage(theApp->runtime()).value_or("") : "";
  return view.c_str();
}

// 1 when the game speaks Japanese now (the player can switch), 0 when not, -1 before its
// state exists: for the page's own messages.
EMSCRIPTEN_KEEPALIVE int web_japanese() {
  if (!theApp) return -1;
  const auto all = theApp->runtime().components("Global");
  play::FieldPath path;
  play::FieldAt field;
  std::string text, why;
  if (all.empty() || !play::parseFieldPath("jpn", path) || !play::findField(*all.front(), "Global", path, field, why) ||
      !play::readField(field, text, why))
    return -1;
  return text == "true" ? 1 : 0;
}

// Where a tap reaches the control that a click binds to `handler`: its centre in canvas
// device pixels, written to out[0], out[1]; false when no such control is live and on top.
EMSCRIPTEN_KEEPALIVE int web_control(const char* handler, float* out) {
  if (!theApp) return 0;
  eng::Runtime& rt = theApp->runtime();
  bool found = false;
  rt.forEachObject([&](eng::GameObject& o) {
    for (const auto& c : o.components()) {
      if (c->typeName() != eng::Button::kType || !o.activeInHierarchy()) continue;
      auto* b = static_cast<eng::Button*>(c.get());
      const bool bound = std::any_of(b->onClick.begin(), b->onClick.end(),
                                     [handler](const eng::Binding& x) { return x.handler == handler; });
      const eng::Rect r = o.worldRect();
      const eng::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
      if (!bound || rt.hitTest(at) != b) continue;
      const eng::Letterbox box = theApp->letterbox();
      out[0] = box.x + at.x * box.scale;  // later in tree order is drawn over earlier ones
      out[1] = box.y + at.y * box.scale;
      found = true;
    }
  });
  return found ? 1 : 0;
}

// What the screen offers now, in canvas device pixels, one line each: "control X Y W H
// PATH" for every control a tap reaches (at its centre), "text SIZE PATH" for every text
// shown; for the layout rules of the browser tests.
EMSCRIPTEN_KEEPALIVE const char* web_layout() {
  static std::string out;
  out.clear();
  if (!theApp) return out.c_str();
  eng::Runtime& rt = theApp->runtime();
  const eng::Letterbox box = theApp->letterbox();
  std::ostringstream lines;
  rt.forEachObject([&](eng::GameObject& o) {
    if (!o.activeInHierarchy()) return;
    const eng::Rect r = eng::toOutput(o.worldRect(), box);
    if (auto t = o.find<eng::Text>(); t && !t->text.empty())
      lines << "text " << t->size * o.worldScale().y * box.scale << " " << o.path() << "\n";
    auto* b = o.find<eng::Button>().get();
    const eng::Rect w = o.worldRect();
    if (b && rt.hitTest({w.x + w.w / 2, w.y + w.h / 2}) == b)
      lines << "control " << r.x << " " << r.y << " " << r.w << " " << r.h << " " << o.path() << "\n";
  });
  out = lines.str();
  return out.c_str();
}

// Runs play scripts (files the test wrote into the memory file system, separated by
// newlines) against the packed assets; what the runner printed, ending in
// "N passed, M failed".
EMSCRIPTEN_KEEPALIVE const char* web_play(const char* files, const char* lang) {
  static std::string printed;
  std::vector<std::string> list;
  std::istringstream in(files);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) list.push_back(line);
  play::Options options;
  options.assetRoot = kAssetRoot;
  options.lang = lang;
  std::ostringstream out;
  play::playFiles(list, options, out);
  printed = out.str();
  return printed.c_str();
}

// Moves the game scene to a room view, as `firtree shot` does: for looking at views.
EMSCRIPTEN_KEEPALIVE int web_move(const char* view) {
  return theApp && moveToView(theApp->runtime(), view) ? 1 : 0;
}
}

// A setting of the page's address ("?scene=HintScene"), "" when absent.
EM_JS(char*, jsParam, (const char* name), {
  const value = new URLSearchParams(location.search).get(UTF8ToString(name));
  return value === null ? 0 : allocateUTF8(value);
});

// A picture drawn on a canvas of its own, kept by the page as a PNG address under its
// file name (for the pictures of play scripts run in the page).
EM_JS(void, jsShotBegin, (int w, int h), { FT.shotBegin(w, h); });
EM_JS(void, jsShotEnd, (const char* name), { FT.shotEnd(UTF8ToString(name)); });

namespace {

bool webPicture(const std::vector<eng::DrawCmd>& cmds, const std::string&, const std::string& outPng, std::string*,
                const eng::Rect& screen) {
  static eng::web::WebCanvas canvas;
  eng::Letterbox box;
  box.x = -screen.x;
  box.y = -screen.y;
  box.screen = box.safe = screen;
  jsShotBegin(static_cast<int>(std::lround(screen.w)), static_cast<int>(std::lround(screen.h)));
  canvas.invalidate();
  canvas.draw(cmds, box);
  jsShotEnd(outPng.c_str());
  return true;
}

bool param(const char* name, std::string& out) {
  char* raw = jsParam(name);
  if (!raw) return false;
  out = raw;
  free(raw);
  return true;
}

}  // namespace

// With ?play in the address the page only waits for scripts to run; ?scene=NAME starts
// at that scene, as the desktop's --scene does; ?ads=NAME serves the ads by another
// provider than the build's.
int main() {
  eng::SetPictureTaker(&webPicture);
  std::string scene;
  if (param("play", scene)) return 0;
  param("scene", scene);
  std::string ads = build_settings::kAdProvider;
  param("ads", ads);
  theApp = std::make_unique<eng::web::WebApp>(kAssetRoot, ads);
  theApp->run(scene);
  return 0;
}
