// The four-place number keypad shared by the entrance box and the snowman: the display text
// is at once the input buffer and what the player sees.
#pragma once

#include <string>

#include "platform/engine.h"

// Display texts that replace the digits.
inline const std::string kKeypadClear = "CLEAR";  // solved: every later press is ignored
inline const std::string kKeypadError = "ERROR";  // wrong number: the next digit starts over

// The keypad fields of a view's manager, taken by reference for one step.
struct Keypad {
  const eng::Ref<eng::Text>& display;
  const std::string& blank;  // the empty display, one placeholder per place
  int& counter;              // the next place to fill

  // Plays the tap sound on every press, then fills the next free place with `digit`.
  // A `digit` that is not one character 0-9 is refused with an error log line.
  void Digit(const std::string& digit);
  // Empties the display, unless it reads "CLEAR".
  void Clear();
  // True when the whole display equals `answer`: it then reads "CLEAR". Otherwise it reads
  // "ERROR" (and input starts over), or nothing happens when it already read "CLEAR".
  bool Enter(const std::string& answer);
};
