/*
 * Keeps the function-key boxes and key sets and draws the key column. fkb_register adds a box and,
 * through fk_newset, a key set with the same id; fk_regtask then puts key records on the slots,
 * and fk_selset makes a set current. When the set on display changes, inifkb refills fkb_choices
 * and may redraw the labels. Mode 1 of fk_drawbox has to build the column structure first, since
 * mode 2 only replaces the text between two of its labels.
 */
#include "session/fkbox.h"

#include <cstring>
#include <new>

#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "model/colrtab.h"
#include "phigs/phigs.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "ui/msgparm.h"

FKB_TABLE fkb_tab;
char fkb_choices[32][2];

namespace {

void free_entries(FKBOX& b) {
  // A queue without this signature byte, such as one in the zeroed static table, has not been set
  // up and is left alone.
  if (b.entries.insig[0] != 'S') return;
  while (SLLQEL* e = SLLREMHD(&b.entries)) delete reinterpret_cast<FKB_ENTRY*>(e);
}

FK_KEYSET* find_set(int32_t id) {
  for (SLLQEL* e = fk_tab.sets.head; e != nullptr; e = e->next) {
    FK_KEYSET* s = reinterpret_cast<FK_KEYSET*>(e);
    if (s->id == id) return s;
  }
  return nullptr;
}

// Frame-buffer option 1 puts the bevel on the right, else on the left.
void bevels(int32_t fbo, float& left, float& right) {
  left = fbo == 1 ? 0.0f : 0.15f;
  right = fbo == 1 ? 0.15f : 0.0f;
}

}  // namespace

int32_t fk_drawboxcalls = 0;

void fkb_init() {
  fk_drawboxcalls = 0;
  // Entries go first: overwriting the table loses the queue heads and would leak them.
  for (FKBOX& b : fkb_tab.box) free_entries(b);
  fkb_tab = FKB_TABLE{};
  for (FKBOX& b : fkb_tab.box) SLLINITQ(&b.entries);
  fkb_tab.firstrun = 1;
  fkb_tab.startbox = 1;
  std::memset(fkb_choices, ' ', sizeof fkb_choices);
}

void fkb_register(const int32_t& id, const int32_t& w3, const int32_t& w4, const int32_t& model,
                  int32_t& status) {
  // The table has room for two boxes: a third registration is refused like a bad id.
  if ((id != 1 && id != 2) || fkb_tab.count >= 2) {
    status = 3;
    return;
  }
  FKBOX& b = fkb_tab.box[fkb_tab.count];
  free_entries(b);
  b.id = id;
  b.model = model;
  b.w3 = w3;
  b.w4 = w4;
  SLLINITQ(&b.entries);
  ++fkb_tab.count;
  fk_newset(id, status);
}

void fk_newset(const int32_t& id, int32_t& status) {
  FK_KEYSET* s = new (std::nothrow) FK_KEYSET();
  if (s == nullptr) {
    status = 4;  // no memory for the key set
    return;
  }
  SLLINITEL(&s->q);
  s->q.id = id;
  s->id = id;
  std::memcpy(s->name, "FKBOX   ", 8);
  for (SLLQUE& slot : s->slots) SLLINITQ(&slot);
  s->displayed = 0;
  s->savedkey = 0;
  SLLINSHD(&fk_tab.sets, &s->q);
  status = 0;
}

// Checks the slots in every target set before it changes one, so status 2 or 3 leaves all sets as
// they were: for slots 5 and 6 with slot 6 locked, slot 5 gets nothing either. A setid of 0 means
// all sets, and a slot is locked when its head record has flag 1.
void fk_regtask(const int32_t& setid, const int32_t& owner, const int32_t& n, const int32_t* slots,
                const int32_t* keys, const int32_t* labels, const int32_t* prompts,
                const FK_TASK* routines, const int32_t* flags, int32_t& status) {
  bool matched = false;
  for (SLLQEL* e = fk_tab.sets.head; e != nullptr; e = e->next) {
    FK_KEYSET* s = reinterpret_cast<FK_KEYSET*>(e);
    if (setid != 0 && s->id != setid) continue;
    matched = true;
    for (int32_t i = 0; i < n; ++i) {
      if (slots[i] < 1 || slots[i] > FK_NSLOTS) {
        status = 3;  // a slot outside the set is never free
        return;
      }
      const FK_KEYREC* r = reinterpret_cast<FK_KEYREC*>(s->slots[slots[i] - 1].head);
      if (r != nullptr && r->flag == 1) {
        status = 3;
        return;
      }
    }
  }
  if (!matched) {
    status = 2;
    return;
  }
  status = 0;
  for (SLLQEL* e = fk_tab.sets.head; e != nullptr; e = e->next) {
    FK_KEYSET* s = reinterpret_cast<FK_KEYSET*>(e);
    if (setid != 0 && s->id != setid) continue;
    for (int32_t i = 0; i < n; ++i) {
      FK_KEYREC* r = new (std::nothrow) FK_KEYREC();
      if (r == nullptr) {
        status = 4;
        return;
      }
      SLLINITEL(&r->q);
      r->q.id = keys[i];
      r->key = keys[i];
      r->label = labels[i];
      r->prompt = prompts[i];
      r->task = routines[i];
      r->owner = owner;
      r->flag = flags[i];
      SLLINSHD(&s->slots[slots[i] - 1], &r->q);
    }
    if (s->displayed == 1) {
      int32_t st = 0;
      inifkb(st);
    }
  }
}

void fk_selset(const int32_t& id, int32_t& status) {
  FK_KEYSET* s = find_set(id);
  if (s == nullptr) {
    status = 2;
    return;
  }
  // The old set is cleared before the new one is marked, so selecting the current set again leaves
  // displayed at 1.
  if (fk_tab.cur != nullptr) {
    fk_prevkey(fk_tab.cur->savedkey);
    fk_tab.cur->displayed = 0;
  }
  s->displayed = 1;
  fk_tab.cur = s;
  inifkb(status);
}

void fkb_entryfns(const int32_t& owner, const int32_t& id, FK_TASK& after, FK_TASK& before,
                  int32_t& status) {
  after = nullptr;
  before = nullptr;
  for (int32_t b = 0; b < fkb_tab.count; ++b) {
    if (fkb_tab.box[b].id != id) continue;
    for (SLLQEL* e = fkb_tab.box[b].entries.head; e != nullptr; e = e->next) {
      const FKB_ENTRY* x = reinterpret_cast<FKB_ENTRY*>(e);
      if (x->owner == owner) {
        after = x->after;
        before = x->before;
        status = 0;
        return;
      }
    }
  }
  status = 3;
}

void inifkb(int32_t& status) {
  // Blanks stay wherever no text is copied: a one-character label A gives A and a blank, and a
  // slot without a key or with a label of 0 or less gives two blanks.
  std::memset(fkb_choices, ' ', sizeof fkb_choices);
  int32_t slots[32], keys[32] = {}, labels[32] = {}, st = 0;
  for (int32_t k = 0; k < 32; ++k) slots[k] = k + 1;
  const int32_t n = 32;
  fk_slotkey(n, slots, keys, st);
  fk_slotlbl(n, slots, labels, st);
  for (int32_t k = 0; k < 32; ++k) {
    if (keys[k] == 0 || labels[k] <= 0) continue;
    char text[MP_RESULT + 2] = {};
    int32_t number = labels[k];
    ntmsg(&number, text);
    const int32_t len = text[0] == '\0' ? 0 : text[1] == '\0' ? 1 : 2;  // a shorter label gives fewer
    for (int32_t c = 0; c < len; ++c) fkb_choices[k][c] = text[c];
  }
  // With the option word set, the choice word becomes 1 only on the first run; later runs keep it.
  if (fkb_tab.optword == 0) {
    fkb_tab.choice = 0;
    fkb_tab.echo = 0;
  } else {
    // The device requests are empty operations here: no error 250 is ever reported.
    if (fkb_tab.firstrun == 1) fkb_tab.choice = 1;
    fkb_tab.echo = 1;
  }
  int32_t fbo = 0;
  gi_qfbo(fbo);
  if (fbo == 1 || fbo == 2) fk_drawbox(2);
  fkb_tab.firstrun = 0;
  status = 0;
}

namespace {

void drawbox_build() {
  float w[4] = {};
  qryscr(&w[0], &w[1], &w[2], &w[3]);
  int32_t fbo = 0;
  gi_qfbo(fbo);
  const int32_t strid = fk_keyareaid();
  gi_opnst(strid);
  gi_pemst(strid);
  int32_t font = 0, prec = 0;
  cs_langcset(font, prec);
  gi_pstxfn(phstat.wkid, font);
  gi_pschh(FK_LABELH);
  gi_pschsp(0.0f);
  gi_pstxpr();
  gi_pstxal(2, 3);
  gi_pstxci(dspattr.w[FK_TEXTWORD]);
  gi_psis(1);
  gi_psedfg(1);
  gi_psedci(dspattr.w[FK_TEXTWORD]);
  gi_psplci(dspattr.w[FK_TEXTWORD]);
  const int32_t name1[1] = {1};
  gi_pads(1, name1);
  gi_plb(1000);
  float lb = 0, rb = 0;
  bevels(fbo, lb, rb);
  // Cell 1 is at the top with its bottom at 31.05, and cell 32 is at 0.05; the pick id is the cell
  // number.
  for (int32_t k = 1; k <= 32; ++k) {
    const float b = fk_cellbottom(k);
    gi_pspkid(k);
    gi_fillbox(0.05f, 1.95f, b, 0.9f, FK_KEYCOLR);
    const float x1[2] = {0.05f, 0.05f + lb}, y1[2] = {b, b + 0.15f};
    gi_ppl(2, x1, y1);
    const float x2[2] = {1.95f, 1.95f - rb}, y2[2] = {b, b + 0.15f};
    gi_ppl(2, x2, y2);
    // The face is 1.9 less the 0.15 bevel, that is 1.75 wide, and has to agree with FK_FACEW and
    // fk_labelx. With option 1 it runs from 0.05 to 1.8, centre 0.925.
    gi_fillbox(0.05f + lb, 1.95f - rb, b + 0.15f, 0.75f, dspattr.w[FK_FACEWORD]);
  }
  gi_pres(1, name1);
  // These labels stay as edit marks: drawbox_labels deletes and refills what lies between 2000 and
  // 3000.
  gi_plb(2000);
  gi_plb(3000);
  gi_plb(4000);
  gi_plb(5000);
  gi_clsst();
  int32_t cols = 0;
  ms_maxchars(cols);
  // The key column takes six character widths and the rest goes to gi_setgeo4. For a width of 1.2
  // and 114 columns c is 0.01, so the column gets 0.06.
  const float c = (w[1] - w[0]) / (static_cast<float>(cols) + 6.0f);
  if (fbo == 1)
    gi_setgeo4(w[0], w[1] - 6.0f * c, w[2], w[3]);
  else
    gi_setgeo4(w[0] + 6.0f * c, w[1], w[2], w[3]);
}

void drawbox_labels() {
  const int32_t strid = fk_keyareaid();
  gi_setdus(phstat.wkid, 0, phstat.modmode);  // deferred update for the key area
  int32_t key = 0, st = 0, one = 1, s = 0;
  fk_curkey(key);
  fkqbtn(&one, &key, &s, &st);
  if (st != 0) s = 0;
  // The mark of the current key is taken off before the edit and put back after it.
  if (s >= 1 && s <= 32) fk_redraw(s, 0);
  int32_t fbo = 0;
  gi_qfbo(fbo);
  gi_opnst(strid);
  // The label search runs forward from the element pointer, so it must start at 0.
  gi_psep(0);
  gi_pdellb(2000, 3000);
  int32_t slots[32], labels[32] = {};
  for (int32_t k = 0; k < 32; ++k) slots[k] = k + 1;
  fk_slotlbl(32, slots, labels, st);
  for (int32_t k = 1; k <= 32; ++k) {
    if (labels[k - 1] == 0) continue;
    TEXT16 t[MS_TEXTMAX];
    int32_t bytes = 0;
    fk_labeltext(labels[k - 1], t, bytes);
    gi_pxwtx(fk_labelx(fbo), fk_labely(k), t, bytes);
  }
  gi_clsst();
  if (s >= 1 && s <= 32) fk_redraw(0, s);
}

}  // namespace

// Drops one 16-bit unit at a time until the text fits the face, but never the last one. At 0.2 a
// unit, 12 units measure 2.4 and are cut to 8, or 1.6, so bytes is 16.
void fk_labeltext(const int32_t& n, TEXT16* text, int32_t& bytes) {
  ms_textv(n, text, MS_TEXTMAX, bytes);
  int32_t units = bytes / 2;
  const float h = FK_LABELH, expansion = 1.0f;
  while (units > 1 &&
         pxqtxw(reinterpret_cast<const uint16_t*>(text), &units, &h, &expansion) > FK_FACEW)
    --units;
  text[units] = TX_END;
  bytes = 2 * units;
}

int32_t fk_keyareaid() {
  return msgarea.strids[7];
}

void fk_drawbox(const int32_t& mode) {
  ++fk_drawboxcalls;
  if (mode == 1) drawbox_build();
  if (mode == 2) drawbox_labels();
}

void fk_selbox(const int32_t& box, int32_t& status) {
  int32_t found = 0;
  for (int32_t b = 0; b < fkb_tab.count; ++b)
    if (fkb_tab.box[b].id == box) found = b + 1;
  if (found == 0) {
    status = 3;
    return;
  }
  // Selecting the current box again makes prev equal to cur; an unknown id has returned above with
  // both unchanged.
  fkb_tab.prev = fkb_tab.cur;
  fkb_tab.cur = found;
  status = 0;
}

void fk_curbox(int32_t& id) {
  id = fkb_tab.cur >= 1 ? fkb_tab.box[fkb_tab.cur - 1].id : 0;
}
