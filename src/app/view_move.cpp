#include "app/view_move.h"

bool moveToView(eng::Runtime& rt, const std::string& view) {
  const auto moves = rt.components("Move");
  return !moves.empty() && rt.invoke(*moves.back(), "OnMove", std::string(view));
}
