// Writes the lines of CoreTraces.txt for the core it is built with, or with
// --dump NAME step|run every observation of one program, to find where two
// cores part.
#include <cstdio>
#include <cstring>

#include "Assemble.h"
#include "Traces.h"

int main(int argc, char* argv[]) {
  const bool dump = argc == 4 && std::strcmp(argv[1], "--dump") == 0;
  if (argc != 1 && !dump) {
    std::fprintf(stderr, "usage: %s [--dump NAME step|run]\n", argv[0]);
    return 1;
  }
  for (const traces::Program& program : traces::Programs()) {
    if (dump && std::strcmp(argv[2], program.name) != 0) continue;
    const std::vector<std::uint8_t> image = Assemble(program.name);
    if (image.empty()) {
      std::fprintf(stderr, "tasm.exe could not assemble %s\n", program.name);
      return 1;
    }
    for (traces::Path path : {traces::Path::kStep, traces::Path::kRun}) {
      if (dump) {
        if (std::strcmp(argv[3], traces::PathName(path)) == 0)
          traces::Record(image, program, path, stdout);
        continue;
      }
      std::printf("%s\n",
                  traces::Format(program, path, traces::Record(image, program, path)).c_str());
    }
  }
  return 0;
}
