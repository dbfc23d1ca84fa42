/*
 * Steps code locks through a fixed cycle and compares them with the answer. CodeLock holds just
 * the cycle and the answer; the current codes live in the caller's strings, reached through
 * Position, and Show brings the pictures in line after each change.
 */
#include "rooms/CodeCycle.h"

#include <algorithm>

#include "core/AudioManager.h"

std::string NextCode(const std::vector<std::string>& codes, const std::string& code) {
  if (codes.empty()) return code;
  auto it = std::find(codes.begin(), codes.end(), code);
  // An unknown code starts the cycle again from its first entry.
  if (it == codes.end() || ++it == codes.end()) return codes.front();
  return *it;
}

CodeLock::CodeLock(std::vector<std::string> cycle, std::vector<std::string> answer)
    : cycle_(std::move(cycle)), answer_(std::move(answer)) {}

// Needs a cycle with at least one code, since first() takes its front.
void CodeLock::Reset(const std::vector<Position>& positions) const {
  for (const Position& p : positions) {
    *p.code = first();
    Show(p);
  }
}

// Steps from the tapped picture's code, not from the stored one.
void CodeLock::Step(const Position& position, const std::string& shown) const {
  *position.code = NextCode(cycle_, shown);
  Show(position);
  AudioManager::Effect(kSoundTap, "CodeCycle");
}

bool CodeLock::Solved(const std::vector<Position>& positions) const {
  if (positions.size() != answer_.size()) return false;
  for (size_t i = 0; i < positions.size(); ++i)
    if (*positions[i].code != answer_[i]) return false;
  return true;
}

void CodeLock::Show(const Position& position) const {
  // Pictures pair with codes by index.
  for (size_t i = 0; i < position.pictures.size() && i < cycle_.size(); ++i)
    position.pictures[i].SetActive(cycle_[i] == *position.code);
}
