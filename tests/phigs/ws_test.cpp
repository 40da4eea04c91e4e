// Workstation state: display update state, colour table, views and their priorities,
// posting, range checks with the standard's errors, the error file and the call log.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "phigs/phigs_fixture.h"

namespace phigs_test {
namespace {

class WsTest : public PhigsTest {
 protected:
  int32_t state() {
    int32_t ws = kWs, err, def, mod, empty, st;
    pqdus(&ws, &err, &def, &mod, &empty, &st);
    EXPECT_EQ(err, 0);
    return st;
  }
  void dus(int32_t def, int32_t mod) {
    int32_t ws = kWs;
    psdus(&ws, &def, &mod);
  }
};

TEST_F(WsTest, EditsUnderDeferralLeaveTheStateDeferredUntilAnUpdate) {
  pixel_view(1);
  int32_t one = 1;
  open(5);
  psis(&one);
  box(0, 0, 10, 10);
  close();
  post(1, 5);
  update();
  EXPECT_EQ(state(), 0);
  EXPECT_EQ(at(5, 5), kWhite);

  dus(4, 0);  // WAIT, no immediate visual effect
  open(5);
  int32_t red = 2;
  psici(&red);
  box(20, 20, 30, 30);
  close();
  EXPECT_EQ(state(), 1);
  EXPECT_EQ(at(25, 25), kBlack) << "a deferred picture keeps its old content";
  int32_t ws = kWs, zero = 0;
  puwk(&ws, &zero);
  EXPECT_EQ(state(), 1) << "a postponed update leaves a deferred picture deferred";
  update();
  EXPECT_EQ(state(), 0);
  EXPECT_EQ(at(25, 25), kRed);

  dus(4, 2);  // WAIT with quick update: the change shows at once, simulated
  open(5);
  box(40, 0, 50, 10);
  close();
  EXPECT_EQ(state(), 2);
  EXPECT_EQ(at(45, 5), kRed);
  update();
  EXPECT_EQ(state(), 0);

  dus(4, 0);
  open(5);
  box(0, 30, 5, 35);
  close();
  EXPECT_EQ(state(), 1);
  dus(0, 0);  // ASAP brings the picture up to date
  EXPECT_EQ(state(), 0);
  EXPECT_EQ(at(2, 32), kRed);
}

TEST_F(WsTest, ColourRepresentationsSetAndRealized) {
  int32_t ws = kWs, ci = 9, three = 3, type = 0, err, ol;
  float c[3] = {0.1f, 0.5f, 0.9f}, out[3];
  pscr(&ws, &ci, &three, c);
  pqcr(&ws, &ci, &three, &type, &err, &ol, out);
  EXPECT_EQ(err, 0);
  EXPECT_FLOAT_EQ(out[0], 0.1f);
  type = 1;
  pqcr(&ws, &ci, &three, &type, &err, &ol, out);
  EXPECT_FLOAT_EQ(out[0], 26.0f / 255.0f) << "realized: what eight bits show";
  EXPECT_TRUE(errors().empty());
  int32_t neg = -1, big = 256;
  pscr(&ws, &neg, &three, c);
  pscr(&ws, &big, &three, c);
  float bad[3] = {1.5f, 0, 0};
  pscr(&ws, &ci, &three, bad);
  ASSERT_EQ(errors().size(), 3u);
  EXPECT_EQ(errors()[0].first, 113);
  EXPECT_EQ(errors()[1].first, 103);
  EXPECT_EQ(errors()[2].first, 118);
}

TEST_F(WsTest, BadViewIndexesWorkstationsAndStructuresGiveTheStandardErrors) {
  int32_t ws = kWs, v0 = 0, v32 = 32, vneg = -1, err, upd, xy, b, f, one = 1;
  float m3[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, m4[4][4], clip[6] = {0, 1, 0, 1, 0, 1};
  psvwr(&ws, &v0, m3, m3, clip, &one);
  psvwr(&ws, &v32, m3, m3, clip, &one);
  pxsevaf(&ws, &v0, &one);
  float prio = 0.5f;
  int32_t s = 1;
  pxpostv(&ws, &vneg, &s, &prio);
  float bad_prio = 2.0f;
  pxpostv(&ws, &one, &s, &bad_prio);
  int32_t other = 7;
  pxpostv(&other, &one, &s, &prio);
  float bad_clip[4] = {0.5f, 0.2f, 0, 1};
  psvwr(&ws, &one, m3, m3, bad_clip, &one);
  std::vector<int32_t> got;
  for (auto e : errors()) got.push_back(e.first);
  EXPECT_EQ(got, (std::vector<int32_t>{115, 150, 115, 114, 208, 54, 153}));
  int32_t type = 0;
  pqvwr(&ws, &v32, &type, &err, &upd, m4, m4, clip, &xy, &b, &f);
  EXPECT_EQ(err, 150);
  pqvwr(&ws, &vneg, &type, &err, &upd, m4, m4, clip, &xy, &b, &f);
  EXPECT_EQ(err, 114);
  pqvwr(&ws, &v0, &type, &err, &upd, m4, m4, clip, &xy, &b, &f);
  EXPECT_EQ(err, 0);
  EXPECT_FLOAT_EQ(m4[0][0], 1.0f);
  // Calls before PHIGS is open, and on a closed workstation.
  errors().clear();
  pclwk(&ws);
  pclph();
  pqdus(&ws, &err, &b, &b, &b, &b);
  EXPECT_EQ(err, 2);
  int32_t zero = 0;
  copph(&zero, "", &zero);
  pset_err_hand(&record_error, nullptr);
  puwk(&ws, &one);
  int32_t type_bad = 0;
  copwk(&ws, &zero, "", &type_bad);
  ASSERT_EQ(errors().size(), 2u);
  EXPECT_EQ(errors()[0].first, 3);
  EXPECT_EQ(errors()[1].first, 52);
}

// The state errors: 4 wants PHIGS open with every workstation, structure and archive
// closed; 6 wants no structure open.
TEST_F(WsTest, StateErrorsOfClosingPhigsAndOpeningStructures) {
  int32_t ws = kWs, id = 3, other = 4, err, status, strid;
  pclph();  // a workstation is still open
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].first, 4);
  pqopst(&err, &status, &strid);
  EXPECT_EQ(err, 0) << "PHIGS stays open";
  popst(&id);
  popst(&other);  // a structure is open already
  pxofes(&other);
  pclwk(&ws);
  pclph();  // the structure is still open
  ASSERT_EQ(errors().size(), 4u);
  EXPECT_EQ(errors()[1].first, 6);
  EXPECT_EQ(errors()[2].first, 6);
  EXPECT_EQ(errors()[3].first, 4);
  pqopst(&err, &status, &strid);
  EXPECT_EQ(strid, id) << "the refused opens left the first structure open";
  pclst();
  pclph();
  EXPECT_EQ(errors().size(), 4u);
  pqopst(&err, &status, &strid);
  EXPECT_EQ(err, 2) << "closed now";
}

TEST_F(WsTest, ViewPrioritiesMoveRelativeToAReferenceView) {
  // Output priority decides which of two overlapping backgrounds is on top.
  view(1, 0, 1, 0, 1, 0.0f, 0.6f, 0.0f, 0.5f, 1, 1, 2);    // red
  view(2, 0, 1, 0, 1, 0.4f, 1.0f, 0.25f, 0.75f, 1, 1, 3);  // green
  int32_t ws = kWs, v1 = 1, v2 = 2, higher = 0, lower = 1;
  // at first view 1 lies above view 2
  EXPECT_EQ(at(32, 20), kRed);
  pxsvtop(&ws, &v2, &v1, &higher);
  EXPECT_EQ(at(32, 20), kGreen);
  pxsvtop(&ws, &v2, &v1, &lower);
  EXPECT_EQ(at(32, 20), kRed);
  EXPECT_EQ(at(5, 5), kRed);
  EXPECT_EQ(at(60, 40), kGreen);
  EXPECT_EQ(at(5, 40), kBlack);
  // Input priority decides which view the locator finds in the overlap. At first view 0,
  // which covers the whole screen, comes first.
  float dpt[2] = {32, 47 - 20}, wpt[3];
  int32_t lc = 1, found, v0 = 0;
  pxlocator3(&ws, &lc, dpt, &found, wpt);
  EXPECT_EQ(found, 0);
  psvtip(&ws, &v1, &v0, &higher);
  psvtip(&ws, &v2, &v1, &lower);
  pxlocator3(&ws, &lc, dpt, &found, wpt);
  EXPECT_EQ(found, 1);
  psvtip(&ws, &v2, &v1, &higher);
  pxlocator3(&ws, &lc, dpt, &found, wpt);
  EXPECT_EQ(found, 2);
  EXPECT_TRUE(errors().empty());
}

// Two overlapping views, each with a posted box reaching past its own area, in both output
// orders and with clipping on and off. World units are pixels in both views: view 1 covers
// pixels 0..40 x 0..30, view 2 pixels 24..64 x 18..48; they overlap in 24..40 x 18..30.
TEST_F(WsTest, OverlappingViewsInBothOrdersWithClippingOnAndOff) {
  for (int32_t clip : {1, 0}) {
    for (bool two_on_top : {false, true}) {
      SCOPED_TRACE(testing::Message() << "clip " << clip << " view 2 on top " << two_on_top);
      start(64, 48);
      view(1, 0, 40, 0, 30, 0.0f, 0.625f, 0.0f, 0.46875f, clip);
      view(2, 24, 64, 18, 48, 0.375f, 1.0f, 0.28125f, 0.75f, clip);
      int32_t red = 2, green = 3, one = 1;
      open(1);
      psis(&one);
      psici(&red);
      box(10, 10, 50, 40);  // past view 1 to the right and above
      close();
      open(2);
      psis(&one);
      psici(&green);
      box(14, 8, 54, 38);  // past view 2 to the left and below
      close();
      post(1, 1);
      post(2, 2);
      int32_t ws = kWs, v1 = 1, v2 = 2, higher = 0;
      if (two_on_top) pxsvtop(&ws, &v2, &v1, &higher);
      update();
      const int32_t top = two_on_top ? kGreen : kRed;
      EXPECT_EQ(at(30.5f, 24.5f), top) << "the overlap shows the view drawn last";
      // Inside one view only, covered by both boxes: clipping keeps the other view's box out.
      EXPECT_EQ(at(45.5f, 35.5f), clip ? kGreen : top);
      EXPECT_EQ(at(20.5f, 12.5f), clip ? kRed : top);
      // Outside both views, covered by both boxes.
      EXPECT_EQ(at(45.5f, 12.5f), clip ? kBlack : top);
      // Covered by one box only, outside that box's view.
      EXPECT_EQ(at(45.5f, 39.5f), clip ? kBlack : kRed);
      EXPECT_EQ(at(16.5f, 9.5f), clip ? kBlack : kGreen);
      EXPECT_TRUE(errors().empty());
    }
  }
}

TEST_F(WsTest, PostingRepostingWithAnotherPriorityAndUnposting) {
  pixel_view(1);
  int32_t red = 2, green = 3, one = 1;
  open(1);
  psis(&one);
  psici(&red);
  box(0, 0, 20, 20);
  close();
  open(2);
  psis(&one);
  psici(&green);
  box(10, 10, 30, 30);
  close();
  post(1, 1, 0.7f);
  post(1, 2, 0.3f);
  EXPECT_EQ(at(15, 15), kRed);
  post(1, 2, 0.9f);  // posting again only changes the priority
  EXPECT_EQ(at(15, 15), kGreen);
  int32_t ws = kWs, v = 1, n = 4, err, count, list[4];
  pxqpostv(&ws, &v, &n, &err, &count, list);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list[1], 2);
  int32_t s2 = 2;
  pxqwvpo(&ws, &s2, &n, &err, &count, list);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list[0], 1);
  pxupostv(&ws, &v, &s2);
  EXPECT_EQ(at(15, 15), kRed);
  EXPECT_EQ(at(25, 25), kBlack);
  pxqwvpo(&ws, &s2, &n, &err, &count, list);
  EXPECT_EQ(count, 0);
  pxupastv(&ws, &v);
  EXPECT_EQ(at(5, 5), kBlack);
  int32_t dempty, x;
  pqdus(&ws, &err, &x, &x, &dempty, &x);
  EXPECT_EQ(dempty, 0);
}

TEST_F(WsTest, ErrorFileIsOwnerOnlyAndNeverWrittenThroughALink) {
  auto dir = std::filesystem::path(::testing::TempDir()) /
             ("phigs_errfile_safe_" + std::to_string(getpid()));
  struct RemoveDir {
    std::filesystem::path p;
    ~RemoveDir() {
      std::error_code ec;
      std::filesystem::remove_all(p, ec);
    }
  } remove_dir{dir};
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "GP00001").string();
  int32_t e = 5, f = 31;
  perr_log(&e, &f, file.c_str());
  struct stat sb {};
  ASSERT_EQ(::stat(file.c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 077, 0u) << "no access for group or others";
  // A link planted at the name is not followed: its target stays untouched.
  const std::string target = (dir / "target").string();
  { std::ofstream(target) << "keep\n"; }
  const std::string link = (dir / "GP00002").string();
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  perr_log(&e, &f, link.c_str());
  std::ifstream in(target);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "keep\n");
}

TEST_F(WsTest, ErrorsReachTheHandlerAndTheDefaultOneLogsToTheErrorFile) {
  phigs_reset();
  auto dir =
      std::filesystem::path(::testing::TempDir()) / ("phigs_errfile_" + std::to_string(getpid()));
  struct RemoveDir {
    std::filesystem::path p;
    ~RemoveDir() {
      std::error_code ec;
      std::filesystem::remove_all(p, ec);
    }
  } remove_dir{dir};
  std::filesystem::create_directories(dir);
  std::string file = (dir / "GP00000").string();
  std::filesystem::remove(file);
  int32_t len = static_cast<int32_t>(file.size()), zero = 0;
  copph(&len, file.c_str(), &zero);
  int32_t ci = 1;
  psplci(&ci);  // no open structure: error 5 through the default handler
  int32_t off = 0, on = 1;
  pserhm(&off);
  psplci(&ci);  // recorded, not reported
  pserhm(&on);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "PHIGS error 5 in function 31: Ignoring function, function requires state "
            "(PHOP, *, STOP, *)\n");
  EXPECT_EQ(phigs_error_count(), 2);
  EXPECT_EQ(phigs_last_error(), 5);
  phigs_err_handler old = nullptr;
  pset_err_hand(&record_error, &old);
  EXPECT_EQ(old, &perr_log);
  psplci(&ci);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0], (std::pair<int32_t, int32_t>{5, 31}));
}

TEST_F(WsTest, CallLogRecordsRoutinesAndArgumentsWhenSwitchedOn) {
  int32_t id = 3, ci = 1;
  open(id);
  psplci(&ci);
  EXPECT_EQ(phigs_log_count(), 0);
  phigs_log_enable(1);
  int32_t three = 3;
  psplci(&three);
  line({0, 1}, {0, 1});
  float h = 0.25f;
  pschh(&h);
  close();
  phigs_log_enable(0);
  psplci(&ci);
  EXPECT_EQ(phigs_log(),
            (std::vector<std::string>{"psplci 3", "ppl points[2]", "pschh 0.25", "pclst"}));
  EXPECT_STREQ(phigs_log_line(0), "psplci 3");
  EXPECT_EQ(phigs_log_line(4), nullptr);
  phigs_log_clear();
  EXPECT_EQ(phigs_log_count(), 0);
}

TEST_F(WsTest, InquiriesOfTheWorkstationType) {
  int32_t type = 8773, err, ncoli, cola, npci, x, mcoli, mvte;
  pqcf(&type, &err, &ncoli, &cola, &npci);
  EXPECT_EQ(cola, 1);
  pqwksl(&type, &err, &x, &x, &x, &x, &x, &x, &mcoli, &mvte);
  EXPECT_EQ(mcoli, 256);
  EXPECT_EQ(mvte, 32);
  int32_t dcunit, rx, ry, rz;
  float dx, dy, dz;
  pqdsp3(&type, &err, &dcunit, &dx, &dy, &dz, &rx, &ry, &rz);
  EXPECT_EQ(rx, 64);
  EXPECT_EQ(ry, 48);
  int32_t n = 1, ol, wk;
  pqopwk(&n, &err, &ol, &wk);
  EXPECT_EQ(ol, 1);
  EXPECT_EQ(wk, kWs);
  n = 2;
  pqopwk(&n, &err, &ol, &wk);
  EXPECT_EQ(err, 2002);
  int32_t ws = kWs, conid, wtype;
  pqwkc(&ws, &err, &conid, &wtype);
  EXPECT_EQ(wtype, 8773);
}

}  // namespace
}  // namespace phigs_test
