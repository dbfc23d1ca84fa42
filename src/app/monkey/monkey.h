// `firtree monkey`: seeded, reproducible random pointer input over the whole game, with
// the game's invariants checked after every step. Steps are play-script commands run by
// the play runner, so a violation comes with the script that reproduces it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace monkey {

struct Options {
  std::string assetRoot;
  uint64_t seed = 1;
  long steps = 1000;
  std::string scriptOut;  // the reproducing script of a violation; "" is monkey-SEED.play here
  // A play script whose first commands (a number the seed picks) run before the random
  // steps, to start deeper in the game: a walkthrough.
  std::string prefix;
  long every = 0;  // print a line (and write the coverage) each time this many more steps have held (0: never)
  // A play script to follow: at each step, with probability `follow`, its next inputs
  // instead of a random one.
  std::string guide;
  double follow = 0.05;
  std::string coverageOut;  // where to write what the run reached, one line per thing; "" for nowhere
};

// Runs the steps from an empty store. Prints a summary, or the seed, step and invariant of
// the first violation and the path of the play script that reproduces it; then what the run
// reached. True when every step held.
bool run(const Options& options, std::ostream& out);

}  // namespace monkey
