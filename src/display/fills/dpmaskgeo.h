// Plane geometry of area-fill masking: segment intersection, points on and near segments,
// point-in-loop tests by crossing count, the split of one segment at a loop set and the box
// test of a point run against a view-set node's extent. Segments are four reals (x1, y1, x2,
// y2); loops are (x, y) pairs, stored one loop after another.
#pragma once

#include <cstdint>
#include <vector>

// Intersection of segments a and b: kind 1 a point (x, y), 2 one lies along the other, 0 none;
// ona, onb 1 when the point lies on a, on b.
void dp_segint(const float* a, const float* b, int32_t& kind, float& x, float& y, int32_t& onb,
               int32_t& ona);
// 1 when (x, y) lies on the segment of length len (the distances to its ends add up to len
// within 0.001 times the units per inch).
int32_t dp_ptonseg(const float* seg, const double& len, const float& x, const float& y);
// flag 1 when both squared distances from (x, y) to the segment's ends are at most len2.
void dp_ptnear2(const float* seg, const double& len2, const float& x, const float& y,
                int32_t& flag);
// Crossing count of the upward ray from (px, py) with one loop of n points (closed when its
// last point differs from its first) or with a loop set; inside 1 when odd. Value: count / 2.
int32_t dp_ptinloop(const int32_t& n, const float* xy, const float& px, const float& py,
                    int32_t& inside);
int32_t dp_ptinloops(const int32_t& nloops, const int32_t* counts, const float* xy, const float& px,
                     const float& py, int32_t& inside);
// Splits segment seg at a loop set: pts holds the end points of the sub-segments as (x, y)
// pairs (the first sub-segment starts at the segment's first point, the last ends at its
// second), count their number, inside 1 for each sub-segment whose midpoint lies inside.
void dp_segsplit(const float* seg, const int32_t& unused, const int32_t& nloops,
                 const int32_t* counts, const float* xy, std::vector<float>& pts, int32_t& count,
                 std::vector<int32_t>& inside);
// 1 when some consecutive pair of the n points is not on one outer side of the box of node
// (a view-set node's address value); 0 for one point or a node of radius 0.0001 or less.
int32_t dp_mskbox(const int32_t& n, const float* x, const float* y, const int32_t& unused,
                  const int32_t& node);

// The extent of a view-set node: box x min, y min, x max, y max, enclosing centre x, y, radius.
void dp_nodeext(int32_t node, float ext[7]);
