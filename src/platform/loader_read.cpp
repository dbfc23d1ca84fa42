/*
 * Reads scene files and puts the tree of the named file in place of an object with a "template"
 * key. expand() works in place and reads through readJson, which refuses missing, malformed or too
 * deeply nested files before anything recurses into them. Trouble during expansion becomes a
 * Problem, and the object is left as it was where no file could be read.
 */
#include "platform/loader_read.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/loader_json.h"

namespace eng::scenefile {

namespace {

// Also ends a template that includes itself: files are read at depths 0 to 7, and depth 8 is
// refused.
constexpr int kMaxIncludeDepth = 8;

// Arrays and objects nest at most this deep in one file; real scenes need about 15, and
// the checks and the builder recurse along the nesting.
constexpr int kMaxNesting = 64;

// The JSON pointer of the first value nested deeper than kMaxNesting, or "" when there is
// none; walked with a list instead of recursion, as the nesting is what is in question.
std::string tooDeepAt(const json& root) {
  struct Node {
    const json* v;
    int depth;
    int parent;
    std::string segment;
  };
  std::vector<Node> nodes{{&root, 0, -1, ""}};
  std::vector<int> todo{0};
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    if (nodes[i].depth > kMaxNesting) {
      std::string pointer;
      // Climbs from the value to the root, putting segments in front, for a result like
      // "/children/0/rect"; node 0 is the root and adds none.
      for (int n = i; n > 0; n = nodes[n].parent) pointer = "/" + nodes[n].segment + pointer;
      return pointer;
    }
    const json& v = *nodes[i].v;
    if (!v.is_structured()) continue;
    size_t k = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++k) {
      // Parents are kept as indexes, since growing nodes can move its entries; v stays valid
      // because it refers to the JSON.
      nodes.push_back({&*it, nodes[i].depth + 1, i, v.is_object() ? it.key() : std::to_string(k)});
      todo.push_back(static_cast<int>(nodes.size()) - 1);
    }
  }
  return "";
}

void expand(const Loader& loader, json& o, const std::string& file, const std::string& path, int depth,
            std::vector<Problem>& out) {
  if (!o.is_object()) return;
  if (o.contains("template")) {
    const json ref = o["template"];
    if (!ref.is_string() || !validResourceName(ref.get<std::string>()))
      return out.push_back({file, path, "template", "expected a template name"});
    if (depth >= kMaxIncludeDepth) return out.push_back({file, path, "template", "templates include too deeply"});
    json inc;
    std::string err, at;
    const std::string incFile = loader.fileFor(ref.get<std::string>(), ".json");
    if (!readJson(incFile, inc, err, at))
      return out.push_back({file, path, "template", err + (at.empty() ? "" : " at " + at) + ": " + incFile});
    // The include's own includes go first, with its file name and path "", so problems point into
    // the file they are in. The keys copied afterwards let the including object override the
    // template's root.
    expand(loader, inc, incFile, "", depth + 1, out);
    for (const char* k : {"name", "tag", "active", "rect", "scale", "layer", "anchor"})
      if (o.contains(k)) inc[k] = o[k];
    if (o.contains("components") || o.contains("children"))
      out.push_back({file, path, "template", "an included object takes no components or children of its own"});
    inc["$include"] = true;
    o = std::move(inc);
    return;
  }
  if (!o.contains("children") || !o["children"].is_array()) return;
  // depth counts includes, not tree levels, so it stays the same for children.
  for (auto& c : o["children"]) expand(loader, c, file, joinPath(path, nameOf(c)), depth, out);
}

}  // namespace

bool readJson(const std::string& file, json& out, std::string& err, std::string& key) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    err = std::filesystem::exists(file, ec) ? "not a regular file" : "missing file";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    err = "unreadable file";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  // With exceptions off, a parse error gives a discarded value instead.
  out = json::parse(s.str(), nullptr, false);
  if (out.is_discarded()) {
    err = "not valid JSON";
    return false;
  }
  if (key = tooDeepAt(out); !key.empty()) {
    err = "nested deeper than " + std::to_string(kMaxNesting) + " levels";
    out = nullptr;
    return false;
  }
  return true;
}

void expandIncludes(const Loader& loader, json& o, const std::string& file, std::vector<Problem>& out) {
  expand(loader, o, file, "", 0, out);
}

}  // namespace eng::scenefile
