// Resources named by path inside the asset root: pictures, sound clips and templates.
#pragma once

#include <memory>
#include <string>

namespace eng {

// A picture: the checked resource name of a picture file ("icons/icon3" is
// assets/icons/icon3.webp, or .png). Empty when none.
struct Sprite {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const Sprite&) const = default;
};

// A sound: the checked resource name of a sound file under the asset root.
struct AudioClip {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const AudioClip&) const = default;
};

// True when `name` is a well-formed resource name: segments of letters, digits, `_` and
// `-`, separated by single `/`, nothing absolute, no `..`.
bool validResourceName(const std::string& name);

// The file that holds picture `name` under `root`: the built WebP, else a PNG. Empty when
// the name is refused or there is neither.
std::string pictureFile(const std::string& root, const std::string& name);

struct Template;
using TemplatePtr = std::shared_ptr<const Template>;

}  // namespace eng
