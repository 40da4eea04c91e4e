#include "datatran/import/pending_dtinconv.h"

#include "datatran/export/dtrpt.h"

// pending: the set-point record of the geometry converters (dt_inpointset).
void dt_inpointset(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                   const int32_t& layer, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(info);
  static_cast<void>(layer);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the note record of the text converters (dt_innote).
void dt_innote(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
               const int32_t& sub, const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(len);
  static_cast<void>(sub);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the angled text records of the text converters (dt_intxtang).
void dt_intxtang(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                 const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(len);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the full text record of the text converters (dt_intxtfull).
void dt_intxtfull(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(len);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the text attribute record of the text converters (dt_intxtattr).
void dt_intxtattr(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(len);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the text line records of the text converters (dt_intxtline).
void dt_intxtline(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t& sub, const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(len);
  static_cast<void>(sub);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the polygon reference record of the geometry converters (dt_inpolyref).
void dt_inpolyref(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(info);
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

// pending: the colour control record of the colour and width records (dt_incolctl).
void dt_incolctl(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the marker record (dt_inmarker).
void dt_inmarker(const int32_t& value, const int32_t& msg, const int32_t* hdr, const int32_t& p,
                 const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(hdr);
  static_cast<void>(p);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the conic curve record of the geometry converters (dt_inconic).
void dt_inconic(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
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

// pending: the text point records of the text converters (dt_intxtpt).
void dt_intxtpt(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(len);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the text leader record of the text converters (dt_intxtlead).
void dt_intxtlead(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(len);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the text label record of the text converters (dt_intxtlbl).
void dt_intxtlbl(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the circled text record of the text converters (dt_intxtcirc).
void dt_intxtcirc(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(len);
  static_cast<void>(info);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

// pending: the attribute set record of the colour and width records (dt_inattrset).
void dt_inattrset(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t& b, const int32_t& x, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(p);
  static_cast<void>(len);
  static_cast<void>(b);
  static_cast<void>(x);
  static_cast<void>(ref);
  dt_rptelem(msg);
  status = 0;
}

