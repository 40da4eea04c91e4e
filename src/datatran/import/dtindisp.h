// The record dispatcher of the import: one transfer element is named, checked against the
// conversion status table, converted by the converter of its kind, completed, committed or
// discarded, and marked as converted.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The converters the dispatcher calls, in the order of its selection.
enum DT_CONVID : int32_t {
  DT_CV_INPOINT,
  DT_CV_INPOINT3,
  DT_CV_INPOINTSET,
  DT_CV_INMARKCIR,
  DT_CV_INMARKRECT,
  DT_CV_INSYM4,
  DT_CV_INSYM3,
  DT_CV_INSETINST,
  DT_CV_INSYMNUM,
  DT_CV_INSYMNAME,
  DT_CV_INLINE,
  DT_CV_INNOTE,
  DT_CV_INARC,
  DT_CV_INCONIC4,
  DT_CV_INVIEWVALS,
  DT_CV_INDRAWING,
  DT_CV_INPARMARK,
  DT_CV_INGROUP,
  DT_CV_INATTRSET,
  DT_CV_INTXTANG,
  DT_CV_INTXTFULL,
  DT_CV_INTXTATTR,
  DT_CV_INTXTLINE,
  DT_CV_INPOLYREF,
  DT_CV_INDIMREC,
  DT_CV_INCOLCTL,
  DT_CV_INMODTAB,
  DT_CV_INMARKER,
  DT_CV_INMODVALS,
  DT_CV_INCONIC,
  DT_CV_INPOLYLINE,
  DT_CV_INPATLINE,
  DT_CV_INMODREF,
  DT_CV_INAREAFILL,
  DT_CV_INCURVE,
  DT_CV_INCURVPC,
  DT_CV_INDIMGEO,
  DT_CV_INLINELEN,
  DT_CV_INLINEDIR,
  DT_CV_INTXTPT,
  DT_CV_INTXTLEAD,
  DT_CV_INTXTLBL,
  DT_CV_INTXTCIRC,
  DT_NCONV
};

constexpr int32_t DT_INFOWORDS = 8;  // the element-info block

// What a converter is called with: the conversion setting, the description message, the
// element position, the element-info block and header fields, and the further values of
// its kind (length, sub-kind, layer, inner element and its header, the four halves).
struct DT_CONVARGS {
  int32_t value, msg, p;
  const int32_t* info;
  const int32_t* hdr;
  int32_t len, sub, layer;
  int32_t q;
  const int32_t* hdrq;
  int32_t a, b, x, z;
};
using DT_CONVFN = void (*)(const DT_CONVARGS& args, ELEM_REF& ref, int32_t& status);
using DT_CURVFN = void (*)(const int32_t& p, const int32_t& kind, const int32_t& code,
                           ELEM_REF& ref, int32_t& msg, int32_t& report, int32_t& status);

// The converter of each kind and of curve records; dt_convstart gives them their start
// values (the converters' own routines). Tests put recording converters in their place.
extern DT_CONVFN dt_convtab[DT_NCONV];
extern DT_CURVFN dt_curvconv;
void dt_convstart();

void dt_indisp(const int32_t& p, ELEM_REF& ref, int32_t& status);
