// PHIGS calls of display generation's attribute headers, colour blocks and shading.
#include "graphics/giattr.h"

#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "phigs/phigs.h"

namespace {

// elcount covers just the routines below that end in this call. The binding call comes first and
// its outcome is not looked at, so the count rises by 1 per call made.
inline void counted() {
  if (phstat.elcntsw != 0) ++phstat.elcount;
}

constexpr int32_t kHatchScreen1 = 8045, kHatchScreen2 = 8135;
constexpr int32_t kHatchPaper = 0;  // both screen hatches on the hardcopy workstation

// Packs the integers and reals into rec; false when the record does not fit.
bool pack(int32_t il, const int32_t* ia, int32_t rl, const float* ra, int32_t& ldr,
          int32_t (&rec)[GI_RECWORDS]) {
  // A record that does not fit leaves err non-zero. The callers then skip their binding call
  // without any report, so the previous setting stays in force.
  int32_t err = 0;
  gi_pprec(il, ia, rl, ra, GI_RECWORDS, err, ldr, rec);
  return err == 0;
}

}  // namespace

void gi_psmksc(const float& scale) {
  psmksc(&scale);
}
// The colour index is mapped into a local because ci is read-only and the binding wants an
// address.
void gi_pxsllm(const int32_t& strid, const int32_t& mode, const int32_t& ci, const int32_t& value) {
  const int32_t m = gi_mapcolr(ci);
  pxsllm(&strid, &mode, &m, &value);
}
void gi_pstxp(const int32_t& path) {
  pstxp(&path);
  counted();
}
void gi_pscac(const int32_t& type, const float& value) {
  int32_t rec[GI_RECWORDS], ldr = 0;
  if (pack(0, nullptr, 1, &value, ldr, rec)) pscac(&type, &ldr, rec);
}
void gi_pssac(const int32_t& type, const int32_t& n, const float& value1, const float& value2) {
  const float v[2] = {value1, value2};
  int32_t rec[GI_RECWORDS], ldr = 0;
  // Only n == 2 packs both values; any other n, even 0 or 3, packs value1 alone.
  if (pack(0, nullptr, n == 2 ? 2 : 1, v, ldr, rec)) pssac(&type, &ldr, rec);
}
void gi_pxshli(const int32_t& ci) {
  const int32_t m = gi_mapcolr(ci);
  pxshli(&m);
}
void gi_pschup(const float& ux, const float& uy) {
  pschup(&ux, &uy);
  counted();
}
void gi_psdci(const int32_t& index) {
  psdci(&index);
}
void gi_psdcr(const int32_t& wkid, const int32_t& index, const int32_t& mode, const float& plane1,
              const float& plane2, const float& scale1, const float& scale2, const int32_t& ctype,
              const float& c1, const float& c2, const float& c3) {
  const float planes[2] = {plane1, plane2}, scales[2] = {scale1, scale2}, colr[3] = {c1, c2, c3};
  psdcr(&wkid, &index, &mode, planes, scales, &ctype, colr);
}
void gi_pxqpostv(const int32_t& wkid, const int32_t& viewi, const int32_t& n, int32_t& err,
                 int32_t& count, int32_t* list) {
  pxqpostv(&wkid, &viewi, &n, &err, &count, list);
}
void gi_pprec(const int32_t& il, const int32_t* ia, const int32_t& rl, const float* ra,
              const int32_t& mldr, int32_t& err, int32_t& ldr, int32_t* datrec) {
  // With a string count of 0 the binding has no string lengths or texts to read, which is why both
  // pointers may be null.
  const int32_t sl = 0;
  pprec(&il, ia, &rl, ra, &sl, nullptr, nullptr, &mldr, &err, &ldr, datrec);
}
void gi_psisi(int32_t& index) {
  // The substitution changes the caller's own variable: 8045 passed while wkid is 2 comes back as
  // 0, and stays 0 if the caller uses it again after wkid has returned to 1.
  if (phstat.wkid == 2 && (index == kHatchScreen1 || index == kHatchScreen2)) index = kHatchPaper;
  psisi(&index);
  counted();
}
void gi_pshrm(const int32_t& wkid, const int32_t& /*unused*/, const int32_t& mode) {
  pshrm(&wkid, &mode);
}

void gi_pslsr(const int32_t& wkid, const int32_t& index, const int32_t& type, const int32_t& ctype,
              const float colour[3], const float direction[3], const float position[3],
              const float atten[2], const float& exponent, const float& angle) {
  // Type 4 needs the most room: 3 + 3 + 1 + 2 + 1 + 3 = 13 reals. A new type or an extra value
  // must not exceed this, as put3 does not check n.
  float r[13];
  int32_t n = 0;
  auto put3 = [&](const float* v) {
    for (int k = 0; k < 3; ++k) r[n++] = v[k];
  };
  // The order of the reals is the record layout for the type, not the argument order; the colour
  // comes last in each. Type 3, for example, gives 3 + 2 + 3 = 8 reals.
  switch (type) {
    case 1:
      put3(colour);
      break;
    case 2:
      put3(direction);
      put3(colour);
      break;
    case 3:
      put3(position);
      r[n++] = atten[0];
      r[n++] = atten[1];
      put3(colour);
      break;
    case 4:
      put3(position);
      put3(direction);
      r[n++] = exponent;
      r[n++] = atten[0];
      r[n++] = atten[1];
      r[n++] = angle;
      put3(colour);
      break;
    default:
      // An unknown type sets nothing, so the light source at index keeps its representation.
      return;
  }
  int32_t rec[GI_RECWORDS], ldr = 0;
  if (pack(1, &ctype, n, r, ldr, rec)) pslsr(&wkid, &index, &type, &ldr, rec);
}

void gi_psrfp(const float& ambient, const float& diffuse, const float& specular,
              const float colour[3], const float& exponent, const float& transparency) {
  const int32_t ia[2] = {1, 3};
  // The exponent goes in before the colour, although it follows the colour in the argument list.
  const float ra[7] = {ambient, diffuse, specular, exponent, colour[0], colour[1], colour[2]};
  int32_t rec[GI_RECWORDS], ldr = 0;
  if (pack(2, ia, 7, ra, ldr, rec)) psrfp(&ldr, rec);
  // Transparency is not part of the record, so it is set even when packing failed.
  pxstry(&transparency);
}

void gi_pslss(const int32_t& nact, const int32_t* act, const int32_t& ndeact,
              const int32_t* deact) {
  pslss(&nact, act, &ndeact, deact);
}

void gi_pqcr(const int32_t& wkid, const int32_t& ci, const int32_t& type, int32_t& err, float& r,
             float& g, float& b) {
  const int32_t m = gi_mapcolr(ci), size = 3;
  int32_t ol = 0;
  // The zeros are what the caller gets in r, g and b if the inquiry stores no colour; err has to
  // be tested to tell that from black.
  float c[3] = {0.0f, 0.0f, 0.0f};
  pqcr(&wkid, &m, &size, &type, &err, &ol, c);
  r = c[0];
  g = c[1];
  b = c[2];
}

void gi_pshrid(const int32_t& id) {
  pshrid(&id);
  counted();
}
void gi_psism(const int32_t& method) {
  psism(&method);
  counted();
}
