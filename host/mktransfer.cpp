// tavrin-mktransfer: writes the installation's sample transfer file, the sample part drawing
// put through the engine's own export for a drafting host.
//
//   tavrin-mktransfer ROOT PATH
//
// ROOT is the installation whose conversion tables and record-code files the export reads.
// Exit status 0 written; 1 the drawing could not be built, translated or written; 2 usage.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/blkall.h"
#include "base/fsreplace.h"
#include "base/instroot.h"
#include "model/mdtab.h"
#include "sample_transfer.h"
#include "ui/cstab.h"
#include "ui/msgcat.h"
#include "win32/win32.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: tavrin-mktransfer ROOT PATH\n", stderr);
    return 2;
  }
  setenv("ZLD_ROOT", argv[1], 1);
  rootcache_start();
  kernel32_set_locale(1252, "English");
  blkall();
  int32_t st = 0;
  cs_langinit(st);
  if (st == 0) ms_catinit(argv[1], st);
  if (st == 0) md_micainit(md_anchor(), st);
  if (st == 0) sample_xfer_build(SAMPLE_XFER_NAME, st);
  if (st != 0) {
    std::fprintf(stderr, "tavrin-mktransfer: building the drawing failed with status %d\n", st);
    return 1;
  }
  const std::vector<uint8_t> record =
      sample_xfer_record(std::getenv("TAVRIN_XFER_REPORT") != nullptr ? 2 : 0, st);
  if (record.empty()) {
    std::fprintf(stderr, "tavrin-mktransfer: the export ended with status %d\n", st);
    return 1;
  }
  // Through a temporary beside the file, renamed into place: a failed write leaves the old
  // file as it was.
  if (const int32_t err = sys_replwrite(argv[2], record.data(), record.size(), 0644); err != 0) {
    std::fprintf(stderr, "tavrin-mktransfer: writing %s failed: %s\n", argv[2],
                 std::strerror(err));
    return 1;
  }
  return 0;
}
