/*
 * Moves the session settings between the profile file's tagged records and the global blocks where
 * the program keeps them, one reader and one writer for each of twelve groups. A reader encodes
 * the present values into a buffer, lays the record over them and decodes the result, so an absent
 * or short record usually leaves settings as they were. Tags, word order and byte offsets must
 * agree between the two halves of a pair. pf_read indexes the file, runs the readers in table
 * order and frees the index; pf_write opens, runs the writers and closes. The order matters: the
 * unit must be set before the groups that convert lengths by it. bd_profdef sets the start values,
 * which pf_read then overlays.
 */
#include "session/profgroups.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/blkall.h"
#include "base/units.h"
#include "base/words.h"
#include "datatran/common/dtcom.h"
#include "display/dspstat.h"
#include "model/colrtab.h"
#include "modelfile/io/mfcompat.h"
#include "modelfile/symbols/mfmember.h"
#include "modelfile/io/mfwrite.h"
#include "regen/afca.h"
#include "session/dminit.h"
#include "session/fkbox.h"
#include "session/profile.h"
#include "session/setupfile.h"
#include "ui/angfmt.h"
#include "ui/fldlay.h"

PF_STORE pf_store;

namespace {

// Model-file control words as MF_CA holds them.
constexpr int kWordA = 5;
constexpr int kWordB = 6;
constexpr int kFileMode = 8;
constexpr int kWordC = 10;

// File and directory permission words in bd_draft.filewords.
constexpr int kFilePerm = 7;
constexpr int kDirPerm1 = 8;
constexpr int kDirPerm2 = 9;

using Buf = uint8_t[PF_MAXDATA];

// The record of tag over buf, which the caller has filled with the current values, so
// that a short record changes only the fields it covers; at most cap bytes are taken.
// Result the record's length, 0 when absent.
int32_t fetch(int32_t tag, uint8_t* buf, int32_t cap) {
  // The record's version is received but not used; put writes version 0 for the records of these
  // groups.
  int32_t version = 0, length = 0;
  pf_getrec(tag, version, length, buf, cap);
  return length;
}

void put(int32_t tag, const uint8_t* buf, int32_t len) {
  pf_putrec(tag, 0, len, buf);
}

void put_word(int32_t tag, int32_t v) {
  Buf b;
  pf_putword(b, v);
  put(tag, b, 4);
}

// The present value of v is encoded first, so v serves as the default as well as the result. When
// the record is absent v is not touched, and callers use the false result to skip the tags that
// depend on this one.
bool get_word(int32_t tag, int32_t& v) {
  Buf b;
  pf_putword(b, v);
  if (fetch(tag, b, 4) <= 0) return false;
  v = pf_word(b);
  return true;
}

// The record takes 4 * n bytes of a Buf, so n must not exceed PF_MAXDATA / 4.
void put_words(int32_t tag, const int32_t* w, int n) {
  Buf b;
  for (int k = 0; k < n; ++k) pf_putword(b + 4 * k, w[k]);
  put(tag, b, 4 * n);
}

// A record shorter than 4 * n bytes changes only the leading words: with n = 6 and a record of 8
// bytes, w[0] and w[1] are new and w[2] to w[5] come back as they were. Callers must therefore
// fill w before the call.
bool get_words(int32_t tag, int32_t* w, int n) {
  Buf b;
  for (int k = 0; k < n; ++k) pf_putword(b + 4 * k, w[k]);
  if (fetch(tag, b, 4 * n) <= 0) return false;
  for (int k = 0; k < n; ++k) w[k] = pf_word(b + 4 * k);
  return true;
}

// A text record into a field of n characters: the record's bytes up to and with the
// first NUL (all of them when it holds none), cut to the field, the rest blank.
void text_in(char* f, std::size_t n, const uint8_t* d, int32_t len) {
  std::size_t k = 0;
  while (k < static_cast<std::size_t>(len) && d[k] != 0) ++k;
  // The NUL is copied when it fits, so the bytes "AB" and NUL put into a field of 4 give A, B,
  // NUL, blank. A text of n or more characters fills the field and leaves no terminator; such
  // fields must be read by length.
  if (k < static_cast<std::size_t>(len)) ++k;  // with its NUL
  std::memset(f, ' ', n);
  std::memcpy(f, d, k < n ? k : n);
}

// Reads a text record into the field; an absent one blanks it when blank is set.
bool get_text(int32_t tag, char* f, std::size_t n, bool blank) {
  // The buffer needs no start values here, since text_in looks only at the record's own bytes.
  Buf b;
  const int32_t len = fetch(tag, b, PF_MAXDATA);
  if (len > 0)
    text_in(f, n, b, len);
  else if (blank)
    std::memset(f, ' ', n);
  return len > 0;
}

// A field written up to its first NUL, or whole with its trailing blanks, then a NUL;
// at most maxchars characters.
void put_text(int32_t tag, const char* f, std::size_t n, std::size_t maxchars) {
  Buf b;
  std::size_t k = 0;
  const std::size_t lim = n < maxchars ? n : maxchars;
  while (k < lim && f[k] != '\0') ++k;
  // The record is k + 1 bytes long, so maxchars must stay below PF_MAXDATA. A field of 14 blanks
  // is written as 14 blanks and a NUL, 15 bytes; an empty field becomes a single NUL, which
  // differs from an absent record.
  std::memcpy(b, f, k);
  b[k] = 0;
  put(tag, b, static_cast<int32_t>(k + 1));
}

// Takes the field size from the array type. Single characters, pointers and partial fields have to
// use the overload with an explicit size.
template <std::size_t N>
void put_text(int32_t tag, const char (&f)[N], std::size_t maxchars) {
  put_text(tag, f, N, maxchars);
}

template <std::size_t N>
bool get_text(int32_t tag, char (&f)[N], bool blank) {
  return get_text(tag, f, N, blank);
}

double upi() {
  return curupi();
}

// The colour sources of the attribute control (switches and priorities 1 to 5): the display
// attribute words that a model's attribute control element takes when it is made.
int32_t* source_switch(int k) {
  // With k from 0 to 4 the switches are words 7 to 11 and the priorities words 15 to 19; the
  // records hold them interleaved as switch, priority pairs.
  return &dspattr.w[7 + k];
}
int32_t* source_priority(int k) {
  return &dspattr.w[15 + k];
}

}  // namespace

// ---- data management ----------------------------------------------------------------

extern "C" TAVRIN_API void gtdmdf(int32_t* dir1, int32_t* dir2, int32_t* file, int32_t* open1,
                                  int32_t* open2, int32_t* mode) {
  // Null arguments are skipped, so a caller can ask for just the values it needs. The mode result
  // is 1 or 2, whatever the store holds.
  if (dir1) *dir1 = bd_draft.filewords[kDirPerm1];
  if (dir2) *dir2 = bd_draft.filewords[kDirPerm2];
  if (file) *file = bd_draft.filewords[kFilePerm];
  if (open1) *open1 = bd_dmdef.flag;
  if (open2) *open2 = bd_dmdef.first;
  if (mode) *mode = pf_store.dmswitch == 2 ? 2 : 1;
}

extern "C" TAVRIN_API void stdmdf(int32_t* dir1, int32_t* dir2, int32_t* file, int32_t* open1,
                                  int32_t* open2, int32_t* mode) {
  // The permission words are only carried: whoever creates files with them passes them
  // through the umask.
  if (dir1) bd_draft.filewords[kDirPerm1] = *dir1;
  if (dir2) bd_draft.filewords[kDirPerm2] = *dir2;
  if (file) bd_draft.filewords[kFilePerm] = *file;
  if (open1) bd_dmdef.flag = *open1;
  if (open2) bd_dmdef.first = *open2;
  // A mode other than 2 is stored as 1, which keeps the switch to its two values even when the
  // number comes from a profile.
  if (mode) pf_store.dmswitch = *mode == 2 ? 2 : 1;
}

void pf_rddm() {
  PF_STORE& s = pf_store;
  Buf b;
  int32_t len = fetch(1, b, PF_MAXDATA);
  // A text of length 1 is a lone NUL, the form pf_wrdm uses for the standard directories. A longer
  // one names a directory and clears the flag; an absent record changes neither the flag nor the
  // directory.
  if (len == 1) {
    pf_stddirs();
    s.stdflag = 1;
  } else if (len > 1) {
    text_in(pf_dirs.mdldir, sizeof pf_dirs.mdldir, b, len);
    s.stdflag = 0;
  }

  len = fetch(2, b, PF_MAXDATA);
  if (len >= 8) {
    const int32_t mode = pf_word(b);
    // Stored modes 1, 2 and 3 stand for 0, 1 and -1 in memory, and an unknown number falls back to
    // 0. pf_wrdm applies the reverse mapping.
    s.listmode = mode == 3 ? -1 : mode == 2 ? 1 : 0;
    // The widths the record holds, cut to the room of the layout.
    int32_t n = pf_word(b + 4);
    // The count in the record is not relied on alone: a record of 20 bytes has room for (20 - 8) /
    // 4 = 3 widths, so a count of 5 is cut to 3.
    const int32_t held = (len - 8) / 4;
    if (n < 0) n = 0;
    if (n > held) n = held;
    if (n > PF_MAXWIDTHS) n = PF_MAXWIDTHS;
    s.nfields = n;
    s.totalwidth = 0;
    for (int32_t k = 0; k < n; ++k) {
      s.widths[k] = pf_word(b + 8 + 4 * k);
      // The sum is formed in 64 bits and held at the 32-bit limits after each width, so large
      // stored widths cannot overflow it.
      s.totalwidth = static_cast<int32_t>(
          std::clamp<int64_t>(int64_t{s.totalwidth} + s.widths[k], INT32_MIN, INT32_MAX));
    }
  }

  // Record order is file permission, two directory permissions, mode, then the two open words.
  // That differs from the argument order of gtdmdf and stdmdf, hence the shuffled indices, which
  // must be the same here and in pf_wrdm.
  int32_t w3[6];
  gtdmdf(&w3[1], &w3[2], &w3[0], &w3[4], &w3[5], &w3[3]);
  if (get_words(3, w3, 6)) stdmdf(&w3[1], &w3[2], &w3[0], &w3[4], &w3[5], &w3[3]);

  get_text(57, bd_draft.stdpath, true);
  get_text(15, bd_draft.stdnote, true);
  // Tag 32 counts only together with tag 31. If 31 is present and 32 is not, stdlib is blanked; if
  // 31 is absent, both fields stay.
  if (get_text(31, bd_draft.libblank, false)) get_text(32, bd_draft.stdlib, true);
  // Only the first 14 characters come from the record. The remainder of the field is blanked so
  // that no tail of an earlier name survives.
  if (get_text(16, bd_draft.sysname, 14, false)) {
    std::memset(bd_draft.sysname + 14, ' ', sizeof bd_draft.sysname - 14);
    get_text(17, bd_draft.fmtname, true);
  }
  // Tag 36 decides for the group: without it the three colour names stay, with it a missing name
  // becomes blank.
  if (get_word(36, pf_colrmodel.ask)) {
    get_text(38, s.colrname1, true);
    get_text(39, s.colrname2, true);
    get_text(58, pf_colrmodel.name, true);
  }
  int32_t warm = 0;
  // The present limit is fetched first so that warm holds a valid value for get_word to start
  // from.
  ws_wrmlimit(0, warm);
  if (get_word(42, warm)) ws_wrmlimit(1, warm);
  get_word(51, mf_ownstamp);
  get_word(65, s.dmword65);

  // Comes after tags 2 and 3, because it passes on the widths and the permission words those
  // records may just have changed.
  ut_setfldlay(s.nfields, s.widths, bd_draft.filewords[kFilePerm], bd_draft.filewords[kDirPerm1],
               bd_draft.filewords[kDirPerm2]);
}

void pf_wrdm() {
  const PF_STORE& s = pf_store;
  if (s.stdflag != 0) {
    // With a limit of 0 characters this writes just the NUL, the one-byte record that pf_rddm
    // takes as the standard directories.
    put_text(1, "", 1, 0);
  } else {
    // The length ends at the first NUL and then drops trailing blanks, so the padding of the field
    // does not become part of the path. An all-blank field ends with k = 0 and is written like the
    // standard-directory record.
    std::size_t k = 0;
    while (k < sizeof pf_dirs.mdldir && pf_dirs.mdldir[k] != '\0') ++k;
    while (k > 0 && pf_dirs.mdldir[k - 1] == ' ') --k;
    put_text(1, pf_dirs.mdldir, k, 254);
  }
  int32_t w2[2 + PF_MAXWIDTHS];
  w2[0] = s.listmode == -1 ? 3 : s.listmode == 1 ? 2 : 1;
  // The limits keep both w2 and the widths array within bounds whatever nfields holds. The record
  // then has 8 + 4 * n bytes, the size from which pf_rddm works out how many widths it can take.
  const int32_t n = s.nfields < 0 ? 0 : s.nfields > PF_MAXWIDTHS ? PF_MAXWIDTHS : s.nfields;
  w2[1] = n;
  for (int32_t k = 0; k < n; ++k) w2[2 + k] = s.widths[k];
  put_words(2, w2, 2 + n);
  int32_t w3[6];
  gtdmdf(&w3[1], &w3[2], &w3[0], &w3[4], &w3[5], &w3[3]);
  put_words(3, w3, 6);
  put_text(57, bd_draft.stdpath, 254);
  put_text(15, bd_draft.stdnote, 14);
  put_text(31, bd_draft.libblank, 14);
  put_text(32, bd_draft.stdlib, 14);
  put_text(16, bd_draft.sysname, 14);
  put_text(17, bd_draft.fmtname, 14);
  put_word(36, pf_colrmodel.ask);
  put_text(38, s.colrname1, 14);
  put_text(39, s.colrname2, 14);
  put_text(58, pf_colrmodel.name, 254);
  int32_t warm = 0;
  ws_wrmlimit(0, warm);
  put_word(42, warm);
  put_word(51, mf_ownstamp);
  put_word(65, s.dmword65);
}

// ---- units and attributes ---------------------------------------------------------

void pf_rdunits() {
  // Tag 41 goes first and the same two values in tag 4, at bytes 16 and 20, are used only without
  // it. This order is needed because pf_wrmfctl writes zeros at those bytes of tag 4, which would
  // otherwise replace the settings.
  int32_t w41[2] = {bd_panel.vwconv[0], bd_panel.dpflag};
  if (get_words(41, w41, 2)) {
    bd_panel.vwconv[0] = w41[0];
    bd_panel.dpflag = w41[1];
  } else {
    Buf b;
    std::memset(b, 0, 32);
    pf_putword(b + 16, bd_panel.vwconv[0]);
    pf_putword(b + 20, bd_panel.dpflag);
    if (fetch(4, b, 32) > 0) {
      bd_panel.dpflag = pf_word(b + 20);
      bd_panel.vwconv[0] = pf_word(b + 16);
    }
  }
  Buf b;
  // The unit has to be in force before pf_rdkeys and pf_rdblk49 run, since both divide stored
  // lengths by upi().
  pf_putdbl(b, upi());
  if (fetch(5, b, 8) > 0) {
    double u = pf_dbl(b);
    chunit(&u);  // ignores a request below 0.01 or no number
  }
  int32_t pairs[10];
  for (int k = 0; k < 5; ++k) {
    pairs[2 * k] = *source_switch(k);
    pairs[2 * k + 1] = *source_priority(k);
  }
  if (get_words(66, pairs, 10)) {
    for (int k = 0; k < 5; ++k) {
      *source_switch(k) = pairs[2 * k];
      *source_priority(k) = pairs[2 * k + 1];
    }
  } else if (get_words(23, pairs, 8)) {
    // Without tag 66, tag 23 supplies four pairs. It has none for the fifth source, which is given
    // switch 0 and priority 5, the last place.
    for (int k = 0; k < 4; ++k) {
      *source_switch(k) = pairs[2 * k];
      *source_priority(k) = pairs[2 * k + 1];
    }
    *source_switch(4) = 0;
    *source_priority(4) = 5;
  }
  get_words(30, dspattr.w, 6);
  int32_t t = pf_gettxtopt();
  if (get_word(43, t)) pf_settxtopt(t);
}

void pf_wrunits() {
  const int32_t w41[2] = {bd_panel.vwconv[0], bd_panel.dpflag};
  put_words(41, w41, 2);
  Buf b;
  pf_putdbl(b, upi());
  put(5, b, 8);
  int32_t pairs[10];
  for (int k = 0; k < 5; ++k) {
    pairs[2 * k] = *source_switch(k);
    pairs[2 * k + 1] = *source_priority(k);
  }
  put_words(66, pairs, 10);
  put_words(30, dspattr.w, 6);
  put_word(43, pf_gettxtopt());
}

// ---- model-file control -------------------------------------------------------------

void pf_rdmfctl() {
  Buf b;
  // Layout of the 32 bytes: word A at 0, word B at 8, file mode at 12, size limit at 24, version
  // at 28. Bytes 4 to 7 and 16 to 23 stay zero and are not decoded here.
  std::memset(b, 0, 32);
  pf_putword(b, mf_ca.w[kWordA]);
  pf_putword(b + 8, mf_ca.w[kWordB]);
  pf_putword(b + 12, mf_ca.w[kFileMode]);
  pf_putword(b + 24, mf_ca.w[MF_CA_SIZELIM]);
  pf_putword(b + 28, mf_ca.w[MF_CA_VERSION]);
  if (fetch(4, b, 32) > 0) {
    mf_ca.w[kWordA] = pf_word(b);
    mf_ca.w[kWordB] = pf_word(b + 8);
    mf_ca.w[kFileMode] = pf_word(b + 12);
    mf_ca.w[MF_CA_SIZELIM] = pf_word(b + 24);
    mf_ca.w[MF_CA_VERSION] = pf_word(b + 28);
    // Tag 11 has two words but only the first is kept; the second is written as 0. It is looked up
    // only when tag 4 is present.
    int32_t c[2] = {mf_ca.w[kWordC], 0};
    if (get_words(11, c, 2)) mf_ca.w[kWordC] = c[0];
  }
  // Called whether or not a record was found, after the control words have their final values.
  md_compatmask();
}

void pf_wrmfctl() {
  Buf b;
  std::memset(b, 0, 32);
  pf_putword(b, mf_ca.w[kWordA]);
  pf_putword(b + 8, mf_ca.w[kWordB]);
  pf_putword(b + 12, mf_ca.w[kFileMode]);
  pf_putword(b + 24, mf_ca.w[MF_CA_SIZELIM]);
  pf_putword(b + 28, mf_ca.w[MF_CA_VERSION]);
  put(4, b, 32);
  const int32_t c[2] = {mf_ca.w[kWordC], 0};
  put_words(11, c, 2);
}

// ---- drawing parameters -------------------------------------------------------------

namespace {

// Tag 25: word entries 4, 5, 6, 9, the attribute value of row 12, entries 13, 3, 17, 11
// (a value of 0 marks the attribute value).
constexpr int kTag25[9] = {4, 5, 6, 9, 0, 13, 3, 17, 11};

// Entries count from 1 across two arrays: 1 to 18 are i[0] to i[17], and 19 onward are w[0]
// onward. Entry 4 is thus i[3].
int32_t& dm_word(int k) {
  return k <= 18 ? dm_def.i[k - 1] : dm_def.w[k - 19];
}

void dbl_words(double d, int32_t* w) {
  std::memcpy(w, &d, 8);
}

// Tag 24: real 15, reals 1 and 2 as four words, reals 3, 11, 12, 13.
void enc24(uint8_t* b) {
  // The 56 bytes are real 15 at 0, reals 1 and 2 as words at 8 to 23, and four reals at 24 to 55.
  // The words are halves in memory order, each encoded on its own, so dec24 must join them in the
  // same order and not read them as doubles.
  pf_putdbl(b, dm_def.d[14]);
  int32_t w[4];
  dbl_words(dm_def.d[0], w);
  dbl_words(dm_def.d[1], w + 2);
  for (int k = 0; k < 4; ++k) pf_putword(b + 8 + 4 * k, w[k]);
  const int reals[4] = {3, 11, 12, 13};
  for (int k = 0; k < 4; ++k) pf_putdbl(b + 24 + 8 * k, dm_def.d[reals[k] - 1]);
}

void dec24(const uint8_t* b) {
  dm_def.d[14] = pf_dbl(b);
  int32_t w[4];
  for (int k = 0; k < 4; ++k) w[k] = pf_word(b + 8 + 4 * k);
  std::memcpy(&dm_def.d[0], w, 8);
  std::memcpy(&dm_def.d[1], w + 2, 8);
  const int reals[4] = {3, 11, 12, 13};
  for (int k = 0; k < 4; ++k) dm_def.d[reals[k] - 1] = pf_dbl(b + 24 + 8 * k);
}

}  // namespace

void pf_rddraw() {
  int32_t w6[6] = {dm_def.i[9],        bd_panel.vwconv[1], bd_panel.vwconv[2],
                   bd_panel.vwconv[3], bd_panel.vwconv[4], bd_panel.vwconv[5]};
  if (get_words(6, w6, 6)) {
    dm_def.i[9] = w6[0];
    for (int k = 1; k < 6; ++k) bd_panel.vwconv[k] = w6[k];
  }
  int32_t w25[9];
  for (int k = 0; k < 9; ++k) w25[k] = kTag25[k] == 0 ? dm_def.text[11][0] : dm_word(kTag25[k]);
  // Tag 25 also decides whether tags 44, 24 and 67 are looked at; without it those drawing values
  // stay as they are.
  if (get_words(25, w25, 9)) {
    for (int k = 0; k < 9; ++k) {
      // Position 4 of the record, where kTag25 holds 0, goes to the text row instead of a numbered
      // entry. A stored 248 is passed over there and leaves the present attribute value in place.
      if (kTag25[k] != 0)
        dm_word(kTag25[k]) = w25[k];
      else if (w25[k] != 248)
        dm_def.text[11][0] = static_cast<uint16_t>(w25[k]);
    }
    get_word(44, dm_def.w[1]);
    Buf b;
    enc24(b);
    if (fetch(24, b, 56) > 0) dec24(b);
    get_word(67, dm_def.p0);
  }
  // Runs even when no drawing record was found, so it must stay after the decoding and outside the
  // test on tag 25.
  int32_t mode = 5, index = 0;
  dminit(&mode, &index);
}

void pf_wrdraw() {
  const int32_t w6[6] = {dm_def.i[9],        bd_panel.vwconv[1], bd_panel.vwconv[2],
                         bd_panel.vwconv[3], bd_panel.vwconv[4], bd_panel.vwconv[5]};
  put_words(6, w6, 6);
  int32_t w25[9];
  for (int k = 0; k < 9; ++k) w25[k] = kTag25[k] == 0 ? dm_def.text[11][0] : dm_word(kTag25[k]);
  put_words(25, w25, 9);
  put_word(44, dm_def.w[1]);
  Buf b;
  enc24(b);
  put(24, b, 56);
  put_word(67, dm_def.p0);
}

// ---- text parameters ------------------------------------------------------------------

void pf_rdtext() {
  PF_STORE& s = pf_store;
  int32_t blk[DT_PARMWORDS];
  dt_parmblk(1, blk);
  // Word 8 of the block is replaced by the value kept in the store, so that this value, and not
  // the block's own, is the default when tag 45 is absent.
  blk[7] = s.txtword8;
  get_words(7, blk, 4);
  // Tag 7 covers words 1 to 4 of the block and tag 8 covers words 7, 10, 11 and 12, so the latter
  // need gathering and scattering by hand. pf_wrtext uses the same selection.
  int32_t w8[4] = {blk[6], blk[9], blk[10], blk[11]};
  if (get_words(8, w8, 4)) {
    blk[6] = w8[0];
    blk[9] = w8[1];
    blk[10] = w8[2];
    blk[11] = w8[3];
  }
  get_word(45, blk[7]);
  dt_parmblk(3, blk);
  // A word of 0 does not replace the kept value, and pf_wrtext writes the kept one to tag 45, so a
  // nonzero setting is not lost by a later read that yields 0.
  if (blk[7] != 0) s.txtword8 = blk[7];
  get_word(46, txtparm.dflt8flag);
  int32_t mode = ev_keyin.textmode;
  // The number is read into a local first, so a mode other than 1 or 2 in the profile leaves the
  // present text mode alone.
  if (get_word(47, mode) && (mode == 1 || mode == 2)) ev_keyin.textmode = mode;
  get_word(55, s.crvopt);
  dt_parmblk(1, blk);
  dt_parmblk(0, blk);
}

void pf_wrtext() {
  const PF_STORE& s = pf_store;
  int32_t blk[DT_PARMWORDS];
  dt_parmblk(1, blk);
  put_words(7, blk, 4);
  const int32_t w8[4] = {blk[6], blk[9], blk[10], blk[11]};
  put_words(8, w8, 4);
  put_word(45, s.txtword8);
  put_word(46, txtparm.dflt8flag);
  put_word(47, ev_keyin.textmode);
  put_word(55, s.crvopt);
}

// ---- display ------------------------------------------------------------------------------

namespace {

// The display state's four reals in the record order of tag 9: the dash, the gap, the
// shortest dash and the arrow length.
float* disp_real(int k) {
  float* const order[4] = {&dspstat.pat_dash, &dspstat.pat_gap, &dspstat.pat_min,
                           &dspstat.arrow_len};
  return order[k];
}

// The three display state words of tag 56: those rg_dispst1-3 return.
int32_t* disp_words() {
  // Word 0 of dspstate is left out; the record holds words 1 to 3.
  return bd_draft.dspstate + 1;
}

}  // namespace

void pf_rddisp() {
  PF_STORE& s = pf_store;
  Buf b;
  for (int k = 0; k < 4; ++k) pf_putreal(b + 4 * k, *disp_real(k));
  if (fetch(9, b, 16) > 0)
    for (int k = 0; k < 4; ++k) *disp_real(k) = pf_real(b + 4 * k);
  pf_putdbl(b, dspstat.prof_tol[0]);
  pf_putdbl(b + 8, dspstat.prof_tol[1]);
  if (fetch(50, b, 16) > 0) {
    dspstat.prof_tol[0] = pf_dbl(b);
    dspstat.prof_tol[1] = pf_dbl(b + 8);
  }
  get_words(56, disp_words(), 3);
  int32_t pair[2];
  pf_getdspopt(pair);
  // The pair is the two halves of one double, the tolerance afca.tolset, carried as words. Both
  // halves must be set before the call, which pf_getdspopt above has done.
  if (get_words(62, pair, 2)) pf_setdspopt(pair);
  get_word(63, s.angw63);
}

void pf_wrdisp() {
  const PF_STORE& s = pf_store;
  Buf b;
  for (int k = 0; k < 4; ++k) pf_putreal(b + 4 * k, *disp_real(k));
  put(9, b, 16);
  pf_putdbl(b, dspstat.prof_tol[0]);
  pf_putdbl(b + 8, dspstat.prof_tol[1]);
  put(50, b, 16);
  put_words(56, disp_words(), 3);
  int32_t pair[2];
  pf_getdspopt(pair);
  put_words(62, pair, 2);
  put_word(63, s.angw63);
}

void pf_getdspopt(int32_t* pair) {
  word_putdbl(pair, afca.tolset);
}

void pf_setdspopt(const int32_t* pair) {
  afca.tolset = word_getdbl(pair);
}

int32_t pf_getcrvopt() {
  return pf_store.crvopt;
}

int32_t pf_gettxtopt() {
  return pf_store.txtopt;
}

void pf_settxtopt(const int32_t& value) {
  pf_store.txtopt = value;
}

// ---- data translation ---------------------------------------------------------------

void pf_rddt() {
  DTCOM_AREA& d = DTCOM;
  get_text(10, bd_version.wkid, false);
  // Tag 13 is the key to the rest of the group: without it tags 35, 40, 48 and 61 are ignored. Tag
  // 10 is read beforehand and does not depend on it.
  if (!get_word(13, d.popt13)) return;
  if (get_words(35, d.txtsize, 3)) {
    Buf b;
    // The record holds a 4-byte real while the value is converted to float for it, so a stored
    // height keeps only single precision.
    pf_putreal(b, static_cast<float>(d.trtxth));
    if (fetch(40, b, 4) > 0) d.trtxth = pf_real(b);
  }
  get_words(48, d.popt48, 2);
  get_word(61, d.popt61);
}

void pf_wrdt() {
  const DTCOM_AREA& d = DTCOM;
  put_text(10, bd_version.wkid, 4);
  put_word(13, d.popt13);
  put_words(35, d.txtsize, 3);
  Buf b;
  pf_putreal(b, static_cast<float>(d.trtxth));
  put(40, b, 4);
  put_words(48, d.popt48, 2);
  put_word(61, d.popt61);
}

// ---- key box and notation ---------------------------------------------------------------

void pf_rdkeys() {
  PF_STORE& s = pf_store;
  // The key box of that id becomes current (none registered yet: nothing changes), and
  // start-up makes it current once the boxes are registered.
  if (get_word(12, fkb_tab.startbox)) {
    int32_t st = 0;
    fk_selbox(fkb_tab.startbox, st);
  }
  if (get_word(18, bd_draft.fifword)) {
    // For the one-character fields an absent record gives a blank, whereas a record with only a
    // NUL puts that NUL in the field. pf_wrkeys writes a NUL character back as the same one-byte
    // record, so the two cases stay distinct.
    get_text(19, bd_draft.fifden, true);
    get_text(20, &bd_draft.footmark, 1, true);
    get_text(21, &bd_draft.inchmark, 1, true);
    get_text(22, &bd_draft.fifsep, 1, true);
  }
  Buf b;
  pf_putreal(b, s.fitfac);
  if (fetch(52, b, 4) > 0) {
    // The factor divides: 0 or no number keeps the old factor and its reciprocal.
    const float f = pf_real(b);
    // The reciprocal is set along with the factor because the two must agree; a factor of 4 gives
    // 0.25.
    if (f != 0.0f && std::isfinite(f)) {
      s.fitfac = f;
      s.fitrecip = 1.0f / f;
    }
  }
  // Seven colours of three 4-byte reals make 84 bytes, in rows 1 to 7 of the table; row 0 is not
  // stored. The first component of colour 2 lies at byte 12.
  for (int c = 0; c < 7; ++c)
    for (int k = 0; k < 3; ++k) pf_putreal(b + 12 * c + 4 * k, colrtab.fixed[c + 1][k]);
  if (fetch(53, b, 84) > 0)
    for (int c = 0; c < 7; ++c)
      for (int k = 0; k < 3; ++k) colrtab.fixed[c + 1][k] = pf_real(b + 12 * c + 4 * k);
  int32_t v = dspstat.prof_disp[0];
  if (get_word(59, v)) dspstat.prof_disp[0] = v == 1 ? 1 : 0;
  get_word(68, dspstat.prof_disp[2]);
  get_word(60, dspstat.prof_disp[1]);
  // The distance is stored in the user's unit: multiplied by upi() when written and divided by it
  // when read. With a factor of 25.4, a distance of 0.5 is stored as 12.7.
  pf_putreal(b, static_cast<float>(bd_draft.regendist * upi()));
  if (fetch(69, b, 4) > 0) bd_draft.regendist = static_cast<float>(pf_real(b) / upi());
  get_word(70, dspstat.axis_label);
}

void pf_wrkeys() {
  const PF_STORE& s = pf_store;
  put_word(12, fkb_tab.startbox);
  put_word(18, bd_draft.fifword);
  put_text(19, bd_draft.fifden, 4);
  put_text(20, &bd_draft.footmark, 1, 1);
  put_text(21, &bd_draft.inchmark, 1, 1);
  put_text(22, &bd_draft.fifsep, 1, 1);
  Buf b;
  pf_putreal(b, s.fitfac);
  put(52, b, 4);
  for (int c = 0; c < 7; ++c)
    for (int k = 0; k < 3; ++k) pf_putreal(b + 12 * c + 4 * k, colrtab.fixed[c + 1][k]);
  put(53, b, 84);
  put_word(59, dspstat.prof_disp[0]);
  put_word(68, dspstat.prof_disp[2]);
  put_word(60, dspstat.prof_disp[1]);
  pf_putreal(b, static_cast<float>(bd_draft.regendist * upi()));
  put(69, b, 4);
  put_word(70, dspstat.axis_label);
}

// ---- angle block ----------------------------------------------------------------------------

namespace {

void enc26(uint8_t* b) {
  for (int k = 0; k < 7; ++k) pf_putdbl(b + 8 * k, pf_store.angd[k]);
  pf_putdbl(b + 56, pf_store.angle);
}

void enc27(uint8_t* b) {
  for (int a = 0; a < 2; ++a)
    for (int k = 0; k < 3; ++k) pf_putword(b + 12 * a + 4 * k, pf_store.angdms[a][k]);
  for (int k = 0; k < 4; ++k) pf_putword(b + 24 + 4 * k, pf_store.angw[k]);
}

}  // namespace

void pf_rdangle() {
  PF_STORE& s = pf_store;
  Buf b;
  enc26(b);
  // Without tag 26 the whole angle group is left alone, including tags 27, 28 and 54.
  if (fetch(26, b, 64) <= 0) return;
  for (int k = 0; k < 7; ++k) s.angd[k] = pf_dbl(b + 8 * k);
  s.angle = pf_dbl(b + 56);
  // The buffer still holds the bytes of tag 26, so it must be filled anew with the present values
  // before tag 27 is laid over it.
  enc27(b);
  if (fetch(27, b, 40) > 0) {
    for (int a = 0; a < 2; ++a) {
      int32_t dms[3];
      for (int k = 0; k < 3; ++k) dms[k] = pf_word(b + 12 * a + 4 * k);
      // Through decimal degrees, rounded back to the whole second.
      double rad = 0.0, deg = 0.0;
      tx_num2fmt(3, rad, deg, dms);
      tx_num2fmt(2, rad, deg, dms);
      for (int k = 0; k < 3; ++k) s.angdms[a][k] = dms[k];
    }
    // The four words follow the two angles of three words each, from byte 24 to the end of the 40
    // bytes.
    for (int k = 0; k < 4; ++k) s.angw[k] = pf_word(b + 24 + 4 * k);
  }
  pf_putreal(b, s.ang28);
  if (fetch(28, b, 4) > 0) s.ang28 = pf_real(b);
  get_word(54, s.angw54);
}

void pf_wrangle() {
  Buf b;
  enc26(b);
  put(26, b, 64);
  enc27(b);
  put(27, b, 40);
  pf_putreal(b, pf_store.ang28);
  put(28, b, 4);
  put_word(54, pf_store.angw54);
}

// ---- block 29 ---------------------------------------------------------------------------------

void pf_rdblk29() {
  get_words(29, pf_store.blk29, 20);
}

void pf_wrblk29() {
  put_words(29, pf_store.blk29, 20);
}

// ---- input set-up -------------------------------------------------------------------------

void pf_rdinput() {
  SETUP_VALS& v = setup_vals;
  int32_t w33[5] = {v.aperture, v.cursor, v.preselect, v.trigger, v.button4};
  if (get_words(33, w33, 5)) {
    v.aperture = w33[0];
    v.cursor = w33[1];
    v.preselect = w33[2];
    v.trigger = w33[3];
    v.button4 = w33[4];
  }
  // The order of this list is the order of the doubles in tag 34, and the zoom test below relies
  // on positions 1 and 4. pf_wrinput lists the values in the same order.
  float* f[6] = {&v.pandial, &v.zoomdial, &v.rotdial, &v.pankey, &v.zoomkey, &v.rotkey};
  Buf b;
  for (int k = 0; k < 6; ++k) pf_putdbl(b + 8 * k, *f[k]);
  if (fetch(34, b, 48) > 0) {
    for (int k = 0; k < 6; ++k) {
      const auto x = static_cast<float>(pf_dbl(b + 8 * k));
      // The zoom steps divide by their factor (key) or take its power (dial): a factor
      // of 0 or less, or no number, is ignored. The others are taken as stored.
      const bool zoom = k == 1 || k == 4;
      // Written as a negated comparison because x <= 0 is false for a NaN and would let it
      // through.
      if (zoom && !(x > 0.0f)) continue;
      *f[k] = x;
    }
  }
  int32_t w64[2] = {v.lineonline, v.dspattr};
  if (get_words(64, w64, 2)) {
    v.lineonline = w64[0];
    v.dspattr = w64[1];
  }
  get_word(71, v.snap);
}

void pf_wrinput() {
  const SETUP_VALS& v = setup_vals;
  const int32_t w33[5] = {v.aperture, v.cursor, v.preselect, v.trigger, v.button4};
  put_words(33, w33, 5);
  const float f[6] = {v.pandial, v.zoomdial, v.rotdial, v.pankey, v.zoomkey, v.rotkey};
  Buf b;
  for (int k = 0; k < 6; ++k) pf_putdbl(b + 8 * k, f[k]);
  put(34, b, 48);
  const int32_t w64[2] = {v.lineonline, v.dspattr};
  put_words(64, w64, 2);
  put_word(71, v.snap);
}

// ---- block 49 -------------------------------------------------------------------------------

namespace {

void enc49(uint8_t* b) {
  const PF_STORE& s = pf_store;
  // Clears bytes 8 to 11, which no setting uses, so the written record has no leftover stack
  // contents. Words 2 to 14 then fill bytes 12 to 63, the length 64 to 71, and words 15 and 16 the
  // last eight.
  std::memset(b, 0, 80);
  pf_putword(b, s.blk49w[0]);
  pf_putword(b + 4, s.blk49w[1]);
  for (int k = 0; k < 13; ++k) pf_putword(b + 12 + 4 * k, s.blk49w[2 + k]);
  pf_putdbl(b + 64, s.blk49len * upi());
  pf_putword(b + 72, s.blk49w[15]);
  pf_putword(b + 76, s.blk49w[16]);
}

}  // namespace

void pf_rdblk49() {
  PF_STORE& s = pf_store;
  Buf b;
  enc49(b);
  if (fetch(49, b, 80) <= 0) return;
  s.blk49w[0] = pf_word(b);
  s.blk49w[1] = pf_word(b + 4);
  for (int k = 0; k < 13; ++k) s.blk49w[2 + k] = pf_word(b + 12 + 4 * k);
  // The length is kept internally without the user's unit, so the divisor here must be the same
  // upi() that enc49 multiplies by.
  s.blk49len = pf_dbl(b + 64) / upi();
  s.blk49w[15] = pf_word(b + 72);
  s.blk49w[16] = pf_word(b + 76);
}

void pf_wrblk49() {
  Buf b;
  enc49(b);
  put(49, b, 80);
}

void pf_blk49mask(char* text, const int32_t& length) {
  // Characters 4 to 6 are set to 0 first and one character to 1 afterwards; the other order could
  // wipe the 1 out. With length 8 and a position of 5, characters 4 to 6 become 010. A position
  // outside 1 to length sets no 1, and the text needs no terminator.
  for (int32_t k = 4; k <= 6 && k <= length; ++k) text[k - 1] = '0';
  const int32_t p = pf_store.blk49w[12];
  if (p >= 1 && p <= length) text[p - 1] = '1';
}

// ---- range tests ------------------------------------------------------------------------------

int32_t pf_rngint120(const int32_t& v) {
  // Like the tests below, gives 0 for a value in range and 1 for one outside. The real-number
  // tests are phrased as "inside the limits", so a NaN fails the comparisons and gives 1.
  return v >= 0 && v <= 120 ? 0 : 1;
}
int32_t pf_rngdbl10(const double& v) {
  return v >= 0.0 && v <= 10.0 ? 0 : 1;
}
int32_t pf_rngdblpos(const double& v) {
  // The comparison alone would accept infinity, hence the extra test.
  return v >= 0.0 && std::isfinite(v) ? 0 : 1;
}
int32_t pf_rngblk49(const double& v) {
  return v >= 0.0 && v <= 1000.0 ? 0 : 1;
}
int32_t pf_rngaperture(const int32_t& v) {
  return v >= 1 && v <= 32 ? 0 : 1;
}
int32_t pf_rngangle(const double& v) {
  return v >= 0.0005 && v <= 20000.0 ? 0 : 1;
}
int32_t pf_rngfit(const float& v) {
  return v >= 1000.0f && v <= 10000.0f ? 0 : 1;
}
int32_t pf_rngdisp(const float& v) {
  return v > 0.0f && std::isfinite(v) ? 0 : 1;
}
int32_t pf_rngbyte(const int32_t& v) {
  return v >= 0 && v <= 255 ? 0 : 1;
}
int32_t pf_rngsizelim(const int32_t& v) {
  // The upper limit depends on the model-file version in force: 45000 is accepted with version
  // 2100 but refused with 2099, where 32000 is the most.
  const int32_t hi = mf_ca.w[MF_CA_VERSION] < 2100 ? 32000 : 60000;
  return v >= 5000 && v <= hi ? 0 : 1;
}

// ---- the whole profile ----------------------------------------------------------------------

namespace {

using Group = void (*)();
// Table order is run order. pf_rdunits must stay ahead of pf_rdkeys and pf_rdblk49, which convert
// lengths with the unit it sets.
constexpr Group kReaders[12] = {pf_rddm,    pf_rdunits, pf_rdmfctl, pf_rddraw,
                                pf_rdtext,  pf_rddisp,  pf_rddt,    pf_rdkeys,
                                pf_rdangle, pf_rdblk29, pf_rdinput, pf_rdblk49};
constexpr Group kWriters[12] = {pf_wrdm,    pf_wrunits, pf_wrmfctl, pf_wrdraw,
                                pf_wrtext,  pf_wrdisp,  pf_wrdt,    pf_wrkeys,
                                pf_wrangle, pf_wrblk29, pf_wrinput, pf_wrblk49};

}  // namespace

void pf_read(int32_t& status) {
  int32_t unit = 0;
  pf_index(unit, status);
  // When indexing fails no reader runs, so the settings stay as they were and the caller gets the
  // status.
  if (status != 0) return;
  for (Group g : kReaders) g();
  pf_free();
}

void pf_write(int32_t& status) {
  int32_t unit = 0;
  pf_open(2, unit, status);
  if (status == 0) {
    for (Group g : kWriters) g();
  }
  // Noted before closing, because status is replaced afterwards. The writers return nothing, so
  // the result of the writing is taken from wstatus once pf_close has run; if opening failed, that
  // status is kept instead.
  const bool opened = status == 0;
  pf_close();
  if (opened) status = pf_state.wstatus;
}

extern "C" TAVRIN_API void profrd(void) {
  try {
    int32_t status = 0;
    pf_read(status);  // a missing profile leaves the start values
  } catch (...) {
    // An exception leaves pf_read before its own pf_free, so the index is released here. Catching
    // everything also keeps exceptions from crossing the C interface. Groups read before the
    // exception keep their new values.
    pf_free();
  }
}

PF_COLRMODEL pf_colrmodel;

void bd_profdef() {
  pf_start();
  std::memset(pf_colrmodel.name, ' ', sizeof pf_colrmodel.name);
  pf_colrmodel.ask = 0;
  PF_STORE& s = pf_store;
  // Resets the whole store, so it must precede the assignments below, which set the members whose
  // start values are spelled out.
  s = PF_STORE{};
  s.stdflag = 1;
  s.listmode = 0;
  s.nfields = 1;
  // One field of width 20; nfields, widths and totalwidth have to agree, as they do after pf_rddm.
  s.widths[0] = 20;
  s.totalwidth = 20;
  s.dmswitch = 1;
  std::memset(s.colrname1, ' ', sizeof s.colrname1);
  std::memset(s.colrname2, ' ', sizeof s.colrname2);
  s.fitfac = 1.0f;
  s.fitrecip = 1.0f;
  static constexpr double kAng[7] = {0.375, 0.06, 0.875, 0.375, 0.12, 0.625, 1.0};
  std::memcpy(s.angd, kAng, sizeof kAng);
  s.angle = 0.0;
  s.angw[0] = s.angw[1] = s.angw[2] = 1;
  s.angw[3] = -1;
  s.ang28 = 1.0f;
  s.angw63 = 1;
  for (auto& row : s.tab26)
    for (int32_t& w : row) w = 100;
  for (auto& row : s.tab10)
    for (int32_t& w : row) w = 100;
  s.tabflag = 1;
  pf_stddirs();
  // Passes on the permission words as they stand at this moment, so bd_draft.filewords must have
  // been set before this function is called.
  ut_setfldlay(s.nfields, s.widths, bd_draft.filewords[kFilePerm], bd_draft.filewords[kDirPerm1],
               bd_draft.filewords[kDirPerm2]);
}
