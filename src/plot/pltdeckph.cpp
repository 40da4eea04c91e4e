#include "plot/pltdeckph.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "plot/pltcom.h"
#include "plot/plthreq.h"
#include "remotefs/kfssess.h"
#include "tavrin.h"
#include "ui/cvtext.h"

namespace {

constexpr int32_t kCard = 80;
constexpr int32_t kText = 72;  // last column that a pass reads or writes

struct Keyword {
  const char* text;
  int32_t required;  // host job kind that requires it, 0 none
};
constexpr Keyword kKeys[RPL_PHKEYS] = {
    {"FORETYPE=", 2}, {"FORENAME", 2}, {"GROUP", 0},   {"SUBGRP", 0},  {"ACCTUSR", 0},
    {"ACCTPAS", 0},   {"FOREDATA", 1}, {"HOSTUSR", 0}, {"HOSTPAS", 0},
};

unsigned char ebc(char ch) {
  return cs_asc2ebc_table[static_cast<unsigned char>(ch)];
}

void upcase(std::string& s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
}
std::string upper(std::string s) {
  upcase(s);
  return s;
}

std::string upto_zero(const char* s, std::size_t n, std::size_t most) {
  return std::string(s, std::min(strnlen(s, n), most));
}

bool user_keyword(int32_t k) {
  return k == RPL_PHACCTUSR || k == RPL_PHHOSTUSR;
}
bool password_keyword(int32_t k) {
  return k == RPL_PHACCTPAS || k == RPL_PHHOSTPAS;
}

const std::string& value_of(const RPL_PHVALUES& v, int32_t k) {
  switch (k) {
    case RPL_PHGROUP:
      return v.group;
    case RPL_PHSUBGRP:
      return v.subgroup;
    case RPL_PHACCTUSR:
      return v.acctusr;
    case RPL_PHACCTPAS:
      return v.acctpas;
    case RPL_PHHOSTUSR:
      return v.hostusr;
    default:
      return v.hostpas;
  }
}

// One card: column col (1-based) of the card and of its working copy.
struct Card {
  unsigned char* card;
  unsigned char work[kCard];
  unsigned char& at(int32_t col) { return card[col - 1]; }
  unsigned char& w(int32_t col) { return work[col - 1]; }
  // Writes b into column col when it is one of 1-72.
  void put(int32_t col, unsigned char b) {
    if (col >= 1 && col <= kText) card[col - 1] = b;
  }
};

// The pass over card r; a return ends the work on the card.
void fill_card(Card& cd, int32_t r, int32_t kind, const RPL_PHVALUES& values,
               unsigned char* outcard, int32_t marks[RPL_PHKEYS + 1]) {
  const unsigned char lt = ebc('<'), gt = ebc('>'), blank = ebc(' ');
  const int32_t endcol = kind == 1 ? 71 : kText;  // end column of close-up replacement
  int32_t d = 0;
  for (int32_t c = 1; c <= 66; ++c) {
    if (cd.w(c) != lt) continue;
    int32_t e = 0;
    for (int32_t j = c + 1; j <= kText; ++j) {
      if (cd.w(j) == lt) break;
      if (cd.w(j) == gt) {
        e = j;
        break;
      }
    }
    if (e == 0) return;  // no ">", or a "<" before it
    const int32_t len = e - c - 1;
    for (int32_t j = c + 1; j < e; ++j) cd.w(j) |= 0x40;
    int32_t k = 0, klen = 0;
    for (int32_t i = 0; i < RPL_PHKEYS && k == 0; ++i) {
      if ((values.keys >> i & 1u) == 0) continue;
      const int32_t n = static_cast<int32_t>(std::strlen(kKeys[i].text));
      bool same = c + n <= kText;
      for (int32_t j = 0; same && j < n; ++j) same = cd.w(c + 1 + j) == ebc(kKeys[i].text[j]);
      if (same) {
        k = i + 1;
        klen = n;
      }
    }
    if (k == 0) continue;
    const int32_t p = c - d;
    if (k == RPL_PHFORETYPE || k == RPL_PHFOREDATA) {
      marks[k] = r;
      if (kind == 2 && outcard != nullptr) {
        unsigned char type[8];
        std::memset(type, blank, sizeof type);
        for (int32_t j = c + klen + 1, t = 0; j < e && t < 8; ++j, ++t) type[t] = cd.w(j);
        std::memcpy(outcard + 25, type, 8);
      }
      continue;
    }
    if (k == RPL_PHFORENAME) {
      if (kind != 2) continue;
      marks[k] = r;
      for (int32_t j = 0; j < 10; ++j) cd.put(p + j, outcard != nullptr ? outcard[15 + j] : blank);
      for (int32_t j = p + 10; j <= p + len + 1; ++j) cd.put(j, blank);
      continue;
    }
    // A value keyword, written from the value itself: no copy of a password is made.
    const std::string& v = value_of(values, k);
    int32_t n = static_cast<int32_t>(v.size());
    if (password_keyword(k)) n = std::min(n, std::max(73 - p, 0));
    for (int32_t j = 0; j < n; ++j) cd.put(p + j, ebc(v[static_cast<std::size_t>(j)]));
    const unsigned char f = c + klen + 1 <= kText ? cd.w(c + klen + 1) : 0;
    const bool fixed = f == ebc('F') && user_keyword(k);
    if (fixed && n < 24) {
      for (int32_t j = p + n; j <= p + 23; ++j) cd.put(j, blank);
      n = 24;
    }
    if (f == ebc('V') || fixed) {
      const int32_t t = std::max(endcol - e, 0);
      const int32_t dd = d + (len + 2) - n;
      if (dd >= 0) {
        for (int32_t j = 0; j < t; ++j) cd.put(p + n + j, cd.w(e + 1 + j));
        for (int32_t j = p + n + t; j <= endcol; ++j) cd.put(j, blank);
        d = dd;
      } else if (t + dd > 0) {
        for (int32_t j = 0; j < t + dd; ++j) cd.put(p + n + j, cd.w(e + 1 + j));
        d = dd;
      } else {
        return;
      }
    } else if (n < len + 2) {
      for (int32_t j = p + n; j <= p + len + 1; ++j) cd.put(j, blank);
    } else {
      d += (len + 2) - n;
    }
  }
}

}  // namespace

RPL_PHVALUES::~RPL_PHVALUES() {
  explicit_bzero(acctpas.data(), acctpas.size());
  explicit_bzero(hostpas.data(), hostpas.size());
}

void rpl_deckvalues(RPL_PHVALUES& values, bool passwords) {
  const PLTCOM& c = pltcom();
  values.group = upto_zero(c.group, sizeof c.group, 4);
  values.subgroup = upto_zero(c.subgroup, sizeof c.subgroup, 6);
  char user[256], logon[25] = {}, password[25] = {};
  rpl_usrname(user, logon, nullptr);
  // The password of the session's validated log-on: the log-on panel's own copy is cleared
  // once an attempt ends.
  if (passwords)
    std::memcpy(password, kfs_sessdef.password,
                strnlen(kfs_sessdef.password, sizeof kfs_sessdef.password - 1));
  values.acctusr = upper(upto_zero(logon, 24, 24));
  values.hostusr =
      c.ownlogon != 0 ? upper(upto_zero(c.hostuser, sizeof c.hostuser, 8)) : values.acctusr;
  values.keys = passwords ? RPL_PHALL : RPL_PHALL & ~RPL_PHPASSWORDS;
  if (passwords) {
    // Built in place in buffers reserved first: no temporary text holds a password.
    values.acctpas.reserve(24);
    values.hostpas.reserve(24);
    values.acctpas.assign(password, strnlen(password, 24));
    upcase(values.acctpas);
    if (c.ownlogon != 0) {
      values.hostpas.assign(c.hostpass,
                            strnlen(c.hostpass, std::min<std::size_t>(sizeof c.hostpass, 8)));
      upcase(values.hostpas);
    } else {
      values.hostpas.assign(values.acctpas);
    }
  }
  explicit_bzero(password, sizeof password);
}

void rpl_deckfill(unsigned char* deck, int32_t cards, int32_t kind, const RPL_PHVALUES& values,
                  unsigned char* outcard, int32_t marks[RPL_PHKEYS + 1]) {
  for (int32_t k = 0; k <= RPL_PHKEYS; ++k) marks[k] = 0;
  if (deck == nullptr) return;
  for (int32_t r = 1; r <= cards; ++r) {
    Card cd{deck + static_cast<std::size_t>(r - 1) * kCard, {}};
    std::memcpy(cd.work, cd.card, kCard);
    fill_card(cd, r, kind, values, outcard, marks);
    explicit_bzero(cd.work, sizeof cd.work);
  }
}

bool rpl_deckcheck(int32_t kind, const int32_t marks[RPL_PHKEYS + 1]) {
  for (int32_t k = 1; k <= RPL_PHKEYS; ++k) {
    if (kKeys[k - 1].required == kind && marks[k] == 0) {
      int32_t n = 9471;
      pcmsg(&n);
      return false;
    }
  }
  return true;
}
