// The colour and symbol cycles of the locks: a position shows one picture per code and
// steps to the next code of a fixed cycle.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

// Shows the picture of `code` among `pictures` (one per entry of `codes`, same order)
// and hides the others.
void ShowCode(const std::vector<eng::Obj>& pictures, const std::vector<std::string>& codes,
              const std::string& code);
// The code after `code` in `codes`, wrapping at the end.
std::string NextCode(const std::vector<std::string>& codes, const std::string& code);
// One step: shows the next code's picture, plays the tap sound, stores the new code in
// `answer`.
void StepCode(const std::vector<eng::Obj>& pictures, const std::vector<std::string>& codes,
              std::string& answer);
