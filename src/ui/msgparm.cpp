/*
 * Turns a message number and a set of values into finished text. Entry routines first copy the
 * caller's values into the global MSGPARM. They then either call ms_display to show the message or
 * go through ms_msgtext, which fetches the template and lets ms_subst write the values over its
 * marker runs. Staging overwrites entries from 1 upward and leaves the later ones as they were, so
 * the count passed along decides which entries belong to the message.
 */
#include "ui/msgparm.h"

#include <cstring>
#include <vector>

#include "ui/cstab.h"
#include "ui/cvtext.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "ui/txfmt.h"

MSGPARM_AREA MSGPARM;

namespace {

// Tilde, macron, fullwidth tilde and circumflex. Two different markers side by side form two
// fields, since a run consists of one repeated unit.
bool is_marker(uint16_t u) {
  return u == 0x007E || u == 0x00AF || u == 0xFF5E || u == 0x005E;
}

int32_t len16(const TEXT16* t, int32_t max) {
  int32_t n = 0;
  while (n < max && !t[n].is_end()) ++n;
  return n;
}

// Value k (1-based) of the kind as text; false for a kind without a form.
bool value_text(int32_t kind, int32_t k, TEXT16* out) {
  // Read before the kind is looked at, so k has to lie in 1 to MP_MAX for text and integer kinds
  // as well.
  const double v = MSGPARM.d[k - 1];
  switch (kind) {
    case 1:
      tx_fmt2txt(MSGPARM.i[k - 1], out);
      return true;
    case 2:
      tx_sig2txt(v, out);
      return true;
    case 3: {
      const int32_t n = len16(MSGPARM.t[k - 1], MP_TEXTLEN);
      std::memcpy(out, MSGPARM.t[k - 1], sizeof(TEXT16) * static_cast<size_t>(n));
      out[n] = TX_END;
      return true;
    }
    case 5:
      tx_real2txt(v, out);
      return true;
    case 7:
      tx_exp2txt(v, MSGPARM.width, MSGPARM.decimals, out);
      return true;
    case 8:
      tx_num2txt(v, 0.001, 1000000.0, MSGPARM.width, out);
      return true;
    case 9:
      tx_fix2txt(v, MSGPARM.width, MSGPARM.decimals, out);
      return true;
    default:
      return false;
  }
}

struct Out {
  TEXT16* r;
  int32_t n = 0;
  void put(TEXT16 u) {
    // Units past MP_RESULT are dropped, which keeps r[MP_RESULT] free for the 0 unit that end()
    // writes.
    if (n < MP_RESULT) r[n++] = u;
  }
  // Units a..b (1-based, inclusive) of t.
  void range(const TEXT16* t, int32_t a, int32_t b) {
    for (int32_t i = a; i <= b; ++i) put(t[i - 1]);
  }
  void end() { r[n] = TX_END; }
};

}  // namespace

void ms_subst(int32_t& count, const int32_t& kind, const TEXT16* tmpl, TEXT16* result,
              int32_t& status) {
  status = 0;
  Out out{result};
  const int32_t L = len16(tmpl, MP_RESULT);
  if (count > MP_MAX) count = MP_MAX;
  // Without values the template is copied whole, markers included, and the kind is not checked.
  // ms_text16 relies on this with its kind 0.
  if (count <= 0) {
    count = 0;
    out.range(tmpl, 1, L);
    out.end();
    return;
  }
  // Fields: runs of one marker; position L never begins one; a run reaching the end of
  // the template ends at L + 1.
  struct Field {
    int32_t start, end, width;
    bool circ;
  };
  std::vector<Field> f;
  for (int32_t i = 1; i < L;) {
    const uint16_t u = tmpl[i - 1].value();
    if (!is_marker(u)) {
      ++i;
      continue;
    }
    int32_t j = i;
    while (j < L && tmpl[j].value() == u) ++j;  // j: last position of the run
    // In "A~~B" the field is 2 to 3 with width 2. In "AB~~~" the run touches the end, so the field
    // is 3 to 6 with width 4 and the value may be one unit longer than the run.
    const int32_t end = j == L ? L + 1 : j;
    f.push_back({i, end, end - i + 1, u == 0x005E});
    i = end + 1;
  }
  const int32_t nf = static_cast<int32_t>(f.size());
  // Text before the first field is written ahead of the kind check, so a kind without a form still
  // returns that part of the message.
  out.range(tmpl, 1, nf > 0 ? f[0].start - 1 : L);
  if (kind != 1 && kind != 2 && kind != 3 && kind != 5 && kind != 7 && kind != 8 && kind != 9) {
    status = 2;
    count = 0;
    out.end();
    return;
  }
  if (count > nf) count = nf;
  TEXT16 val[MP_RESULT + 1];
  for (int32_t k = 1; k <= count; ++k) {
    value_text(kind, k, val);
    int32_t n = len16(val, MP_RESULT);
    while (n > 0 && val[n - 1] == TX_BLANK) --n;
    const Field& fk = f[k - 1];
    // A value longer than its field is cut: "ABCDE" in a field of width 3 gives "ABC". A shorter
    // one lets the following text close up, except in a circumflex field, where "AB" is padded to
    // "AB ".
    if (n > fk.width) n = fk.width;
    for (int32_t i = 0; i < n; ++i) out.put(val[i]);
    if (fk.circ)
      for (int32_t i = n; i < fk.width; ++i) out.put(TX_BLANK);
    const int32_t next = k < nf ? f[k].start - 1 : L;
    out.range(tmpl, fk.end + 1, next);
  }
  // With fewer values than fields, the text from the first unfilled field through the last one is
  // left out, and the rest loses its blanks and commas. A separator left hanging at the end then
  // goes too: "Pick ~~, ~~" with the one value "A" first gives "Pick A, " and ends as "Pick A".
  if (nf > count && count > 0) {
    for (int32_t i = f[nf - 1].end + 1; i <= L; ++i) {
      const TEXT16 u = tmpl[i - 1];
      if (!(u == TX_BLANK) && !(u == TX_COMMA)) out.put(u);
    }
    int32_t last = out.n;
    while (last > 0 && result[last - 1] == TX_BLANK) --last;
    if (last > 0 && result[last - 1] == TX_COMMA) out.n = last - 1;
  }
  out.end();
}

// The result is emptied first, so a failed lookup returns an empty text. ms_subst lowers its count
// argument, hence the local copy; its status is not passed on.
void ms_msgtext(const int32_t& n, const int32_t& kind, const int32_t& count, TEXT16* result) {
  result[0] = TX_END;
  int32_t a1 = 0, a2 = 0, a3 = 0, a4 = 0, len = 0, st = 0;
  TEXT16 text[CV_MAXUNITS + 1];
  char name[MS_NAMELEN + 1];
  ms_getmsg(n, a2, a3, a1, a4, len, text, name, st);
  if (st != 0) return;
  int32_t c = count, s2 = 0;
  ms_subst(c, kind, text, result, s2);
}

void ms_text16(const int32_t& n, TEXT16* result) {
  ms_msgtext(n, 0, 0, result);
}

void ms_textv(const int32_t& n, TEXT16* text, int32_t cap, int32_t& bytes) {
  bytes = 0;
  if (cap <= 0) return;
  TEXT16 t[MP_RESULT + 1];
  ms_text16(n, t);
  int32_t k = 0;
  // One unit is held back for the 0 unit, and bytes leaves that unit out: cap 101 gives at most
  // 100 units and 200 bytes.
  while (k + 1 < cap && k < MP_RESULT && t[k] != TX_END) {
    text[k] = t[k];
    ++k;
  }
  text[k] = TX_END;
  bytes = 2 * k;
}

extern "C" TAVRIN_API void ntmsg(int32_t* n, char* native) {
  // ms_subst allocates its field list and may throw; the catch keeps exceptions from leaving a C
  // entry point.
  try {
    if (n == nullptr || native == nullptr) return;
    TEXT16 t[MP_RESULT + 1];
    ms_text16(*n, t);
    int32_t st = 0;
    uc2nat_text(langwords.native, t, native, st);
  } catch (...) {
  }
}

// count is limited in place, so the caller sees how many values were staged: 12 comes back as 10.
void ms_inttext16(const int32_t& n, int32_t& count, const int32_t* values, TEXT16* result) {
  if (count > MP_STAGE) count = MP_STAGE;
  if (count < 0) count = 0;
  for (int32_t k = 0; k < count; ++k) MSGPARM.i[k] = values[k];
  ms_msgtext(n, 1, count, result);
}

void ms_inttext(const int32_t& n, int32_t& count, const int32_t* values, char* native) {
  TEXT16 t[MP_RESULT + 1];
  ms_inttext16(n, count, values, t);
  int32_t st = 0;
  uc2nat_text(langwords.native, t, native, st);
}

void ms_show10b(const int32_t& n, int32_t& count, const int32_t* values, char* native) {
  ms_inttext(n, count, values, native);
}

void ms_shownum(const int32_t& n, const int32_t& count, const double* values) {
  int32_t c = count > MP_STAGE ? MP_STAGE : count < 0 ? 0 : count;
  for (int32_t k = 0; k < c; ++k) MSGPARM.d[k] = values[k];
  ms_display(n, c, 2);
}

// k is 1-based and is not checked here; callers keep it within 1 to MP_MAX.
void ms_stagetext(int32_t k, const TEXT16* text) {
  TEXT16* dst = MSGPARM.t[k - 1];
  int32_t i = 0;
  while (i < MP_TEXTLEN && !text[i].is_end()) {
    dst[i] = text[i];
    ++i;
  }
  dst[i] = TX_END;
}

void ms_showtxt(const int32_t& n, const int32_t& count, const char* texts,
                const int32_t& fieldlen) {
  const int32_t c = count > MP_STAGE ? MP_STAGE : count < 0 ? 0 : count;
  const int32_t w = fieldlen < 0 ? 0 : fieldlen;
  for (int32_t k = 0; k < c; ++k) {
    // Fields need no terminator, since the scan is bounded by w: with fieldlen 8 the third starts
    // at byte 16.
    const char* f = texts + static_cast<size_t>(k) * static_cast<size_t>(w);
    int32_t end = 0;  // up to a NUL or newline
    while (end < w && f[end] != '\0' && f[end] != '\n') ++end;
    while (end > 0 && f[end - 1] == ' ') --end;
    std::vector<char> s(f, f + end);
    s.push_back('\0');
    TEXT16 u[CV_MAXUNITS + 1];
    // Ended at both ends of the conversion: a conversion that writes nothing stages an empty text,
    // and the forced last unit stops the copy in ms_stagetext.
    u[0] = TX_END;
    int32_t st = 0;
    cs_nat2ucs(3, langwords.native, s.data(), u, st);
    u[CV_MAXUNITS] = TX_END;
    ms_stagetext(k + 1, u);
  }
  ms_display(n, c, 3);
}

namespace {

// ms_stagetext looks for a terminator and knows no element length, so a text that fills its
// element would run on into the next one. The bounded copy in buf prevents this. elemlen counts
// units, not bytes.
void stage16(const int32_t& elemlen, int32_t& count, const TEXT16* texts) {
  if (count > MP_STAGE) count = MP_STAGE;
  if (count < 0) count = 0;
  for (int32_t k = 0; k < count; ++k) {
    const TEXT16* src = texts + static_cast<size_t>(k) * static_cast<size_t>(elemlen);
    // The copy stops at the element's end as well as at its terminator.
    TEXT16 buf[MP_TEXTLEN + 1];
    int32_t i = 0;
    while (i < MP_TEXTLEN && i < elemlen && !src[i].is_end()) {
      buf[i] = src[i];
      ++i;
    }
    buf[i] = TX_END;
    ms_stagetext(k + 1, buf);
  }
}

}  // namespace

void ms_show16(const int32_t& n, const int32_t& elemlen, int32_t& count, const TEXT16* texts) {
  stage16(elemlen, count, texts);
  ms_display(n, count, 3);
}

void ms_text16p(const int32_t& n, const int32_t& elemlen, int32_t& count, const TEXT16* texts,
                TEXT16* result) {
  stage16(elemlen, count, texts);
  ms_msgtext(n, 3, count, result);
}
