// Runs a fuzz target without libFuzzer: every seed file, then a fixed number of
// deterministic mutations of them, so that ctest exercises the target on every build.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Defined by the fuzz target linked with this driver; libFuzzer calls the same entry point, so one
// target serves both.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
// Works on a copy, so the seeds stay whole for later rounds. The one to four edits build on one
// another, and the result may end up empty.
std::string mutate(std::string s, std::mt19937& rng) {
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < edits; ++i) {
    const size_t at = s.empty() ? 0 : rng() % s.size();
    switch (rng() % 4) {
      case 0: if (!s.empty()) s.erase(at, 1 + rng() % 8); break;
      case 1: s.insert(at, 1, static_cast<char>(rng() % 256)); break;
      // The literal has 13 characters and index 13 is its closing zero, so a NUL byte can be
      // written too.
      case 2: if (!s.empty()) s[at] = "{}[]\",:0-9aZ\\"[rng() % 14]; break;
      default: s = s.substr(0, at); break;
    }
  }
  return s;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> seeds;
  int rounds = 2000;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // The prefix is 9 characters long, so "--rounds=500" gives 500; text that is not a number
    // gives 0, and only the seeds run.
    if (a.rfind("--rounds=", 0) == 0) {
      rounds = std::atoi(a.c_str() + 9);
      continue;
    }
    for (auto& e : std::filesystem::directory_iterator(a)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      seeds.push_back(s.str());
    }
  }
  // With an empty list, the remainder by seeds.size() below would divide by zero.
  if (seeds.empty()) seeds.push_back("{}");
  std::mt19937 rng(12345);
  for (auto& s : seeds) LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  for (int r = 0; r < rounds; ++r) {
    std::string m = mutate(seeds[rng() % seeds.size()], rng);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(m.data()), m.size());
  }
  std::cout << seeds.size() << " seeds, " << rounds << " mutations: no crash\n";
  return 0;
}
