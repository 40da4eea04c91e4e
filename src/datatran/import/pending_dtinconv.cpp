#include "datatran/import/pending_dtinconv.h"

#include "datatran/export/dtrpt.h"

// pending: the symbol records of the model references (dt_insym4).
void dt_insym4(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
               ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the symbol records of the model references (dt_insym3).
void dt_insym3(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
               ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the set instance record of the view, drawing and group records (dt_insetinst).
void dt_insetinst(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  const int32_t* hdrq, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(info);
  static_cast<void>(hdrq);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the numbered symbol instance record (dt_insymnum).
void dt_insymnum(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 const int32_t& q, const int32_t* hdrq, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(info);
  static_cast<void>(q);
  static_cast<void>(hdrq);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the named symbol instance record (dt_insymname).
void dt_insymname(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the conic record of the view, drawing and group records (dt_inconic4).
void dt_inconic4(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the view record of the view, drawing and group records (dt_inviewvals).
void dt_inviewvals(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                   ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the drawing record of the view, drawing and group records (dt_indrawing).
void dt_indrawing(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                  int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the dimension records (dt_indimrec).
void dt_indimrec(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the model table record of the model references (dt_inmodtab).
void dt_inmodtab(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                 int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the model values record of the model references (dt_inmodvals).
void dt_inmodvals(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                  int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the pattern line record of the view, drawing and group records (dt_inpatline).
void dt_inpatline(const int32_t& value, const int32_t& msg, const int32_t* hdr, const int32_t& p,
                  const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(hdr);
  static_cast<void>(p);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the model reference record of the model references (dt_inmodref).
void dt_inmodref(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                 int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the area fill records (dt_inareafill).
void dt_inareafill(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                   ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the curve records of the curve converters (dt_incurve).
void dt_incurve(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                const int32_t* info, const int32_t& word, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(len);
  static_cast<void>(info);
  static_cast<void>(word);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the curve piece record of the curve converters (dt_incurvpc).
void dt_incurvpc(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                 const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(len);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the compact dimension records (dt_indimgeo).
void dt_indimgeo(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                 ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(hdr);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the group records of the view, drawing and group records (dt_ingroup).
void dt_ingroup(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& b,
                const int32_t& x, ELEM_REF& ref, const int32_t& a, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(b);
  static_cast<void>(x);
  static_cast<void>(ref);
  static_cast<void>(a);
  dt_rptelem(msg);
  status = 0;
}

// pending: the parameter mark record of the view, drawing and group records (dt_inparmark).
void dt_inparmark(const int32_t& value, const int32_t& msg, const int32_t& p, int32_t& status,
                  const int32_t& z) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(z);
  dt_rptelem(msg);
  status = 0;
}

// pending: the curve and spline records (dt_incurvrec).
void dt_incurvrec(const int32_t& p, const int32_t& kind, const int32_t& code, ELEM_REF& ref,
                  int32_t& msg, int32_t& report, int32_t& status) {
  static_cast<void>(p);
  static_cast<void>(kind);
  static_cast<void>(code);
  static_cast<void>(ref);
  // The completion reports the record as not converted (the report flag stays set).
  static_cast<void>(msg);
  static_cast<void>(report);
  status = 0;
}
