#include <cstring>

#include "support/model_checker.h"

namespace {

using ElType = StoreTest;

TEST_F(ElType, Categories) {
  struct Case {
    int32_t type, sub, cat;
  } cases[] = {
      {2, 0, 1},     {2, 12, 4},    {2, 13, 1},    {2, 14, 1},    {2, 9, 3},     {2, 15, 0},
      {3, 1, 6},     {3, 3, 4},     {12, 5, 4},    {21, 3, 1},    {21, 4, 0},    {1002, 77, 3},
      {2001, 0, 6},  {2005, 0, 6},  {3014, 2, 3},  {3014, 0, 1},  {3014, 9, 1},  {2010, 0, 1},
      {2011, 0, 1},  {2012, 0, 0},  {3025, 0, 1},  {3016, 0, 4},  {3018, 0, 0},  {3018, 4, 3},
      {3018, 1, 6},  {4001, 0, 0},  {14010, 0, 6}, {11008, 0, 2}, {15000, 0, 2}, {12005, 0, 5},
      {13000, 0, 3}, {17000, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(el_category(c.type, c.sub), c.cat) << c.type << "/" << c.sub;
  }
  EXPECT_EQ(std::string(el_catnames + 18 * 5, 18), "SYMBOLS AND DITTOS");
  EXPECT_EQ(std::string(el_catnames, 18), "2-D GEOMETRY      ");
}

TEST_F(ElType, StorageClasses) {
  struct Case {
    int32_t type, cls;
  } cases[] = {{0, 2},     {2999, 2},  {3000, 1},  {3005, 1},  {3006, 3},  {3007, 1},  {3008, 3},
               {3050, 3},  {3099, 3},  {3100, 1},  {9999, 1},  {10000, 4}, {15999, 4}, {16000, 5},
               {19999, 5}, {20000, 6}, {20499, 6}, {20500, 7}, {20599, 7}, {20600, 1}, {24999, 1},
               {25000, 8}, {29999, 8}, {30000, 9}, {39999, 9}, {40000, 1}};
  for (const Case& c : cases) {
    int32_t cls = 0;
    el_storclass(c.type, cls);
    EXPECT_EQ(cls, c.cls) << c.type;
  }
}

TEST_F(ElType, ReferenceKindsAndGroupKinds) {
  int32_t pair[2] = {55, 66}, kind = -1;
  int32_t t3011 = 3011;
  EXPECT_NE(el_typeclass3(1, &t3011, pair, kind), 0);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(pair[0], 55) << "the caller's pair is untouched in mode 1";
  int32_t h = tm_newmodel(1);
  ELEM_REF line = tm_newelem(h, 2, 3, 0);
  EXPECT_EQ(el_typeclass3(0, line, pair, kind), 0);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(pair[0], 0);
  EXPECT_EQ(pair[1], 0);
  ELEM_REF dim = tm_newelem(h, 3016, 2, 0);
  el_typeclass3(0, dim, pair, kind);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(pair[0], 3016);
  EXPECT_EQ(pair[1], 2);
  for (int32_t t : {3012, 3013, 17000}) {
    EXPECT_EQ(el_refkindof(t), 3);
  }
  for (int32_t t : {3010, 17010, 17015, 17020, 17030, 31400}) {
    EXPECT_EQ(el_refkindof(t), 2);
  }
  for (int32_t t : {3014, 3500, 3510, 15000}) {
    EXPECT_EQ(el_refkindof(t), 1);
  }
  int32_t flag = -1;
  int32_t grp[2] = {18100, 0};
  EXPECT_EQ(el_isinstyp(1, grp, pair, flag), 1);
  ELEM_REF g = tm_newelem(h, 3050, 1, 0);
  el_isinstyp(0, g, pair, flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(pair[0], 3050);
  el_isinstyp(0, line, pair, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(pair[0], 0);
}

TEST_F(ElType, RecordKinds) {
  struct Case {
    int32_t type, sub, kind;
  } cases[] = {{0, 0, 1},      {1, 9, 1},      {2, 0, 2},      {999, 0, 2},    {1000, 0, 0},
               {1002, 60, 22}, {1002, 51, 21}, {1002, 10, 13}, {2002, 41, 31}, {2002, 1, 4},
               {2001, 0, 4},   {2999, 0, 4},   {3500, 0, 23},  {3510, 0, 24},  {3520, 0, 25},
               {3011, 0, 15},  {3999, 0, 15},  {4001, 0, 0},   {-5, 0, 0}};
  for (const Case& c : cases) {
    int32_t k = -1;
    el_reckind(c.type, c.sub, k);
    EXPECT_EQ(k, c.kind) << c.type << "/" << c.sub;
  }
}

}  // namespace
