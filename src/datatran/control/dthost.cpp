#include "datatran/control/dthost.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/instroot.h"
#include "datatran/common/dtcom.h"
#include "datatran/control/dtxferio.h"
#include "session/profile.h"
#include "tavrin.h"

namespace {

using dtio::dt_readfull;

// The open host list (-1: not open), kept between calls.
int dt_hostlistfd = -1;

// Record 3: offset and size of language, transfer mode, host group, host user, link and
// transfer file.
constexpr int32_t kTextAt[6] = {0, 25, 50, 75, 100, 185};
constexpr int32_t kTextLen[6] = {25, 25, 25, 25, 45, 60};

int32_t le32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                              (uint32_t{p[3]} << 24));
}
double le64(const uint8_t* p) {
  uint64_t b = 0;
  for (int k = 7; k >= 0; --k) b = (b << 8) | p[k];
  double d = 0;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

std::string_view trimmed(const char* f, std::size_t n) {
  while (n > 0 && (f[n - 1] == ' ' || f[n - 1] == '\0')) --n;
  return {f, n};
}

// A blank-padded field from text.
void setfield(char* f, std::size_t n, std::string_view text) {
  std::memset(f, ' ', n);
  std::memcpy(f, text.data(), std::min(n, text.size()));
}

void closelist() {
  if (dt_hostlistfd >= 0) ::close(dt_hostlistfd);
  dt_hostlistfd = -1;
}

// The profile directory of the installation, without its padding.
std::string profdir() {
  pf_stddirs();
  return std::string(trimmed(pf_dirs.profdir, sizeof pf_dirs.profdir));
}

bool openlist() {
  if (dt_hostlistfd >= 0) return true;
  const std::string p = profdir() + "/host_list";
  dt_hostlistfd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  return dt_hostlistfd >= 0;
}

// An entry of the list from its tagged record; false unless it is one (length 70).
bool entry_of(const DT_TAGREC& rec, DT_HOSTLIST& e) {
  if (rec.length != DT_HOSTENTRY - 3) return false;
  e.tag = rec.tag;
  std::memcpy(e.host, rec.data, sizeof e.host);
  std::memcpy(e.location, rec.data + sizeof e.host, sizeof e.location);
  return true;
}

// Reads the host file at path: every record into a blank-filled buffer, the fields its bytes
// reached marked present, so a file that ends inside a record keeps the fields read. False
// when the file cannot be opened or read (a directory opens, but gives a read error).
bool readhostfile(const std::string& path, DT_HOSTFILE& f) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::memset(f.texts, ' ', sizeof f.texts);
  DT_TAGREC rec{};
  int32_t got = 0;
  while ((got = dt_readtag(fd, rec)) == 1) {
    uint8_t buf[256];
    std::memset(buf, ' ', sizeof buf);
    std::memcpy(buf, rec.data, rec.length);
    const int32_t len = rec.length;
    if (rec.tag == 1) {
      for (int32_t i = 0; i < 12; ++i) {
        f.ints[i] = le32(buf + 4 * i);
        f.hasint[i] = len >= 4 * (i + 1);
      }
    } else if (rec.tag == 2) {
      for (int32_t i = 0; i < 5; ++i) {
        f.reals[i] = le64(buf + 8 * i);
        f.hasreal[i] = len >= 8 * (i + 1);
      }
    } else if (rec.tag == 3) {
      std::memcpy(f.texts, buf, sizeof f.texts);
      // A text counts when the record reached it and it does not begin with a blank.
      for (int32_t i = 0; i < 6; ++i) f.hastext[i] = len > kTextAt[i] && buf[kTextAt[i]] != ' ';
    }
  }
  ::close(fd);
  return got == 0;
}

// The host file's fields into DTCOM, texts cut to the DTCOM fields.
void sethost(const DT_HOSTFILE& f) {
  int32_t* const ints[12] = {&DTCOM.hword5,     &DTCOM.hword3,     &DTCOM.hword9,
                             &DTCOM.version,    &DTCOM.syskind,    &DTCOM.onerror,
                             &DTCOM.hword10[0], &DTCOM.hword10[1], &DTCOM.hword10[2],
                             &DTCOM.entrytag,   &DTCOM.hword13,    &DTCOM.hword14};
  for (int32_t i = 0; i < 12; ++i)
    if (f.hasint[i]) *ints[i] = f.ints[i];
  if (f.hasreal[0]) DTCOM.hscale = f.reals[0];
  for (int32_t i = 0; i < 4; ++i)
    if (f.hasreal[1 + i]) DTCOM.htol[i] = f.reals[1 + i];
  char* const texts[6] = {DTCOM.language, DTCOM.xfermode, DTCOM.hgroup,
                          DTCOM.huser,    DTCOM.link,     DTCOM.xferfile};
  const std::size_t sizes[6] = {sizeof DTCOM.language, sizeof DTCOM.xfermode,
                                sizeof DTCOM.hgroup,   sizeof DTCOM.huser,
                                sizeof DTCOM.link,     sizeof DTCOM.xferfile};
  for (int32_t i = 0; i < 6; ++i)
    setfield(texts[i], sizes[i],
             std::string_view(f.texts + kTextAt[i], static_cast<std::size_t>(kTextLen[i])));
}

// A zero-terminated copy of a field without its trailing blanks, at most n characters.
void ztext(char* out, const char* f, std::size_t size, std::size_t n) {
  const std::string_view t = trimmed(f, std::min(size, n));
  std::memcpy(out, t.data(), t.size());
  out[t.size()] = '\0';
}

int32_t code_of(std::string_view word, std::initializer_list<std::string_view> words) {
  int32_t k = 1;
  for (std::string_view w : words) {
    if (word == w) return k;
    ++k;
  }
  return 1;
}

}  // namespace

int32_t dt_readtag(int fd, DT_TAGREC& rec) {
  uint8_t h[3];
  const int64_t n = dt_readfull(fd, h, 3);
  if (n < 0) return -1;
  if (n != 3 || h[0] < 1) return 0;
  rec.tag = h[0];
  rec.version = h[1];
  const int64_t got = dt_readfull(fd, rec.data, h[2]);
  if (got < 0) return -1;
  rec.length = static_cast<uint8_t>(got);
  return 1;
}

void dt_hostparse(const DT_HOSTFILE& f) {
  if (!f.hasint[4]) DTCOM.syskind = 1;
  if (!f.hastext[1]) setfield(DTCOM.xfermode, sizeof DTCOM.xfermode, "Manual");
  if (!f.hastext[2]) setfield(DTCOM.hgroup, sizeof DTCOM.hgroup, "GRUP");
  if (!f.hastext[3]) setfield(DTCOM.huser, sizeof DTCOM.huser, "USER");
  if (!f.hasint[0]) DTCOM.hword5 = 5000;
  if (!f.hasint[3]) DTCOM.version = 1920;
  if (!f.hasint[1]) DTCOM.hword3 = 7;
  if (!f.hasreal[0]) DTCOM.hscale = 1.0;
  // The text height is no host setting: it takes its default only when its first stored
  // byte is a blank.
  unsigned char first = 0;
  std::memcpy(&first, &DTCOM.trtxth, 1);
  if (first == ' ') DTCOM.trtxth = 0.1640625;
  for (int32_t i = 0; i < 3; ++i)
    if (!f.hasreal[1 + i]) DTCOM.htol[i] = 0.1;
  if (!f.hasreal[4]) DTCOM.htol[3] = 0.5;
  if (!f.hasint[5]) DTCOM.onerror = 4;
  if (!f.hasint[2]) DTCOM.hword9 = 0;
  if (!f.hastext[0]) setfield(DTCOM.language, sizeof DTCOM.language, "English");
  if (!f.hastext[5]) setfield(DTCOM.xferfile, sizeof DTCOM.xferfile, "tranfile");
  const int32_t ten[3] = {6, 10, 10};
  for (int32_t i = 0; i < 3; ++i)
    if (!f.hasint[6 + i]) DTCOM.hword10[i] = ten[i];
  if (!f.hasint[10]) DTCOM.hword13 = 0;
  if (!f.hasint[11]) DTCOM.hword14 = 0;
  // The entry tag comes from the list entry (1 or more) unless record 1 gives one.
  if (!f.hasint[9] && DTCOM.entrytag < 1) DTCOM.entrytag = 1;
}

void dt_hostfile(const int32_t& mode, int32_t& index, int32_t& status) {
  status = 0;
  pf_stddirs();
  if (mode == 3) {
    closelist();
    return;
  }
  if (mode != 1 && mode != 2) return;
  if (!openlist()) {
    status = -1;
    return;
  }
  DT_TAGREC rec{};
  DT_HOSTLIST e{};
  if (mode == 1) {
    const int32_t got = dt_readtag(dt_hostlistfd, rec);
    if (got < 0) {
      closelist();
      status = -1;
      return;
    }
    if (got == 0 || !entry_of(rec, e)) {
      status = 1;
      return;
    }
    setfield(DTCOM.host, sizeof DTCOM.host, std::string_view(e.host, sizeof e.host));
    setfield(DTCOM.location, sizeof DTCOM.location,
             std::string_view(e.location, sizeof e.location));
    return;
  }
  if (index < 1) index = 1;
  const off_t at = static_cast<off_t>(index - 1) * DT_HOSTENTRY;
  const bool got = ::lseek(dt_hostlistfd, at, SEEK_SET) == at &&
                   dt_readtag(dt_hostlistfd, rec) == 1 && entry_of(rec, e);
  closelist();
  if (!got) {
    status = -1;
    return;
  }
  // The host file is named by the host name, which came from a file: one checked join.
  std::string path;
  if (sys_joinchecked(profdir(), trimmed(e.host, sizeof e.host), path) != 0) {
    status = -1;
    return;
  }
  DT_HOSTFILE f{};
  if (!readhostfile(path, f)) {
    status = -1;
    return;
  }
  setfield(DTCOM.host, sizeof DTCOM.host, std::string_view(e.host, sizeof e.host));
  setfield(DTCOM.location, sizeof DTCOM.location,
           std::string_view(e.location, sizeof e.location));
  DTCOM.entrytag = e.tag;
  sethost(f);
  dt_hostparse(f);
}

extern "C" TAVRIN_API void hostlst(int32_t* index, char* host, char* location,
                                   int32_t* status) {
  int32_t i = index != nullptr ? *index : 0;
  dt_hostfile(1, i, *status);
  if (*status == 1) {
    int32_t st = 0;
    dt_hostfile(3, i, st);
    return;
  }
  if (*status != 0) return;
  ztext(host, DTCOM.host, sizeof DTCOM.host, sizeof DTCOM.host);
  ztext(location, DTCOM.location, sizeof DTCOM.location, sizeof DTCOM.location);
}

extern "C" TAVRIN_API void gtdtrh(int32_t* index, char* host, char* location, char* xferfile,
                                  char* hgroup, char* huser, double* hscale, int32_t* words,
                                  int32_t* status) {
  dt_hostfile(2, *index, *status);
  if (*status != 0) return;
  ztext(host, DTCOM.host, sizeof DTCOM.host, sizeof DTCOM.host);
  ztext(location, DTCOM.location, sizeof DTCOM.location, sizeof DTCOM.location);
  ztext(xferfile, DTCOM.xferfile, sizeof DTCOM.xferfile, sizeof DTCOM.xferfile);
  ztext(hgroup, DTCOM.hgroup, sizeof DTCOM.hgroup, 5);
  ztext(huser, DTCOM.huser, sizeof DTCOM.huser, 7);
  for (char& c : DTCOM.link) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string_view lang = trimmed(DTCOM.language, sizeof DTCOM.language);
  const std::string_view link = trimmed(DTCOM.link, sizeof DTCOM.link);
  const std::string_view mode = trimmed(DTCOM.xfermode, sizeof DTCOM.xfermode);
  const int32_t linkcode = link == "TCP" ? 3 : code_of(link, {"EM78", "HCON", "TCPIP"});
  const int32_t w[DT_HOSTWORDS] = {DTCOM.entrytag,
                                   DTCOM.version,
                                   DTCOM.hword3,
                                   code_of(lang, {"English", "Katakana", "Hangeul", "Chinese"}),
                                   DTCOM.hword5,
                                   linkcode,
                                   DTCOM.syskind,
                                   code_of(mode, {"Manual", "Automatic"}),
                                   DTCOM.hword9,
                                   DTCOM.hword10[0],
                                   DTCOM.hword10[1],
                                   DTCOM.hword10[2],
                                   DTCOM.hword13,
                                   DTCOM.hword14};
  std::memcpy(words, w, sizeof w);
  *hscale = DTCOM.hscale;
}
