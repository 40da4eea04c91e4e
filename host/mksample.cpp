// tavrin-mksample: writes the installation's sample drawing with the engine's own
// model-file writer.
//
//   tavrin-mksample PATH
//
// Exit status 0 written; 1 the drawing could not be built or written; 2 usage.
#include <cstdio>

#include "base/blkall.h"
#include "model/mdtab.h"
#include "sample_drawing.h"
#include "tavrin.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tavrin-mksample PATH\n", stderr);
    return 2;
  }
  blkall();
  int32_t st = 0;
  // The model index, as the start-up of a session makes it.
  md_micainit(md_anchor(), st);
  sample_build("Sample drawing", st);
  if (st != 0) {
    std::fprintf(stderr, "tavrin-mksample: building the drawing failed with status %d\n", st);
    return 1;
  }
  // No date stamp, so that the file changes only when the drawing does.
  int32_t flags = 2, handle = 1, mode = 1;
  wrmfil(&flags, &handle, &mode, argv[1], &st);
  if (st != 0) {
    std::fprintf(stderr, "tavrin-mksample: writing %s failed with status %d\n", argv[1], st);
    return 1;
  }
  return 0;
}
