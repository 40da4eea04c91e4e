/*
 * Packs the slots' membership, second switch, priority and active model into numbered sets of
 * words kept in the model data, and puts them back. ev_mdllist runs the pop-up dialogue and hands
 * the picked number to ev_setstore or ev_setrecall. Recall, renumbering and the pop-up's item list
 * read a set through ev_setread, which checks it before its entries are used. Recall changes the
 * live slots, the model list entries and the rows of the model table together, and switches the
 * active model last. When slots have been compacted, ev_setrenum rewrites the slot numbers inside
 * the sets.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "datatran/dtsubent.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "modelfile/upgrade/mfupgw.h"
#include "session/evmdl.h"
#include "session/evreq.h"
#include "session/popup.h"

namespace {

constexpr int32_t kSets = DT_MDIRWORDS;

// The model that holds the stored sets: the view model in the overlay modes.
int32_t set_model() {
  return md_ctl.ovmode != 0 ? MD_SLOT_OVERLAY : md_ctl.curmdl;
}

int32_t active_handle() {
  int32_t op = 1, h = 0;
  actvmd(&op, &h);
  return h;
}

// One entry in one word: slot in bits 24-31, priority in 16-23, flags in 8-15, the fourth value in
// 0-7. Slot 3, priority 10, flags 3 and fourth 0 give 0x030A0300. The masks cut to eight bits, so
// a value outside 0-255 does not come back unchanged.
uint32_t pack_entry(int32_t slot, int32_t prio, int32_t flags, int32_t fourth) {
  return (static_cast<uint32_t>(slot & 0xFF) << 24) | (static_cast<uint32_t>(prio & 0xFF) << 16) |
         (static_cast<uint32_t>(flags & 0xFF) << 8) | static_cast<uint32_t>(fourth & 0xFF);
}

// The eleven five-character texts of a page of pop-up 10016002.
void page_texts(int32_t page) {
  char t[11 * 5];
  // The texts have no terminator; blanks fill the places that put leaves free.
  std::memset(t, ' ', sizeof t);
  auto put = [&t](int32_t i, const char* s) {
    std::memcpy(t + 5 * i, s, std::min<std::size_t>(5, std::strlen(s)));
  };
  char b[8];
  if (page == 1) {
    for (int32_t k = 1; k <= 10; ++k) {
      std::snprintf(b, sizeof b, "%d", k);
      put(k - 1, b);
    }
    put(10, "11-20");
  } else {
    put(0, "1-10");
    for (int32_t k = 11; k <= 20; ++k) {
      std::snprintf(b, sizeof b, "%d", k);
      put(k - 10, b);
    }
  }
  ev_popparm(EVP_SETS, 11, t, 5);
}

// The item that turns the page: the last one on page 1, the one after the store/recall switch on
// page 2.
int32_t page_item(int32_t page) {
  return page == 1 ? 12 : 2;
}

}  // namespace

// Must agree with the order in page_texts. Item 1 is the store/recall switch, so item 5 is set 4
// on page 1 and set 13 on page 2.
int32_t ev_setofitem(const int32_t& page, const int32_t& item) {
  if (page == 1 && item >= 2 && item <= 11) return item - 1;
  if (page == 2 && item >= 3 && item <= 12) return item + 8;
  return 0;
}

void ev_setdir(ELEM_REF& ref) {
  ref = dt_mdirof(set_model());
  if (ref.off == 0) ref = ELEM_REF{0, 0};
}

bool ev_setread(const int32_t& n, ELEM_REF& ref, std::vector<int32_t>& words) {
  words.clear();
  ELEM_REF dir{0, 0};
  ev_setdir(dir);
  int32_t first = 0;
  mf_upg_6b(n, ref, first);
  // Stored sets are model data: the set counts only when the directory and the set are
  // elements of their types and the count fits the set's block.
  if (dir.off == 0 || ref.off == 0 || !dt_liveof(ref, DT_MSETTYPE)) {
    ref = ELEM_REF{0, 0};
    return false;
  }
  int32_t named = 0;
  el_getwords(dir, 1, n - 1, &named);
  const int32_t count = static_cast<int32_t>(static_cast<uint32_t>(first) & 0xFFFFu);
  const int32_t len = el_datlen(ref);
  // The directory word must name the very element that was found. Word 0 takes one word of the
  // block itself, so a count of 5 needs a length of at least 6.
  if (named != ref.off || len < 1 || count > len - 1) {
    ref = ELEM_REF{0, 0};
    return false;
  }
  words.resize(static_cast<std::size_t>(count) + 1);
  el_getwords(ref, count + 1, 0, words.data());
  return true;
}

void ev_setstore(const int32_t& n, int32_t& status) {
  const int32_t prev = md_curhdl();
  md_select(MD_SLOT_OVERLAY);
  std::vector<int32_t> words(1, 0);
  const int32_t top = std::min(qtpmdl(), MD_USERSLOTS);
  for (int32_t s = 1; s <= top; ++s) {
    if (md_recptr(s) == nullptr) continue;
    int32_t entry[DT_ENTRYWORDS];
    char name[20];
    ELEM_REF ref{0, 0};
    if (!ev_mdlentry(s, entry, name, ref)) continue;
    const int32_t flags = 2 * (entry[1] & 1) + (entry[0] != 0 ? 1 : 0);
    // A negative priority goes with the active model. The sign is dropped because -10 cut to eight
    // bits would come back as 246; word 0 records the active slot instead.
    words.push_back(static_cast<int32_t>(pack_entry(s, std::abs(entry[3]), flags, entry[4])));
  }
  const int32_t a = active_handle();
  const int32_t aslot = md_recptr(a) != nullptr ? (a & 255) : 0;
  words[0] = static_cast<int32_t>(static_cast<uint32_t>(words.size() - 1) |
                                  (static_cast<uint32_t>(aslot) << 16));
  ELEM_REF set{0, 0};
  dt_inmodel2(n, static_cast<int32_t>(words.size()), words.data(), set, status);
  md_select(prev);
}

// A set that cannot be read gives status 1 before anything is changed. After that the status is 0,
// whatever the single steps report in st.
void ev_setrecall(const int32_t& n, int32_t& status) {
  ELEM_REF set{0, 0};
  std::vector<int32_t> words;
  if (!ev_setread(n, set, words)) {
    status = 1;
    return;
  }
  const uint32_t w0 = static_cast<uint32_t>(words[0]);
  const int32_t setactive = static_cast<int32_t>(w0 >> 16);
  const int32_t cur = active_handle();
  const int32_t curslot = md_recptr(cur) != nullptr ? (cur & 255) : 0;
  bool found = false;
  int32_t curprio = 0;  // the stored priority of the current active model, 0 none
  int32_t st = 0;
  for (std::size_t k = 1; k < words.size(); ++k) {
    const uint32_t w = static_cast<uint32_t>(words[k]);
    const int32_t slot = static_cast<int32_t>(w >> 24);
    if (slot < 1 || slot > MD_USERSLOTS || md_recptr(slot) == nullptr) continue;
    int32_t prio = static_cast<int32_t>((w >> 16) & 0xFFu);
    const int32_t flags = static_cast<int32_t>((w >> 8) & 0xFFu);
    int32_t member = flags % 2;
    const int32_t second = (flags / 2) & 1;
    if (slot == curslot) curprio = prio;
    // The set's active model is a member whatever its flag says, and its priority is negated.
    // found stays false when its slot no longer holds a model.
    if (slot == setactive) {
      member = 1;
      prio = -prio;
      found = true;
    }
    int32_t entry[DT_ENTRYWORDS];
    char name[20];
    ELEM_REF ref{0, 0};
    const bool has = ev_mdlentry(slot, entry, name, ref);
    const bool was = md_getsetflag(slot) != 0;
    int32_t p = prio;
    // The priority word is written first in all three cases, since ev_mdlact and ev_mdlreprio get
    // no priority as an argument.
    if (member == 0) {
      md_w20(2, slot, p);
      if (was) ev_mdlact(0, slot);
    } else if (!was) {
      md_w20(2, slot, p);
      ev_mdlact(1, slot);
    } else if (md_getw20(slot) != prio) {
      md_w20(2, slot, p);
      ev_mdlreprio(slot);
    }
    if (has) {
      entry[0] = member;
      entry[1] = second;
      entry[3] = prio;
      dt_insubent(ref, entry, st);
      // With the filter on, ev_mdlpanel would rebuild the whole row structure for each slot; one
      // rebuild after the loop does instead.
      if (ev_mdllist_a.filter == 0) ev_mdlpanel(2, slot, entry, name, st);
    }
  }
  if (!found) {
    // The current active model stays active and in the set.
    if (curslot != 0) {
      int32_t entry[DT_ENTRYWORDS];
      char name[20];
      ELEM_REF ref{0, 0};
      // The loop may have taken this model out of the set, so it is put back with its stored
      // priority, or with its present one when the set gave none, negated either way.
      int32_t p = curprio != 0 ? -curprio : -std::abs(md_getw20(cur));
      md_w20(2, cur, p);
      ev_mdlact(1, cur);
      if (ev_mdlentry(curslot, entry, name, ref)) {
        entry[0] = 1;
        if (curprio != 0) entry[3] = curprio;
        dt_insubent(ref, entry, st);
        ev_mdlpanel(2, curslot, entry, name, st);
      }
    }
  } else {
    if (ev_mdllist_a.filter != 0 && ev_mdllist_a.built != 0) ev_mdldisp(0, st);
    // The marker moves only after the active model has changed. Mode 1 of ev_mdlpanel reads no
    // entry, hence the null pointers.
    if (setactive != curslot) {
      ev_setactive(0, setactive, st);
      ev_mdlpanel(1, setactive, nullptr, nullptr, st);
    }
  }
  status = 0;
}

void ev_setinact(const int32_t& page) {
  ELEM_REF dir{0, 0};
  ev_setdir(dir);
  // A page has ten sets, so ten places suffice even when none of them can be read.
  int32_t items[10], n = 0;
  for (int32_t item = 2; item <= 12; ++item) {
    const int32_t k = ev_setofitem(page, item);
    if (k == 0) continue;
    ELEM_REF set{0, 0};
    std::vector<int32_t> words;
    if (dir.off == 0 || !ev_setread(k, set, words)) items[n++] = item;
  }
  ev_popbld(EVP_SETS, n, items);
}

void ev_setrenum(const int32_t* newslot) {
  ELEM_REF dir{0, 0};
  ev_setdir(dir);
  if (dir.off == 0) return;
  for (int32_t k = 1; k <= kSets; ++k) {
    ELEM_REF set{0, 0};
    std::vector<int32_t> words;
    if (!ev_setread(k, set, words)) continue;
    // Old numbers are looked up once and not followed further, so newslot must hold the final
    // slot. With newslot[5] = 2 the entry 0x050A0300 becomes 0x020A0300.
    auto renum = [newslot](uint32_t slot) -> uint32_t {
      return slot >= 1 && slot <= MD_USERSLOTS && newslot[slot] != 0
                 ? static_cast<uint32_t>(newslot[slot])
                 : slot;
    };
    uint32_t w0 = static_cast<uint32_t>(words[0]);
    w0 = (w0 & 0xFFFFu) | (renum(w0 >> 16) << 16);
    words[0] = static_cast<int32_t>(w0);
    for (std::size_t e = 1; e < words.size(); ++e) {
      const uint32_t w = static_cast<uint32_t>(words[e]);
      words[e] = static_cast<int32_t>((w & 0x00FFFFFFu) | ((renum(w >> 24) & 0xFFu) << 24));
    }
    el_putwords(set, static_cast<int32_t>(words.size()), 0, words.data());
  }
}

// value is the item picked on page 1: 1 starts storing, 12 opens page 2 for recall, and 2-11
// recall sets 1-10 at once without entering the loop.
void ev_mdllist(const int32_t& value, int32_t& state) {
  enum { kStore, kRecall, kEnd } mode = kEnd;
  int32_t page = 1;
  state = 0;
  int32_t st = 0;
  if (value == 1) {
    mode = kStore;
  } else if (value == page_item(1)) {
    page = 2;
    mode = kRecall;
  } else {
    const int32_t k = ev_setofitem(1, value);
    if (k != 0) {
      ev_poprel(EVP_SETS);
      ev_setrecall(k, st);
    }
  }
  while (mode != kEnd) {
    if (mode == kStore) {
      page_texts(page);
      ev_mdlmsg(EVM_STORE);
      ev_popbld(EVP_SETS, 0, nullptr);
    } else {
      page_texts(page);
      ev_setinact(page);
      ev_mdlmsg(EVM_RECALL);
    }
    ev_reqinput("000011", state);
    int32_t code = 0, item = 0;
    ev_getchoice(code, item);
    // An input that is not a choice from this pop-up ends the dialogue, and its state goes back to
    // the caller.
    if (state != 5 || code != EVP_SETS) break;
    if (item == page_item(page)) {
      page = page == 1 ? 2 : 1;
      continue;
    }
    if (item == 1) {
      mode = mode == kStore ? kRecall : kStore;
      continue;
    }
    const int32_t k = ev_setofitem(page, item);
    if (k == 0) break;
    if (mode == kStore) {
      ev_setstore(k, st);
      ev_mdlmsg(EVM_STORED);
    } else {
      ev_poprel(EVP_SETS);
      ev_setrecall(k, st);
    }
    state = 0;
    break;
  }
  // The pop-up is left as page 1 with its recall items, because the next call reads its value as
  // an item of that page.
  ev_poprel(EVP_SETS);
  page_texts(1);
  ev_setinact(1);
}
