// Small utilities of the spline approximation kernel: relative comparison of parameters,
// the affine map of a run of knots and the reader of a record's five header words, each
// for a record given by its start and for the record that a holder (SPLHOLD) designates.
#pragma once

#include <cstdint>

// 1 when a equals b or |a + b| / |a - b| exceeds 1e9, else 0.
int32_t spl_releq(const double& a, const double& b);
// The opposite of spl_releq; 1 also when the quotient is not a number.
int32_t spl_relne(const double& a, const double& b);

// Values start .. start + count - 1 (value 0 the block's first double) of a word array
// holding doubles (at any 4-byte boundary) become value * a + b; a count of 0 or less
// changes nothing.
void spl_knotmap(const int32_t& start, const int32_t& count, int32_t* block, const double& a,
                 const double& b);
// spl_knotmap on the knot block of the record starting at word k of rec (the block's
// position is record word k + 8, relative to the record start).
void spl_knotmaprec(int32_t* rec, const int32_t& k, const int32_t& start, const int32_t& count,
                    const double& a, const double& b);
// spl_knotmaprec on the holder's record (inline from word 12 when word 1 is 0, else in
// the element's data block), with k = 0. The second argument is not used. A holder that
// names no record, or a run that does not lie inside the record's words, changes nothing.
void spl_knotmapent(int32_t* hold, const int32_t& unused, const int32_t& start,
                    const int32_t& count, const double& a, const double& b);
// The header of the record starting at word k of rec lies at h = (record word k + 6) + k;
// w2 .. w6 become words h + 2 .. h + 6 and w6 is returned. The header is read only when
// word k + 6 and words h .. h + 6 lie inside the record's allocated length (record word
// k + 1); otherwise all five are 0.
int32_t spl_hdrwords(const int32_t* rec, const int32_t& k, int32_t& w2, int32_t& w3, int32_t& w4,
                     int32_t& w5, int32_t& w6);
// spl_hdrwords on the holder's record with the k given; the record's words must also lie
// inside the words the holder names, else all five are 0.
int32_t spl_hdrwordsent(const int32_t* hold, const int32_t& k, int32_t& w2, int32_t& w3,
                        int32_t& w4, int32_t& w5, int32_t& w6);
