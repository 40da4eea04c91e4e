/*
 * Makes model-file images in memory and feeds them to the reader. mf_filebytes turns the arrays of
 * an MfFile into bytes, compresses them if asked, fills twelve header words and joins header,
 * element array and data array. mf_testmodel and mf_arrays supply sound arrays for an MfFile, and
 * mf_loadbytes takes finished bytes through data management into mf_load. Header integers and
 * array words are written by shifts, so the host's byte order does not affect them.
 */
#include "support/mf_fixture.h"

#include <cstring>

#include "datamgmt/dmfile.h"
#include "support/dm_fixture.h"
#include "model/model.h"
#include "model/propblk.h"
#include "modelfile/io/mfload.h"
#include "modelfile/io/mfpack.h"
#include "support/model_checker.h"

namespace {

void be(std::vector<uint8_t>& b, std::size_t at, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  b[at] = static_cast<uint8_t>(u >> 24);
  b[at + 1] = static_cast<uint8_t>(u >> 16);
  b[at + 2] = static_cast<uint8_t>(u >> 8);
  b[at + 3] = static_cast<uint8_t>(u);
}

std::vector<uint8_t> words_bytes(const std::vector<int32_t>& w, bool big) {
  std::vector<uint8_t> b(4 * w.size());
  for (std::size_t k = 0; k < w.size(); ++k) {
    uint32_t u = static_cast<uint32_t>(w[k]);
    for (int i = 0; i < 4; ++i) b[4 * k + static_cast<std::size_t>(i)] =
        static_cast<uint8_t>(big ? u >> (24 - 8 * i) : u >> (8 * i));
  }
  return b;
}

// Below level 17 the length goes to the next multiple of 240 strictly above it, so at least one
// pad byte follows: 0 and 239 give 240, and 240 gives 480.
void append_seg(std::vector<uint8_t>& out, std::vector<uint8_t> seg, int32_t level) {
  std::size_t len = seg.size();
  if (level < 17) len = (len / 240 + 1) * 240;
  seg.resize(len, 0xEE);  // pad bytes carry no meaning
  out.insert(out.end(), seg.begin(), seg.end());
}

}  // namespace

std::vector<uint8_t> mf_headerbytes(const int32_t* w, const std::string& text) {
  std::vector<uint8_t> b(112, 0);
  const int pos[6] = {0, 1, 2, 3, 5, 6};
  for (int k : pos) be(b, 4 * static_cast<std::size_t>(k), w[k]);
  // Three 4-bit fields share this word, which is stored low byte first, unlike the big-endian
  // words around it. Precision 1 with order 1 and no features gives 0x01100000, so bytes 16 to 19
  // are 00 00 10 01.
  uint32_t packed = ((static_cast<uint32_t>(w[10]) & 15u) << 28) |
                    ((static_cast<uint32_t>(w[4]) & 15u) << 24) |
                    ((static_cast<uint32_t>(w[11]) & 15u) << 20);
  for (int i = 0; i < 4; ++i) b[16 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(packed >> (8 * i));
  be(b, 28, w[7]);
  be(b, 36, w[9]);
  std::string t = text;
  // The copy below takes exactly 72 bytes, so longer text is cut here.
  t.resize(72, ' ');
  std::memcpy(b.data() + 40, t.data(), 72);
  return b;
}

std::vector<uint8_t> mf_filebytes(const MfFile& f) {
  std::vector<uint8_t> e = words_bytes(f.elem, f.bigendian), d = words_bytes(f.data, f.bigendian);
  int32_t w[12] = {};
  w[0] = static_cast<int32_t>(f.elem.size());
  w[1] = static_cast<int32_t>(f.data.size());
  w[2] = f.freehead != 0 ? f.freehead : w[0];
  w[4] = f.precision;
  w[7] = 1700000000;
  w[9] = f.level;
  w[10] = f.features;
  w[11] = f.bigendian ? 0 : f.order;
  std::vector<uint8_t> se = e, sd = d;
  if (f.packed) {
    for (int k = 0; k < 2; ++k) {
      std::vector<uint8_t>& in = k == 0 ? e : d;
      int64_t cap = 0, len = 0;
      int32_t st = 0;
      mf_packsize(static_cast<int64_t>(in.size()), cap);
      std::vector<uint8_t> s(static_cast<std::size_t>(cap));
      mf_compress(in.data(), static_cast<int32_t>(in.size()), s.data(), cap, len, st);
      s.resize(static_cast<std::size_t>(len));
      // The header keeps the exact compressed length while the segment grows to whole words: a
      // length of 10 is stored as 10, and two zero bytes follow the data.
      w[k == 0 ? 3 : 5] = static_cast<int32_t>(len);
      s.resize((s.size() + 3) & ~std::size_t{3}, 0);
      (k == 0 ? se : sd) = s;
    }
  }
  // Patches come last, so they change header words only and leave the segments as laid out. A key
  // must lie in 0 to 11.
  for (auto& [k, v] : f.patch) w[k] = v;
  std::vector<uint8_t> out = mf_headerbytes(w, f.text);
  append_seg(out, se, f.level);
  append_seg(out, sd, f.level);
  return out;
}

int32_t mf_testmodel(int32_t slot, int32_t writer_level) {
  int32_t h = tm_newmodel(slot, 0);
  if (h == 0) return 0;
  md_select(h);
  ELEM_REF root = tm_newelem(h, 4000, 0, 20);
  ELEM_REF list = tm_newelem(h, 3002, 0, 1);
  ELEM_REF pv = tm_newelem(h, 3006, 0, 2);
  ELEM_REF hdr = tm_newelem(h, 4501, 0, 13);
  ELEM_REF txt = tm_newelem(h, 4502, 0, 18);
  ELEM_REF line = tm_newelem(h, 2, 0, 5, true);
  ELEM_REF text = tm_newelem(h, 1002, 0, 14);
  int32_t st = 0;
  char pvname[4] = {'P', 'V', ' ', ' '};
  int32_t pw = 0;
  std::memcpy(&pw, pvname, 4);
  el_putsub(pv, 3, 0, 0, 1, &pw, st);
  el_putwords(list, 1, 0, &pv.off);
  int32_t rv[5] = {list.off, 0, 0, hdr.off, txt.off};
  el_putwords(root, 5, 0, rv);
  int32_t hv[13] = {};
  float units = 1.0f;
  std::memcpy(&hv[1], &units, 4);
  hv[11] = writer_level;
  el_putwords(hdr, 13, 0, hv);
  char desc[72];
  std::memset(desc, ' ', 72);
  std::memcpy(desc, "Fixture drawing", 15);
  el_putwords(txt, 18, 0, reinterpret_cast<const int32_t*>(desc));
  const double lv[5] = {0.0, 1.0, 2.5, -3.25, 4.125};
  el_putdbls(line, 5, 0, lv);
  char tx[56];
  // md_checkreals reads some of these leading words as reals; four blanks form a tiny finite
  // number, so the element passes.
  std::memset(tx, ' ', sizeof tx);
  std::memcpy(tx + 36, "ABCDEFGH", 8);  // text characters from value 9
  el_putwords(text, 14, 0, reinterpret_cast<const int32_t*>(tx));
  // The writer saves the id counters into the root element.
  if (st == 0) md_saveidx(h, st);
  return st == 0 ? h : 0;
}

void mf_arrays(int32_t handle, std::vector<int32_t>& elem, std::vector<int32_t>& data,
               int32_t& freehead) {
  const int32_t* rec = md_recptr(handle);
  // The copy starts at word 1 and its length is the end mark's value, so it takes in the word at
  // the mark itself: a mark of 78 gives 77 used words and one more.
  elem.assign(el_hdrp(rec, 1), el_hdrp(rec, 1) + rec[MR_ELEMEND]);
  data.assign(md_datw(rec, 1), md_datw(rec, 1) + rec[MR_DATAEND]);
  freehead = rec[MR_FREE];
}

int32_t mf_loadbytes(const std::vector<uint8_t>& bytes, int32_t flags, int32_t handle,
                     const char* name) {
  dm_ensurestarted();
  MF_HDR hdr{};
  int32_t slot = 0, st = 0;
  dm_openmem(bytes.data(), static_cast<int64_t>(bytes.size()), slot, hdr, st);
  if (st != 0) return st;
  mf_load(flags, handle, name, slot, hdr, st);
  return st;
}
