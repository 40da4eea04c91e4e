#include "modelfile/io/mfumrec.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmfstab.h"
#include "datatran/common/dtebcdic.h"
#include "datatran/common/dtrec.h"
#include "datatran/dttranslate.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "modelfile/mfhdr.h"
#include "modelfile/io/mfpack.h"
#include "modelfile/io/mfwrite.h"
#include "remotefs/kfsmem.h"
#include "tavrin.h"
#include "ui/ldlist.h"

namespace {

// The translation buffer of the host-record translation: the bytes of the transfer record
// buffer, in transfer order.
static_assert(sizeof DTREC.w == MF_CVTAREA);
uint8_t* area() {
  return reinterpret_cast<uint8_t*>(DTREC.w);
}
int32_t cvt_at = 0;

void put_le(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}
uint32_t get_le(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void release(int32_t& a) {
  int32_t z = 0;
  if (a != 0) rlvmem(&z, a);
  a = 0;
}

// Word k (from 1) of the file-system entry as the host-record translation reads it: the
// unit factor counts as word 1, so words 38 to 42 are the host release level (the version
// code), the option word (the long-real switch), the plot-request word (the language), the
// number word (the transfer buffer size) and the first reserved word (the by-name switch).
struct HostWords {
  int32_t w[44];
};
HostWords host_words(const FST_REC& e) {
  HostWords h{};
  h.w[37] = e.hostrel;
  h.w[38] = e.option;
  h.w[39] = e.plotkind;
  h.w[40] = e.number;
  h.w[41] = static_cast<int32_t>(get_le(e.reserved));
  return h;
}

// The host-record translation of the model in slot handle, with the entry of the current
// file system (the host the record comes from or goes to) and the session's report file,
// opened for appending around it. name is the model's name.
int32_t translate(int32_t mode, int32_t handle, const char* name, int32_t& words, int32_t& start) {
  words = start = 0;
  FST_REC entry{};
  int32_t code = 4444, fst = 0;
  rdmqfs(&code, "", &entry, &fst);
  if (fst != 0) entry = FST_REC{};
  const HostWords h = host_words(entry);
  int32_t fd = 0, ist = 0;
  ms_icffile(5555, fd, ist);
  const int32_t report = ist == 0 ? fd : 0;
  // The staged record carries the version marker 20 at byte 105.
  const int32_t marker20 = mode == 0 && mf_cvtat() > 105 && area()[105] == 20 ? 1 : 0;
  char mname[20];
  std::memset(mname, ' ', sizeof mname);
  for (int k = 0; name != nullptr && k < 20 && name[k] != '\0'; ++k) mname[k] = name[k];
  int32_t status = 0;
  dt_translate(mode, report, h.w[37], h.w[39], h.w[38], h.w, h.w[40], h.w[41], marker20, handle,
               words, start, mname, status);
  ms_icffile(6666, fd, ist);
  return status;
}

}  // namespace

uint8_t mf_toebcdic(const uint8_t c) {
  uint8_t out = 0;
  dt_toebcdic(&c, 1, &out);
  return out;
}

void md_hdr108(const uint8_t* source, uint8_t* record) {
  for (int32_t k = 0; k < 26; ++k) record[k] = mf_toebcdic(source[k]);
  record[26] = record[27] = 0;
  put_le(record + UM_WORDS, get_le(source + 104));
  for (int32_t k = 0; k < 72; ++k) record[UM_TEXT + k] = mf_toebcdic(source[32 + k]);
  put_le(record + UM_FORM, static_cast<uint32_t>(UM_FORMVALUE));
}

int32_t mf_putrec(const int32_t& alloc, const int32_t& flags, const int32_t& handle,
                  const int32_t& /*ignored*/, const char* second, const char* name, int32_t& length,
                  int32_t& status) {
  length = 0;
  int32_t ft = 1;
  mf_prepsave(flags, handle, ft, status);
  if (status != 0) return 0;
  MF_HDR hdr{};
  int32_t arrays[2] = {0, 0};
  mf_hdrput(handle, hdr, arrays);
  int32_t h = handle;
  gmdtxt(&h, hdr.text);
  const int32_t* rec = md_recptr(handle);
  int32_t inbuf[2] = {rec[MR_ELEM], rec[MR_DATA]};
  int32_t packed[2] = {0, 0};
  int64_t seg[2] = {4 * int64_t{hdr.w[MH_ELEMUSED]}, 4 * int64_t{hdr.w[MH_DATAUSED]}};
  const int32_t* from = inbuf;
  if ((flags & 4) == 0) {
    int64_t lens[2] = {0, 0};
    mf_pack(1, hdr, inbuf, packed, lens, status);
    seg[0] = 4 * lens[0];
    seg[1] = 4 * lens[1];
    from = packed;
  }
  int32_t out = 0;
  const int64_t total = UM_ARRAYS + seg[0] + seg[1];
  if (status == 0 && total > INT32_MAX) status = -1;
  if (status == 0) {
    int32_t st = 0;
    out = alloc == 1 ? GetMem(static_cast<int32_t>(total))
                     : ut_getmem(0, static_cast<int32_t>(total), &st);
    if (out == 0) status = -1;
  }
  if (status == 0) {
    uint8_t* r = arena_as<uint8_t>(static_cast<addr32>(out));
    uint8_t src[108];
    std::memset(src, ' ', sizeof src);
    for (int k = 0; name != nullptr && k < 20 && name[k] != '\0'; ++k) src[k] = static_cast<uint8_t>(name[k]);
    for (int k = 0; second != nullptr && k < 6 && second[k] != '\0'; ++k)
      src[20 + k] = static_cast<uint8_t>(second[k]);
    std::memcpy(src + 32, hdr.text, 72);
    put_le(src + 104, static_cast<uint32_t>((total - UM_PREFIX) / 4));
    md_hdr108(src, r);
    MF_FILEHDR fh{};
    int32_t st = 0;
    dm_rdhead(2, fh, hdr, st);
    std::memcpy(r + UM_PREFIX, fh.b, MF_FILEHDRLEN);
    std::memcpy(r + UM_ARRAYS, arena_as<uint8_t>(static_cast<addr32>(from[0])),
                static_cast<std::size_t>(seg[0]));
    std::memcpy(r + UM_ARRAYS + seg[0], arena_as<uint8_t>(static_cast<addr32>(from[1])),
                static_cast<std::size_t>(seg[1]));
    length = static_cast<int32_t>(total);
  }
  release(packed[0]);
  release(packed[1]);
  return status == 0 ? out : 0;
}

void mf_cvtout(const int32_t& words, int32_t& record, int32_t& length, int32_t& status,
               const int32_t& start) {
  const int64_t bytes = 4 * int64_t{words} - UM_PREFIX;
  const int64_t from = 4 * (int64_t{start} - 1);
  if (bytes < 0 || from < 0 || from + bytes > MF_CVTAREA) {
    status = 1;
    return;
  }
  int32_t st = 0;
  int32_t out = bytes > 0 ? ut_getmem(0, static_cast<int32_t>(bytes), &st) : 0;
  if (bytes > 0 && out == 0) {
    status = -1;
    return;
  }
  if (bytes > 0)
    std::memcpy(arena_as<uint8_t>(static_cast<addr32>(out)), area() + from,
                static_cast<std::size_t>(bytes));
  record = out;
  length = static_cast<int32_t>(bytes);
  status = 0;
}

void mf_cvtrec(const int32_t& mode, const int32_t& handle, int32_t& record, int32_t& length,
               const char* name, int32_t& status) {
  status = 0;
  if (mode == 0) {
    mf_cvtinit();
    const uint8_t* r = record != 0 ? arena_as<uint8_t>(static_cast<addr32>(record)) : nullptr;
    if (r == nullptr || length < UM_PREFIX || length > MF_CVTAREA) {
      status = 1;
      return;
    }
    uint8_t* a = area();
    // The word count of the prefix: little-endian as a record of this system's own form
    // holds it, or big-endian as the export's name record does; the smaller reading counts.
    const uint32_t le = get_le(r + UM_WORDS);
    const int64_t words = std::min(le, (le >> 24) | ((le >> 8) & 0xFF00u) |
                                           ((le << 8) & 0xFF0000u) | (le << 24));
    std::memcpy(a, r, UM_PREFIX);
    int64_t body = length - UM_PREFIX;
    if (r[105] == UM_HOSTPACKED) {
      int64_t out = 0;
      int32_t st = 0;
      mf_decompress(r + UM_PREFIX, body, a + UM_PREFIX, MF_CVTAREA - UM_PREFIX, out, st);
      if (st != 0) {
        std::memset(a, 0, UM_PREFIX);
        status = 1;
        return;
      }
      body = out;
    } else {
      std::memcpy(a + UM_PREFIX, r + UM_PREFIX, static_cast<std::size_t>(body));
    }
    // The word count of the prefix may not claim more than the record holds.
    if (4 * words > body) {
      std::memset(a, 0, static_cast<std::size_t>(UM_PREFIX + body));
      status = 1;
      return;
    }
    cvt_at = static_cast<int32_t>(UM_PREFIX + body);
    int32_t w = 0, at = 0;
    status = translate(0, handle, name, w, at);
    PAKDAT(handle, 1);
    return;
  }
  if (mode == 1) {
    int32_t w = 0, at = 0;
    status = translate(1, handle, name, w, at);
    if (status == 101) {
      PAKDAT(handle, 1);
      return;
    }
    // Every export that wrote the model is copied, warnings included; the caller decides
    // which statuses count as success. A run that produced nothing keeps its status.
    if (w > 0) {
      const int32_t translated = status;
      mf_cvtout(w, record, length, status, at);
      if (status == 0) status = translated;
    }
  }
}

void mf_cpydir(const int32_t& direction, uint8_t* a, uint8_t* b, const int32_t& n,
               int32_t& status) {
  status = 0;
  if (n <= 0 || a == nullptr || b == nullptr) return;
  if (direction == 0) std::memmove(b, a, static_cast<std::size_t>(n));
  else std::memmove(a, b, static_cast<std::size_t>(n));
}

void mf_cvtinit() {
  mf_cvtpos(0);
}

void mf_cvtpos(const int32_t& position) {
  cvt_at = position < 0 ? 0 : position > MF_CVTAREA ? MF_CVTAREA : position;
}

const uint8_t* mf_cvtbuf() {
  return area();
}

int32_t mf_cvtat() {
  return cvt_at;
}
