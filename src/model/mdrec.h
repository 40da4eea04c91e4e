// Model records: the 120-word MD_REC of every open model, with its arrays, free list,
// id counters, flags, number, view words, name and path.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Word numbers of MD_REC.
enum : int32_t {
  MR_DATA = 0,       // address of the data array
  MR_DATAIDX = 1,    // anchor index of the data array
  MR_DATAEND = 2,    // data end mark: words in use + 1
  MR_DATAALLOC = 3,  // data words allocated (multiple of 8192)
  MR_ELEM = 4,       // address of the element array
  MR_ELEMIDX = 5,    // anchor index of the element array
  MR_ELEMEND = 6,    // element end mark
  MR_ELEMALLOC = 7,  // element words allocated
  MR_FREE = 8,       // head of the free list of deleted headers
  MR_IDCTR = 9,      // ten id counters, words 9-18
  MR_COLOUR = 19,
  MR_SLOTVAL = 20,
  MR_LEVEL = 21,
  MR_FLAGS = 22,  // bytes: 0 precision, 1 modified, 2 set member, 3 shown
  MR_MDLNO = 23,
  MR_AUXVIEW = 24,
  MR_MAINVIEW = 25,
  MR_VIEWCONT = 26,
  MR_VIEWREC = 27,
  MR_PLACE = 28,
  MR_TEXTREC = 29,
  MR_TEXTIDX = 30,
  MR_SIZE = 31,  // words 31-32 and byte 0 of word 33: size counts
  MR_WORDS = 120
};
constexpr int32_t MR_NAMEBYTE = 133;  // name: record bytes 133-222 (89 characters and a NUL)
constexpr int32_t MR_NAMELEN = 90;
constexpr int32_t MR_PATHBYTE = 223;  // path: record bytes 223-479 (256 characters and a NUL)
constexpr int32_t MR_PATHLEN = 257;
constexpr int32_t MR_GROW = 8192;  // arrays grow in steps of this many words

// Flag bytes of word 22, sign-extended.
int32_t md_flagbyte(const int32_t* rec, int byte);
void md_setflagbyte(int32_t* rec, int byte, int32_t value);

// Marks the model of a record modified unless the change-suppress counter is above 0.
inline void md_markrec(int32_t* rec) {
  if (md_ctl.suppress == 0 && rec != nullptr)
    rec[MR_FLAGS] =
        static_cast<int32_t>((static_cast<uint32_t>(rec[MR_FLAGS]) & 0xFFFF00FFu) | 0x0000FF00u);
}

// Life of a record.
void md_allocrec(const int32_t& handle, const int32_t* sizes, ELEM_REF& ref, int32_t& status);
void md_copymodel(const int32_t& source, const int32_t& target, int32_t& status);
void md_close(const int32_t& handle, int32_t& status);
void md_free(int32_t handle, int32_t& status);

// Names and paths.
void md_setname(const int32_t& handle, const char* text, const int32_t& len);

// Views.
void md_curview(const int32_t& mode, ELEM_REF& ref);
// View number of the current model's current view, 0 when it has none.
int32_t md_viewno();
void md_setview(const ELEM_REF& ref);
void md_setauxview(const int32_t& flag, const ELEM_REF& ref);
int32_t md_getauxview(const int32_t& handle);
void md_getw29(TEXT16* name, int32_t& index, ELEM_REF& ref);
void md_setw29(const int32_t& index, const ELEM_REF& ref, int32_t& status);

// Flags and other words.
void md_setvisflag(const int32_t& handle);
int32_t md_getvisflag(const int32_t& handle);
void md_setflag(const int32_t& mode, const int32_t& handle, int32_t& value);
int32_t md_getsetflag(const int32_t& handle);
int32_t md_getflag88(const int32_t& handle);
void md_getflag88r(const int32_t& handle, int32_t& out);
void md_setflag88(const int32_t& handle, const int32_t& byte);
void md_w20(const int32_t& mode, const int32_t& handle, int32_t& value);
int32_t md_getw19(const int32_t& handle);
int32_t md_getw20(const int32_t& handle);
int32_t md_getw21(const int32_t& handle);
void md_setw19(const int32_t& handle);
int32_t md_dataidx(const int32_t& handle);
int32_t md_elemidx(const int32_t& handle);
int32_t md_datasize(const int32_t& handle);
int32_t md_elemused(const int32_t& handle);
int32_t md_getfree(const int32_t& handle);
void md_setfree(const int32_t& handle, const int32_t& value);

// Id counters.
void md_resetidx(const int32_t& value, const int32_t& handle);
void md_nextid(const int32_t& type, const int32_t& handle, int32_t& id, int32_t& status);
void md_getid(const int32_t& handle, const int32_t& k, int32_t& id);
void md_splitid(const int32_t& id, int32_t& k, int32_t& count);
void md_saveidx(const int32_t& handle, int32_t& status);
void md_loadidx(const int32_t& handle, int32_t& status);

// Element helpers kept with the records.
void el_viewno(const ELEM_REF& e, int32_t& number, int32_t& status);
void el_byname4(const int32_t& mode, char* name, ELEM_REF& e, int32_t& status);
void el_putval3(const ELEM_REF& e, const int32_t& value, int32_t& status);
void el_get3vals(const ELEM_REF& e, int32_t* values, int32_t& status);
void el_getname40(const ELEM_REF& e, char* text, int32_t& status, const int32_t& len);
int32_t el_getowner(const ELEM_REF& e);

// Helpers used by neighbouring subsystems.
// Stores a graphics error as the last PHIGS error of PHSTAT when it is 5, 205, 209 or 250
// (result 1), else stores 0 (result 0). md_setrc is the same routine.
int32_t gi_keeprc(const int32_t& err);
int32_t md_setrc(const int32_t& err);
int32_t ctx_getw1();

// Exported in tavrin.h: upwasm, wasmod, gtcslt, stcslt, gtpath, stpath, getvdt, getplt.
