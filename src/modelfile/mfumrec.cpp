#include "modelfile/mfumrec.h"

#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "datamgmt/dmfile.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "modelfile/mfhdr.h"
#include "modelfile/mfpack.h"
#include "modelfile/mfwrite.h"
#include "tavrin.h"

namespace {

const uint8_t kEbcdic[128] = {
    0x00, 0x01, 0x02, 0x03, 0x37, 0x2D, 0x2E, 0x2F, 0x16, 0x05, 0x25, 0x0B, 0x0C, 0x0D, 0x0E,
    0x0F, 0x10, 0x11, 0x12, 0x13, 0x3C, 0x3D, 0x32, 0x26, 0x18, 0x19, 0x3F, 0x27, 0x1C, 0x1D,
    0x1E, 0x1F, 0x40, 0x5A, 0x7F, 0x7B, 0x5B, 0x6C, 0x50, 0x7D, 0x4D, 0x5D, 0x5C, 0x4E, 0x6B,
    0x60, 0x4B, 0x61, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x7A, 0x5E,
    0x4C, 0x7E, 0x6E, 0x6F, 0x7C, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xD1,
    0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8,
    0xE9, 0xAD, 0xE0, 0xBD, 0x40, 0x6D, 0x79, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
    0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6,
    0xA7, 0xA8, 0xA9, 0xC0, 0x4F, 0xD0, 0xA1, 0x07};

// pending: the data-translation area and its host-record translation are not built; the
// staging buffer of that size lives here and the translation reports 1.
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

// The host-record translation of data translation.
// pending: not built; it builds no model and gives no record.
int32_t translate(int32_t /*mode*/, int32_t /*handle*/, int32_t& words) {
  words = 0;
  return 1;
}

}  // namespace

uint8_t mf_toebcdic(const uint8_t c) {
  return c < 128 ? kEbcdic[c] : 0;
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
    // pending: the numbered-block memory of the file-server protocol (alloc 1) is not
    // built; both forms come from the memory service.
    (void)alloc;
    int32_t st = 0;
    out = ut_getmem(0, static_cast<int32_t>(total), &st);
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
               const char* /*name*/, int32_t& status) {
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
    status = translate(0, handle, w);
    PAKDAT(handle, 1);
    return;
  }
  if (mode == 1) {
    int32_t w = 0;
    status = translate(1, handle, w);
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
