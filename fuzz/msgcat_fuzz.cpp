// Message catalogues from outside: the input, split at 0xFF bytes, is a category table
// ("msgcat" lines after one fixed category), the format file "msgfmt", and one text read as
// the message, menu, pop-up and vuz file of that category; then every look-up runs over the
// numbers of the category.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "fuzz_support.h"
#include "ui/cvtext.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"

namespace {
std::string root_dir, msg_dir;

void setup() {
  fuzz_quiet();
  root_dir = fuzz_makeroot("msgcat-fuzz", {"En_US", "En_US/MSGFILS"});
  msg_dir = root_dir + "/En_US/MSGFILS";
  rootcache_start();
}

void put(const char* name, const std::string& text) {
  std::FILE* f = std::fopen((msg_dir + "/" + name).c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = (setup(), true);
  (void)once;
  std::vector<std::string> part(3);
  size_t k = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && k < 2) {
      ++k;
      continue;
    }
    part[k].push_back(static_cast<char>(data[i]));
  }
  put("msgcat", "f 1\n" + part[0]);
  put("msgfmt", part[1]);
  put("msgprod", "PRODUCT: TAVRIN\nf\n");
  for (const char* f : {"sfmsg", "ufmnu", "pfpop", "xfvuz"}) put(f, part[2]);
  blkall();
  int32_t st = 0;
  ms_catinit("/nonexistent-start", st);
  if (MSGCAT.count > MS_MAXCAT || MSGFMT.count > MS_MAXFMT) std::abort();
  if (MAXCHARS < 1) std::abort();
  for (int32_t i = 0; i < MSGCAT.count; ++i) {
    const MSGCAT_SLOT& c = MSGCAT.cat[i];
    if (c.msg && c.msg->count() > MS_MAXMSG) std::abort();
    if (c.pop && c.pop->count() > MS_MAXPOP) std::abort();
  }
  for (int32_t n = 1000; n < 1000 + 60; ++n) {
    int32_t a1 = 0, a2 = 0, a3 = 0, a4 = 0, len = -1, s = 0;
    TEXT16 t[CV_MAXUNITS + 1];
    char name[MS_NAMELEN + 1];
    ms_getmsg(n, a2, a3, a1, a4, len, t, name, s);
    if (s == 0 && (len < 0 || len > CV_MAXUNITS)) std::abort();
    int32_t word = 0;
    mn_getmenu(n, word, len, t, s);
    char rec[64];
    ms_getmsgrec(n, 64, rec, s);
    int32_t width = -1;
    TEXT16 items[MS_POPITEMS + 1];
    ms_popitem(MS_POPBASE + n, width, items);
    if (width < 0 || width > MS_POPITEMS) std::abort();
    ms_display(n, 0, 0);
  }
  for (int32_t f = 0; f < MSGFMT.count; ++f) {
    const MSGFMT_REC& r = MSGFMT.f[f];
    for (int32_t j = 0; j < r.nfld; ++j)
      if (r.first[j] < 1 || r.last[j] > 100 || r.first[j] > r.last[j]) std::abort();
  }
  return 0;
}
