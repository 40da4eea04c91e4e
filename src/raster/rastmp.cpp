/*
 * Moves raster images between element data and the text library through a temporary file named
 * after the process. Loading runs from ras_gethdl through ras_tmpwrite, which writes the element's
 * image words to the file, to ras_importimg, which returns a block of four handles. Saving runs
 * through ras_tmpfile, which draws and exports the image, reads the file back and stores it behind
 * the header words. Handle blocks are registered with the reference table, and word 6 of an
 * element is used only after a lookup there. The rest maps coordinates to pixel indexes and
 * releases a model's references.
 */
#include "raster/rastmp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/instroot.h"
#include "base/memory.h"
#include "display/dspstat.h"
#include "display/raster/dpraster.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "modelfile/upgrade/mfring.h"
#include "raster/rasreg.h"
#include "raster/rasstate.h"
#include "tavrin.h"
#include "textlib/textlib.h"

namespace {

constexpr int kPath = 256;
constexpr int kInfo = 64;  // information block of request 29

// The engine's and the library's spelling of the temporary file; false when either does
// not fit its 256-character buffer.
bool tmp_paths(char* own, char* lib) {
  char name[9];
  ras_tmpname(name);
  char root[ROOT_AREA];
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  if (st != 0) return false;
  // own is built before sys_rootw32, which gets the same root buffer to work on; after that call
  // root serves the library's spelling only.
  int n = std::snprintf(own, kPath, "%s/TMP/rasterimage.%s", root, name);
  if (n < 0 || n >= kPath) return false;
  sys_rootw32(root, len, st);
  if (st != 0) return false;
  n = std::snprintf(lib, kPath, "%s\\TMP\\rasterimage.%s", root, name);
  return n >= 0 && n < kPath;
}

// The temporary file while one transfer runs: made by us, owner-only, never through a link.
struct TmpFile {
  // fd is -1 while nothing is open; dev and ino record the identity of the opened file, which
  // same() compares with what the name leads to later.
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  const char* path = nullptr;

  // Creates the file exclusively; a leftover is reused only when it is a regular file of
  // this user (emptied through the descriptor). Anything else at the name: false.
  bool open(const char* p) {
    path = p;
    fd = ::open(p, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
      // O_NONBLOCK keeps the open from waiting on a special file. In the test below ftruncate
      // comes last in the || chain, so a file that fails the type or owner check is closed without
      // being emptied.
      fd = ::open(p, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      struct stat s {};
      if (fd >= 0 && (fstat(fd, &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != geteuid() ||
                      ftruncate(fd, 0) != 0)) {
        ::close(fd);
        fd = -1;
      }
    }
    if (fd < 0) return false;
    struct stat s {};
    if (fstat(fd, &s) != 0) {
      close_only();
      return false;
    }
    dev = s.st_dev;
    ino = s.st_ino;
    return true;
  }
  // Whether the name still names the file made here.
  bool same() const {
    // lstat rather than stat, so a symbolic link at the name is seen as a link and fails S_ISREG.
    struct stat s {};
    return fd >= 0 && lstat(path, &s) == 0 && S_ISREG(s.st_mode) && s.st_dev == dev &&
           s.st_ino == ino && s.st_uid == geteuid();
  }
  void close_only() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // Removes the file, only when the name still names it.
  ~TmpFile() {
    // The check has to come before close_only, because same() is false once fd is -1.
    if (fd >= 0 && same()) ::unlink(path);
    close_only();
  }
};

// write may take fewer bytes than asked, so the loop goes on from where it stopped.
bool write_all(int fd, const unsigned char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t r = ::write(fd, p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}
// pread with its own offset does not depend on the descriptor's file position. A file that ends
// before n bytes gives false.
bool read_all(int fd, unsigned char* p, std::size_t n) {
  off_t at = 0;
  while (n > 0) {
    const ssize_t r = ::pread(fd, p, n, at);
    if (r <= 0) return false;
    p += r;
    at += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// Words of the word-array pool, given back on every path.
struct PoolWords {
  // 0 means that nothing is held, so a failed take leaves the destructor nothing to free.
  int32_t index = 0;
  int32_t* words = nullptr;
  bool take(int32_t n) {
    int32_t st = 0;
    ut_getarr(0, n, ras_arrbase(), index, st);
    if (st != 0 || index == 0) {
      index = 0;
      return false;
    }
    words = ut_wordat(ras_arrbase(), index);
    return true;
  }
  ~PoolWords() {
    if (index != 0) ut_freearr(0, ras_arrbase(), index);
  }
};

// A file block of ordinal 1: the path, then doubles at 256, 272, 280 and an integer at 264.
struct FileBlock {
  alignas(8) unsigned char b[TEXTLIB_FILEBLK] = {};
  FileBlock(const char* path, double d256, int32_t i264, double d272, double d280) {
    // At most 255 characters are copied into the zeroed block, so byte 255 stays 0 and ends the
    // path.
    std::strncpy(reinterpret_cast<char*>(b), path, kPath - 1);
    std::memcpy(b + 256, &d256, 8);
    std::memcpy(b + 264, &i264, 4);
    std::memcpy(b + 272, &d272, 8);
    std::memcpy(b + 280, &d280, 8);
  }
};

// The library value: the double at 16 of the information block of request 29.
double library_value() {
  alignas(8) unsigned char info[kInfo] = {};
  int32_t code = 29;
  textlib_call(1, {&code, info});
  double v = 0;
  std::memcpy(&v, info + 16, sizeof v);
  return v;
}

// Word 6 counts only when it is registered for e as a handle block; a registered bitmap index also
// gives 0 here.
int32_t word6(const ELEM_REF& e) {
  int32_t v = 0;
  el_getwords(e, 1, 6, &v);
  return ras_refkind(e, v) == RAS_REF_HANDLES ? v : 0;
}

}  // namespace

void ras_tmpname(char* name) {
  // The remainder keeps the number within eight digits, so it fits the 9 bytes with its
  // terminator: process 1234 gives "00001234".
  std::snprintf(name, 9, "%08u", static_cast<unsigned>(getpid()) % 100000000u);
}

// Passes v to ordinals 2 to 5 in turn and hands each result to ordinal 19. The calls take
// non-const pointers, so a and b are copied afresh every round.
void ras_hdlset(const double& v) {
  for (int ord = 2; ord <= 5; ++ord) {
    double a = v, b = v;
    int32_t r = static_cast<int32_t>(textlib_call(ord, {&a, &b}));
    textlib_call(19, {&r});
  }
}

void ras_exportimg(const char* path, const int32_t& format, int32_t& status) {
  const double v = library_value();
  const double scaled = v * curupi();
  // The export runs with the library value times curupi(), cut to a whole number: 0.5 with a
  // factor of 25.4 gives 12.7, hence 12. A result that is not finite becomes 0. The old value is
  // put back afterwards, whether or not the export succeeded.
  ras_hdlset(std::isfinite(scaled) ? std::trunc(scaled) : 0.0);
  FileBlock blk(path, 0.0, format, 0.0, 0.0);
  int32_t code = 5;
  status = static_cast<int32_t>(textlib_call(1, {&code, blk.b}));
  ras_hdlset(v);
}

int32_t ras_importimg(const char* path, const float& a, const int32_t& b, const float& c,
                      int32_t& status) {
  for (int ord = 25; ord <= 28; ++ord) {
    int32_t zero = 0;
    textlib_call(ord, {&zero});
  }
  FileBlock blk(path, a, b, c, c);
  int32_t code = 2;
  status = static_cast<int32_t>(textlib_call(1, {&code, blk.b}));
  // Status 26 still yields an image and is left in status for the caller; ras_tmpwrite turns it
  // into 0.
  if (status != 0 && status != 26) return 0;
  ras_hdlset(library_value() / curupi());
  int32_t st = 0;
  // 16 bytes hold the four 4-byte handles that ordinals 2 to 5 return when called without
  // arguments.
  const int32_t block = ut_getmem(0, 16, &st);
  if (block == 0 || st != 0) {
    status = 1;
    return 0;
  }
  int32_t* hs = arena_as<int32_t>(static_cast<addr32>(block));
  for (int k = 0; k < 4; ++k) hs[k] = static_cast<int32_t>(textlib_call(2 + k, {}));
  // No element holds the block yet; this entry lets ras_refhandles accept it, for instance when
  // ras_tmpfile builds a new element from it.
  ras_blkput(block);
  return block;
}

void ras_tmpwrite(const ELEM_REF& e, int32_t&, int32_t&, float&, int32_t& image,
                  int32_t& status) {
  image = 0;
  status = 0;
  char own[kPath], lib[kPath];
  // A damaged element without image bytes asks neither the pool nor the library.
  const int32_t n = el_datlen(e) - RAS_HDRWORDS;
  if (!tmp_paths(own, lib) || n <= 0) {
    status = RAS_TMPFILE;
    return;
  }
  PoolWords pool;
  if (!pool.take(n)) {
    status = RAS_NOMEM;
    return;
  }
  el_getints(e, n, RAS_HDRWORDS, pool.words);
  TmpFile f;
  // The library opens the file by name, so the name is checked again after writing: it must still
  // lead to the file just filled. f removes the file when the function returns, which is after the
  // import.
  if (!f.open(own) ||
      !write_all(f.fd, reinterpret_cast<const unsigned char*>(pool.words),
                 static_cast<std::size_t>(n) * 4u) ||
      !f.same()) {
    status = RAS_TMPFILE;
    return;
  }
  image = ras_importimg(lib, 0.0f, 0, 0.0f, status);
  if (status == 26) status = 0;
  // Element deletion reads word 6 as a handle block from now on.
  if (image != 0) ras_hdlmode = 1;
  // The raster services are set up once an image is loaded.
  if (image != 0) RASSTATE = 1;
}

// Works in two ways. With e at (0, 0) the header comes from the arguments; otherwise it is read
// from the element, x, y, rows and columns are ignored, and image is set from word 6. The drawing
// takes res from the argument in both cases.
void ras_tmpfile(ELEM_REF& e, const float& x, const float& y, const int32_t& rows,
                 const int32_t& columns, const float& res, int32_t& image, int32_t& status) {
  status = 0;
  char own[kPath], lib[kPath];
  if (!tmp_paths(own, lib)) {
    status = RAS_TMPFILE;
    return;
  }
  int32_t hdr[RAS_HDRWORDS];
  const bool fresh = e.hdl == 0 && e.off == 0;
  if (fresh) {
    // The floats are stored bit for bit in integer words, hence memcpy and not a conversion.
    std::memcpy(&hdr[0], &x, 4);
    std::memcpy(&hdr[1], &y, 4);
    hdr[2] = rows;
    hdr[3] = columns;
    hdr[4] = 0;
    std::memcpy(&hdr[5], &res, 4);
    // The element keeps only a block this session made.
    hdr[6] = ras_refhandles(image) ? image : 0;
  } else {
    if (el_datlen(e) < RAS_HDRWORDS) {
      status = RAS_NOELEM;
      return;
    }
    el_getints(e, RAS_HDRWORDS, 0, hdr);
    hdr[4] = 0;
    // Only a block this session made for the element is handed out or kept.
    hdr[6] = word6(e);
    image = hdr[6];
  }
  dp_gtxtdrw(image, res);
  TmpFile f;
  // The file is made before the export so that the library writes into one this process created
  // and can later remove.
  if (!f.open(own)) {
    status = RAS_TMPFILE;
    return;
  }
  ras_exportimg(lib, 5, status);
  if (status != 0) return;
  struct stat s {};
  // The image is read through the descriptor, so the name the library wrote to must still be the
  // same file. The upper size limit keeps the rounding up and the total length in bytes within
  // int32_t.
  if (!f.same() || fstat(f.fd, &s) != 0 || s.st_size <= 0 ||
      s.st_size > static_cast<off_t>(INT32_MAX - 3 - 4 * RAS_HDRWORDS)) {
    status = RAS_TMPFILE;
    return;
  }
  const auto size = static_cast<std::size_t>(s.st_size);
  // Rounds the bytes up to whole words: 10 bytes take 3 words plus the header.
  const int32_t n = static_cast<int32_t>((size + 3) / 4) + RAS_HDRWORDS;
  PoolWords pool;
  if (!pool.take(n)) {
    status = RAS_NOMEM;
    return;
  }
  std::memcpy(pool.words, hdr, sizeof hdr);
  // Must precede the read, which overwrites only the bytes the file has; with 10 bytes the last
  // two stay 0.
  pool.words[n - 1] = 0;  // the padding of the last word
  if (!read_all(f.fd, reinterpret_cast<unsigned char*>(pool.words + RAS_HDRWORDS), size)) {
    status = RAS_TMPFILE;
    return;
  }
  int32_t st = 0;
  if (e.off == 0) {
    static const int32_t desc[10] = {2050, 4, 1, 0, 0, 0, 0, 0, 0, 0};
    int32_t mode = 0, prev = 0;
    gtovmd(&mode);
    // A model given in e.hdl is selected only in mode 2. The previous one is selected again before
    // st is looked at, so a failed creation restores it too.
    const bool other = mode == 2 && e.hdl != 0;
    if (other) {
      getmdl(&prev);
      md_select(e.hdl);
    }
    ELEM_REF made{0, 0};
    int32_t owner = 0;
    // Copy mode: the element gets the n words, in the current view's list of its kind.
    mf_upg_w1(2, desc, n, pool.words, owner, made, st);
    if (other) md_select(prev);
    if (st == 0) {
      e = made;
      // The table is keyed by the element's reference, so registering has to wait until the new
      // element exists.
      if (hdr[6] != 0) ras_refput(e, hdr[6], RAS_REF_HANDLES);
    }
  } else {
    // An existing element gets its data replaced; word 6 keeps the registered value, so its table
    // entry still matches.
    el_setdata(e, n, pool.words, st);
  }
  if (st != 0) status = RAS_NOELEM;
}

// Gives the current element usable handles. Without a registered block it loads the image from the
// element's data and registers the new block; with one it only fetches the four handles again into
// the same block.
void ras_gethdl() {
  const ELEM_REF e = ras_curelem;
  if (e.off == 0 || el_datlen(e) < RAS_HDRWORDS) return;
  int32_t v = word6(e);
  if (v == 0) {
    int32_t w[6] = {};
    el_getwords(e, 6, 0, w);
    float res = 0;
    std::memcpy(&res, &w[5], 4);
    int32_t st = 0;
    ras_tmpwrite(e, w[2], w[3], res, v, st);
    // Written on failure as well: the 0 replaces an unregistered value left in word 6.
    el_putwords(e, 1, 6, &v);
    if (v == 0) {
      ras_refdrop(e);
      return;
    }
    ras_refput(e, v, RAS_REF_HANDLES);
    dp_gtxtdrw(v, res);
    return;
  }
  int32_t* hs = arena_as<int32_t>(static_cast<addr32>(v));
  for (int k = 0; k < 4; ++k) hs[k] = static_cast<int32_t>(textlib_call(2 + k, {}));
}

int32_t ras_cnvhdl(const int32_t& image, int32_t& status) {
  status = 0;
  const addr32 src = static_cast<addr32>(image);
  int32_t st = 0;
  // The source must be a block of at least 16 bytes, since four handles are read from it below.
  int32_t block = image == 0 || arena_block_size(src) < 16 ? 0 : ut_getmem(0, 16, &st);
  if (block == 0 || st != 0) {
    status = 1;
    return 0;
  }
  int32_t* to = arena_as<int32_t>(static_cast<addr32>(block));
  // Cleared first, so that when a duplication fails halfway, el_freeimg finds 0 in the slots not
  // yet filled.
  std::memset(to, 0, 16);
  for (int k = 0; k < 4; ++k) {
    int32_t h = arena_as<int32_t>(src)[k];
    to[k] = static_cast<int32_t>(textlib_call(10, {&h}));
    if (to[k] == 0) {
      el_freeimg(block, st);
      status = 1;
      return 0;
    }
  }
  // Registered only once all four handles are duplicated, so a partly filled block is not accepted
  // by ras_refhandles.
  ras_blkput(block);
  return block;
}

// Pixel column of x, rounded down: with ras_left 10 and ras_pixel 0.5, x = 12.3 gives 4.6, so 4.
// The negated comparisons also catch NaN, so it gives 0 just like an x at or left of the edge or a
// pixel size that is not positive. Large quotients are held at INT32_MAX, because converting them
// would be undefined.
int32_t ras_scaleidx(float x) {
  const DSPSTAT& d = dspstat;
  if (!(x > d.ras_left) || !(d.ras_pixel > 0.0f)) return 0;
  const double q = (static_cast<double>(x) - d.ras_left) / d.ras_pixel;
  if (!std::isfinite(q)) return 0;
  return q >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(q);
}

int32_t ras_scaleidx2(float y) {
  const DSPSTAT& d = dspstat;
  if (!(y < d.ras_top) || !(d.ras_pixel > 0.0f)) return 0;
  const double q = (static_cast<double>(d.ras_top) - y) / d.ras_pixel;
  if (!std::isfinite(q)) return 0;
  return q >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(q);
}

// Goes back from a column to its left edge: with ras_left 10 and ras_pixel 0.5, column 4 starts at
// 12. There is no range check on i.
float ras_idxcoord(int32_t i) {
  return dspstat.ras_left + dspstat.ras_pixel * static_cast<float>(i);
}

float ras_idxcoord2(int32_t j) {
  return dspstat.ras_top - dspstat.ras_pixel * static_cast<float>(j);
}

// Passes the points on to the group that owns e; elements of type 3012 and elements without an
// owning group are left alone.
void el_grpputpts(const ELEM_REF& e, const int32_t& n, const int32_t& i, const double* values) {
  if (el_gettype(e) == 3012) return;
  ELEM_REF g{0, 0};
  el_owngroup(e, g);
  if (g.off != 0) el_putpts(g, n, i, values);
}

void el_putownpts(const ELEM_REF& e, const int32_t& n, const int32_t& i, const double* values) {
  el_grpputpts(e, n, i, values);
}

void ras_mdrelease(const int32_t& handle) {
  ELEM_REF e{0, 0};
  int32_t value = 0, kind = 0;
  // Each round drops the entry it found, which is what makes the loop end. The value is released
  // according to its kind first, and st is not looked at, so one failed release does not stop the
  // others.
  while (ras_reffirst(handle, e, value, kind) != 0) {
    int32_t st = 0;
    if (kind == RAS_REF_HANDLES)
      el_freeimg(value, st);
    else if (kind == RAS_REF_BITMAP)
      ut_freearr(0, ras_arrbase(), value);
    ras_refdrop(e);
  }
  // The current element must not go on naming an element of the released model.
  if (ras_curelem.hdl == handle) ras_curelem = ELEM_REF{0, 0};
}
