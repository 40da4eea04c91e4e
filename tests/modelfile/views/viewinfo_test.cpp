// The view information of the current model in the message area: the main view's name, the
// current layer's name (or its message blanked), and the current window's drawing context.
#include <string>

#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/mdrec.h"
#include "modelfile/mflayer.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/mfstore.h"
#include "support/model_checker.h"
#include "support/msg_fixture.h"

namespace {

class ViewInfo : public MsgTest {
 protected:
  void SetUp() override {
    store_start();  // the store first: it starts an empty arena
    MsgTest::SetUp();
    int32_t st = -1;
    mf_newdrw(1, 0, "Part", st);
    ASSERT_EQ(st, 0);
    md_select(1);
    // Messages 25046 (view name), 25047 (scale) and 25049 (layer) on line 1, after filler.
    std::string m = "* view information\n";
    for (int k = 0; k < 46; ++k) m += "Filler\n2 2 1 0 FILL" + std::to_string(10 + k) + "\n";
    m += "~~~~~~\n1 2 1 0 VIEWNM\n";   // 25046
    m += "Scale\n3 1 1 0 VSCALE\n";    // 25047
    m += "Spare\n2 2 1 0 SPARE0\n";    // 25048
    m += "~~~~~~~~\n1 2 2 0 LAYERN\n";  // 25049
    write_file(std::string(inst.dir / "En_US/MSGFILS") + "/sabcmsg", m);
    testing::internal::CaptureStdout();
    ms_catinit(work.path.c_str(), st);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(st, 0);
  }
};

TEST_F(ViewInfo, MainViewNameAndLayer) {
  const int32_t calls = mf_viewinfocalls;
  mf_viewinfo();
  EXPECT_EQ(mf_viewinfocalls, calls + 1);
  EXPECT_EQ(row(1).substr(0, 2), "PV") << row(1);
  // A current layer shows its name in the second field of the line.
  int32_t st = 0;
  mf_txtmklist(st);
  ASSERT_EQ(st, 0);
  TEXT16 walls[6] = {TEXT16::of('W'), TEXT16::of('A'), TEXT16::of('L'), TEXT16::of('L'),
                     TEXT16::of('S'), TX_END};
  int32_t idx = 0;
  mf_txtnew(0, walls, idx, st);
  ASSERT_EQ(st, 0);
  mf_txtsetcur(idx, st);
  mf_viewinfo();
  EXPECT_NE(row(1).find("WALLS"), std::string::npos) << row(1);
  // Without a current layer the layer's field is blanked.
  md_recptr(1)[MR_TEXTREC] = 0;
  mf_viewinfo();
  EXPECT_EQ(row(1).find("WALLS"), std::string::npos) << row(1);
}

}  // namespace
