// Running the current list: the fill handler's items drawn, then input under the list's
// prompt mask until the user or a handler ends the list; then the record is freed.
#include <cstring>

#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "session/evinput.h"
#include "session/evreq.h"
#include "session/popup.h"
#include "tavrin.h"
#include "ui/ldlist.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"

namespace {
constexpr int32_t LD_POPUP = 10003012;
}

void ld_mask(const LST_REC* rec, char mask[11]) {
  std::memcpy(mask, "1110101000", 10);
  mask[10] = '\0';
  if (rec == nullptr) return;
  if ((rec->flags & LD_CLASS4) != 0) mask[3] = '1';
  if ((rec->flags & LD_FKEYS) != 0) mask[5] = '3';
}

void ld_keyprompt(int32_t& iclass) {
  iclass = 0;
  if (!ld_ready() || ldca.current == nullptr) return;
  char mask[11];
  ld_mask(ldca.current, mask);
  ms_keyprompt(mask, 7, iclass);
}

namespace {

// The search echo in the input field.
void echo_search(const LST_REC* r) {
  TEXT16 t[LD_SEARCHMAX + 1];
  int32_t n = 0;
  for (; n < r->srchlen; ++n) t[n] = TEXT16::of(static_cast<unsigned char>(r->srch[n]));
  t[n] = TX_END;
  const int32_t len = n, flag = n + 1;
  ev_fmtprompt(len, t, flag);
}

// Item 3 of the paging menu: switches search mode.
void switch_search(LST_REC* r) {
  if ((r->flags & LD_NOSWITCH) != 0) return;
  r->srchlen = 0;
  if (r->pagemenu == 3002) {
    r->pagemenu = 3003;
    r->prompt = r->srchprompt;
    r->flags |= LD_SEARCH;
  } else if (r->pagemenu == 3003) {
    r->pagemenu = 3002;
    r->prompt = r->normprompt;
    r->flags &= ~LD_SEARCH;
    r->flags |= LD_REBUILD;
    r->page = 1;
    int32_t st = 0;
    ld_drawrows(r, st);
  }
  ms_prompt(r->pagemenu, 0);
}

// A key-in in search mode: the new search text, or the old one back when it finds nothing.
void search_keyin(LST_REC* r, int32_t& pending) {
  char old[LD_SEARCHMAX];
  std::memcpy(old, r->srch, sizeof old);
  const int32_t oldlen = r->srchlen;
  const int32_t oldpage = r->page;
  char typed[520];
  int32_t len = 0;
  ev_cvtstr(len, typed);
  len = len < 0 ? 0 : len > LD_SEARCHMAX - 1 ? LD_SEARCHMAX - 1 : len;
  for (int32_t k = 0; k < len; ++k) r->srch[k] = typed[k];
  r->srch[len] = '\0';
  r->srchlen = len;
  r->page = 1;
  r->flags |= LD_REBUILD;
  int32_t st = 0;
  ld_drawrows(r, st);
  if (st != 0) {
    if (st == -2) pending = 3047;
    std::memcpy(r->srch, old, sizeof old);
    r->srchlen = oldlen;
    r->page = oldpage;  // the drawing still shows it
    r->flags &= ~LD_REBUILD;
  }
}

}  // namespace

void ld_draw(int32_t& page, int32_t& word, LD_FILLFN fill, LD_FETCHFN fetch, LD_PICKFN pick,
             int32_t& iclass, int32_t& status) {
  status = 0;
  int32_t popon = 0;
  ev_popenabled(LD_POPUP, popon);
  if (popon != 0) ev_popenable(0, LD_POPUP);
  struct Restore {
    int32_t on;
    ~Restore() {
      if (on != 0) ev_popenable(1, LD_POPUP);
    }
  } restore{popon};

  LST_REC* r = ld_ready() ? ldca.current : nullptr;
  if (r == nullptr) {
    status = 4;
    return;
  }
  if (page < 1 || fill == nullptr || pick == nullptr) {
    status = 3;
    return;
  }
  r->page = page;
  r->word = word;
  r->fill = fill;
  r->fetch = fetch;
  r->pick = pick;
  iclass = 0;
  int32_t several = 0, fs = 0;
  int32_t width = 0, gap = 0, count = 0;
  char* items = nullptr;
  int32_t* attrs = nullptr;
  fill(r->rowcap, r->rows, r->page, r->word, width, several, gap, count, items, attrs, fs);
  r->items = items;
  r->attrs = attrs;
  r->count = count < 0 ? 0 : count;
  int32_t endst = fs;
  if (fs == 0 && (width < 0 || width > LD_WIDTHMAX || gap < 0)) endst = 3;  // ends as a failed fill
  if (endst == 0) {
    r->width = width;
    r->gap = gap;
    if ((r->flags & LD_PAGEMENU) != 0) ms_prompt(r->pagemenu, 0);
    if ((r->flags & LD_EXITMENU) != 0) ms_prompt(r->exitmenu, 0);
    int32_t st = 0;
    if (r->rowcap < r->width) {
      ld_geometry(r, static_cast<float>(r->width), st);
      if (r->title != nullptr) ld_placetitle(r->title, st);
    }
    if (r->fetch == nullptr)
      r->flags |= LD_ATEND;
    else
      r->flags &= ~LD_ATEND;
    if (several != 0) {
      r->flags |= LD_SEVERAL;
      const int32_t span = r->gap + r->width;
      if (span > 0) {
        r->perrow = r->rowcap / span + (r->rowcap % span >= r->width ? 1 : 0);
        if (r->perrow < 1) r->perrow = 1;
      } else {
        r->perrow = 1;
      }
    }
    if (r->title != nullptr) ld_drawtitle(r, st);
    ld_drawrows(r, st);
    int32_t pending = 0;
    for (bool done = false; !done;) {
      if ((r->flags & LD_PROMPT) != 0) pcmsg(&r->prompt);
      if (pending != 0) pcmsg(&pending);
      if ((r->flags & LD_SEARCH) != 0 && r->srchlen > 0 && r->keyin == nullptr) echo_search(r);
      ld_keyprompt(iclass);
      if (pending != 0) {
        ms_clearmsg(pending);
        pending = 0;
      }
      int32_t hs = 0;
      switch (iclass) {
        case 1:
        case 2: {
          int32_t item = 0, col = 0, ps = 0;
          ev_pickwords(item, col, ps);
          if (ps == 0 && item > 0) {
            r->pick(item, col, r->page, r->word, hs);
            if (hs != 0) {
              iclass = 1;
              done = true;
            }
          }
          break;
        }
        case 3:
          if (r->keyin != nullptr) {
            r->keyin(r->page, r->word, hs);
            done = hs != 0;
          } else if ((r->flags & LD_SEARCH) == 0) {
            int32_t kind = 0, value = 0;
            ev_getstr(1, kind, value);
            if (kind == 1) ld_gopage(r, value);
          } else if ((r->flags & LD_NOSWITCH) == 0) {
            search_keyin(r, pending);
          }
          break;
        case 4:
          if (r->class4 != nullptr) {
            r->class4(r->page, r->word, hs);
            done = hs != 0;
          }
          break;
        case 5: {
          int32_t menu = 0, item = 0;
          ev_getchoice(menu, item);
          if (menu == r->pagemenu) {
            if (item == 1) ld_gopage(r, r->page + 1);
            if (item == 2) ld_gopage(r, r->page - 1);
            if (item == 3) switch_search(r);
          } else if (menu == r->exitmenu) {
            done = true;
          } else if (r->choice != nullptr) {
            r->choice(menu, item, r->page, r->word, hs);
            done = hs != 0;
          }
          break;
        }
        case 6:
          if (r->fkeyfn == nullptr) {
            done = true;
          } else {
            int32_t key = 0;
            fkey(&key);
            r->fkeyfn(key, r->page, r->word, hs);
            done = hs != 0;
          }
          break;
        default:
          // No input left at all (the wait gives 0 only when nothing can come): end.
          if (iclass == 0) done = true;
          break;
      }
      endst = hs;
    }
  }
  gi_deferupd(0, 0);
  ld_upastv(gica.wkid, r->vpid);
  page = r->page;
  word = r->word;
  int32_t st = 0;
  ld_free(r, st);
  status = endst == 0 || endst == 1 ? 0 : endst;
}
