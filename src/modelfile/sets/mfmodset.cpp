/*
 * Loads the members of a model set into slots and leaves one of them active. mf_loadref first
 * moves the set to the overlay slot, then walks its list and calls the reader for each named
 * entry, keeping colour and visibility as entry_state reads them. Only after that walk does it
 * pick the active model and resolve symbol references, because both steps need the members in
 * place.
 */
#include "modelfile/sets/mfmodset.h"

#include <cstdio>
#include <cstring>

#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/root.h"
#include "model/symref.h"
#include "modelfile/mflayer.h"
#include "modelfile/io/mfload.h"
#include "tavrin.h"

namespace {

constexpr int32_t kFlagSymbols = 32;
constexpr int32_t kFlagVisByte = 2048;

// These member statuses do not end the loading; mf_loadref keeps the latest one and reports it at
// the end.
bool remembered(int32_t st) {
  return st == -3 || st == 84 || st == 86 || st == 2010;
}

// Colour (bits 8-15, signed) and visibility of a model-list entry.
void entry_state(const ELEM_REF& e, const int32_t& flags, int32_t& colour, bool& visible) {
  int32_t w = 0;
  el_getwords(e, 1, 0, &w);
  // The cast to int8_t keeps the sign: a byte of 0xFE gives colour -2, not 254.
  colour = static_cast<int8_t>((static_cast<uint32_t>(w) >> 8) & 0xFFu);
  if ((flags & kFlagVisByte) != 0)
    visible = ((static_cast<uint32_t>(w) >> 16) & 0xFFu) != 0;
  else
    visible = el_getdisp(e) != 0;
}

}  // namespace

void mf_loadref(MF_READER reader, const int32_t& flags, const int32_t& setslot,
                const char* directory, const char* name, const char* setname, int32_t& status) {
  status = 0;
  int32_t st = 0;
  int32_t sh = setslot;
  stcslt(&sh, setname);
  md_moveslot(setslot, MD_SLOT_OVERLAY, st);
  md_select(MD_SLOT_OVERLAY);
  md_setovmd(1, st);

  const int32_t mflags = flags & ~kFlagSymbols;
  int32_t keep = 0;  // remembered member status
  int32_t first = 0;
  bool visible_member[MD_USERSLOTS + 1] = {};
  int32_t s = 1;
  for (;; ++s) {
    ELEM_REF e{0, 0};
    md_listent(s, e);
    if (e.hdl == 0 || status != 0) break;
    // Tested after the end of the list, so a set of exactly 200 entries does not report
    // MF_SETTOOBIG.
    if (s > MD_USERSLOTS) {
      // The user slots end at 200; the system slots after them are never filled.
      if (keep == 0) keep = MF_SETTOOBIG;
      break;
    }
    // A skipped entry still uses up its number: with entry 2 skipped, entry 3 is read into slot 3.
    if (e.off == 0) continue;
    char group[16] = {}, subgroup[16] = {}, member[24] = {};
    el_getmdlname(e, group, subgroup, member, st);
    std::size_t len = std::strlen(member);
    while (len > 0 && member[len - 1] == ' ') member[--len] = '\0';
    if (st != 0 || len == 0) continue;
    int32_t colour = 0;
    bool visible = false;
    entry_state(e, flags, colour, visible);
    int32_t rs = 0;
    reader(mflags, s, directory, name, member, rs);
    if (rs == 0) {
      md_w20(2, s, colour);
      int32_t v = visible ? -1 : 0;
      md_setflag(2, s, v);
      md_setw19(s);
      visible_member[s] = visible;
      if (visible && first == 0) first = s;
      md_readref(s, st);
    } else if (rs == -1) {
      // The loop ends at the next entry, since it tests status there.
      status = 82;
    } else if (remembered(rs)) {
      keep = rs;
    }
    md_select(MD_SLOT_OVERLAY);
  }

  if (first == 0) {
    if (status == 82) {
      md_reset();
    } else {
      // Hidden members keep their slots, so the empty model takes the lowest free one: with slots
      // 1 to 3 filled it is slot 4.
      int32_t slot = 1;
      while (slot <= MD_USERSLOTS && md_exists(slot) != 0) ++slot;
      if (slot <= MD_USERSLOTS) {
        char untitled[24] = "untitled";
        mf_setname(slot, 0, untitled, st);
        ELEM_REF ref{0, 0};
        md_regmodel(slot, ref, st);
        for (int32_t k = 1; st != 0 && k < MF_UNTITLEDTRIES; ++k) {
          std::snprintf(untitled, sizeof untitled, "untitled%d", k);
          int32_t h = slot;
          stcslt(&h, untitled);
          md_regmodel(slot, ref, st);
        }
        first = slot;
        visible_member[slot] = true;
      }
      status = 8;
    }
  }

  if ((status == 0 || status == 8) && first != 0) {
    int32_t mode = 3, recorded = 0;
    actvmd(&mode, &recorded);
    // The range test must come first, because it guards the index into visible_member. A recorded
    // slot of 227, or one whose member is hidden, gives way to first.
    const int32_t f = recorded >= 1 && recorded <= MD_USERSLOTS && visible_member[recorded] &&
                              md_exists(recorded) != 0
                          ? recorded
                          : first;
    mode = 2;
    int32_t fh = f;
    actvmd(&mode, &fh);
    int32_t w = -md_getw20(f);
    md_w20(2, f, w);
    md_setw19(f);
    md_select(f);
    // The symbol references of every member: a context whose model scope is the set, with
    // a view scope that takes the members whether they are shown or not.
    const int32_t keep[2] = {-1, 0};
    // The depth is taken before the push, so ctx_popto restores the same level whether or not the
    // push succeeded.
    const int32_t depth = ctx_stack.top;
    ctx_push(-1, keep, ctx_scopeword(2), -2, -99, st);
    if (st != 0) {
      status = 82;
    } else {
      md_symresolve(st);
      if (st == -1) status = 82;
    }
    int32_t ps = 0;
    ctx_popto(depth, ps);
  }
  // A remembered member status replaces whatever status holds here, 8 included.
  if (keep != 0) status = keep;
}
