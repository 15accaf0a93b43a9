// theorygen: encodes the published coefficient files of the planet, Moon and
// planetary-moon theories into the binary tables linked into the program.
//
//   theorygen <theories data folder> <output folder>
//
// The output is deterministic: the same inputs give the same bytes.
#include <cstdio>

#include "Generators.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: theorygen <theories data folder> <output folder>\n");
    return 2;
  }
  theorygen::Context c{argv[1], argv[2], {}};
  bool ok = theorygen::generateVsop87(c) && theorygen::generateElp82b(c) && theorygen::generateGalilean(c) &&
            theorygen::generateTass17(c) && theorygen::generateGust86(c) && theorygen::generateMarsSatellites(c);
  if (!ok) {
    std::fprintf(stderr, "theorygen: %s\n", c.error.c_str());
    return 1;
  }
  return 0;
}
