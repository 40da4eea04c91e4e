// The sample installation's profile is made by the profile writer from the values chosen
// below. This test writes it again and compares it with the committed file; run it with
// TAVRIN_WRITE_SAMPLE=1 to replace the committed file after a change of the values:
//   TAVRIN_WRITE_SAMPLE=1 build/dev/test_session --gtest_filter='SampleProfile.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/blkall.h"
#include "base/units.h"
#include "modelfile/symbols/mfmember.h"
#include "profile_fixture.h"
#include "session/fkbox.h"
#include "session/profgroups.h"
#include "session/setupfile.h"

namespace {

const std::string kSample = std::string(TAVRIN_SOURCE_DIR) + "/installation/PROFILE/installation";

// The sample's choices over the start values. Paths that depend on where the
// installation lies are left empty: the standard model directory is the root's own
// (tag 1 as a lone NUL) and the standard note path is given by none.
void choose_sample() {
  std::memset(bd_draft.stdpath, ' ', sizeof bd_draft.stdpath);
  bd_draft.stdpath[0] = '\0';
  setup_vals.aperture = 9;
  setup_vals.cursor = 2;
  setup_vals.zoomkey = 1.5f;
  fkb_tab.startbox = 1;
  // Key-ins take feet-inch-fraction notation (tag 18 = 1), with the default marks.
  bd_draft.fifword = 1;
  // The sample keeps warm start off (tag 42 = 0).
  int32_t warm = 0;
  ws_wrmlimit(1, warm);
}

}  // namespace

class SampleProfile : public ProfileTest {};

TEST_F(SampleProfile, IsWhatTheWriterWritesFromTheChosenValues) {
  choose_sample();
  int32_t st = -1;
  pf_write(st);
  ASSERT_EQ(st, 0);
  const std::string made = read_file(profile_path());
  const char* regen = std::getenv("TAVRIN_WRITE_SAMPLE");
  if (regen != nullptr && std::strcmp(regen, "1") == 0) write_file(kSample, made);
  EXPECT_EQ(read_file(kSample), made);
}

TEST_F(SampleProfile, StartUpReadsItsValues) {
  write_file(profile_path(), read_file(kSample));
  profrd();
  EXPECT_EQ(setup_vals.aperture, 9);
  EXPECT_EQ(setup_vals.cursor, 2);
  EXPECT_EQ(setup_vals.zoomkey, 1.5f);
  EXPECT_EQ(curupi(), 1.0);
  EXPECT_EQ(pf_store.stdflag, 1);
  EXPECT_EQ(bd_draft.stdpath[0], '\0');
  EXPECT_EQ(std::string(bd_draft.stdnote, 7), "stdnote");
  EXPECT_EQ(bd_draft.fifword, 1);
  EXPECT_EQ(bd_draft.footmark, '\'');
  EXPECT_EQ(bd_draft.inchmark, '"');
  EXPECT_EQ(bd_draft.fifsep, '\\');
}
