#include <iostream>

#include "app/commands.h"

// A build without a window back end has the tools only.
int runWindow(const Args&) {
  std::cerr << "ERROR: this build has no window; use play, validate or shot\n";
  return 2;
}
