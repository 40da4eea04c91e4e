#include "modelfile/mfumrec.h"

#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmfstab.h"
#include "datatran/pending_dttranslate.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "modelfile/mfhdr.h"
#include "modelfile/mfpack.h"
#include "modelfile/mfwrite.h"
#include "remotefs/kfsmem.h"
#include "ui/ldlist.h"
#include "tavrin.h"

namespace {

// The translation buffer of the host-record translation.
std::vector<uint8_t>& area() {
  static std::vector<uint8_t> a(static_cast<std::size_t>(MF_CVTAREA), 0);
  return a;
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

// The host-record translation with the installation root, the file-system entry of the
// record's name and the session's report file, opened for appending around it.
int32_t translate(int32_t mode, int32_t handle, const char* name, int32_t& words) {
  words = 0;
  char root[1024] = {};
  int32_t rootlen = 0, rst = 0;
  csqzel(root, &rootlen, &rst);
  FST_REC entry{};
  int32_t code = 4444, fst = 0;
  rdmqfs(&code, name != nullptr ? name : "", &entry, &fst);
  int32_t fd = 0, ist = 0;
  ms_icffile(5555, fd, ist);
  DT_HOSTCALL call{mode,  handle, area().data(), MF_CVTAREA, cvt_at, root,
                   rst == 0 ? rootlen : 0, reinterpret_cast<const uint8_t*>(&entry), fst, ist == 0 ? fd : 0};
  int32_t status = 0;
  dt_translate(call, words, status);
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

void mf_cvtout(const int32_t& words, int32_t& record, int32_t& length, int32_t& status) {
  const int64_t bytes = 4 * int64_t{words} - UM_PREFIX;
  if (bytes < 0 || bytes > MF_CVTAREA - UM_PREFIX) {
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
    std::memcpy(arena_as<uint8_t>(static_cast<addr32>(out)), area().data() + UM_PREFIX,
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
    std::vector<uint8_t>& a = area();
    const int64_t words = get_le(r + UM_WORDS);
    std::memcpy(a.data(), r, UM_PREFIX);
    int64_t body = length - UM_PREFIX;
    if (r[105] == UM_HOSTPACKED) {
      int64_t out = 0;
      int32_t st = 0;
      mf_decompress(r + UM_PREFIX, body, a.data() + UM_PREFIX, MF_CVTAREA - UM_PREFIX, out, st);
      if (st != 0) {
        std::memset(a.data(), 0, UM_PREFIX);
        status = 1;
        return;
      }
      body = out;
    } else {
      std::memcpy(a.data() + UM_PREFIX, r + UM_PREFIX, static_cast<std::size_t>(body));
    }
    // The word count of the prefix may not claim more than the record holds.
    if (4 * words > body) {
      std::memset(a.data(), 0, static_cast<std::size_t>(UM_PREFIX + body));
      status = 1;
      return;
    }
    cvt_at = static_cast<int32_t>(UM_PREFIX + body);
    int32_t w = 0;
    status = translate(0, handle, name, w);
    PAKDAT(handle, 1);
    return;
  }
  if (mode == 1) {
    int32_t w = 0;
    status = translate(1, handle, name, w);
    if (status == 101) {
      PAKDAT(handle, 1);
      return;
    }
    if (status == 0) mf_cvtout(w, record, length, status);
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
  return area().data();
}

int32_t mf_cvtat() {
  return cvt_at;
}
