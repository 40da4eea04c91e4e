/*
 * Converts names and texts between byte code sets and 16-bit text through the converter cache. The
 * converting routines share one course: settle the code set, note the direction's current slot,
 * open the wanted converter, let run walk its tree, end the result and put the slot back. That
 * slot is state shared with other users of the cache, so a return after an opening must restore
 * it. ntxcpy chains two such conversions with 16-bit text between them and falls back to a plain
 * copy. The EBCDIC routines and the unconvertible-code list use no converter.
 */
#include "ui/cvtext.h"

#include <cstring>

#include "datatran/common/dtrpt.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "ui/txcopy.h"

// Code page 037 for the 7-bit range (04, 13 and 5E blank, "[" AD, "]" BD); 80-FF blank.
const uint8_t cs_asc2ebc_table[256] = {
    0x00, 0x01, 0x02, 0x03, 0x40, 0x2D, 0x2E, 0x2F, 0x16, 0x05, 0x25, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x40, 0x3C, 0x3D, 0x32, 0x26, 0x18, 0x19, 0x3F, 0x27, 0x1C, 0x1D, 0x1E, 0x1F,
    0x40, 0x5A, 0x7F, 0x7B, 0x5B, 0x6C, 0x50, 0x7D, 0x4D, 0x5D, 0x5C, 0x4E, 0x6B, 0x60, 0x4B, 0x61,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x7A, 0x5E, 0x4C, 0x7E, 0x6E, 0x6F,
    0x7C, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6,
    0xD7, 0xD8, 0xD9, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xAD, 0xE0, 0xBD, 0x40, 0x6D,
    0x79, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xC0, 0x4F, 0xD0, 0xA1, 0x07,
    0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40,
    0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40,
    0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40,
    0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40,
    0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40,
    0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40,
    0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40,
    0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40,
};

// The 7-bit characters of code page 037 (13, 1C, B0, BA, BB blank, 16 escape, 4F "!"),
// a few look-alikes ("[", "]", "^", "|", "?", "!"), every other byte blank.
const uint8_t cs_ebc2asc_table[256] = {
    0x00, 0x01, 0x02, 0x03, 0x20, 0x09, 0x20, 0x7F, 0x20, 0x20, 0x11, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x20, 0x20, 0x20, 0x1B, 0x20, 0x18, 0x19, 0x20, 0x20, 0x20, 0x1D, 0x1E, 0x1F,
    0x20, 0x20, 0x1C, 0x20, 0x20, 0x0A, 0x17, 0x1B, 0x20, 0x20, 0x20, 0x20, 0x20, 0x05, 0x06, 0x07,
    0x20, 0x20, 0x16, 0x20, 0x20, 0x20, 0x20, 0x04, 0x20, 0x20, 0x20, 0x20, 0x14, 0x15, 0x20, 0x1A,
    0x20, 0x5B, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x3F, 0x2E, 0x3C, 0x28, 0x2B, 0x21,
    0x26, 0x21, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x21, 0x24, 0x2A, 0x29, 0x3B, 0x5E,
    0x2D, 0x2F, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x7C, 0x5D, 0x2C, 0x25, 0x5F, 0x3E, 0x3F,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x60, 0x3A, 0x23, 0x40, 0x27, 0x3D, 0x22,
    0x20, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x7E, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x20, 0x20, 0x20, 0x5B, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x5D, 0x20, 0x20,
    0x7B, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x20, 0x20, 0x3F, 0x20, 0x3F, 0x20,
    0x7D, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x5C, 0x20, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
};

namespace {

int32_t class_of(int32_t cset) {
  char name[CS_NAMELEN];
  int32_t id = cset, cls = 0, st = 0;
  cs_lookup(1, id, name, cls, st);
  return st == 0 ? cls : 0;
}

// Makes the code set's converter current for the direction, remembering the one that was;
// the destructor puts it back.
struct Borrow {
  int32_t direction;
  int32_t saved;
  int32_t status = 0;
  // saved is filled in the initializer list, before the body's cs_opencv can change the current
  // slot. After a failed opening the slot is put back in the same way, with status left for the
  // caller to test.
  Borrow(int32_t dir, int32_t cset) : direction(dir), saved(cv_getcurrent(dir)) {
    cs_opencv(dir, cset, status);
  }
  ~Borrow() { cv_setcurrent(direction, saved); }
  Borrow(const Borrow&) = delete;
  Borrow& operator=(const Borrow&) = delete;
};

// Units of a 16-bit text before its 0 unit, read as bytes (a native text of a class-4 set
// may lie at any address).
int32_t units_of(const void* p) {
  // Both bytes of a pair must be 0: the bytes 41 00 00 42 00 00 hold two units, since the zeros in
  // the middle belong to different pairs.
  const auto* b = static_cast<const uint8_t*>(p);
  int32_t n = 0;
  while (b[2 * n] != 0 || b[2 * n + 1] != 0) ++n;
  return n;
}

// Runs the current converter of the direction over the source into the result.
// Result: bytes left unconverted; out the bytes produced.
int32_t run(int32_t direction, int32_t mode, const void* source, int32_t srclen, void* result,
            int32_t room, int32_t& out) {
  const CV_SLOT* c = cv_current(direction);
  out = 0;
  if (c == nullptr) return srclen;
  const auto* s = static_cast<const uint8_t*>(source);
  auto* t = static_cast<uint8_t*>(result);
  int32_t left = room;
  // cs_cvbody advances s, srclen, t and left; srclen is this function's own copy, so the caller
  // learns of the rest by the return value. With room 512 and 500 left afterwards, out is 12.
  int32_t rest = cs_cvbody(mode, c->tree, c->deflen, c->defbytes, s, srclen, t, left);
  out = room - left;
  return rest;
}

// The primary and secondary code sets of cs_ucs2nat's selector.
void ucs2nat_sets(int32_t selector, int32_t& primary, int32_t& secondary) {
  if (selector == 1) {
    primary = langwords.input;
    secondary = langwords.input2;
  } else if (selector == 2) {
    primary = langwords.native;
    secondary = 0;
  } else {
    int32_t unused = 0;
    primary = langwords.host1;
    cs_cvcset(primary, unused);
    secondary = langwords.host2;
  }
}

// A name of at most CV_MAXBYTES bytes into result, ended by two NUL bytes as the
// converters end their results.
void copy_name(const char* source, char* result) {
  // A source longer than 1024 bytes is cut there, so result needs room for up to 1026. memmove
  // lets ntxcpy be called with source and result in the same buffer.
  std::size_t n = strnlen(source, CV_MAXBYTES);
  std::memmove(result, source, n);
  result[n] = result[n + 1] = '\0';
}

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

void cs_nat2ucs(const int32_t& selector, const int32_t& cset, const void* source, TEXT16* result,
                int32_t& status) {
  cs_nat2ucsn(selector, cset, source, result, CV_MAXUNITS, status);
}

void cs_nat2ucsn(const int32_t& selector, const int32_t& cset, const void* source, TEXT16* result,
                 const int32_t& room, int32_t& status) {
  result[0] = TX_END;
  int32_t want = 0;
  switch (selector) {
    case 1:
      want = langwords.input;
      break;
    case 2:
      want = langwords.native;
      break;
    case 3:
      want = cset;
      break;
    case 4: {
      int32_t unused = 0;
      want = cset == 1 ? langwords.host1 : langwords.host2;
      cs_cvcset(want, unused);
      break;
    }
    default:
      want = CS_UCS1;
      break;
  }
  int32_t saved = cv_getcurrent(1);
  // want is 0 for selector 3 with code set 0, and for selector 1 or 2 when the language word is 0;
  // the current converter then serves and nothing is opened.
  if (want != 0) {
    int32_t st = 0;
    cs_opencv(1, want, st);
    if (st != 0) {
      cv_setcurrent(1, saved);
      status = 3;
      return;
    }
  }
  const CV_SLOT* c = cv_current(1);
  if (c == nullptr) {
    status = 3;
    return;
  }
  // The length is taken by the converter's own code set, not by want, which may be 0. In 16-bit
  // text a 0 byte can be half of a unit, so strlen would stop too early there.
  int32_t srclen = c->cset == CS_UCS1 || class_of(c->cset) == 4
                       ? 2 * units_of(source)
                       : static_cast<int32_t>(std::strlen(static_cast<const char*>(source)));
  int32_t out = 0;
  auto* bytes = reinterpret_cast<uint8_t*>(result);
  // The room goes over in bytes, two a unit, and a negative one counts as none.
  int32_t rest = run(1, selector == 5 ? 2 : 1, source, srclen, bytes, 2 * (room < 0 ? 0 : room), out);
  // A half unit at the end (a table default of odd length) is completed with a 0 byte.
  if (out % 2 != 0) bytes[out++] = 0;
  // out is even by now and at most 2 * room: an odd count stays below that even limit, so
  // completing it cannot pass it. The terminator therefore falls at unit room at the latest.
  result[out / 2] = TX_END;
  status = rest != 0 ? 4 : 0;
  cv_setcurrent(1, saved);
}

void uc2nat_text(const int32_t& cset, const TEXT16* source, char* result, int32_t& status) {
  result[0] = result[1] = '\0';
  int32_t saved = cv_getcurrent(2);
  if (cset != 0) {
    int32_t st = 0;
    cs_opencv(2, cset, st);
    if (st != 0) {
      cv_setcurrent(2, saved);
      status = 3;
      return;
    }
  }
  if (cv_current(2) == nullptr) {
    status = 3;
    return;
  }
  int32_t out = 0;
  int32_t rest = run(2, 1, source, 2 * units_of(source), result, CV_MAXBYTES, out);
  result[out] = result[out + 1] = '\0';
  status = rest != 0 ? 4 : 0;
  cv_setcurrent(2, saved);
}

extern "C" TAVRIN_API void uc2nat(int32_t* cset, const uint16_t* source, char* result,
                                  int32_t* status) {
  if (cset == nullptr || source == nullptr || result == nullptr || status == nullptr) return;
  uc2nat_text(*cset, reinterpret_cast<const TEXT16*>(source), result, *status);
}

void cs_ucs2natn(const int32_t& direction, const int32_t& cset, const void* source, int32_t& srclen,
                 void* result, int32_t& reslen, int32_t& status) {
  reslen = 0;
  // Directions 3 and 4 are the cache's 1 and 2; anything else becomes 0 and is refused with status
  // 3, srclen untouched.
  int32_t dir = direction == 3 ? 1 : direction == 4 ? 2 : 0;
  auto* out = static_cast<uint8_t*>(result);
  out[0] = out[1] = 0;
  if (dir == 0) {
    status = 3;
    return;
  }
  int32_t room = dir == 1 ? 2 * CV_MAXUNITS : CV_MAXBYTES;
  int32_t saved = cv_getcurrent(dir);
  if (cset != 0) {
    int32_t st = 0;
    cs_opencv(dir, cset, st);
    if (st != 0) {
      cv_setcurrent(dir, saved);
      status = 3;
      return;
    }
  }
  if (cv_current(dir) == nullptr) {
    status = 3;
    return;
  }
  // Mode 0 stops at the first unmapped sequence, and the bytes from there on are the rest: both
  // srclen and status carry it, 0 meaning that the whole text went through.
  srclen = run(dir, 0, source, srclen, out, room, reslen);
  out[reslen] = out[reslen + 1] = 0;
  status = srclen;
  cv_setcurrent(dir, saved);
}

void cs_ucs2nat(const int32_t& selector, const TEXT16* source, char* result, int32_t& kind,
                int32_t& status) {
  int32_t primary = 0, secondary = 0;
  ucs2nat_sets(selector, primary, secondary);
  kind = 3;
  status = 0;
  const int32_t bytes = 2 * units_of(source);
  int32_t left = bytes, len = 0, st = 0;
  cs_ucs2natn(4, primary, source, left, result, len, st);
  // Status 3 has to be tested beside left: for an empty text left is 0 from the start, and stays 0
  // when the converter cannot be opened.
  if (st != 3 && left == 0) {
    char name[CS_NAMELEN];
    int32_t id = primary;
    cs_lookup(1, id, name, kind, status);
    return;
  }
  if (secondary != 0 && selector != 2) {
    // The first attempt left its rest in left, so the full length is set again; the result is
    // written over from its start.
    left = bytes;
    cs_ucs2natn(4, secondary, source, left, result, len, st);
    if (st != 3 && left == 0) kind = 4;
  }
  if (kind == 3) {
    // Neither code set holds the text: it is passed through as 16-bit text. The source is
    // copied first, since the result may be where the failed attempts wrote.
    TEXT16 copy[CV_MAXBYTES / 2 + 1];
    int32_t n = units_of(source);
    tx_copyn(n > CV_MAXBYTES / 2 ? CV_MAXBYTES / 2 : n, source, copy);
    cs_nat2ucs(5, 0, copy, reinterpret_cast<TEXT16*>(result), st);
    status = 0;
  }
}

// Direction 0 takes a name from the name code set to the native one, any other value the reverse,
// with 16-bit text between. When a step fails, the caller gets the source name unconverted, not an
// error.
extern "C" TAVRIN_API void ntxcpy(int32_t* direction, char* result, const char* source) {
  if (direction == nullptr || result == nullptr || source == nullptr) return;
  int32_t nameset = langwords.input == 932 || langwords.input == 6 ? CS_NAME932 : CS_NAME8859;
  {
    // Opened here only to learn whether both directions have the name code set. At the end of the
    // block the destructors put the former converters back, and the conversions below open what
    // they need by themselves.
    Borrow one(1, nameset);
    Borrow two(2, nameset);
    if (one.status != 0 || two.status != 0) {
      copy_name(source, result);
      return;
    }
  }
  TEXT16 wide[CV_MAXUNITS + 1];
  char out[CV_MAXBYTES + 2];
  int32_t st = 0;
  if (*direction == 0) {
    cs_nat2ucs(3, nameset, source, wide, st);
    int32_t kind = 0;
    if (st == 0) cs_ucs2nat(2, wide, out, kind, st);
    // Kind 3 means that out holds 16-bit text, which is no native name, so it counts as a failure.
    if (st == 0 && kind == 3) st = 4;
  } else {
    cs_nat2ucs(2, 0, source, wide, st);
    if (st == 0) uc2nat_text(nameset, wide, out, st);
  }
  if (st != 0) {
    copy_name(source, result);
    return;
  }
  copy_name(out, result);
}

void cs_ebc2asc(const int32_t& count, const uint8_t* source, uint8_t* result) {
  for (int32_t i = 0; i < count; ++i) result[i] = cs_ebc2asc_table[source[i]];
}

int32_t cs_asc2ebc(const char* source, uint8_t* result) {
  int32_t n = 0;
  // The cast keeps bytes from 80 up from becoming negative indexes where char is signed. No
  // terminator is written; the return value gives the length.
  for (; source[n] != '\0'; ++n) result[n] = cs_asc2ebc_table[static_cast<uint8_t>(source[n])];
  return n;
}

void tx_hexcode(const char* text, const int32_t& kind, const int32_t& column) {
  int32_t digits = kind == 2 ? 2 : 4;
  if (text == nullptr || column < 1) return;
  // strnlen looks only a little past the digits, so a long text is not measured in full. For
  // column 5 and kind 2 the digits are text[4] and text[5], and a length under 6 adds nothing.
  std::size_t len = strnlen(text, static_cast<std::size_t>(column) + 4);
  if (len < static_cast<std::size_t>(column - 1 + digits)) return;
  // Two-digit codes keep two trailing blanks, so that the four-byte comparison below works for
  // both lengths.
  char code[4] = {' ', ' ', ' ', ' '};
  for (int32_t i = 0; i < digits; ++i) {
    char c = text[column - 1 + i];
    if (!is_hex(c)) return;
    code[i] = c;
  }
  const int32_t listed = dt_unconvcount();
  for (int32_t k = 0; k < listed; ++k)
    if (std::memcmp(dt_unconv.code[k], code, 4) == 0) return;
  if (listed >= DT_UNCONVMAX) return;
  std::memcpy(dt_unconv.code[listed], code, 4);
  // The stored word runs one ahead of the number of codes: adding the first code (listed 0) sets
  // 2.
  DTRPT.unconv = listed + 2;
}

void tx_fmtnum(const char* text, const int32_t& kind, const int32_t& column) {
  tx_hexcode(text, kind, column);
}
