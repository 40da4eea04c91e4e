// The screen-area stage of the start-up on the sample installation: the start-up areas with
// their structures posted, with and without the key box.
#include <vector>

#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "session/fkbox.h"
#include "session_fixture.h"
#include "ui/msgarea.h"

namespace {

std::vector<int32_t> posted_on(int32_t v) {
  const int32_t wk = 1, n = 16;
  int32_t err = 0, count = 0, list[16] = {};
  pxqpostv(&wk, &v, &n, &err, &count, list);
  return std::vector<int32_t>(list, list + (err == 0 ? std::min(count, n) : 0));
}

bool has(const std::vector<int32_t>& v, int32_t x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

TEST_F(SessionTest, StartUpAreasOfTheSampleScreen) {
  for (int32_t fbo : {0, 2}) {
    SCOPED_TRACE(fbo);
    setfbo(fbo);
    ASSERT_EQ(startup(), 0);
    ASSERT_NE(AR_MENU, 0);
    ASSERT_NE(AR_MSG, 0);
    ASSERT_NE(AR_PROMPT, 0);
    EXPECT_TRUE(has(posted_on(AR_MSG), msgarea.strids[0])) << "message lines";
    EXPECT_TRUE(has(posted_on(AR_PROMPT), msgarea.strids[1])) << "menu line";
    if (fbo == 0) {
      EXPECT_EQ(AR_KEYBOX, 0);
    } else {
      ASSERT_NE(AR_KEYBOX, 0);
      EXPECT_TRUE(has(posted_on(AR_KEYBOX), fk_keyareaid())) << "key box";
    }
    end_session();
    phigs_reset();
    blkall();
  }
}

}  // namespace
