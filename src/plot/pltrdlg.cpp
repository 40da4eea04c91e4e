/*
 * Turns menu choices, row picks and key-ins of the plot request dialog into changes of the shared
 * plot area. Menu choices set the pick mode, disposition and comment mode there and in pltwork; a
 * later row pick reads the pick mode to decide whether rplarb opens a block or extends the last
 * one. The prompts depend on the same state and on whether the pick list is empty, so they are set
 * again after changes to it. The format location has its own key-in loop, which parses each text
 * and shows the resulting location.
 */
#include "plot/pltrdlg.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "datamgmt/dmdelete.h"
#include "datamgmt/dmmlenv.h"
#include "plot/pltcom.h"
#include "plot/pltwork.h"
#include "session/evinput.h"
#include "session/evreq.h"
#include "tavrin.h"
#include "ui/cvtext.h"
#include "ui/ldlist.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msglist.h"
#include "ui/msgparm.h"

namespace {

constexpr std::size_t kField = 21;  // a format location part: 20 characters and a NUL
constexpr std::size_t kPart = 20;
constexpr int32_t kMenuPick = 9067;
constexpr int32_t kMenuRequest = 9062;  // plus the comment mode
constexpr int32_t kComment = 80;        // characters of the comment used

// pcmsg takes the number by address, so the parameter serves as the variable.
void msg(int32_t n) {
  pcmsg(&n);
}

bool unset(const char* f) {
  return f[0] == ' ' || f[0] == '\0';
}

// A part with a NUL after it, blank-padded to the field.
void store(char* field, const std::string& part) {
  std::memset(field, ' ', kField);
  const std::size_t n = std::min(part.size(), kPart);
  std::memcpy(field, part.data(), n);
  field[n] = '\0';
}

std::string text_of(const char* field) {
  return std::string(field, strnlen(field, kPart));
}

void show_location(const PLTCOM& c) {
  char parts[2 * kField];
  std::memcpy(parts, c.fmtgroup, kField);
  std::memcpy(parts + kField, c.fmtsubgroup, kField);
  ms_showtxt(9484, 2, parts, static_cast<int32_t>(kField));
}

// One key-in of the format location.
void take(PLTCOM& c, const char* text, int32_t length) {
  std::string s;
  for (int32_t k = 0; k < length; ++k) {
    const unsigned char ch = static_cast<unsigned char>(text[k]);
    if (ch != ' ') s.push_back(static_cast<char>(std::toupper(ch)));
  }
  std::string one, two;
  // Blanks are gone and letters are upper case by now: "ab, x1" splits into "AB" and "X1". A
  // second comma stays in the subgroup part.
  const std::size_t comma = s.find(',');
  if (comma != std::string::npos) {
    one = s.substr(0, std::min(comma, kPart));
    two = s.substr(comma + 1, kPart);
  } else {
    one = s.substr(0, kPart);
    // A key-in without a comma keeps the present subgroup, or takes FORMAT when there is none.
    two = unset(c.fmtsubgroup) ? "FORMAT" : text_of(c.fmtsubgroup);
  }
  // Job kind 3 allows 20 characters, to which the parts were already cut, so a longer one is
  // shortened without a message. For other kinds a group of 5 characters gives 9250 and neither
  // part is stored.
  const std::size_t max1 = c.jobkind == 3 ? kPart : 4, max2 = c.jobkind == 3 ? kPart : 6;
  if (one.empty()) {
    if (two.size() > max2)
      msg(9251);
    else
      store(c.fmtsubgroup, two);
  } else if (one.size() > max1) {
    msg(9250);
  } else {
    // The group is stored before the subgroup is checked: after 9251 the new group stands with the
    // old subgroup.
    store(c.fmtgroup, one);
    if (two.size() > max2)
      msg(9251);
    else
      store(c.fmtsubgroup, two);
  }
  // Fills what is still blank. "AB," stores an empty subgroup, which becomes FORMAT here.
  if (unset(c.fmtgroup)) store(c.fmtgroup, text_of(c.group));
  if (unset(c.fmtsubgroup)) store(c.fmtsubgroup, "FORMAT");
}

}  // namespace

void plt_fmtpick() {
  PLTCOM& c = pltcom();
  statem(3);
  ms_clrline(2);
  msg(9483);
  ms_remove(0);
  ms_prompt(9000, 0);
  // Bounded: a session that gives nothing but key-ins ends after this many.
  for (int32_t pass = 0; pass < 100000; ++pass) {
    int32_t state = 0;
    ms_keyprompt("00101000", 8, state);
    // States 5 and 0 end the loop, 3 brings a key-in, and other states prompt again.
    if (state == 5 || state == 0) break;
    if (state != 3) continue;
    char text[256];
    int32_t len = 0;
    ev_getkeytext(len, text, 255);
    len = std::clamp(len, 0, 255);
    if (len == 0) continue;
    take(c, text, len);
    show_location(c);
  }
  statem(4);
}

namespace {

int32_t request_menu() {
  return kMenuRequest + std::clamp(pltwork.cmode, 0, 2);
}

// The comment in its keyed-in, shown or absent form of the comment mode.
void show_comment() {
  char text[kComment + 1] = {};
  std::memcpy(text, pltwork.comment, kComment);
  // One unit more than the comment, all preset to TX_END, so the count of units below finds an end
  // after a short comment.
  std::vector<TEXT16> t(kComment + 1, TX_END);
  int32_t st = 0;
  cs_nat2ucsn(2, 0, text, t.data(), kComment, st);
  if (pltwork.cmode == 0) {
    ev_fmtprompt(kComment, t.data(), 0);
  } else if (pltwork.cmode == 1) {
    int32_t units = 0;
    while (units < kComment && !t[static_cast<std::size_t>(units)].is_end()) ++units;
    ml_list10a(9182, 2 * units, 1, t.data());
  } else {
    ms_clrline(3);
  }
}

}  // namespace

void plt_rdlgprompt(const int32_t& flag) {
  const PLTCOM& c = pltcom();
  // A non-zero flag gives the prompts of an empty list even when blocks exist.
  const int32_t h = flag == 0 ? c.pickfirst : 0;
  int32_t first = 0, second = 0, st = 0;
  // Comment mode 0 installs the comment key-in routine and uses one message for both prompts; the
  // other modes take the routine away and use two.
  if (pltwork.cmode == 0) {
    ld_setkeyin(1, dm_cmtkey, st);
    if (c.perpick != 0)
      first = second = h == 0 ? 9462 : 9181;
    else
      first = second = 9459;
  } else {
    ld_setkeyin(0, nullptr, st);
    if (c.perpick != 0) {
      first = h == 0 ? 9186 : 9037;
      second = h == 0 ? 9463 : 9460;
    } else {
      first = 9040;
      second = 9461;
    }
  }
  ms_clrline(2);
  ld_setprompts(first, second, st);
}

void plt_rdlgpick(int32_t& row, int32_t& /*column*/, int32_t& /*page*/, int32_t& /*word*/,
                  int32_t& status) {
  status = 0;
  MDL_ENT entry{};
  int32_t state = 0, st = 0;
  dm_mlget(row, entry, state, st);
  if (st != 0) {
    status = st;
    return;
  }
  char name[kPart + 1] = {};
  std::memcpy(name, entry.name, strnlen(entry.name, kPart));
  PLTCOM& c = pltcom();
  int32_t mode = 2;
  if (c.perpick != 0) {
    if (entry.pflag == 0) {
      msg(9083);
      return;
    }
    mode = 1;
    rplarb(&mode, &row, name);
    // The pick may have filled or emptied the list, and the prompts differ between the two: with
    // pick mode 1 and comment mode 1, 9186 and 9463 become 9037 and 9460.
    plt_rdlgprompt(0);
    // Cleared after rplarb, which reads it: the first pick after the menu choice adds its model
    // even if already listed, and later ones can remove it.
    c.firstpick = 0;
    return;
  }
  // Mode 2 adds nothing while the pick list is empty.
  rplarb(&mode, &row, name);
}

void plt_rdlgmenu(int32_t& menu, int32_t& item, int32_t& /*page*/, int32_t& /*word*/,
                  int32_t& status) {
  status = 0;
  PLTCOM& c = pltcom();
  ms_clrline(3);
  if (pltwork.cmode == 1) ms_showtxt(9182, 1, pltwork.comment, kComment);
  if (menu == kMenuPick) {
    c.perpick = item == 1 ? 1 : 0;
    if (item == 1) c.firstpick = 1;
    mn_showsub(kMenuPick, item);
    plt_rdlgprompt(0);
    return;
  }
  if (menu < kMenuRequest || menu > kMenuRequest + 2) return;
  // Taken before the comment mode changes, because item 1 must remove the menu now on display and
  // then prompt the next one.
  const int32_t shown = request_menu();
  if (item == 2 || item == 3) {
    mn_show(0, shown, c.disposition);
    const bool changed = c.disposition != item;
    c.disposition = item;
    mn_show(1, shown, item);
    if (changed) {
      // Mode 4 adds no entry and stores no disposition; a block receives the new one at its next
      // addition.
      int32_t mode = 4, row = 0;
      rplarb(&mode, &row, "");
    }
  } else if (item == 1) {
    // The modes go round 0, 1, 2 and back to 0, so the menus follow as 9062, 9063, 9064, 9062.
    pltwork.cmode = pltwork.cmode >= 2 ? 0 : pltwork.cmode + 1;
    show_comment();
    plt_rdlgprompt(0);
    ms_remove(shown);
    ms_prompt(request_menu(), c.disposition);
  } else if (item == 4) {
    int32_t mode = 2, offset = 0, count = 0, node = 0;
    rplsch(&mode, &offset, &count, &node);
    if (c.result != 0) {
      msg(c.result);
      // Reset so that the same result is not reported again at the next choice.
      c.result = 0;
    }
  } else if (item == 5) {
    show_location(c);
    plt_fmtpick();
    show_location(c);
  }
}

void plt_rmchoice(int32_t& menu, int32_t& item, int32_t& page, int32_t& word, int32_t& status) {
  plt_rdlgmenu(menu, item, page, word, status);
}

void plt_rmpick(int32_t& row, int32_t& column, int32_t& page, int32_t& word, int32_t& status) {
  plt_rdlgpick(row, column, page, word, status);
}
