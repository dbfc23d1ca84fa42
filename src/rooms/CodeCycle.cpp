/*
 * Steps a lock position through its fixed list of codes, with pictures and codes paired by index.
 * StepCode works out the next code, shows its picture and stores it as the answer.
 */
#include "rooms/CodeCycle.h"

#include <algorithm>

#include "core/AudioManager.h"

void ShowCode(const std::vector<eng::Obj>& pictures, const std::vector<std::string>& codes,
              const std::string& code) {
  for (size_t i = 0; i < pictures.size() && i < codes.size(); ++i) pictures[i].SetActive(codes[i] == code);
}

std::string NextCode(const std::vector<std::string>& codes, const std::string& code) {
  if (codes.empty()) return code;
  // Codes must be distinct: the search stops at the first match, so a repeated code would send the
  // cycle back.
  auto it = std::find(codes.begin(), codes.end(), code);
  // An unknown code starts the cycle again from its first entry.
  if (it == codes.end() || ++it == codes.end()) return codes.front();
  return *it;
}

void StepCode(const std::vector<eng::Obj>& pictures, const std::vector<std::string>& codes,
              std::string& answer) {
  const std::string next = NextCode(codes, answer);
  ShowCode(pictures, codes, next);
  AudioManager::Effect(kSoundTap, "CodeCycle");
  answer = next;
}
