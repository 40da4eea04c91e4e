// Nested lists run end to end on scripted input.
#include "ld_fixture.h"

namespace {

// Runs an outer list whose key-in handler starts and finishes an inner list before the outer one
// goes on. The test queues all input first; ld_draw then calls back into the fill and key-in
// functions, which serve items from these vectors and record what they see in these variables. The
// test compares the records once the outer ld_draw has returned. LDINIT has to come before each
// ld_draw, because the callbacks read the current list record it sets up.
std::vector<char> outer_items, inner_items;
std::vector<int32_t> outer_attr, inner_attr;
int32_t inner_id = 0, inner_status = -1, inner_class = -1;
LST_REC* seen_outer = nullptr;
LST_REC* after_inner = nullptr;
int32_t depth_inside = -1, depth_after = -1;

void fill_outer(int32_t&, int32_t&, int32_t&, int32_t&, int32_t& width, int32_t& several,
                int32_t& gap, int32_t& count, char*& items, int32_t*& attrs, int32_t& status) {
  width = 8;
  several = 0;
  gap = 0;
  count = static_cast<int32_t>(outer_attr.size());
  items = outer_items.data();
  attrs = outer_attr.data();
  status = 0;
}
void fill_inner(int32_t&, int32_t&, int32_t&, int32_t&, int32_t& width, int32_t& several,
                int32_t& gap, int32_t& count, char*& items, int32_t*& attrs, int32_t& status) {
  width = 6;
  several = 1;
  gap = 2;
  count = static_cast<int32_t>(inner_attr.size());
  items = inner_items.data();
  attrs = inner_attr.data();
  // The id is copied during the fill because ldca.current is the outer record again once the inner
  // ld_draw has returned.
  inner_id = ldca.current->hdr.id;
  status = 0;
}
void nopick(int32_t&, int32_t&, int32_t&, int32_t&, int32_t& status) {
  status = 0;
}
// A key-in on the outer list runs an inner list.
void keyin(int32_t&, int32_t&, int32_t& status) {
  seen_outer = ldca.current;
  int32_t vp = 0, st = 0;
  LDINIT(vp, st);
  ASSERT_EQ(st, 0);
  int32_t page = 1, word = 7;
  // Read between LDINIT and ld_draw, so the inner list's saved level is still counted; ld_draw
  // must give back exactly one level by the time depth_after is read.
  depth_inside = ms_savedepth();
  ld_draw(page, word, fill_inner, nullptr, nopick, inner_class, inner_status);
  after_inner = ldca.current;
  depth_after = ms_savedepth();
  status = 0;
}

std::vector<std::string> message_rows() {
  std::vector<std::string> v;
  for (int32_t r = 1; r <= MS_ROWS; ++r) {
    std::string s;
    for (int32_t c = 0; c < MS_COLS; ++c) s.push_back(static_cast<char>(ms_row(r)[c].value()));
    v.push_back(s);
  }
  return v;
}

TEST_F(LdTest, NestedListRunsEndToEnd) {
  outer_items = items(12, 8);
  outer_attr.assign(12, 0);
  inner_items = items(30, 6);
  inner_attr.assign(30, 0);
  const int32_t depth = ms_savedepth();
  const auto before = message_rows();
  int32_t vp = 0, st = 0;
  LDINIT(vp, st);
  ASSERT_EQ(st, 0);
  LST_REC* outer = ldca.current;
  const int32_t outer_id = outer->hdr.id;
  ld_setkeyin(1, keyin, st);
  LDINPUT k;
  k.cls = 3;
  k.keyin = "x";
  // Queue order decides which list gets what: the outer list takes the key-in, the ld_draw inside
  // its handler takes the first exit, and the second exit is left for the outer list.
  ev_ldpush(k);
  LDINPUT ex;
  ex.cls = 5;
  ex.menu = 3000;
  ex.item = 1;
  ev_ldpush(ex);  // ends the inner list
  LDINPUT nx = ex;
  ev_ldpush(nx);  // ends the outer list
  int32_t page = 1, word = 1, cls = 0;
  ld_draw(page, word, fill_outer, nullptr, nopick, cls, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(cls, 5);
  EXPECT_EQ(seen_outer, outer);
  EXPECT_EQ(after_inner, outer);
  EXPECT_EQ(depth_after, depth_inside - 1);
  EXPECT_EQ(inner_id, 2);
  EXPECT_EQ(outer_id, 1);
  EXPECT_EQ(inner_status, 0);
  EXPECT_EQ(inner_class, 5);
  EXPECT_EQ(ldca.current, nullptr);
  EXPECT_EQ(ldca.queue.len, 0);
  EXPECT_EQ(ms_savedepth(), depth);
  EXPECT_EQ(message_rows(), before);
}

}  // namespace
