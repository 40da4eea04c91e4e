/*
 * Turns a plotter's options text into a filled PLTOPT. plt_optrd sets the start values, has
 * plt_optfil load the whole file into memory, and then pulls tokens through Reader; each keyword's
 * branch takes the values that follow it. The text, the position and the open flag are shared by
 * the whole file, so one options text can be read at a time and a second opening replaces the
 * first. Calls run in the order open, tokens, release, and the scaling to the file's units comes
 * last.
 */
#include "plot/pltopt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "plot/pltstatus.h"

namespace {

// The text of the options file being read, and the reading position.
std::string opt_text;
// Index of the first character not yet consumed; next_token moves it past the ender of the token
// it returns.
std::size_t opt_pos = 0;
bool opt_open = false;

// Takes a regular file of 1 to PLT_OPTMAX bytes, so directories and pipes are refused before any
// read. Should reading stop early, the bytes already got are kept as the text, and the result is
// false only if there are none.
bool read_whole(const char* path, std::string& out) {
  out.clear();
  if (path == nullptr || path[0] == '\0') return false;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat sb {};
  bool ok =
      ::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode) && sb.st_size > 0 && sb.st_size <= PLT_OPTMAX;
  if (ok) {
    out.resize(static_cast<std::size_t>(sb.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
      const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    ok = !out.empty();
  }
  ::close(fd);
  return ok;
}

// A line break is no ender, so the last value on a line needs its own, usually ";". In "PENHVY=1;"
// followed by a new line and "PENMED=2;" the break is skipped as a character that starts no token.
bool ender(char c) {
  return c == '=' || c == ';' || c == ' ' || c == ',';
}
// Expects a character that ender accepted; blank and comma share class 3.
int32_t ender_class(char c) {
  return c == '=' ? 1 : c == ';' ? 2 : 3;
}
// "+" is not among the starters, so an unquoted +5 is read as the token 5; number_of meets a plus
// sign only in quoted tokens.
bool starter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' ||
         c == '.' || c == '/';
}

// The leading decimal number of a token, 0 when it has none.
double number_of(const std::string& t) {
  // Takes the longest number at the front, whatever the locale: "0.5MM" gives 0.5, "MM" gives 0.
  // Infinities and values out of range give 0 too.
  double v = 0.0;
  const char* b = t.data();
  const char* e = b + t.size();
  if (b != e && *b == '+') ++b;
  const auto r = std::from_chars(b, e, v, std::chars_format::general);
  if (r.ec != std::errc() || !std::isfinite(v)) return 0.0;
  return v;
}

// The next token of the text: false at the end of the file.
bool next_token(std::string& tok, int32_t& cls) {
  // Comments are recognised only between tokens, and must be tested before starter, which accepts
  // "/" as well. An unclosed comment swallows the rest of the text.
  const std::string& s = opt_text;
  std::size_t& p = opt_pos;
  while (p < s.size()) {
    if (s[p] == '/' && p + 1 < s.size() && s[p + 1] == '*') {
      const std::size_t end = s.find("*/", p + 2);
      p = end == std::string::npos ? s.size() : end + 2;
      continue;
    }
    if (s[p] == '"') {
      const std::size_t close = s.find('"', p + 1);
      if (close == std::string::npos) {
        p = s.size();
        return false;
      }
      tok.assign(s, p + 1, close - p - 1);
      // Whatever stands between the closing quote and the next ender is dropped; the class comes
      // from that ender, not from the quote.
      std::size_t q = close + 1;
      while (q < s.size() && !ender(s[q])) ++q;
      if (q >= s.size()) {
        p = s.size();
        return false;
      }
      cls = ender_class(s[q]);
      p = q + 1;
      return true;
    }
    if (starter(s[p])) {
      std::size_t q = p;
      while (q < s.size() && !ender(s[q])) ++q;
      // A token counts only once its ender is found, so the last value of the file must be
      // followed by one.
      if (q >= s.size()) {
        p = s.size();
        return false;
      }
      tok.assign(s, p, q - p);
      cls = ender_class(s[q]);
      // The ender is consumed with the token. In "A = 5;" the blank ends A with class 3, and the
      // "=" is then skipped because it starts no token.
      p = q + 1;
      return true;
    }
    ++p;
  }
  return false;
}

// ---- The reader ----

struct Reader {
  // Keeps the latest token as written, in upper case and as a number until the next call of next()
  // replaces all three.
  explicit Reader(PLTOPT& opt) : o(opt) {}
  PLTOPT& o;
  std::string tok, up;
  int32_t cls = 0;
  double val = 0.0;
  bool end = false;

  bool next() {
    if (end) return false;
    char u[PLT_TOKMAX + 1], t[PLT_TOKMAX + 1];
    int32_t len = 0;
    // cls goes in as well as out: it holds 0 or the class of the previous token, 1 to 3, which
    // plt_optfil takes as a request for the next token.
    plt_optfil(nullptr, u, t, len, cls, val);
    if (cls == -999) {
      // Once set, further calls return false at once, so a branch may just break out of its own
      // loop and the main loop ends as well.
      end = true;
      return false;
    }
    tok.assign(t, static_cast<std::size_t>(len));
    up.assign(u, static_cast<std::size_t>(len));
    return true;
  }
  void warn(int32_t code, const std::string& value, const char* keyword) {
    plt_status(nullptr, 0, value.c_str(), keyword, code);
  }
  // YES 1, NO 0, else -1.
  int32_t yesno() const { return up == "YES" ? 1 : up == "NO" ? 0 : -1; }
};

// A value other than YES or NO is reported and leaves the switch as it was.
void read_switch(Reader& r, int32_t& sw, const char* keyword) {
  if (!r.next()) return;
  const int32_t v = r.yesno();
  if (v < 0)
    r.warn(0x3003, r.tok, keyword);
  else
    sw = v;
}

}  // namespace

void plt_optstart(PLTOPT& o) {
  // Clears everything first, so fields not named below start at 0. Widths are millimetres turned
  // into inches: 0.3 / 25.4 is about 0.0118.
  o = PLTOPT{};
  o.pen[0] = 0.9 / 25.4;
  o.pen[1] = 0.6 / 25.4;
  o.pen[2] = 0.3 / 25.4;
  o.txtpen[0] = 0.3 / 25.4;
  o.txtpen[1] = 0.6 / 25.4;
  o.txtpen[2] = 0.6 / 25.4;
  o.txtpen[3] = 0.9 / 25.4;
  o.txtpen[4] = 0.9 / 25.4;
  o.txtbound[0] = 0.165;
  o.txtbound[1] = 0.25;
  o.txtbound[2] = 0.5;
  o.txtbound[3] = 1.0;
  o.units = 1.0;
  o.hatch = 3.0 / 25.4;
  o.notesize = 0.1;
}

void plt_optfil(const char* path, char* upper, char* token, int32_t& length, int32_t& cls,
                double& value) {
  length = 0;
  value = 0.0;
  if (upper != nullptr) upper[0] = '\0';
  if (token != nullptr) token[0] = '\0';
  if (cls == -1) {
    opt_pos = 0;
    opt_open = read_whole(path, opt_text);
    if (!opt_open) opt_text.clear();
    cls = opt_open ? 5 : 4;
    return;
  }
  if (cls == -2) {
    std::string().swap(opt_text);
    opt_pos = 0;
    opt_open = false;
    return;
  }
  std::string t;
  int32_t c = 0;
  if (!opt_open || !next_token(t, c)) {
    cls = -999;
    return;
  }
  // The cut keeps the copy and its final zero within PLT_TOKMAX + 1 bytes. The number is taken
  // from the cut token too.
  if (t.size() > static_cast<std::size_t>(PLT_TOKMAX)) t.resize(PLT_TOKMAX);
  length = static_cast<int32_t>(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char ch = t[i];
    if (token != nullptr) token[i] = ch;
    if (upper != nullptr)
      upper[i] = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  if (token != nullptr) token[t.size()] = '\0';
  if (upper != nullptr) upper[t.size()] = '\0';
  cls = c;
  value = number_of(t);
}

void plt_optrd(const char* path, PLTOPT& opt, int32_t& status) {
  plt_optstart(opt);
  status = 0;
  if (path == nullptr || path[0] == '\0') return;
  char u[PLT_TOKMAX + 1], t[PLT_TOKMAX + 1];
  int32_t len = 0, cls = -1;
  double val = 0.0;
  plt_optfil(path, u, t, len, cls, val);
  if (cls != 5) {
    // The release needs its own variable, as cls now holds the result of the opening.
    int32_t rel = -2;
    plt_optfil(nullptr, u, t, len, rel, val);
    status = 1;
    return;
  }
  Reader r(opt);
  // Records which values the file gave, since those are already in its units and must escape the
  // scaling at the end.
  bool penset[3] = {false, false, false}, txtset = false, noteset = false, hatchset = false;
  while (r.next()) {
    // A copy is needed because the next token overwrites r.up.
    const std::string kw = r.up;
    if (kw == "FMTFIT") {
      if (!r.next()) break;
      if (r.up == "YES") {
        opt.fitmode = 1;
        for (int i = 0; i < 2; ++i) {
          if (!r.next()) break;
          opt.fit[i] = r.val;
          // A negative size switches the fit off but the loop goes on, so the second size is still
          // consumed and not mistaken for a keyword.
          if (r.val < 0.0) {
            r.warn(0x3005, r.tok, "FMTFIT");
            opt.fitmode = 0;
            opt.fit[i] = 0.0;
          }
        }
      } else if (r.up == "SCALE") {
        opt.fitmode = 2;
      } else if (r.up != "NO") {
        r.warn(0x3007, r.tok, "FMTFIT");
      }
    } else if (kw == "BORDER") {
      opt.border = 1;
      for (double& b : opt.bordervals) {
        if (!r.next()) break;
        b = r.val;
      }
    } else if (kw == "AFSTROKEWEIGHT") {
      if (!r.next()) break;
      if (r.up == "LIGHT") opt.stroke = 1;
      if (r.up == "MEDIUM") opt.stroke = 2;
      if (r.up == "HEAVY") opt.stroke = 3;
    } else if (kw == "UNITS") {
      if (!r.next()) break;
      // Units per inch: MM gives 25.4, FT one twelfth. Other text is read as a number, so UNITS=10
      // means ten units to the inch.
      opt.units = r.up == "IN"   ? 1.0
                  : r.up == "FT" ? 1.0 / 12.0
                  : r.up == "MM" ? 25.4
                  : r.up == "CM" ? 2.54
                  : r.up == "M"  ? 0.0254
                                 : std::fabs(r.val);
    } else if (kw == "BUFFERPLOTOPTIONS") {
      if (!r.next()) break;
      const int32_t yn = r.yesno();
      if (yn < 0) r.warn(0x3003, r.tok, "BUFFERPLOTOPTIONS");
      if (yn == 1) opt.bufflags |= 1;
      if (!r.next()) break;
      // Anything beginning with AU stands for 0.
      opt.bufval = r.up.rfind("AU", 0) == 0 ? 0.0 : r.val;
      if (opt.bufval < 0.0) {
        r.warn(0x3005, r.tok, "BUFFERPLOTOPTIONS");
        opt.bufval = 0.0;
      }
    } else if (kw == "TOLER") {
      if (!r.next()) break;
      opt.toler = r.val;
      if (r.val < 0.0) {
        r.warn(0x3006, r.tok, "TOLER");
        opt.toler = 0.0;
      }
    } else if (kw == "HATCHSPACE") {
      if (!r.next()) break;
      if (r.val > 0.0) {
        opt.hatch = r.val;
        hatchset = true;
      } else {
        r.warn(0x3006, r.tok, "HATCHSPACE");
      }
    } else if (kw == "PENHVY" || kw == "PENMED" || kw == "PENLIT") {
      if (!r.next()) break;
      const int i = kw == "PENHVY" ? 0 : kw == "PENMED" ? 1 : 2;
      opt.pen[i] = r.val;
      penset[i] = true;
    } else if (kw == "PENTXTLIST") {
      txtset = true;
      // Widths and boundaries alternate: values 1, 3, 5, 7 and 9 go to txtpen[0] to [4], values 2,
      // 4, 6 and 8 to txtbound[0] to [3].
      for (int i = 0; i < 9; ++i) {
        if (!r.next()) break;
        if (i % 2 == 0) {
          double w = r.val;
          if (w <= 0.0) {
            r.warn(0x3005, r.tok, "PENTXTLIST");
            w = 1.0;
          }
          opt.txtpen[i / 2] = w;
        } else {
          const int k = i / 2;
          const double prev = k == 0 ? 0.0 : opt.txtbound[k - 1];
          double b = r.val;
          // Keeps the boundaries ascending: 0.2 after 0.25 is reported and stored as 0.25.
          if (b < prev) {
            r.warn(0x3008, r.tok, "PENTXTLIST");
            b = prev;
          }
          opt.txtbound[k] = b;
        }
      }
    } else if (kw == "NCMODELDISPLAY") {
      read_switch(r, opt.ncmodel, "NCMODELDISPLAY");
    } else if (kw == "TXTWIDTH") {
      read_switch(r, opt.txtwidth, "TXTWIDTH");
    } else if (kw == "COLORMAP") {
      read_switch(r, opt.colormap, "COLORMAP");
    } else if (kw == "CGMCELL") {
      read_switch(r, opt.cgmcell, "CGMCELL");
    } else if (kw == "PLTFIL") {
      if (!r.next()) break;
      // The range is checked before the cast, which would be undefined for a larger value. 10.7
      // becomes 10; 9.9 becomes 9 and is refused.
      const double v = std::trunc(r.val);
      if (v >= 10.0 && v <= 2147483647.0)
        opt.pltfil = static_cast<int32_t>(v);
      else
        r.warn(0x3001, "PLTFIL", "");
    } else if (kw == "NOTES") {
      noteset = true;
      for (int i = 0; i < 6; ++i) {
        if (!r.next()) break;
        const int32_t yn = r.yesno();
        if (yn < 0) r.warn(0x3003, r.tok, "NOTE");
        // YES for the first and third note gives 1 + 4 = 5.
        if (yn == 1) opt.notes |= 1 << i;
      }
      if (!r.next()) break;
      opt.notesize = r.val;
      if (r.val < 0.0) {
        r.warn(0x3006, r.tok, "NOTE");
        opt.notesize = 0.0;
      }
    } else if (kw == "NOTELOC") {
      if (!r.next()) break;
      if (r.up.rfind("L", 0) == 0)
        opt.noteloc = 0;
      else if (r.up.rfind("TR", 0) == 0)
        opt.noteloc = 1;
      else if (r.up.rfind("TO", 0) == 0)
        opt.noteloc = 2;
      else
        r.warn(0x3003, r.tok, "NOTELOC");
    } else if (kw == "NOTEFORMAT") {
      if (!r.next()) break;
      if (r.up == "ASIZE") opt.notefmt = 1;
    } else if (!kw.empty()) {
      // Only this one token is passed over; the values behind an unknown keyword are then tried as
      // keywords themselves and reported in turn.
      r.warn(0x3001, r.tok, "");
    }
  }
  int32_t rel = -2;
  plt_optfil(nullptr, u, t, len, rel, val);
  // Values the file did not set follow its units.
  for (int i = 0; i < 3; ++i)
    if (!penset[i]) opt.pen[i] *= opt.units;
  // Done after the loop because UNITS may stand anywhere in the file. With UNITS=MM the first text
  // pen, 0.3 / 25.4 inches, becomes 0.3.
  if (!txtset) {
    for (double& w : opt.txtpen) w *= opt.units;
    for (double& b : opt.txtbound) b *= opt.units;
  }
  if (!noteset) opt.notesize *= opt.units;
  if (!hatchset) opt.hatch *= opt.units;
}
