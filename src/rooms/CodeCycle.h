// The colour and symbol locks: each position shows one picture per code and steps to the
// next code of a fixed cycle when its picture is tapped; the lock opens on one code per
// position.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

// The code after `code` in `codes`, wrapping at the end.
std::string NextCode(const std::vector<std::string>& codes, const std::string& code);

class CodeLock {
 public:
  // One position: the manager's field holding its code, and its pictures in cycle order.
  struct Position {
    std::string* code;
    std::vector<eng::Obj> pictures;
  };

  CodeLock(std::vector<std::string> cycle, std::vector<std::string> answer);

  // Every position at the first code of the cycle.
  void Reset(const std::vector<Position>& positions) const;
  // The player tapped the picture of `shown`: the position shows the code after it, with
  // the tap sound.
  void Step(const Position& position, const std::string& shown) const;
  bool Solved(const std::vector<Position>& positions) const;
  const std::string& first() const { return cycle_.front(); }

 private:
  void Show(const Position& position) const;

  std::vector<std::string> cycle_;
  std::vector<std::string> answer_;  // one code per position
};
