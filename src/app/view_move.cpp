#include "app/view_move.h"

namespace {

bool live(const eng::GameObject& o) { return !o.destroyed() && !o.pendingDestroy(); }

}  // namespace

// One that is hidden yields to one that is shown.
eng::GameObject* findObject(const eng::Runtime& rt, const std::string& name) {
  eng::GameObject* found = nullptr;
  rt.forEachObject([&](eng::GameObject& o) {
    if (o.name != name || o.destroyed()) return;
    if (!found || (!found->activeInHierarchy() && o.activeInHierarchy())) found = &o;
  });
  return found;
}

// A navigator that is removing itself (a duplicate from a scene load) does not count.
bool moveToView(eng::Runtime& rt, const std::string& view) {
  const auto moves = rt.components("Move");
  for (auto it = moves.rbegin(); it != moves.rend(); ++it)
    if (live(*(*it)->owner())) return rt.invoke(**it, "OnMove", std::string(view));
  return false;
}

std::optional<std::string> viewOnStage(const eng::Runtime& rt) {
  eng::GameObject* stage = findObject(rt, "stage");
  if (!stage) return std::nullopt;
  std::string shown;
  for (const auto& c : stage->children())
    if (live(*c)) shown = c->name;
  return shown;
}
