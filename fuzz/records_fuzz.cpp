// Reads arbitrary bytes as a file of records in every record format, and as text paths.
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

std::string temp_file() {
  static std::string path;
  if (path.empty()) {
    char tmpl[] = "/tmp/tavrin-fuzz-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) std::abort();
    close(fd);
    path = tmpl;
    std::atexit([] { unlink(path.c_str()); });
  }
  return path;
}

void read_all_records(const std::string& path, int32_t format, int32_t width) {
  int32_t unit = FU_NOFILE;
  int32_t mode = 1;
  int32_t dirperm = 0;
  if (filopn(path.c_str(), &unit, &mode, &dirperm) != 0) return;
  std::vector<unsigned char> buffer(static_cast<std::size_t>(width) + 8);
  for (int i = 0; i < 256; ++i) {
    int32_t lenread = 0;
    int32_t status = 0;
    sys_rdrec(unit, buffer.data(), lenread, 0, status, format, width);
    if (status != 0) break;
    if (lenread > width) std::abort();  // never more than the caller's field
  }
  sys_close(unit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t width = 1 + data[0] % 200;
  const std::string path = temp_file();
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) return 0;
  if (size > 1 && write(fd, data + 1, size - 1) < 0) {
    close(fd);
    return 0;
  }
  close(fd);
  for (int32_t format = 0; format <= 6; ++format) read_all_records(path, format, width);

  // The same file as a tagged table.
  int32_t position = 0, tfd = -1;
  if (sys_fileop(1, path.c_str(), position, tfd) >= 0 && tfd >= 0) {
    unsigned char data[256];
    for (int i = 0; i < 4096; ++i) {
      int32_t tag = 0, nibble = 0;
      int32_t n = sys_rdtag(tfd, tag, nibble, data);
      if (n < 0 || n > 255 || nibble < 0 || nibble > 15) std::abort();
      if (tag < 0) break;
    }
    sys_fileop(0, path.c_str(), position, tfd);
  }

  // The same bytes as a path text for the normaliser and the parent-directory helper.
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.substr(0, text.find('\0'));
  (void)sys_normpath(text.c_str(), 1, 0);
  std::string joined;
  (void)sys_joinchecked("/root", text, joined);
  return 0;
}
