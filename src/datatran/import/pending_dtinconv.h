// The converters of the transfer records, one per record kind that the record dispatcher
// names; each is called with the conversion setting, the description message, the element
// position and the further arguments of its record kind.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// pending: the symbol records of the model references (dt_insym4): reports the element as not
// converted.
void dt_insym4(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
               ELEM_REF& ref, int32_t& status);
// pending: the symbol records of the model references (dt_insym3): reports the element as not
// converted.
void dt_insym3(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
               ELEM_REF& ref, int32_t& status);
// pending: the set instance record of the view, drawing and group records (dt_insetinst): reports
// the element as not converted.
void dt_insetinst(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  const int32_t* hdrq, ELEM_REF& ref, int32_t& status);
// pending: the numbered symbol instance record (dt_insymnum): reports the element as not converted.
void dt_insymnum(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 const int32_t& q, const int32_t* hdrq, ELEM_REF& ref, int32_t& status);
// pending: the named symbol instance record (dt_insymname): reports the element as not converted.
void dt_insymname(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status);
// pending: the conic record of the view, drawing and group records (dt_inconic4): reports the
// element as not converted.
void dt_inconic4(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status);
// pending: the view record of the view, drawing and group records (dt_inviewvals): reports the
// element as not converted.
void dt_inviewvals(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                   ELEM_REF& ref, int32_t& status);
// pending: the drawing record of the view, drawing and group records (dt_indrawing): reports the
// element as not converted.
void dt_indrawing(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                  int32_t& status);
// pending: the dimension records (dt_indimrec): reports the element as not converted.
void dt_indimrec(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status);
// pending: the model table record of the model references (dt_inmodtab): reports the element as not
// converted.
void dt_inmodtab(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                 int32_t& status);
// pending: the model values record of the model references (dt_inmodvals): reports the element as
// not converted.
void dt_inmodvals(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                  int32_t& status);
// pending: the pattern line record of the view, drawing and group records (dt_inpatline): reports
// the element as not converted.
void dt_inpatline(const int32_t& value, const int32_t& msg, const int32_t* hdr, const int32_t& p,
                  const int32_t* info, ELEM_REF& ref, int32_t& status);
// pending: the model reference record of the model references (dt_inmodref): reports the element as
// not converted.
void dt_inmodref(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                 int32_t& status);
// pending: the area fill records (dt_inareafill): reports the element as not converted.
void dt_inareafill(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                   ELEM_REF& ref, int32_t& status);
// pending: the curve records of the curve converters (dt_incurve): reports the element as not
// converted.
void dt_incurve(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                const int32_t* info, const int32_t& word, ELEM_REF& ref, int32_t& status);
// pending: the curve piece record of the curve converters (dt_incurvpc): reports the element as not
// converted.
void dt_incurvpc(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                 const int32_t* info, ELEM_REF& ref, int32_t& status);
// pending: the compact dimension records (dt_indimgeo): reports the element as not converted.
void dt_indimgeo(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                 ELEM_REF& ref, int32_t& status);
// pending: the group records of the view, drawing and group records (dt_ingroup): reports the
// element as not converted.
void dt_ingroup(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& b,
                const int32_t& x, ELEM_REF& ref, const int32_t& a, int32_t& status);
// pending: the parameter mark record of the view, drawing and group records (dt_inparmark):
// reports the element as not converted.
void dt_inparmark(const int32_t& value, const int32_t& msg, const int32_t& p, int32_t& status,
                  const int32_t& z);
// pending: the curve and spline records (dt_incurvrec): reports the record as not converted
// and leaves msg and report flag as the dispatcher set them.
void dt_incurvrec(const int32_t& p, const int32_t& kind, const int32_t& code, ELEM_REF& ref,
                  int32_t& msg, int32_t& report, int32_t& status);
