// The converters of the transfer records, one per record kind that the record dispatcher
// names; each is called with the conversion setting, the description message, the element
// position and the further arguments of its record kind.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// pending: the set-point record of the geometry converters (dt_inpointset): reports the element as
// not converted.
void dt_inpointset(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                   const int32_t& layer, ELEM_REF& ref, int32_t& status);
// pending: the note record of the text converters (dt_innote): reports the element as not
// converted.
void dt_innote(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
               const int32_t& sub, const int32_t* info, ELEM_REF& ref, int32_t& status);
// pending: the angled text records of the text converters (dt_intxtang): reports the element as not
// converted.
void dt_intxtang(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                 const int32_t* info, ELEM_REF& ref, int32_t& status);
// pending: the full text record of the text converters (dt_intxtfull): reports the element as not
// converted.
void dt_intxtfull(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status);
// pending: the text attribute record of the text converters (dt_intxtattr): reports the element as
// not converted.
void dt_intxtattr(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status);
// pending: the text line records of the text converters (dt_intxtline): reports the element as not
// converted.
void dt_intxtline(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t& sub, const int32_t* info, ELEM_REF& ref, int32_t& status);
// pending: the polygon reference record of the geometry converters (dt_inpolyref): reports the
// element as not converted.
void dt_inpolyref(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status);
// pending: the dimension records (dt_indimrec): reports the element as not converted.
void dt_indimrec(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status);
// pending: the colour control record of the colour and width records (dt_incolctl): reports the
// element as not converted.
void dt_incolctl(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status);
// pending: the marker record (dt_inmarker): reports the element as not converted.
void dt_inmarker(const int32_t& value, const int32_t& msg, const int32_t* hdr, const int32_t& p,
                 const int32_t* info, ELEM_REF& ref, int32_t& status);
// pending: the conic curve record of the geometry converters (dt_inconic): reports the element as
// not converted.
void dt_inconic(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                const int32_t* info, ELEM_REF& ref, int32_t& status);
// pending: the compact dimension records (dt_indimgeo): reports the element as not converted.
void dt_indimgeo(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                 ELEM_REF& ref, int32_t& status);
// pending: the text point records of the text converters (dt_intxtpt): reports the element as not
// converted.
void dt_intxtpt(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                const int32_t* info, ELEM_REF& ref, int32_t& status);
// pending: the text leader record of the text converters (dt_intxtlead): reports the element as not
// converted.
void dt_intxtlead(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status);
// pending: the text label record of the text converters (dt_intxtlbl): reports the element as not
// converted.
void dt_intxtlbl(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status);
// pending: the circled text record of the text converters (dt_intxtcirc): reports the element as
// not converted.
void dt_intxtcirc(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status);
// pending: the attribute set record of the colour and width records (dt_inattrset): reports the
// element as not converted.
void dt_inattrset(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t& b, const int32_t& x, ELEM_REF& ref, int32_t& status);
