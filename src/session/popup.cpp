/*
 * Keeps up to 35 pop-ups in three groups on the menu bar, draws titles and menus as PHIGS
 * structures, and answers questions on screen areas, list display and windows. ev_popadd registers
 * a pop-up and draws its title, ev_popdisp builds its item structure, ev_popview opens that in a
 * screen area of its own, ev_poprel closes it, and ev_popdel removes it and closes the gap. They
 * share ev_poptab, the records, and ev_popwords, the last used record index of each group.
 * ev_popview does nothing until ev_popdisp has built the menu.
 */
#include "session/popup.h"

#include <cstdio>
#include <cstring>

#include "display/dpstruct.h"
#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/wm.h"
#include "model/colrtab.h"
#include "model/mdtab.h"
#include "phigs/phigs.h"
#include "session/evstate.h"
#include "session/fktab.h"
#include "tavrin.h"
#include "ui/cvtext.h"
#include "ui/ldlist.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "ui/msgparm.h"

EV_POPTAB ev_poptab;

namespace {

int32_t cur_ep() {
  int32_t err = 0, ep = 0;
  gi_pqep(err, ep);
  return ep;
}

// The groups share one record table: records 1-10, 11-25 and 26-35. Entry 0 of these arrays is
// unused, so that a group number indexes them directly.
constexpr int32_t kFirst[4] = {0, 1, 11, 26};  // first record index of a group
constexpr int32_t kStart[4] = {0, 0, 10, 25};  // start value of a group's last index
constexpr int32_t kLast[4] = {0, 10, 25, 35};  // last record index of a group
constexpr int32_t kTitleMax = 67;
constexpr int32_t kMenuBase = 100000;

int32_t& lastidx(int32_t g) {
  return ev_popwords[g - 1];
}
// A last index equal to the start value means no pop-up: group 2 is empty at 10, and its first
// pop-up takes record 11.
bool group_empty(int32_t g) {
  return lastidx(g) == kStart[g];
}
// Place within the group from 1 on, used as label and pick id in the bar structure: record 12 of
// group 2 gives 2.
int32_t local(int32_t index, int32_t g) {
  return index - kStart[g];
}
EV_POPREC& rec(int32_t index) {
  return ev_poptab.rec[index - 1];
}
float& pos(int32_t index) {
  return ev_poptab.pos[index - 1];
}

int32_t menucolr() {
  return dspattr.w[17];
}
int32_t backcolr() {
  return dspattr.w[8];
}
int32_t framecolr() {
  return dspattr.w[16];
}
// When ctablen is 0 the marked box takes the background colour, and a marked item then differs
// from an inactive one by its text colour only.
int32_t markcolr() {
  return phstat.ctablen == 0 ? dspattr.w[8] : dspattr.w[15];
}

// Left and right end of the title of record index in group g.
void title_ends(int32_t index, int32_t g, float& left, float& right) {
  // Half a bar unit per character plus half a unit of margin. pos holds the end facing the middle
  // of the bar: a 5-character title is 3 wide, so as the first of group 1 it runs from 0.04 to
  // 3.04, and as the first of group 2 from 47 to 50.
  const float w = (static_cast<float>(rec(index).titlelen) + 1.0f) * 0.5f;
  if (g == 1) {
    right = pos(index);
    left = right - w;
  } else {
    left = pos(index);
    right = left + w;
  }
}

// Replaces the colours two and four elements after label j of an open structure.
void recolour(int32_t label, int32_t box, int32_t text) {
  gi_psep(0);  // labels are searched forward from the element pointer
  gi_pseplb(label);
  // Titles and menu items share one element order after their label: pick id, box colour, box,
  // text colour, text. The colours are thus elements 2 and 4, and a change of that order must be
  // made here too.
  gi_posep(2);
  // Deleting an element leaves the pointer on the one before it, so the new colour goes into the
  // same place and the next step of 2 still reaches the text colour.
  gi_pdel();
  gi_psici(box);
  gi_posep(2);
  gi_pdel();
  gi_pstxci(text);
}

void menu_colours(const EV_POPREC& r, int32_t i, int32_t& box, int32_t& text) {
  const uint32_t bit = 1u << (i - 1);
  // Item i owns bit i - 1 of both masks. Inactive is tested first and wins over marked.
  if ((static_cast<uint32_t>(r.inactive) & bit) != 0) {
    box = backcolr();
    text = menucolr();
  } else if ((static_cast<uint32_t>(r.marked) & bit) != 0) {
    box = markcolr();
    text = framecolr();
  } else {
    box = menucolr();
    text = backcolr();
  }
}

bool registered(int32_t number, int32_t& index, int32_t& group) {
  ev_popindex(number, index, group);
  return index != 0;
}

}  // namespace

// The bar structures of groups 1 to 3 are entries 4 to 6 of msgarea.strids.
int32_t ev_barstrid(int32_t group) {
  return msgarea.strids[4 + group - 1];
}

int32_t ev_popwords[3] = {0, 10, 25};

void ev_poptabstart() {
  // Only the table and the index words are reset; title and menu structures already built are not
  // touched here.
  ev_poptab = EV_POPTAB{};
  ev_popwords[0] = 0;
  ev_popwords[1] = 10;
  ev_popwords[2] = 25;
}

void ev_popindex(const int32_t& number, int32_t& index, int32_t& group) {
  // Only records up to a group's last index count, so old contents beyond it are not found. Index
  // and group are both 0 when the number is not registered.
  for (int32_t g = 1; g <= 3; ++g)
    for (int32_t k = kFirst[g]; k <= lastidx(g) && k <= kLast[g]; ++k)
      if (rec(k).number == number) {
        index = k;
        group = g;
        return;
      }
  index = 0;
  group = 0;
}

void ev_popfind(const int32_t& number, int32_t* values, TEXT16* title, int32_t& status) {
  // The number holds category and entry: 10012003 gives category 12 and, with MS_POPBASE equal to
  // 10000000, entry 3. On failure only status is set.
  const int32_t category = (number - 10000000) / 1000;
  const int32_t index = number >= MS_POPBASE ? ms_catnum(category) : 0;
  const POPTAB* tab = index != 0 ? MSGCAT.cat[index - 1].pop.get() : nullptr;
  const int32_t p = number - (MS_POPBASE + category * 1000);
  if (tab == nullptr || p < 0 || p >= tab->count()) {
    std::printf("ERROR: popup %d, category %s not found\n", number,
                index != 0 ? MSGCAT.cat[index - 1].name : "??");
    status = 3;
    return;
  }
  const POPENT& d = tab->e[p];
  int32_t n = 0;
  // title must have room for 67 units: at most 66 are copied and the end unit follows.
  for (; n < static_cast<int32_t>(d.title.size()) && d.title[n] != TX_END && n + 1 < kTitleMax; ++n)
    title[n] = d.title[n];
  title[n] = TX_END;
  values[0] = d.first;
  values[1] = d.second;
  values[2] = d.nitems;
  values[3] = n;
  status = 0;
}

// Does not test whether the number is registered already; the callers here do that first, or have
// dropped the old record. Status 1 means no usable catalogue entry, 2 no room on the bar, and in
// both cases table and structures are unchanged.
void ev_popadd(const int32_t& number, int32_t& index, int32_t& status) {
  int32_t v[4] = {};
  TEXT16 title[kTitleMax];
  int32_t st = 0;
  ev_popfind(number, v, title, st);
  if (st != 0 || v[0] < 1 || v[0] > 3) {
    status = 1;
    return;
  }
  const int32_t g = v[0];
  const int32_t k = lastidx(g) + 1;
  // A full group is refused like a title that does not fit (never the next group's record).
  if (k > kLast[g]) {
    status = 2;
    return;
  }
  const float w = (static_cast<float>(v[3]) + 1.0f) * 0.5f;
  float p = 0.0f;
  // Group 1 grows to the right from 0.04, groups 2 and 3 to the left from 50. After a first title
  // ending at 3.04, one of 7 characters (4 wide) ends at 7.04. It is refused if that passes the
  // innermost title of group 2 or 3.
  if (g == 1) {
    const float start = group_empty(1) ? 0.04f : pos(lastidx(1));
    p = start + w;
    for (int32_t o = 2; o <= 3; ++o)
      if (!group_empty(o) && p > pos(lastidx(o))) {
        status = 2;
        return;
      }
  } else {
    const float start = group_empty(g) ? 50.0f : pos(lastidx(g));
    p = start - w;
    if (!group_empty(1) && p < pos(lastidx(1))) {
      status = 2;
      return;
    }
  }
  // Only after the room tests is the record taken; title_ends below needs its title length and
  // position.
  lastidx(g) = k;
  EV_POPREC& r = rec(k);
  r = EV_POPREC{number, v[1], 0, v[3], v[2], 0, 0, 1, 0};
  pos(k) = p;
  float left = 0, right = 0;
  title_ends(k, g, left, right);
  const int32_t j = local(k, g);
  const int32_t strid = ev_barstrid(g);
  // Opening a structure puts the element pointer at its end, so the title is added right behind
  // label j.
  gi_opnst(strid);
  gi_pspkid(j);
  gi_psici(menucolr());
  gi_fillbox(left, right, 0.04f, 0.92f, -1);
  gi_pstxci(backcolr());
  gi_pxwtx(left + (right - left) * 0.5f, 0.46f, title, 2 * v[3]);
  // The label for the next title is written now. It also marks where ev_popdel cuts when that next
  // title goes.
  gi_plb(j + 1);
  gi_clsst();
  // The bar structure is posted with the first title of the group only; ev_popdel takes it down
  // when the group becomes empty.
  if (k == kFirst[g]) gi_pxpostv(phstat.wkid, AR_MENU, strid, 1.0f);
  index = k;
  status = 0;
}

void ev_popshow(const int32_t& number) {
  int32_t index = 0, group = 0, st = 0;
  if (!registered(number, index, group)) {
    ev_popadd(number, index, st);
    if (st != 0) return;
  }
  // Kind 0 has no menu to build; such a pop-up carries a key code from ev_popset. For a registered
  // pop-up this call rebuilds the menu.
  if (rec(index).kind >= 1) ev_popdisp(number, 0, 0);
}

void ev_popset(const int32_t& number, const int32_t& keycode) {
  int32_t index = 0, group = 0, st = 0;
  if (!registered(number, index, group)) {
    ev_popadd(number, index, st);
    if (st != 0) return;
  }
  rec(index).keycode = keycode;
  rec(index).kind = 0;
}

void ev_popenable(const int32_t& state, const int32_t& number) {
  int32_t index = 0, group = 0;
  if (!registered(number, index, group)) return;
  EV_POPREC& r = rec(index);
  // A repeated state or one other than 0 and 1 is ignored, so the title is redrawn only on a real
  // change. Disabled titles show the two colours swapped.
  if (state == r.enabled || (state != 0 && state != 1)) return;
  r.enabled = state;
  gi_opnst(ev_barstrid(group));
  if (state == 1)
    recolour(local(index, group), menucolr(), backcolr());
  else
    recolour(local(index, group), backcolr(), menucolr());
  gi_clsst();
}

void ev_popenabled(const int32_t& number, int32_t& state) {
  int32_t index = 0, group = 0;
  // An unregistered pop-up is reported like a disabled one, 0.
  state = registered(number, index, group) ? rec(index).enabled : 0;
}

void ev_popdisp(const int32_t& number, const int32_t& parmkind, const int32_t& parms) {
  int32_t index = 0, group = 0;
  if (!registered(number, index, group)) return;
  EV_POPREC& r = rec(index);
  TEXT16 items[MP_RESULT + 1] = {};
  int32_t n = 0;
  // All item texts come as one string with slashes between them; n is the length of the longest.
  ms_popitem(number, n, items);
  if (parmkind != 0) {
    // The parameters substituted into the item texts; the longest item is measured again.
    TEXT16 substituted[MP_RESULT + 1] = {};
    int32_t count = parms, st = 0;
    ms_subst(count, parmkind, items, substituted, st);
    // If the substitution fails, the unsubstituted texts and their length stay in use.
    if (st == 0) {
      std::memcpy(items, substituted, sizeof items);
      n = 0;
      // An item ends at a slash or at the end unit, and the last one is measured before the loop
      // stops: AB/CDEF gives lengths 2 and 4, so n becomes 4.
      for (int32_t k = 0, len = 0; k <= MP_RESULT; ++k) {
        if (items[k].is_end() || items[k] == TX_SLASH) {
          if (len > n) n = len;
          len = 0;
          if (items[k].is_end()) break;
        } else {
          ++len;
        }
      }
    }
  }
  const float cw = msgarea.cellw, cg = msgarea.cellg;
  const float width = (static_cast<float>(n) + 1.0f) * (cw + cg) + cg;
  // The width is kept for ev_popview, which takes a width of 0 as a menu not built yet.
  ev_poptab.width[index - 1] = width;
  const int32_t strid = kMenuBase + index;
  // An open menu is taken out of its area while its structure is emptied and refilled, and posted
  // again at the end.
  if (r.openarea != 0) gi_pxupostv(phstat.wkid, r.openarea, strid);
  gi_opnst(strid);
  gi_pemst(strid);
  const int32_t name1[1] = {1};
  gi_pads(1, name1);
  gi_pstxpr();
  // Centred both ways, because each text is placed at the middle of its box.
  gi_pstxal(2, 3);
  gi_psis(1);
  gi_psedfg(1);
  gi_psedci(menucolr());
  float b1 = 0, b2 = 0, b3 = 0, b4 = 0;
  dp_qbox4(b1, b2, b3, b4);
  const float h = b4 - b3;
  float g[4] = {};
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  const float dx = scrgeo.w[11], dy = scrgeo.w[12];
  int32_t start = 0;
  // The limit of 32 matches the bits of the inactive and marked masks.
  for (int32_t i = 1; i <= r.nitems && i <= 32; ++i) {
    int32_t end = start;
    while (!items[end].is_end() && !(items[end] == TX_SLASH)) ++end;
    // Item 1 is the lowest row and later items stack upwards from the bottom of the graphics area.
    const float bottom = g[2] + static_cast<float>(i - 1) * h;
    int32_t box = 0, text = 0;
    menu_colours(r, i, box, text);
    gi_plb(i);
    gi_pspkid(i);
    gi_psici(box);
    gi_fillbox(dx, width - dx, bottom + dy, h - 2.0f * dy, -1);
    gi_pstxci(text);
    gi_pxwtx(dx + (width - 2.0f * dx) * 0.5f, bottom + h * 0.5f, items + start, 2 * (end - start));
    // At the end of the string start stays there, so items beyond the given texts get an empty box
    // rather than a read past the end.
    start = items[end].is_end() ? end : end + 1;
  }
  gi_clsst();
  if (r.openarea != 0) gi_postvw(1, r.openarea, strid, 1.0f);
}

void ev_popparm(const int32_t& number, const int32_t& count, const char* texts,
                const int32_t& width) {
  // Each native text of the field width, as 16-bit text, into the text entries 1..count of
  // the message parameters (at most their length; the rest of an entry is its 0 unit).
  // Without texts or a field width nothing is converted.
  const int32_t n = texts == nullptr || width <= 0 ? 0 : count < 0 ? 0 : count < MP_MAX ? count : MP_MAX;
  // The copy is capped at CV_MAXBYTES, but the step from field to field stays the full width.
  const int32_t w = width < CV_MAXBYTES ? width : CV_MAXBYTES;
  for (int32_t k = 0; k < n; ++k) {
    char field[CV_MAXBYTES + 2] = {};
    std::memcpy(field, texts + static_cast<std::ptrdiff_t>(k) * width, static_cast<size_t>(w));
    TEXT16 units[CV_MAXUNITS + 1];
    int32_t cs = 0;
    cs_nat2ucs(1, 0, field, units, cs);
    TEXT16* entry = MSGPARM.t[k];
    int32_t u = 0;
    // A failed conversion skips the copy, so the entry becomes empty instead of keeping its old
    // text.
    for (; cs == 0 && u < MP_TEXTLEN && u < CV_MAXUNITS && !units[u].is_end(); ++u)
      entry[u] = units[u];
    entry[u] = TX_END;
  }
  int32_t index = 0, group = 0, st = 0;
  if (!registered(number, index, group)) {
    ev_popadd(number, index, st);
    if (st != 0) return;
  }
  if (rec(index).kind >= 1) ev_popdisp(number, 3, count < 32 ? count : 32);
}

void ev_popview(const int32_t& number) {
  int32_t index = 0, group = 0;
  if (!registered(number, index, group)) return;
  EV_POPREC& r = rec(index);
  const int32_t strid = kMenuBase + index;
  int32_t exists = 0;
  // An open menu is not opened twice, and one without a built structure is not opened at all.
  if (r.openarea != 0 || ev_poptab.width[index - 1] <= 0.0f) return;
  gi_pqstst(strid, exists);
  if (exists == 0) return;
  // The menu's rectangle: under its title, from the bottom of the graphics area up.
  float g[4] = {};
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  float b1 = 0, b2 = 0, b3 = 0, b4 = 0;
  dp_qbox4(b1, b2, b3, b4);
  const float width = ev_poptab.width[index - 1];
  float left = 0, right = 0;
  if (group == 1) {
    // The menu lines up with its title, whose outer edge is the previous title's position, or the
    // edge of the area for the first. Bar units run from 0 to 50: with an area from 0 to 10,
    // position 3.04 gives 0.608.
    left = index == kFirst[1] ? g[0] : g[0] + (g[1] - g[0]) * pos(index - 1) / 50.0f;
    right = left + width;
  } else {
    right = index == kFirst[group] ? g[1] : g[0] + (g[1] - g[0]) * pos(index - 1) / 50.0f;
    left = right - width;
  }
  const float bottom = g[2], top = g[2] + static_cast<float>(r.nitems) * (b4 - b3);
  // A screen area of its own with its viewport; none free: the menu is not opened.
  int32_t area = 0, st = 0;
  dp_areavpset(1, backcolr(), 1, framecolr(), area, st);
  if (st != 0 || area == 0) return;
  // Noted at once, as ev_poprel finds the area to give back, and ev_popdisp the one to post in,
  // through this word.
  r.openarea = area;
  ev_areaflag(area, 1, st);
  // Window and viewport have the same size, so the menu is shown unscaled, at the heights
  // ev_popdisp drew it.
  const float win[4] = {0.0f, width, bottom, top};
  const float vp[4] = {left, right, bottom, top};
  dp_arealay(2, area, win, vp);
  gi_postvw(1, area, strid, 1.0f);
  gi_opnst(ev_barstrid(group));
  recolour(local(index, group), markcolr(), framecolr());
  gi_clsst();
}

void ev_poprel(const int32_t& number) {
  int32_t index = 0, group = 0;
  if (!registered(number, index, group)) return;
  EV_POPREC& r = rec(index);
  if (r.openarea == 0) return;
  int32_t st = 0;
  dp_areavp(r.openarea, st);
  // Structure and width stay, so ev_popview can open the menu again without a new ev_popdisp.
  r.openarea = 0;
  gi_opnst(ev_barstrid(group));
  recolour(local(index, group), menucolr(), backcolr());
  gi_clsst();
}

void ev_popdel(const int32_t& number) {
  int32_t index = 0, group = 0;
  // Number 0 clears a whole group, chosen by the current key: group 3 for key 29, otherwise group
  // 2. Group 1 is not reached this way.
  if (number == 0) {
    int32_t key = 0;
    fk_curkey(key);
    group = key == 29 ? 3 : 2;
    if (group_empty(group)) return;
    for (int32_t k = kFirst[group]; k <= lastidx(group); ++k) {
      if (rec(k).kind >= 1) {
        ev_poprel(rec(k).number);
        gi_pdst(kMenuBase + k);
      }
    }
    gi_opnst(ev_barstrid(group));
    gi_psep(0);
    gi_pseplb(1);
    // The pointer stands on label 1, so the deletion starts behind it; the large end value reaches
    // past the last element. The label must stay, as the next first title is added after it.
    gi_pdelra(cur_ep() + 1, 1 << 30);
    gi_clsst();
    lastidx(group) = kStart[group];
    gi_pxupostv(phstat.wkid, AR_MENU, ev_barstrid(group));
    return;
  }
  if (!registered(number, index, group)) return;
  if (rec(index).kind >= 1) {
    ev_poprel(number);
    gi_pdst(kMenuBase + index);
  }
  const int32_t j = local(index, group);
  gi_opnst(ev_barstrid(group));
  gi_psep(0);
  gi_pseplb(j);
  // This cuts the later titles too, since each position depends on the titles before it; they are
  // drawn again below.
  gi_pdelra(cur_ep() + 1, 1 << 30);
  gi_clsst();
  const int32_t last = lastidx(group);
  if (index == last) {
    --lastidx(group);
    if (group_empty(group)) gi_pxupostv(phstat.wkid, AR_MENU, ev_barstrid(group));
    return;
  }
  // The later pop-ups of the group move one record down and are drawn again.
  EV_POPREC moved[EV_NPOP];
  float widths[EV_NPOP];
  const int32_t nmoved = last - index;
  for (int32_t m = 0; m < nmoved; ++m) {
    moved[m] = rec(index + 1 + m);
    widths[m] = ev_poptab.width[index + m];
  }
  lastidx(group) = index - 1;
  for (int32_t m = 0; m < nmoved; ++m) {
    int32_t k = 0, st = 0;
    ev_popadd(moved[m].number, k, st);
    if (st != 0) continue;
    // The area goes back into the new record first, so that ev_poprel below can release it before
    // the menu is opened at its new place.
    rec(k).openarea = moved[m].openarea;
    rec(k).inactive = moved[m].inactive;
    rec(k).keycode = moved[m].keycode;
    ev_poptab.width[k - 1] = widths[m];
    if (moved[m].openarea != 0) {
      ev_poprel(moved[m].number);
      ev_popdisp(moved[m].number, 0, 0);
      ev_popview(moved[m].number);
    }
  }
}

namespace {

// Gives the items whose bit changed between the masks their new look in the menu
// structure: inactive (inverted), marked, or normal.
void rebuild_items(int32_t index, uint32_t oldmask, uint32_t newmask, bool inactive) {
  EV_POPREC& r = rec(index);
  const int32_t strid = kMenuBase + index;
  int32_t err = 0, st = 0;
  pqstst(&strid, &err, &st);
  const bool exists = err == 0 && st != 0;
  if (exists) gi_opnst(strid);
  for (int32_t i = 1; i <= 32; ++i) {
    const uint32_t bit = 1u << (i - 1);
    // Only items whose bit differs are touched. The callers therefore store the new mask after
    // this call, not before.
    if ((oldmask & bit) == (newmask & bit)) continue;
    const bool on = (newmask & bit) != 0;
    // An item that becomes inactive loses its mark. This comes before the test for the structure,
    // so the record is right even when no menu is built.
    if (inactive && on) r.marked &= ~static_cast<int32_t>(bit);
    // An item that loses its mark but is inactive keeps its inactive look.
    if (!inactive && !on && (static_cast<uint32_t>(r.inactive) & bit) != 0) continue;
    if (!exists || i > r.nitems) continue;
    if (on && inactive)
      recolour(i, backcolr(), menucolr());
    else if (on)
      recolour(i, markcolr(), framecolr());
    else
      recolour(i, menucolr(), backcolr());
  }
  if (exists) gi_clsst();
}

uint32_t item_mask(int32_t count, const int32_t* items, uint32_t exclude) {
  uint32_t m = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t it = items[i];
    // Numbers outside 1 to 32 are skipped and repeats do no harm: items 1, 3, 3 and 40 give mask
    // 5, and with bit 4 excluded, 1.
    if (it < 1 || it > 32) continue;
    const uint32_t bit = 1u << (it - 1);
    if ((exclude & bit) == 0) m |= bit;
  }
  return m;
}

}  // namespace

void ev_popbld(const int32_t& number, const int32_t& count, const int32_t* items) {
  int32_t index = 0, group = 0;
  if (!registered(number, index, group) || rec(index).kind == 0) return;
  EV_POPREC& r = rec(index);
  // The list replaces the earlier one, so a count of 0 makes all items active again.
  const uint32_t newmask = item_mask(count, items, 0);
  if (r.openarea != 0) gi_setdus(phstat.wkid, 0, phstat.modmode);  // quick update ends
  rebuild_items(index, static_cast<uint32_t>(r.inactive), newmask, true);
  r.inactive = static_cast<int32_t>(newmask);
}

void ev_popbld2(const int32_t& number, const int32_t& count, const int32_t* items) {
  int32_t index = 0, group = 0;
  if (!registered(number, index, group) || rec(index).kind == 0) return;
  EV_POPREC& r = rec(index);
  // Inactive items are left out, so an item cannot be marked and inactive together.
  const uint32_t newmask = item_mask(count, items, static_cast<uint32_t>(r.inactive));
  rebuild_items(index, static_cast<uint32_t>(r.marked), newmask, false);
  r.marked = static_cast<int32_t>(newmask);
}

void ev_areafld(const int32_t& area, int32_t& field1, int32_t& field2, int32_t& status) {
  const AREAREC* r = dp_arearec(area);
  if (r == nullptr) {
    status = 3;
    return;
  }
  // An area without a slot answers 1 and 1; only an unknown area gives status 3, with the fields
  // left unset.
  if (dp_areaslot(*r) == 0) {
    field1 = field2 = 1;
  } else {
    // The second packed word: picks become choices, positions are taken.
    int32_t w = r->classes, b3 = 0, b2 = 0, b1 = 0, b0 = 0;
    upacki(&w, &b3, &b2, &b1, &b0);
    field1 = b3;
    field2 = b2;
  }
  status = 0;
}

void ev_areaflag(const int32_t& area, const int32_t& flag, int32_t& status) {
  AREAREC* r = dp_arearec(area);
  // The null test must come before dp_areaslot, which is handed the record itself.
  if ((flag != 0 && flag != 1) || r == nullptr || dp_areaslot(*r) == 0) {
    status = 1;
    return;
  }
  if (r->onoff != flag) r->onoff = flag;
  status = 0;
}

void ev_ldcachk(int32_t& word1, int32_t& word2, int32_t& status) {
  if (!ld_ready() || ldca.current == nullptr) {
    status = 4;
    return;
  }
  // Words 7 and 8 of the current list record: its viewport and its item structure.
  word1 = ldca.current->vpid;
  word2 = ldca.current->itemstr;
  status = 0;
}

void ev_wmready(int32_t& multi, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  multi = (wmca.flags & WM_MULTI) != 0 ? 1 : 0;
  status = 0;
}

// The overview window of WMCA: the window that shows the frame of the current window's view,
// whose inputs steer the current window.
int32_t ev_findwmca() {
  return wm_ready() ? wmca.ovwdo : 0;
}

namespace {

// The windows of the session slots in use (main and second windows).
int32_t session_windows() {
  int32_t n = 0;
  const int32_t slots = phstat.ses_nslots < 0 ? 0 : phstat.ses_nslots < 4 ? phstat.ses_nslots : 4;
  // A slot counts up to twice, so one slot with a main and a second window already gives 2.
  for (int32_t i = 0; i < slots; ++i) n += (phstat.ses_slot[i][0] != 0) + (phstat.ses_slot[i][2] != 0);
  return n;
}

}  // namespace

// Tells whether the window of the last input counts as the current one, 1 or 0. Without
// multi-window mode, with fewer than two session windows or for a source other than 1, the answer
// is 1.
int32_t ev_curwdo() {
  int32_t multi = 0;
  qmultm(&multi);
  if (multi == 0 || session_windows() < 2 || ev_state.source != 1) return 1;
  int32_t w = ev_state.wdoid;
  if (w == 0) return 0;
  const int32_t active = ev_findwmca();
  if (active != 0 && w == active) return 1;
  // A substitute window is replaced by the window it stands for before the comparisons below.
  if (phstat.ses_auxwdo != 0 && w == phstat.ses_auxwdo) w = phstat.ses_auxorg;
  int32_t cur = 0, st = 0;
  WMQCURWD(cur, st);
  if (w == cur) return 1;
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  const bool secview = kind == 1;
  const int32_t slots = phstat.ses_nslots < 0 ? 0 : phstat.ses_nslots < 4 ? phstat.ses_nslots : 4;
  for (int32_t i = 0; i < slots; ++i) {
    const int32_t* e = phstat.ses_slot[i];
    if (e[0] == w) {
      // Pages count from 1 and slots from 0: the main window of slot 1 needs page 2, and no
      // secondary view on show.
      if (md_ctl.curpage != i + 1) return 0;
      return secview ? 0 : 1;
    }
    if (e[2] == w) {
      if (md_ctl.curpage != i + 1) return 0;
      if (!secview) return 0;
      // A second window also passes when the current window is the second window of a slot with
      // the same fourth word.
      for (int32_t k = 0; k < slots; ++k)
        if (phstat.ses_slot[k][2] == cur && phstat.ses_slot[k][3] == e[3]) return 1;
      return 0;
    }
  }
  // A window found in no slot is not held back.
  return 1;
}
