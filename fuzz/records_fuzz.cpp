// Reads arbitrary bytes as a file of records in every record format, and as text paths.
//
// One scratch file serves the whole run (in memory-backed /dev/shm where there is one):
// each input is written over it in place and read back through units and a descriptor
// that stay open, so an input costs a few system calls per record, not a file's creation.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/fileunit.h"
#include "base/fsops.h"
#include "base/instroot.h"

namespace {

struct Scratch {
  std::string path;
  int writer = -1;           // the descriptor each input is written through
  int32_t unit = FU_NOFILE;  // a read-only unit on the same file
  int32_t tagfd = -1;        // a descriptor for the tagged-table reader
  Scratch() {
    char shm[] = "/dev/shm/tavrin-fuzz-XXXXXX";
    char tmp[] = "/tmp/tavrin-fuzz-XXXXXX";
    writer = mkstemp(shm);
    if (writer >= 0) {
      path = shm;
    } else {
      writer = mkstemp(tmp);
      if (writer < 0) std::abort();
      path = tmp;
    }
    int32_t mode = 1, dirperm = 0;
    if (filopn(path.c_str(), &unit, &mode, &dirperm) != 0) std::abort();
    int32_t position = 0;
    if (sys_fileop(1, path.c_str(), position, tagfd) < 0) std::abort();
    // The open descriptors keep the file; its name goes at once, so no run leaves it.
    unlink(path.c_str());
  }
  ~Scratch() {
    sys_close(unit);
    close(tagfd);
    close(writer);
  }
  // The file holds exactly these bytes afterwards.
  bool hold(const uint8_t* data, std::size_t n) {
    if (ftruncate(writer, 0) != 0) return false;
    return n == 0 || pwrite(writer, data, n, 0) == static_cast<ssize_t>(n);
  }
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// Reads the file from its start as records of one format: fixed-size formats by their
// index, the others one after the other (index 0 rewinds, later indexes go on).
void read_all_records(int32_t& unit, int32_t format, int32_t width) {
  std::vector<unsigned char> buffer(static_cast<std::size_t>(width) + 8);
  for (int32_t i = 0; i < 256; ++i) {
    int32_t lenread = 0;
    int32_t status = 0;
    const int32_t index = format <= 1 ? i : (i == 0 ? 0 : 1);
    sys_rdrec(unit, buffer.data(), lenread, index, status, format, width);
    if (status != 0) break;
    if (lenread > width) std::abort();  // never more than the caller's field
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t width = 1 + data[0] % 200;
  Scratch& s = scratch();
  if (!s.hold(data + 1, size - 1)) return 0;
  for (int32_t format = 0; format <= 6; ++format) read_all_records(s.unit, format, width);

  // The same file as a tagged table.
  int32_t position = 0;
  if (sys_fileop(4, s.path.c_str(), position, s.tagfd) == 0) {
    unsigned char tagged[256];
    for (int i = 0; i < 4096; ++i) {
      int32_t tag = 0, nibble = 0;
      int32_t n = sys_rdtag(s.tagfd, tag, nibble, tagged);
      if (n < 0 || n > 255 || nibble < 0 || nibble > 15) std::abort();
      if (tag < 0) break;
    }
  }

  // The same bytes as a path text for the normaliser and the parent-directory helper.
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.substr(0, text.find('\0'));
  (void)sys_normpath(text.c_str(), 1, 0);
  std::string joined;
  (void)sys_joinchecked("/root", text, joined);
  return 0;
}
