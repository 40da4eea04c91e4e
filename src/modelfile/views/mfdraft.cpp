/*
 * Keeps one set of drafting settings for the session, converts it to and from a fixed-size byte
 * record on disk, and carries changes into the drawing that is currently entered. Loading decodes
 * into a scratch record, checks it, then passes the fields through the setters, so a loaded file
 * affects the drawing much as single edits do. Setters store in the session record; those for the
 * name, sizes, lengths and texts also update the drawing's own records, and some switches mark
 * elements for redisplay. With no drawing entered, the name, size, length and text setters change
 * only the session record. Switches 1 to 4 read as off until the gate is opened.
 */
#include "modelfile/views/mfdraft.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/instroot.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/names.h"
#include "model/propblk.h"
#include "modelfile/io/mfatomic.h"
#include "modelfile/views/mfdview.h"
#include "modelfile/mfnames.h"
#include "modelfile/mfwalk.h"
#include "regen/rggeom.h"
#include "tavrin.h"
#include "ui/cvtext.h"

// The shared state behind the getters and setters here. Entering a drawing also writes some of
// these fields directly, because the setters would carry the values back into that drawing.
DRAFT_REC mf_draftrec;
uint8_t mf_draftgateb = 0;

int32_t mf_symscalesw = 0;

// Clears the session state without going through the setters, so an entered drawing keeps its
// values. The zeroed texts count as empty.
void mf_draftstart() {
  std::memset(&mf_draftrec, 0, sizeof mf_draftrec);
  mf_draftgateb = 0;
  mf_symscalesw = 0;
}

namespace {

// Byte offsets of the file form.
enum : int32_t {
  // Each text takes 516 bytes (4 + 516 = 520). Pairs and codes sit 8 bytes apart; a pair fills
  // only the first 4. The flags end at 1697, and the rest up to 1704 is padding.
  O_FORMAT = 0,
  O_NAME = 4,
  O_SHEETW = 520,
  O_SHEETH = 528,
  O_LENA = 536,
  O_LENB = 544,
  O_LENC = 552,
  O_LEND = 560,
  O_TEXT1 = 568,
  O_TEXT2 = 1084,
  O_PAIRS = 1600,
  O_CODES = 1640,
  O_FLAGS = 1688
};

void put32(uint8_t* b, int32_t off, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[off + k] = static_cast<uint8_t>(v >> (8 * k));
}
// Each byte is widened to unsigned before the shift; a plain int could overflow when the top byte
// moves up by 24 bits.
uint32_t get32(const uint8_t* b, int32_t off) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(b[off + k]) << (8 * k);
  return v;
}
// The bits are copied rather than converted, and the low word goes first, so the file form does
// not depend on the host's byte order.
void putdbl(uint8_t* b, int32_t off, double d) {
  uint64_t v;
  std::memcpy(&v, &d, 8);
  put32(b, off, static_cast<uint32_t>(v));
  put32(b, off + 4, static_cast<uint32_t>(v >> 32));
}
double getdbl(const uint8_t* b, int32_t off) {
  uint64_t v = get32(b, off) | static_cast<uint64_t>(get32(b, off + 4)) << 32;
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}
void puttext(uint8_t* b, int32_t off, const TEXT16* t) {
  for (int32_t i = 0; i < DRAFT_TEXTUNITS; ++i) {
    b[off + 2 * i] = t[i].hi;
    b[off + 2 * i + 1] = t[i].lo;
  }
}
void gettext(const uint8_t* b, int32_t off, TEXT16* t) {
  for (int32_t i = 0; i < DRAFT_TEXTUNITS; ++i) t[i] = TEXT16{b[off + 2 * i], b[off + 2 * i + 1]};
  t[DRAFT_TEXTUNITS - 1] = TX_END;  // a field from a file need not be terminated
}

// Stops at cap when no end unit is found, so an unterminated field is not read past its width.
int32_t textlen(const TEXT16* t, int32_t cap) {
  int32_t n = 0;
  while (n < cap && !t[n].is_end()) ++n;
  return n;
}
// Copies a zero-terminated text into a field, cut to its width.
void settext(TEXT16* field, const TEXT16* text) {
  // Clearing the whole field first leaves zeros behind a shorter text and guarantees the end unit
  // after at most 257 characters. Because of this, text must not point into the field itself.
  std::memset(field, 0, sizeof(TEXT16) * DRAFT_TEXTUNITS);
  if (text == nullptr) return;
  int32_t n = textlen(text, DRAFT_TEXTUNITS - 1);
  for (int32_t i = 0; i < n; ++i) field[i] = text[i];
}
// A null text equals an empty field. The loop stops at the first difference, so a shorter text is
// not read beyond its end, and the final test rejects a longer one.
bool sametext(const TEXT16* field, const TEXT16* text) {
  int32_t n = textlen(field, DRAFT_TEXTUNITS);
  if (text == nullptr) return n == 0;
  for (int32_t i = 0; i < n; ++i)
    if (!(field[i] == text[i])) return false;
  return text[n].is_end();
}

// Sign-extends the low bits of v by flipping the sign bit and subtracting it. With 24 bits,
// 0xFFFFFF becomes 0x7FFFFF, and minus 0x800000 gives -1.
int32_t sext(uint32_t v, int bits) {
  uint32_t m = 1u << (bits - 1);
  v &= (bits == 32) ? 0xFFFFFFFFu : ((1u << bits) - 1u);
  return static_cast<int32_t>((v ^ m) - m);
}

// The settings file path of a 16-bit name; 0 or the converter's status, 1 when the name is
// not usable as a file name under "/DRAFT/".
int32_t draft_path(const TEXT16* name, std::string& path) {
  char native[CV_MAXBYTES + 2] = {};
  int32_t st = 0;
  uc2nat_text(0, name, native, st);
  if (st != 0) return st;
  char root[256] = {};
  int32_t len = 0;
  csqzel(root, &len, &st);
  if (st != 0) return 1;
  std::string dir = std::string(root, static_cast<std::size_t>(len)) + "/DRAFT";
  // The name comes from the caller, so it is joined through the checked join and not by plain
  // concatenation.
  if (sys_joinchecked(dir, native, path) != 0) return 1;
  return 0;
}

// The drawing the current model has entered (record word 26), when there is one.
bool draft_drawing(ELEM_REF& e) {
  return rg_curmdlupd(e) == 0;
}

// Overwrites the drawing's sub-record only where one exists; it creates none, as that happens when
// the drawing is entered. Lengths count 32-bit words, so two doubles are written as 4.
void draft_putdoubles(const int32_t& code, const double* v, const int32_t& n) {
  ELEM_REF e{};
  if (!draft_drawing(e)) return;
  int32_t f = 0, count = 0, fs = 0, st = 0;
  if (el_findsub(e, code, 0, f, count, fs, st) == 0 || st != 0) return;
  el_subset_v(e, code, 0, f, 2 * n, v, st);
}

}  // namespace

// The buffer must hold DRAFT_BYTES. It is zeroed first so that the padding and the unused half of
// each pair slot have fixed contents.
void draft_encode(const DRAFT_REC& r, uint8_t* b) {
  std::memset(b, 0, DRAFT_BYTES);
  put32(b, O_FORMAT, static_cast<uint32_t>(r.format));
  puttext(b, O_NAME, r.name);
  putdbl(b, O_SHEETW, r.sheetw);
  putdbl(b, O_SHEETH, r.sheeth);
  putdbl(b, O_LENA, r.lena);
  putdbl(b, O_LENB, r.lenb);
  putdbl(b, O_LENC, r.lenc);
  putdbl(b, O_LEND, r.lend);
  puttext(b, O_TEXT1, r.text1);
  puttext(b, O_TEXT2, r.text2);
  for (int i = 0; i < 5; ++i) {
    // a takes the low 24 bits and b the high 8: a = -1, b = 2 gives 0x02FFFFFF. The masks keep a
    // negative a from spilling into b.
    uint32_t w = (static_cast<uint32_t>(r.pairs[i].a) & 0xFFFFFFu) |
                 (static_cast<uint32_t>(r.pairs[i].b) & 0xFFu) << 24;
    put32(b, O_PAIRS + 8 * i, w);
  }
  for (int i = 0; i < 6; ++i) {
    put32(b, O_CODES + 8 * i, static_cast<uint32_t>(r.codes[i].value));
    std::memcpy(b + O_CODES + 8 * i + 4, r.codes[i].code, 4);
  }
  std::memcpy(b + O_FLAGS, r.flags, 9);
}

void draft_decode(const uint8_t* b, DRAFT_REC& r) {
  std::memset(&r, 0, sizeof r);
  r.format = static_cast<int32_t>(get32(b, O_FORMAT));
  gettext(b, O_NAME, r.name);
  r.sheetw = getdbl(b, O_SHEETW);
  r.sheeth = getdbl(b, O_SHEETH);
  r.lena = getdbl(b, O_LENA);
  r.lenb = getdbl(b, O_LENB);
  r.lenc = getdbl(b, O_LENC);
  r.lend = getdbl(b, O_LEND);
  gettext(b, O_TEXT1, r.text1);
  gettext(b, O_TEXT2, r.text2);
  for (int i = 0; i < 5; ++i) {
    uint32_t w = get32(b, O_PAIRS + 8 * i);
    r.pairs[i].a = sext(w, 24);
    r.pairs[i].b = sext(w >> 24, 8);
  }
  for (int i = 0; i < 6; ++i) {
    r.codes[i].value = static_cast<int32_t>(get32(b, O_CODES + 8 * i));
    std::memcpy(r.codes[i].code, b + O_CODES + 8 * i + 4, 4);
  }
  std::memcpy(r.flags, b + O_FLAGS, 9);
}

int32_t mf_draftread(const TEXT16* name) {
  std::string path;
  int32_t st = draft_path(name, path);
  if (st != 0) return st;
  // One byte more than a record, leaving room for a longer file to show up as a wrong length.
  uint8_t bytes[DRAFT_BYTES + 1];
  std::size_t n = 0;
  int32_t err = mf_readall(path, bytes, sizeof bytes, n);
  // These errors fail without a message, since an absent file is an ordinary case: mf_draftdef
  // tries "default" and falls back to built-in values.
  if (err == ENOENT || err == EACCES || err == ENOTDIR || err == EISDIR) return 1;
  if (err != 0 || n != static_cast<std::size_t>(DRAFT_BYTES)) {
    std::printf("Error reading %s\n", path.c_str());
    std::fflush(stdout);
    return 1;
  }
  // The record in memory changes only once the whole file has been read and accepted.
  DRAFT_REC r;
  draft_decode(bytes, r);
  if (r.format != 0 && r.format != 256) {
    std::printf("Unexpected file format!\n");
    std::fflush(stdout);
    return 1;
  }
  mf_draftrec.format = r.format;
  // The naming status is kept and returned at the end; a name conflict does not stop the remaining
  // fields from being loaded.
  st = mf_draftname(r.name);
  mf_draftsetsheet(r.sheetw, r.sheeth);
  mf_draftsetab(r.lena, r.lenb);
  mf_draftsetcd(r.lenc, r.lend);
  mf_draftsettext1(r.text1);
  mf_draftsettext2(r.text2);
  for (int32_t i = 0; i < 5; ++i) mf_draftsetpair(i, r.pairs[i].a, r.pairs[i].b);
  for (int32_t i = 0; i < 6; ++i) {
    // Copied directly because mf_draftsetcode would pad the code and run it through el_fixname.
    std::memcpy(mf_draftrec.codes[i].code, r.codes[i].code, 4);  // stored as read
    mf_draftsetint(i, r.codes[i].value);
  }
  mf_draftsetflg1(r.flags[0]);
  mf_draftsetflg2(r.flags[1]);
  mf_draftsetflg3(r.flags[2]);
  mf_draftsetflg4(r.flags[3]);
  mf_draftsetflg5(r.flags[4]);
  mf_draftsetflg6(r.flags[5]);
  mf_draftsetflg7(r.flags[6]);
  mf_draftsetflg8(r.flags[7]);
  mf_draftsetflg9(r.flags[8]);
  return st;
}

int32_t mf_draftwrite(const TEXT16* name) {
  std::string path;
  int32_t st = draft_path(name, path);
  if (st != 0) return st;
  // Set in the session record itself, so settings loaded with format 0 are written as 256 and stay
  // so in memory.
  mf_draftrec.format = 256;
  uint8_t bytes[DRAFT_BYTES];
  draft_encode(mf_draftrec, bytes);
  if (mf_writeatomic(path, bytes, sizeof bytes) != 0) {
    std::printf("Error writing %s\n", path.c_str());
    std::fflush(stdout);
    return 1;
  }
  return 0;
}

// Loads "default", or fills in built-in values when that gives a nonzero status. That status is
// returned either way, so nonzero means the built-in values are in use.
int32_t mf_draftdef() {
  TEXT16 name[8];
  const char* d = "default";
  for (int i = 0; i < 7; ++i) name[i] = TEXT16::of(static_cast<uint8_t>(d[i]));
  name[7] = TX_END;
  int32_t st = mf_draftread(name);
  if (st == 0) return st;
  // The fields are assigned directly, not through the setters, so an entered drawing is not
  // altered by the fallback.
  DRAFT_REC& r = mf_draftrec;
  const double upi = curupi();
  r.format = 256;
  settext(r.name, name);
  // Lengths are scaled by the model's unit factor: with upi = 25.4 the sheet is 215.9 by 279.4 and
  // lena is 2.54.
  r.sheetw = 8.5 * upi;
  r.sheeth = 11.0 * upi;
  r.lena = 0.1 * upi;
  r.lenb = r.lena;
  r.lenc = 1.0 * upi;
  r.lend = 2.0 * upi;
  settext(r.text1, nullptr);
  settext(r.text2, nullptr);
  for (auto& p : r.pairs) p = DRAFT_PAIR{1, 1};
  for (auto& c : r.codes) c = DRAFT_CODE{0, {0, 0, 0, 0}};
  // Switches 1, 6, 7 and 9 start on; switch 1 still reads as 0 while the gate is closed.
  const uint8_t flags[9] = {1, 0, 0, 0, 0, 1, 1, 0, 1};
  std::memcpy(r.flags, flags, 9);
  return st;
}

void mf_draftgate(const int32_t& b) {
  mf_draftgateb = static_cast<uint8_t>(b);
}

bool mf_draftisname(const TEXT16* text) {
  return sametext(mf_draftrec.name, text);
}

// The settings take the name even if the drawing cannot. Returns 0 with no drawing entered or when
// it already bears the name, 11 when another drawing bears it, else the status of the renaming.
int32_t mf_draftname(const TEXT16* text) {
  settext(mf_draftrec.name, text);
  ELEM_REF e{};
  if (!draft_drawing(e)) return 0;
  // The entered drawing takes the name, unless another drawing bears it.
  ELEM_REF found{0, 0};
  int32_t st = 0;
  mf_dvfind(mf_draftrec.name, found, st);
  // A failed search is the normal case for a new name, so its status is not an error and the
  // renaming goes ahead.
  if (st == 0 && found.off != 0) return found.off == e.off && found.hdl == e.hdl ? 0 : 11;
  mf_upg_grp(e, mf_draftrec.name, st);
  return st;
}

void mf_draftsheet(double& w, double& h) {
  w = mf_draftrec.sheetw;
  h = mf_draftrec.sheeth;
}

void mf_draftsetsheet(const double& w, const double& h) {
  // Compared before the fields are overwritten. An unchanged size stops below, so the frames are
  // not shifted again by a repeated call.
  bool changed = w != mf_draftrec.sheetw || h != mf_draftrec.sheeth;
  mf_draftrec.sheetw = w;
  mf_draftrec.sheeth = h;
  if (!changed) return;
  const double v[2] = {w, h};
  draft_putdoubles(37100, v, 2);
  ELEM_REF d{};
  if (!draft_drawing(d)) return;
  // The sheet frames (type 21 subtype 40) follow the new size, and are redisplayed.
  mf_eachelem(d.hdl, [&](const ELEM_REF& e) {
    // Positions count from 0, so reading 2 values at 4 needs at least 6 in the element. Returning
    // true continues the walk.
    if (el_gettype(e) != 21 || el_getsubtype(e) != 40 || el_datlen(e) < 6) return true;
    double v56[2] = {0, 0};
    el_getpts(e, 2, 4, v56);
    if (v56[0] >= 0) {
      // With w = 8.5 and h = 11, a frame at (0, 0) moves to (-11, 8.5). Its value 5 is then
      // negative, and the test above passes it over next time.
      v56[0] -= h;
      v56[1] += w;
      el_putpts(e, 2, 4, v56);
      el_setbit9_pair(1, e);
    }
    return true;
  });
  // Every drafting view's sheet record keeps the size as its values 4 and 5.
  for (const ELEM_REF& dview : mf_dvviews(d)) {
    const ELEM_REF sheet = mf_dvsheet(dview);
    if (sheet.off != 0) el_putpts(sheet, 2, 3, v);
  }
}

void mf_draftlenab(double& a, double& b) {
  a = mf_draftrec.lena;
  b = mf_draftrec.lenb;
}
void mf_draftsetab(const double& a, const double& b) {
  mf_draftrec.lena = a;
  mf_draftrec.lenb = b;
  // Only a is carried into the drawing, matching the entering code, which reads back a single
  // value for 37101; b lives in the session record alone.
  draft_putdoubles(37101, &a, 1);
}
void mf_draftlencd(double& c, double& d) {
  c = mf_draftrec.lenc;
  d = mf_draftrec.lend;
}
void mf_draftsetcd(const double& c, const double& d) {
  mf_draftrec.lenc = c;
  mf_draftrec.lend = d;
  const double v[2] = {c, d};
  draft_putdoubles(37102, v, 2);
}

bool mf_draftistext1(const TEXT16* text) {
  return sametext(mf_draftrec.text1, text);
}
bool mf_draftistext2(const TEXT16* text) {
  return sametext(mf_draftrec.text2, text);
}
namespace {

// The text's first 20 characters (native, blank padded) as the name (values 6 to 10) of the
// sheet records of the entered drawing's listed drafting views: the first (which 1) or the
// second and further (which 2). Their draft views are marked for redisplay.
void draft_sheetnames(int which, const TEXT16* text) {
  ELEM_REF d{};
  if (!draft_drawing(d)) return;
  char native[CV_MAXBYTES + 2] = {};
  int32_t st = 0;
  uc2nat_text(0, text, native, st);
  // A text that cannot be converted leaves the sheet records as they were, although the settings
  // already hold it.
  if (st != 0) return;
  char name[20];
  std::memset(name, ' ', sizeof name);
  // Shorter names keep their trailing blanks: "A1" is stored as A1 and 18 blanks. The 20 bytes
  // fill exactly the five words written below.
  for (std::size_t k = 0; k < sizeof name && native[k] != '\0'; ++k) name[k] = native[k];
  int32_t ints[5];
  std::memcpy(ints, name, sizeof ints);
  const std::vector<ELEM_REF> views = mf_dvviews(d);
  // which 1 visits only index 0; which 2 starts at index 1 and runs to the end. An empty list is
  // skipped in both cases.
  for (std::size_t k = which == 1 ? 0 : 1; k < views.size() && (which != 1 || k == 0); ++k) {
    const ELEM_REF sheet = mf_dvsheet(views[k]);
    if (sheet.off == 0) continue;
    el_putints(sheet, 5, 6, ints);
    for (const ELEM_REF& dv : mf_dvlinked(sheet)) el_setbit9_pair(1, dv);
  }
}

// Marks for redisplay the draft views of the entered drawing's listed drafting views
// (switch 2), or every shown element of its model (switch 4).
void draft_mark(int which) {
  ELEM_REF d{};
  if (!draft_drawing(d)) return;
  if (which == 4) {
    mf_eachelem(d.hdl, [&](const ELEM_REF& e) {
      if (el_getdisp(e) != 0) el_setbit9(1, e);
      return true;
    });
    return;
  }
  for (const ELEM_REF& dview : mf_dvviews(d)) {
    const ELEM_REF sheet = mf_dvsheet(dview);
    // Without a sheet record, the links of the drafting view itself are followed instead.
    for (const ELEM_REF& dv : mf_dvlinked(sheet.off != 0 ? sheet : dview)) el_setbit9_pair(1, dv);
  }
}

}  // namespace

void mf_draftsettext1(const TEXT16* text) {
  settext(mf_draftrec.text1, text);
  // Passes the stored field rather than the argument, so the sheet records get the cut, terminated
  // text and a null argument acts as an empty one.
  draft_sheetnames(1, mf_draftrec.text1);
}
void mf_draftsettext2(const TEXT16* text) {
  settext(mf_draftrec.text2, text);
  draft_sheetnames(2, mf_draftrec.text2);
}
void mf_drafttext(const int32_t& which, TEXT16* text) {
  const TEXT16* f = which == 2 ? mf_draftrec.text2 : mf_draftrec.text1;
  // Copies the full field width whatever the text's length, so the caller needs room for all
  // DRAFT_TEXTUNITS units. Any which other than 2 selects text 1.
  std::memcpy(text, f, sizeof(TEXT16) * DRAFT_TEXTUNITS);
}

void mf_draftpair(const int32_t& i, int32_t& a, int32_t& b) {
  if (i < 0 || i >= 5) {
    a = 0;
    b = 0;
    return;
  }
  a = mf_draftrec.pairs[i].a;
  b = mf_draftrec.pairs[i].b;
}
void mf_draftsetpair(const int32_t& i, const int32_t& a, const int32_t& b) {
  if (i < 0 || i >= 5) return;
  // Wrapped to the stored widths at once, so memory holds what a save and reload would give: b =
  // 200 becomes -56.
  mf_draftrec.pairs[i].a = sext(static_cast<uint32_t>(a), 24);
  mf_draftrec.pairs[i].b = sext(static_cast<uint32_t>(b), 8);
}

void mf_draftcode(const int32_t& i, char* text) {
  if (i < 0 || i >= 6) {
    text[0] = '\0';
    return;
  }
  std::memcpy(text, mf_draftrec.codes[i].code, 4);
  text[4] = '\0';
}
int32_t mf_draftint(const int32_t& i) {
  // An index out of range gives -1, which can also be a stored value.
  if (i < 0 || i >= 6) return -1;
  return mf_draftrec.codes[i].value;
}
void mf_draftsetcode(const int32_t& i, const char* text) {
  if (i < 0 || i >= 6) return;
  std::memset(mf_draftrec.codes[i].code, 0, 4);
  // Short codes are padded with blanks to four characters, "AB" to "AB" and two blanks, before
  // el_fixname; a null text starts as four blanks.
  char name[5] = {' ', ' ', ' ', ' ', '\0'};
  for (int k = 0; k < 4 && text != nullptr && text[k] != '\0'; ++k) name[k] = text[k];
  el_fixname(name);
  std::memcpy(mf_draftrec.codes[i].code, name, 4);
}
void mf_draftsetint(const int32_t& i, const int32_t& value) {
  if (i < 0 || i >= 6) return;
  mf_draftrec.codes[i].value = value;
}

namespace {
// Gives exactly 0 or 1 for switches 1 to 4. Closing the gate hides their stored values without
// changing them; switches 5 to 9 bypass it and return the stored byte.
int32_t gated(int k) {
  return (mf_draftrec.flags[k] != 0 && mf_draftgateb != 0) ? 1 : 0;
}
void setflag(int k, int32_t b) {
  mf_draftrec.flags[k] = static_cast<uint8_t>(b);
}
}  // namespace

int32_t mf_draftflg1() {
  return gated(0);
}
int32_t mf_draftflg2() {
  return gated(1);
}
int32_t mf_draftflg3() {
  return gated(2);
}
int32_t mf_draftflg4() {
  return gated(3);
}
int32_t mf_draftflg5() {
  return mf_draftrec.flags[4];
}
int32_t mf_draftflg6() {
  return mf_draftrec.flags[5];
}
int32_t mf_draftflg7() {
  return mf_draftrec.flags[6];
}
int32_t mf_draftflg8() {
  return mf_draftrec.flags[7];
}
int32_t mf_draftflg9() {
  return mf_draftrec.flags[8];
}
void mf_draftsetflg1(const int32_t& b) {
  setflag(0, b);
  // The related elements of every sheet frame (type 21 subtype 40) are redisplayed.
  ELEM_REF d{};
  // Unlike the other setters, this one falls back to the current model when no drawing is entered.
  const int32_t h = draft_drawing(d) ? d.hdl : md_curhdl();
  mf_eachelem(h, [&](const ELEM_REF& e) {
    if (el_gettype(e) != 21 || el_getsubtype(e) != 40) return true;
    int32_t n = 0;
    el_relcount(e, n);
    // The count is fetched first to size the buffer. A count of 100000 or more is treated like
    // none, and nothing is marked for that frame.
    std::vector<ELEM_REF> rel(static_cast<std::size_t>(n > 0 && n < 100000 ? n : 0));
    if (!rel.empty()) el_getrels(e, static_cast<int32_t>(rel.size()), 0, rel.data());
    for (const ELEM_REF& r : rel)
      if (r.off != 0) el_setbit9_pair(1, r);
    return true;
  });
}
void mf_draftsetflg2(const int32_t& b) {
  // Must be worked out before setflag overwrites the old value. Only on or off counts: going from
  // 1 to 2 marks nothing.
  const bool changed = (mf_draftrec.flags[1] != 0) != (b != 0);
  setflag(1, b);
  if (changed) draft_mark(2);
}
void mf_draftsetflg3(const int32_t& b) {
  setflag(2, b);
}
void mf_draftsetflg4(const int32_t& b) {
  // Redisplay covers the whole model here, so it is limited to a real change between off and on.
  if ((mf_draftrec.flags[3] != 0) != (b != 0)) draft_mark(4);
  setflag(3, b);
}
void mf_draftsetflg5(const int32_t& b) {
  setflag(4, b);
}
void mf_draftsetflg6(const int32_t& b) {
  setflag(5, b);
}
void mf_draftsetflg7(const int32_t& b) {
  setflag(6, b);
}
void mf_draftsetflg8(const int32_t& b) {
  setflag(7, b);
}
void mf_draftsetflg9(const int32_t& b) {
  setflag(8, b);
}
