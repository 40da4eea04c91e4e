// pending: see pending_grpdlg.h.
#include "datamgmt/dialogs/pending_grpdlg.h"

#include <algorithm>
#include <cstring>

#include "datamgmt/dmrmdlg.h"
#include "session/evinput.h"
#include "session/evreq.h"
#include "tavrin.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"
#include "ui/text16.h"
#include "ui/txpath.h"

namespace {

constexpr int32_t kMsgGroups = 9209;  // 9209 to 9212
constexpr int32_t kMsgModel = 9380;
constexpr int32_t kMsgModel2 = 9016;

// A 16-character field cut at its first zero byte and blank-filled after it.
void field16(const char* in, char* out) {
  // The result has no terminating zero; a null pointer gives 16 blanks.
  std::memset(out, ' ', 16);
  if (in != nullptr) std::memcpy(out, in, strnlen(in, 16));
}

}  // namespace

// Status reports the subgroup query alone. Codes other than 1 and 2 still run both queries but
// copy nothing.
void dm_grpsave(const int32_t& code, int32_t& status) {
  char group[15] = {}, subgroup[15] = {};
  int32_t st = 0;
  rdmqgp("", group, &st);
  rdmqsg("", "", subgroup, &status);
  if (code != 1 && code != 2) return;
  field16(group, code == 1 ? rmdlg.srcgroup : rmdlg.tgtgroup);
  field16(subgroup, code == 1 ? rmdlg.srcsubgroup : rmdlg.tgtsubgroup);
}

void dm_grpask(const int32_t& code, const char* group, const char* subgroup) {
  if (code < 0) {
    // Code -1 blanks message 9209 and code -4 message 9212.
    if (code >= -4) ms_blankline(kMsgGroups - 1 - code);
    return;
  }
  if (code < 1 || code > 4) return;
  char texts[28];
  char g[16], s[16];
  field16(group, g);
  field16(subgroup, s);
  // The two names lie side by side without a separator, 14 characters each, as ms_showtxt is told
  // below.
  std::memcpy(texts, g, 14);
  std::memcpy(texts + 14, s, 14);
  ms_showtxt(kMsgGroups + code - 1, 2, texts, 14);
}

void dm_mdlask(const int32_t& code, const char* name) {
  if (code == -1) {
    ms_blankline(kMsgModel2);
    return;
  }
  if (code != 1 && code != 2 && code != 3) return;
  char text[40];
  std::memset(text, ' ', sizeof text);
  // Reads four bytes whatever the name's length, so a name that is not null must have at least
  // four.
  const bool empty = name == nullptr || std::all_of(name, name + 4, [](char c) { return c == 0; });
  if (!empty) std::memcpy(text, name, strnlen(name, 24));
  if (code == 2) {
    TEXT16 t[25];
    int32_t len = 24;
    while (len > 0 && text[len - 1] == ' ') --len;
    for (int32_t n = 0; n < len; ++n) t[n] = TEXT16::of(static_cast<unsigned char>(text[n]));
    t[len] = TX_END;
    // One past the last character: "abc" gives len 3 and flag 4, a blank name len 0 and flag 1.
    const int32_t flag = len + 1;
    ev_fmtprompt(len, t, flag);
    return;
  }
  ms_showtxt(code == 3 ? kMsgModel : kMsgModel2, 1, text, 40);
}

void dm_txtfld(int32_t& length, char* field) {
  char typed[257] = {};
  int32_t len = 0;
  ev_getkeytext(len, typed, 256);
  // 71 characters and the zero byte fill the caller's 72-byte field exactly.
  len = std::clamp(len, 0, 71);
  char lower[257] = {};
  if (len > 0) tx_lowerpath(typed, len, lower);
  std::memcpy(field, lower, static_cast<size_t>(len));
  field[len] = '\0';
  length = len;
}

void dm_txtcpy(const char* source, const int32_t& length, char* target, const int32_t& tlen,
               int32_t& position) {
  const int32_t n = std::max(length, 0);
  int32_t comma = 0;
  while (comma < n && source[comma] != ',') ++comma;
  // Counted from 1, this is also the offset of the text after the comma: "ab,cd" gives 3, and
  // source + 3 is "cd". Without a comma it is length + 1.
  position = comma + 1;
  // The target is padded, not terminated; callers put a zero at position - 1 before using it as a
  // name.
  std::memset(target, ' ', static_cast<size_t>(std::max(tlen, 0)));
  std::memcpy(target, source, static_cast<size_t>(std::min(comma, std::max(tlen, 0))));
}

// The target is found by making the wanted names current for a moment: the session's names are
// kept, the typed ones set, dm_grpsave copies them into the target fields, and restore sets the
// old ones again. Modes other than 2 return with status 0 and an unchanged state.
void dm_grpdlg(const int32_t& mode, char* /*fkswitch*/, int32_t& state, int32_t& status) {
  status = 0;
  if (mode != 2) return;
  rmdlg.listagain = 0;
  dm_grpsave(1, status);
  char group0[15] = {}, subgroup0[15] = {};
  int32_t st = 0;
  rdmqgp("", group0, &st);
  rdmqsg("", "", subgroup0, &st);
  ms_clrline(2);
  ms_clrline(3);
  // The group is set before the subgroup; an empty saved name is skipped.
  auto restore = [&](bool group) {
    if (group && group0[0] != '\0') rdmgpn(group0, &status);
    if (subgroup0[0] != '\0') rdmsgn(subgroup0, &status);
  };
  if (state == 3) {
    char text[72];
    int32_t len = 0;
    dm_txtfld(len, text);
    char part[73];
    int32_t p = 0;
    dm_txtcpy(text, len, part, 72, p);
    // False for ",cd", where p is 1: the current group then serves for the typed subgroup.
    if (p > 1) {
      part[p - 1] = '\0';
      rdmgpn(part, &st);
      // A rejected name ends the choice with its status for the caller to show.
      if (st != 0 && st != 517) {
        status = st;
        return;
      }
    }
    // Stays 0 when nothing follows the group, as for "ab" with p = 3 and len = 2; the user list is
    // then used instead.
    int32_t q = 0;
    if (p < len) dm_txtcpy(text + p, len - p, part, 72, q);
    if (q < 2) {
      dm_sgplist(st);
    } else {
      part[q - 1] = '\0';
      rdmsgn(part, &st);
      if (st != 0) {
        status = st;
        return;
      }
    }
    // Must come before restore, since it copies whatever names are current.
    dm_grpsave(2, st);
    restore(true);
    state = 0;
  } else if (state == 4) {
    dm_sgplist(st);
    dm_grpsave(2, st);
    // The group was not touched on this path, so just the subgroup is set again.
    restore(false);
  }
}

void dm_sgplist(int32_t& status) {
  status = 0;
}
