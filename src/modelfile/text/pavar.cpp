// The named values of the model files: setting a value.
#include "modelfile/text/pavar.h"

#include <cstring>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "model/elhdr.h"
#include "model/names.h"
#include "model/propblk.h"
#include "modelfile/text/mfdimtext.h"

void pa_setvar(const ELEM_REF& note, const double& value, int32_t& status) {
  int32_t t = 0, s = 0;
  if (note.off > 0 && el_hdrc(note) != nullptr) el_gettypes(note, t, s);
  // Both stay 0 for a note without an offset or header, so such a reference ends in status 103 as
  // well.
  if (t != 1002 || s < 50 || s > 52) {
    status = 103;
    return;
  }
  status = 0;
  int32_t w[2] = {0, 0}, form = 0, nread = 0, st = 0;
  el_propget(note, 100, 0, 2, 0, form, w, nread, st);
  double old = 0.0;
  std::memcpy(&old, w, sizeof old);
  // The two words together hold one double; when fewer were read there is no old value to compare,
  // and the store goes ahead.
  if (st == 0 && nread == 2 && old == value) return;
  std::memcpy(w, &value, sizeof value);
  el_subset(note, 100, 0, 6, 2, w, status);
  // Status 1 from el_subset leads to a second attempt with el_putsub; other failures return before
  // the text is touched.
  if (status == 1) el_putsub(note, 100, 0, 6, 2, w, status);
  if (status != 0) return;
  TEXT16 name[EL_NAME16MAX + 1] = {};
  el_getname16(note, name, status);
  if (status != 0) return;
  std::vector<TEXT16> label(TXT_TEXTMAX + 1);
  mf_upg_w2(2, name, value, 3, label.data(), TXT_TEXTMAX + 1);
  const int32_t types[2] = {t, s};
  modtxt(3, note, types, nullptr, nullptr, label.data(), status);
}
