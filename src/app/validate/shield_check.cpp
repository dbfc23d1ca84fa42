#include "app/validate/shield_check.h"

#include <algorithm>
#include <optional>
#include <set>

#include "platform/headless/HeadlessApp.h"

namespace validate {

namespace {

using eng::GameObject;

// A tappable image, in the order taps see them: the later one wins.
struct Graphic {
  GameObject* object;
  eng::Rect rect;
  eng::Button* control;  // the nearest Button on it or its ancestors
  bool panel;            // no control at all: it only blocks taps
};

Graphic graphicOf(GameObject& o) {
  eng::Component* control = eng::controlAbove(&o);
  return {&o, o.worldRect(), dynamic_cast<eng::Button*>(control), control == nullptr};
}

void collect(GameObject& o, int layer, std::vector<std::pair<int, Graphic>>& out) {
  if (o.destroyed() || !o.activeSelf()) return;
  if (o.layer >= 0) layer = o.layer;
  auto img = o.find<eng::Image>();
  if (img && img->tappable) out.push_back({layer, graphicOf(o)});
  for (auto& c : o.children()) collect(*c, layer, out);
}

std::vector<Graphic> graphicsInTapOrder(GameObject& root) {
  std::vector<std::pair<int, Graphic>> found;
  collect(root, 0, found);
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Graphic> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The centres of the cells that every graphic's edges cut `r` into: over each cell the
// same graphics lie, so one point per cell tests all of it.
std::vector<eng::Vec2> cellCentres(const eng::Rect& r, const std::vector<Graphic>& all) {
  std::vector<float> xs{r.x, r.x + r.w}, ys{r.y, r.y + r.h};
  for (const auto& g : all) {
    for (float x : {g.rect.x, g.rect.x + g.rect.w})
      if (x > r.x && x < r.x + r.w) xs.push_back(x);
    for (float y : {g.rect.y, g.rect.y + g.rect.h})
      if (y > r.y && y < r.y + r.h) ys.push_back(y);
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  std::vector<eng::Vec2> out;
  for (size_t i = 1; i < xs.size(); ++i)
    for (size_t j = 1; j < ys.size(); ++j)
      if (xs[i] > xs[i - 1] && ys[j] > ys[j - 1]) out.push_back({(xs[i - 1] + xs[i]) / 2, (ys[j - 1] + ys[j]) / 2});
  return out;
}

// "fireplace/close" for an object of the template rooted at `root`.
std::string pathIn(const GameObject& o, const GameObject& root) {
  std::string path = o.path();
  const std::string prefix = root.path() + "/";
  return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
}

std::string shown(const eng::Vec2& p) {
  return "(" + std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y)) + ")";
}

struct Walk {
  const eng::Runtime& rt;
  GameObject& root;
  const std::string& file;
  std::set<std::pair<GameObject*, GameObject*>> reported;  // control graphic, panel
  std::vector<eng::Problem> problems;

  // One arrangement of shown objects; `opened` names the object shown for it, if any.
  void check(const std::string& opened) {
    const std::vector<Graphic> all = graphicsInTapOrder(root);
    for (size_t i = 0; i < all.size(); ++i) {
      if (!all[i].control) continue;
      for (size_t j = i + 1; j < all.size(); ++j) {
        if (!all[j].panel || !overlap(all[i].rect, all[j].rect)) continue;
        if (reported.count({all[i].object, all[j].object})) continue;
        const std::optional<eng::Vec2> p = reachedAt(all[i], all);
        if (!p) continue;
        reported.insert({all[i].object, all[j].object});
        std::string message = "lies partly under the panel " + pathIn(*all[j].object, root) +
                              ", which blocks taps, but a tap at " + shown(*p) + " still reaches it";
        if (!opened.empty()) message += " (with " + opened + " shown)";
        problems.push_back({file, pathIn(*all[i].object, root), "Button", message});
      }
    }
  }

  // A point where a tap reaches the control of `g`, if there is one.
  std::optional<eng::Vec2> reachedAt(const Graphic& g, const std::vector<Graphic>& all) const {
    for (const auto& p : cellCentres(g.rect, all))
      if (rt.hitTest(p) == g.control) return p;
    return std::nullopt;
  }
};

void hiddenObjects(GameObject& o, std::vector<GameObject*>& out) {
  if (!o.activeSelf()) out.push_back(&o);
  for (auto& c : o.children()) hiddenObjects(*c, out);
}

// Shows `o` and every ancestor; the flags it changed, to be put back.
std::vector<GameObject*> show(GameObject* o) {
  std::vector<GameObject*> changed;
  for (; o; o = o->parent())
    if (!o->activeSelf()) {
      o->setActiveRaw(true);
      changed.push_back(o);
    }
  return changed;
}

}  // namespace

bool isViewTemplate(const std::string& name) {
  return name.rfind("gameScenes/", 0) == 0 || name.rfind("about/", 0) == 0;
}

std::vector<eng::Problem> shieldProblems(const std::string& assetRoot, const std::string& name) {
  eng::HeadlessHost host;
  eng::HeadlessApp app(eng::RuntimeOptions{assetRoot, ""}, host);  // no store file
  eng::Runtime& rt = app.runtime();
  eng::TemplatePtr t = rt.loader().load(name);
  GameObject* root = t ? rt.instantiate(t).get() : nullptr;
  if (!root) return {};
  // Taps are judged on the tree as the file lays it out: no Start runs, yet the hit test
  // must count each behaviour as past its first frame.
  rt.forEachObject([](GameObject& o) {
    for (auto& c : o.components())
      if (auto* b = dynamic_cast<eng::Behaviour*>(c.get())) b->started = true;
  });
  Walk walk{rt, *root, t->file, {}, {}};
  walk.check("");
  std::vector<GameObject*> hidden;
  hiddenObjects(*root, hidden);
  for (GameObject* o : hidden) {
    const std::vector<GameObject*> changed = show(o);
    walk.check(pathIn(*o, *root));
    for (GameObject* c : changed) c->setActiveRaw(false);
  }
  return walk.problems;
}

}  // namespace validate
