#include "platform/linebreak.h"

#include <algorithm>
#include <cstdint>

#include "platform/utf8.h"

namespace eng {

namespace {

struct Char {
  uint32_t cp;
  size_t begin, end;  // byte range in the paragraph
};

// A malformed byte becomes one replacement character, so nothing is lost.
std::vector<Char> decode(std::string_view s) {
  std::vector<Char> out;
  for (size_t i = 0; i < s.size();) {
    const Utf8Char c = utf8At(s, i);
    out.push_back({c.cp, i, i + c.len});
    i += c.len;
  }
  return out;
}

bool isWide(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

bool isSmallKana(uint32_t c) {
  static constexpr uint32_t kSmall[] = {0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085,
                                        0x3087, 0x308E, 0x3095, 0x3096, 0x30A1, 0x30A3, 0x30A5, 0x30A7,
                                        0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6};
  return std::find(std::begin(kSmall), std::end(kSmall), c) != std::end(kSmall) ||
         (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF67 && c <= 0xFF6F);
}

bool isSpace(uint32_t c) { return c == ' ' || c == 0x3000; }

// Characters that may not begin a line.
bool noStart(uint32_t c) {
  static const std::u32string kSet = U"、。，．・：；？！ー～…‥」』）］｝〕〉》】〟’”ゝゞヽヾ々,.:;!?)]}";
  return isSmallKana(c) || kSet.find(static_cast<char32_t>(c)) != std::u32string::npos;
}

// Characters that may not end a line.
bool noEnd(uint32_t c) {
  static const std::u32string kSet = U"「『（［｛〔〈《【〝‘“([{";
  return kSet.find(static_cast<char32_t>(c)) != std::u32string::npos;
}

enum class Script { Hiragana, Word, Mark };  // Word: kanji, katakana, Latin and digits

Script scriptOf(uint32_t c) {
  if (c >= 0x3041 && c <= 0x309F) return Script::Hiragana;
  const bool katakana = (c >= 0x30A0 && c <= 0x30FF && c != 0x30FB) || (c >= 0x31F0 && c <= 0x31FF) ||
                        (c >= 0xFF66 && c <= 0xFF9F);
  const bool kanji = (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
                     (c >= 0x3005 && c <= 0x3007) || c >= 0x20000;
  const bool wideLetter = (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
  if (katakana || kanji || wideLetter || !isWide(c)) return Script::Word;
  return Script::Mark;
}

// Anywhere between Japanese characters that kinsoku allows: the last resort for a
// phrase wider than the line.
bool canBreakBetweenCharacters(uint32_t prev, uint32_t cur) {
  if (isSpace(cur)) return false;
  if (isSpace(prev)) return true;
  if (noStart(cur) || noEnd(prev)) return false;
  return isWide(prev) || isWide(cur);
}

// Between phrases: Latin at spaces; Japanese after punctuation and where a word starts
// after hiragana, so katakana and kanji runs stay whole and particles stay with their word.
bool canBreakBefore(uint32_t prev, uint32_t cur) {
  if (!canBreakBetweenCharacters(prev, cur)) return false;
  if (isSpace(prev)) return true;
  const Script p = scriptOf(prev), c = scriptOf(cur);
  if (p == Script::Mark || c == Script::Mark) return true;
  return p == Script::Hiragana && c == Script::Word;
}

class Wrapper {
 public:
  Wrapper(std::string_view para, float maxWidth, const MeasureFn& measure, std::vector<std::string>& out)
      : para_(para), chars_(decode(para)), maxWidth_(maxWidth), measure_(measure), out_(out) {}

  void run() {
    if (chars_.empty()) {
      out_.emplace_back();
      return;
    }
    // The indent the paragraph begins with stays with its first word.
    while (indent_ < chars_.size() && isSpace(chars_[indent_].cp)) ++indent_;
    for (size_t i = indent_ + 1; i <= chars_.size(); ++i) {
      if (i < chars_.size() && !canBreakBefore(chars_[i - 1].cp, chars_[i].cp)) continue;
      extendTo(i);
    }
    emit(start_, end_);
  }

 private:
  // Without the spaces at a wrap, so a wrapped line never starts with a stray one; the
  // indent the paragraph itself begins with is kept.
  std::string piece(size_t from, size_t to) const {
    while (from > 0 && from < to && isSpace(chars_[from].cp)) ++from;
    while (to > from && isSpace(chars_[to - 1].cp)) --to;
    if (from == to) return "";
    return std::string(para_.substr(chars_[from].begin, chars_[to - 1].end - chars_[from].begin));
  }
  bool charBreakAt(size_t i) const { return i > indent_ && canBreakBetweenCharacters(chars_[i - 1].cp, chars_[i].cp); }
  bool fits(size_t from, size_t to) const { return measure_(piece(from, to)) <= maxWidth_; }
  void emit(size_t from, size_t to) { out_.push_back(piece(from, to)); }

  // Takes the characters up to the break opportunity `next` into the current line, or
  // starts a new line with them.
  void extendTo(size_t next) {
    if (end_ > start_ && !fits(start_, next)) {
      emit(start_, end_);
      start_ = end_;
    }
    while (!fits(start_, next)) cutLongest(next);
    end_ = next;
  }

  // Emits the longest head of an over-wide phrase that fits (at least one character),
  // cut where kinsoku allows, and not so late that only a character or two ("す。") would
  // end the paragraph on a line of their own.
  void cutLongest(size_t limit) {
    size_t k = start_ + 1;
    while (k + 1 < limit && fits(start_, k + 1)) ++k;
    size_t allowed = k;
    while (allowed > start_ + 1 && !charBreakAt(allowed)) --allowed;
    if (charBreakAt(allowed)) k = allowed;
    if (limit == chars_.size() && limit - k <= 2 && k > start_ + 1 && charBreakAt(k - 1)) --k;
    emit(start_, k);
    start_ = end_ = k;
  }

  std::string_view para_;
  std::vector<Char> chars_;
  float maxWidth_;
  const MeasureFn& measure_;
  std::vector<std::string>& out_;
  size_t start_ = 0, end_ = 0, indent_ = 0;
};

}  // namespace

std::vector<std::string> breakLines(const std::string& text, float maxWidth, const MeasureFn& measure) {
  std::vector<std::string> lines;
  std::string_view rest = text;
  while (true) {
    const size_t nl = rest.find('\n');
    std::string_view para = rest.substr(0, nl);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    Wrapper(para, maxWidth, measure, lines).run();
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  return lines;
}

}  // namespace eng
