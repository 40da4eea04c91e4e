// The drawing's own records read before and after the element loop of the import: the
// drawing's name and title, its views and sets, the header scan (text height, parametric
// container, font table, attribute tables) and the names of its sets.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t DT_NAMELEN = 256;   // name result of dt_intext
constexpr int32_t DT_TITLELEN = 72;   // title result of dt_intext
constexpr int32_t DT_VIEWVALS = 12;   // reals of a view record
constexpr int32_t DT_PLACEVALS = 5;   // reals of a value record
constexpr int32_t DT_EXTVALS = 28;    // reals of the first view's extension

// name: DT_NAMELEN characters (the site's comma form in the first 80, the rest blank);
// title: DT_TITLELEN characters.
void dt_intext(char* name, char* title);
// The drawing's views and sets into the view and set tables. Status 0, 100 or 101.
void dt_inlayers(int32_t& status);
// Scans the element area for the records that converters need first.
void dt_inhdr();
// Names the elements the set-name record lists. Status in/out.
void dt_insetnames(int32_t& status);
// name: 4 characters (the view's two, blank-padded); values: 12 doubles.
void dt_inviewrec(const int32_t& conv, const int32_t& msg, const int32_t& p, char* name,
                  double* values, int32_t& status);
// values: 5 doubles.
void dt_inviewval(const int32_t& conv, const int32_t& msg, const int32_t& p, double* values,
                  int32_t& status);
// The 28 reals of the view extension after the value record at p into the current view.
void dt_inviewext(const int32_t& p);
// A view of the main kind in the current model with its name and values. Status 0, 11 a
// view of that name exists, or that of the element store.
void dt_mkviewset(const char* name, const double* values12, const double* values5, ELEM_REF& set,
                  int32_t& status);
// The parametric container of n (1 to 10) zero words in root entry 20. Status 0, 1 when
// the entry holds an element already, or that of the element store.
void dt_mkpcont(const int32_t& n, ELEM_REF& ref, int32_t& status);
// Appends the reals of the record at p (length len) to the attribute table: mode 1 kind 1
// (the table made anew first), mode 2 kind 2.
void dt_inattvals(const int32_t& mode, const int32_t& msg, const int32_t& p, const int32_t& len,
                  ELEM_REF& ref, int32_t& status);
