/*
 * Runs the keypad as a small state machine held in the display text and `counter`: digits
 * overwrite placeholders, and Enter turns the text into the solved or the error state.
 */
#include "rooms/Keypad.h"

#include "core/AudioManager.h"

namespace {

bool IsDigit(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; }

}  // namespace

void Keypad::Digit(const std::string& digit) {
  if (!IsDigit(digit)) {
    eng::Debug::LogError("Keypad: not a digit: \"" + digit + "\"");
    return;
  }
  AudioManager::Effect(kSoundTap, "Keypad");
  std::string& text = display->text;
  if (text == kKeypadClear) return;
  if (text == kKeypadError) text = blank;
  // Once every place is filled, further digits change nothing until Clear or Enter resets
  // `counter`.
  if (counter < 0 || counter >= static_cast<int>(text.size())) return;
  text[counter] = digit[0];
  ++counter;
}

void Keypad::Clear() {
  if (display->text == kKeypadClear) return;
  display->text = blank;
  counter = 0;
}

bool Keypad::Enter(const std::string& answer) {
  std::string& text = display->text;
  if (text == kKeypadClear) return false;
  if (text == answer) {
    text = kKeypadClear;
    return true;
  }
  text = kKeypadError;
  counter = 0;
  return false;
}
