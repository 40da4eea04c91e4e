#include "datamgmt/dmrmodel.h"

#include <cstring>
#include <string>

#include "base/fileunit.h"
#include "base/memory.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmremote.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "model/viewset.h"
#include "modelfile/mfhdr.h"
#include "modelfile/io/mfload.h"
#include "modelfile/sets/mfmodset.h"
#include "modelfile/io/mfumrec.h"
#include "modelfile/io/mfwrite.h"
#include "remotefs/kfsmem.h"
#include "ui/txpath.h"

namespace {

constexpr int32_t kNameLen = 20;
constexpr int32_t kHeaderMarker = 100;
constexpr int32_t kRefWords = 13;  // data words of a model-reference element
constexpr int32_t kRefName = 32;   // byte of the name in its data

std::string trimmed(const char* text, size_t n) {
  std::string s = text == nullptr ? "" : std::string(text, strnlen(text, n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The 20-character name field, blank-padded and terminated.
void name_field(const std::string& name, char field[kNameLen + 1]) {
  std::memset(field, ' ', kNameLen);
  field[kNameLen] = '\0';
  std::memcpy(field, name.data(), name.size() < kNameLen ? name.size() : kNameLen);
}

bool upper_names() {
  int32_t zero = 0;
  return forcas(&zero) != 0;
}

// A member of a model set comes from the same library.
void remote_member(const int32_t& flags, const int32_t& slot, const char* /*directory*/,
                   const char* /*name*/, const char* member, int32_t& status) {
  int32_t f = flags, h = slot;
  rrdum(&f, &h, "", "", member, &status);
}

// An empty model under the name in the slot, active for handle 0.
void empty_model(int32_t handle, const char* field) {
  const int32_t h = handle == 0 ? 1 : handle;
  int32_t st = 0;
  if (md_recaddr(h) != 0) md_free(h, st);
  mf_setname(h, 1, field, st);
  if (handle == 0 && st == 0) {
    int32_t mode = 2, hh = h;
    actvmd(&mode, &hh);
  }
}

// The fetched model's name in the model list entry of its slot (the 20-character name of a
// model-reference element, data words 8 to 12); group and subgroup stay as they are.
void list_entry_name(int32_t slot, int32_t shown_by, const char* field) {
  ELEM_REF e{0, 0};
  // The list is that of the model that showed the slot before the load made the fetched
  // model current (the view model in overlay mode).
  int32_t now = 0;
  getmdl(&now);
  if (shown_by != now && shown_by != 0) md_select(shown_by);
  md_listent(slot, e);
  if (shown_by != now && shown_by != 0) md_select(now);
  if (e.hdl == 0 || e.off == 0) return;
  const int32_t type = el_gettype(e);
  if ((type != 3101 && type != 4700) || el_datlen(e) < kRefWords) return;
  int32_t w[kRefWords];
  el_getwords(e, kRefWords, 0, w);
  char bytes[4 * kRefWords];
  std::memcpy(bytes, w, sizeof bytes);
  const char pad = type == 3101 ? ' ' : '\0';
  std::memset(bytes + kRefName, pad, kNameLen);
  for (int32_t k = 0; k < kNameLen && field[k] != '\0'; ++k) bytes[kRefName + k] = field[k];
  // The field's own blank padding follows the element's padding.
  for (int32_t k = kNameLen - 1; k >= 0 && bytes[kRefName + k] == ' '; --k)
    bytes[kRefName + k] = pad;
  std::memcpy(w, bytes, sizeof bytes);
  el_putwords(e, kRefWords, 0, w);
}

void swap_words(uint8_t* record, int32_t bytes) {
  const int32_t words = (bytes + 3) / 4;
  auto* w = reinterpret_cast<int32_t*>(record);
  ut_swap4(words, w, w);
}

}  // namespace

void dm_loadrec(const int32_t& flags, const int32_t& handle, const char* field, uint8_t* record,
                const int32_t& count, bool& headerform, int32_t& status) {
  const int32_t h = handle == 0 ? 1 : handle;
  // The steps below leave an empty model of their own; the caller makes the one it names.
  const int32_t f = flags & ~MF_LUNTITLED;
  int32_t marker = 0;
  if (count >= UM_PREFIX) std::memcpy(&marker, record + UM_FORM, 4);
  headerform = count >= UM_PREFIX && (marker >> 8) == kHeaderMarker;
  if (headerform) {
    // From byte 108 the record is a model file's image: header, element and data arrays,
    // read through a memory slot with every length checked against the bytes received.
    MF_HDR hdr{};
    int32_t slot = -1;
    dm_openmem(record + UM_PREFIX, int64_t{count} - UM_PREFIX, slot, hdr, status);
    if (status != 0) {
      status = status == 528 ? -1 : status;
      return;
    }
    mf_load(f, handle, field, slot, hdr, status);
    // A record that ends before its arrays is a bad record, not a short read of a file.
    if (status == DM_ST_SHORT) status = -1;
    return;
  }
  if ((flags & MF_LRESET) != 0) md_reset();
  int32_t addr = ut_addrof(record), len = count;
  mf_cvtrec(0, h, addr, len, field, status);
  if (status == 1) status = -1;
  if (status != 0 && status != 103 && status != 104) return;
  status = 0;
  MF_HDR hdr{};
  int32_t arrays[2] = {0, 0};
  mf_hdrput(h, hdr, arrays);
  const int32_t level = hdr.w[MH_LEVEL];
  if (level < 1 || ((flags & MF_LUPGRADE) != 0 && level > MF_CURLEVEL)) {
    status = 80;
    mf_loadfail(f, handle, hdr, true);
    return;
  }
  mf_loadsteps(f, handle, field, hdr, status);
}

extern "C" TAVRIN_API void rrdum(int32_t* flags, int32_t* handle, const char* group,
                                 const char* subgroup, const char* name, int32_t* status) {
  if (status == nullptr) return;
  try {
    if (flags == nullptr || handle == nullptr) {
      *status = DM_ST_BADARG;
      return;
    }
    const int32_t f = *flags, hdl = *handle;
    const int32_t h = hdl == 0 ? 1 : hdl;
    int32_t second = 0, shown_by = 0;
    getmdl(&shown_by);
    std::string model = trimmed(name, 24);
    const bool keep = (f & (MF_LRESET | DM_RKEEPCASE)) != 0;
    if (!keep && upper_names()) {
      char up[25] = {};
      int32_t n = static_cast<int32_t>(model.size());
      lc2uc(model.c_str(), &n, up);
      model.assign(up, strnlen(up, sizeof up - 1));
    }
    char field[kNameLen + 1];
    name_field(model, field);
    int32_t count = 0, record = 0;
    dm_rfetch(group, subgroup, model.c_str(), count, record, *status);
    if (*status != 0) {
      if ((f & MF_LUNTITLED) != 0) mf_loadname(f, hdl, field);
      return;
    }
    auto* rec = arena_as<uint8_t>(static_cast<addr32>(record));
    swap_words(rec, count);
    if (upper_names()) {
      char low[kNameLen + 1] = {};
      int32_t n = static_cast<int32_t>(model.size() < kNameLen ? model.size() : kNameLen);
      tx_lowerpath(model.c_str(), n, low);
      name_field(std::string(low, strnlen(low, kNameLen)), field);
    }
    bool headerform = false;
    dm_loadrec(f, hdl, field, rec, count, headerform, *status);
    int32_t zone = 0;
    rlvmem(&zone, record);
    if (*status == 0 && hdl != 0) list_entry_name(hdl, shown_by, field);
    if (*status == 0 && (f & MF_LSET) != 0) {
      if (hdl == 0 && el_getsubtype(ELEM_REF{h, 1}) == 1) {
        int32_t mflags = (f & ~(MF_LRESET | MF_LSET | MF_LUNITS | MF_LUNTITLED)) | MF_LNOSET;
        if (headerform) mflags |= DM_RKEEPCASE;
        int32_t st = 0;
        mf_loadref(remote_member, mflags, h, "", field, field, st);
        int32_t mode = 2, hh = h, v = -1, ust = 0;
        upwasm(&mode, &hh, &v, &ust);
        second = st == 2010 ? 550 : st;
      }
      md_vslist();
    }
    if (*status != 0 && (f & MF_LUNTITLED) != 0) empty_model(hdl, field);
    if (*status == 0 && second != 0) *status = second;
  } catch (...) {
    *status = 534;
  }
}

extern "C" TAVRIN_API void rwrum(int32_t* flags, int32_t* handle, const char* group,
                                 const char* subgroup, const char* name, int32_t* status) {
  if (status == nullptr) return;
  try {
    if (flags == nullptr || handle == nullptr) {
      *status = DM_ST_BADARG;
      return;
    }
    const std::string model = trimmed(name, 24);
    char field[kNameLen + 1];
    name_field(model, field);
    FST_REC fs{};
    int32_t code = 4444;
    rdmqfs(&code, "", &fs, status);
    if (*status != 0) return;
    int32_t len = 0, record = 0;
    bool kfsblock = false;
    if (fs.srvlevel >= 2) {
      int32_t zero = 0, one = 1;
      record = mf_putrec(one, *flags, *handle, zero, "", field, len, *status);
      kfsblock = true;
    } else {
      // The host form is made from a copy of the model in the spare slot.
      int32_t previous = 0, ft = 1, st = 0;
      getmdl(&previous);
      mf_prepsave(*flags, *handle, ft, *status);
      if (*status == 0) md_copymodel(*handle, DM_SLOT_ASIDE, *status);
      if (*status == 0) mf_cvtrec(1, DM_SLOT_ASIDE, record, len, field, *status);
      md_close(DM_SLOT_ASIDE, st);
      md_select(previous);
    }
    auto release = [&] {
      if (record == 0) return;
      if (kfsblock) {
        FreeMem(arena_ptr(static_cast<addr32>(record)));
      } else {
        int32_t zone = 0;
        rlvmem(&zone, record);
      }
      record = 0;
    };
    if (*status != 0 && *status != 103 && *status != 104) {
      release();
      return;
    }
    auto* rec = arena_as<uint8_t>(static_cast<addr32>(record));
    if (rec == nullptr || len <= 0) {
      release();
      *status = -1;
      return;
    }
    // Whole words only: both forms are made of words.
    len &= ~3;
    swap_words(rec, len);
    dm_rput(group, subgroup, model.c_str(), len, rec, *status);
    if (*status == 0) {
      int32_t hh = *handle;
      stcslt(&hh, model.c_str());
    }
    release();
  } catch (...) {
    *status = 534;
  }
}
