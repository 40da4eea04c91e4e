// PHIGS calls of display generation's attribute headers, colour blocks and shading: thin
// routines named gi_ and the binding name, arguments by reference in the binding's order,
// in the manner of giphigs.h (colour indexes through gi_mapcolr where marked, counted
// routines add 1 to the element counter of PHSTAT while its switch is on).
#pragma once

#include <cstdint>

// Data record words for the records these routines pack (light sources, reflectance,
// approximation criteria): counts, integers, reals and string lengths.
constexpr int32_t GI_RECWORDS = 32;

void gi_psmksc(const float& scale);
// Line-on-line mode of a structure; the colour index is mapped.
void gi_pxsllm(const int32_t& strid, const int32_t& mode, const int32_t& ci, const int32_t& value);
void gi_pstxp(const int32_t& path);  // counted
// Curve approximation criteria: type and one value.
void gi_pscac(const int32_t& type, const float& value);
// Surface approximation criteria: type and one or two values (n of them).
void gi_pssac(const int32_t& type, const int32_t& n, const float& value1, const float& value2);
void gi_pxshli(const int32_t& ci);                 // hidden-line index; mapped
void gi_pschup(const float& ux, const float& uy);  // counted
void gi_psdci(const int32_t& index);
void gi_psdcr(const int32_t& wkid, const int32_t& index, const int32_t& mode, const float& plane1,
              const float& plane2, const float& scale1, const float& scale2, const int32_t& ctype,
              const float& c1, const float& c2, const float& c3);
// Structures posted on a view: count, and the first n ids into list.
void gi_pxqpostv(const int32_t& wkid, const int32_t& viewi, const int32_t& n, int32_t& err,
                 int32_t& count, int32_t* list);
// Packs il integers and rl reals (no strings) into at most mldr words of datrec.
void gi_pprec(const int32_t& il, const int32_t* ia, const int32_t& rl, const float* ra,
              const int32_t& mldr, int32_t& err, int32_t& ldr, int32_t* datrec);
// Interior style index, counted. On the hardcopy workstation the hatch indexes 8045 and
// 8135 become the hardcopy hatch index 0, which is written back into index.
void gi_psisi(int32_t& index);
// Hidden-line and hidden-surface removal mode of the workstation (the second word is not read).
void gi_pshrm(const int32_t& wkid, const int32_t& unused, const int32_t& mode);

// Light source representation: type 1 ambient (colour), 2 directional (direction and
// colour), 3 positional (position, two attenuation coefficients, colour), 4 spot
// (position, direction, exponent, two attenuation coefficients, spread angle, colour).
void gi_pslsr(const int32_t& wkid, const int32_t& index, const int32_t& type, const int32_t& ctype,
              const float colour[3], const float direction[3], const float position[3],
              const float atten[2], const float& exponent, const float& angle);
// Reflectance properties (colour type 1, three components), then the transparency.
void gi_psrfp(const float& ambient, const float& diffuse, const float& specular,
              const float colour[3], const float& exponent, const float& transparency);
void gi_pslss(const int32_t& nact, const int32_t* act, const int32_t& ndeact, const int32_t* deact);
// Colour representation of colour index ci (mapped) as set (type 0) or realised (type 1).
void gi_pqcr(const int32_t& wkid, const int32_t& ci, const int32_t& type, int32_t& err, float& r,
             float& g, float& b);
void gi_pshrid(const int32_t& id);     // counted
void gi_psism(const int32_t& method);  // counted
