// The plot panel on the sample installation: the installation's setting of the panel's list
// switch, and the file-system and plotter tables that its dialogs read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/lang_fixture.h"
#include "datamgmt/dmfstab.h"
#include "plot/pltlist.h"
#include "plot/pltt.h"
#include "plot/pltwork.h"
#include "session/profile.h"

namespace {

const std::filesystem::path kSource = std::filesystem::path(TAVRIN_SOURCE_DIR) / "installation";

class PltPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(inst.dir / "PROFILE");
    plt_workstart();
  }
  void TearDown() override {
    rdm_fsfree();
    plt_workstart();
  }
  void setting(const std::string& text) const {
    std::ofstream(inst.dir / "PROFILE/plot_panel", std::ios::binary) << text;
  }
  // The installation's own copy of a profile file.
  void take(const char* name) const {
    std::filesystem::copy_file(kSource / "PROFILE" / name,
                               inst.dir / (std::string("PROFILE/") + name),
                               std::filesystem::copy_options::overwrite_existing);
  }
  LangInstall inst{false};
};

TEST_F(PltPanel, TheInstallationSetsTheListSwitch) {
  struct Case {
    const char* name;
    std::string text;  // empty: no file
    int32_t before;
    int32_t after;
  } cases[] = {
      {"no file", "", PLTW_FIXED, PLTW_FIXED},
      {"request lists", "LIST_SWITCH = REQUESTS\n", PLTW_FIXED, PLTW_REQLIST},
      {"lower case, a comment first", "# plot panel\nlist_switch = requests\n", PLTW_FIXED,
       PLTW_REQLIST},
      {"fixed", "LIST_SWITCH = FIXED\n", PLTW_REQLIST, PLTW_FIXED},
      {"a number is no setting", "LIST_SWITCH = 9045\n", PLTW_FIXED, PLTW_FIXED},
      {"another keyword", "SWITCH = REQUESTS\n", PLTW_FIXED, PLTW_FIXED},
      {"the last line counts", "LIST_SWITCH = REQUESTS\nLIST_SWITCH = FIXED\n", PLTW_REQLIST,
       PLTW_FIXED},
      {"an over-long line is skipped", std::string(400, 'x') + "\nLIST_SWITCH = REQUESTS\n",
       PLTW_FIXED, PLTW_REQLIST},
      {"no line end", "LIST_SWITCH = REQUESTS", PLTW_FIXED, PLTW_REQLIST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(inst.dir / "PROFILE/plot_panel");
    if (!c.text.empty()) setting(c.text);
    plt_workstart();
    EXPECT_EQ(pltwork.settingread, 0);
    plt_setlistsw(c.before);
    plt_rdlistsw();
    EXPECT_EQ(pltwork.listswitch, c.after);
    EXPECT_EQ(pltwork.settingread, 1) << "read once";
  }
  // Only the two values of the switch are taken.
  plt_setlistsw(1234);
  EXPECT_EQ(pltwork.listswitch, PLTW_REQLIST);
}

TEST_F(PltPanel, TheSampleInstallationRunsTheRequestLists) {
  take("plot_panel");
  plt_rdlistsw();
  EXPECT_EQ(pltwork.listswitch, PLTW_REQLIST);
}

// The file-system table names the in-process server and a loopback server, in the form the
// table's reader checks (header, entries, trailer).
TEST_F(PltPanel, TheSampleFileSystemTable) {
  take("FSTABLE");
  int32_t count = 0, st = -1;
  rdm_fsload(1111, count, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(count, 3);
  FST_REC e{};
  rdm_fsget(1, e, st);
  ASSERT_EQ(st, 0);
  EXPECT_STREQ(e.name, "*LOCAL*");
  EXPECT_EQ(e.logon, 1) << "a log-on is asked";
  EXPECT_LT(e.srvlevel, 4);
  rdm_fsget(2, e, st);
  ASSERT_EQ(st, 0);
  EXPECT_STREQ(e.name, "LOOPBACK");
  EXPECT_STREQ(e.host, "127.0.0.1");
  EXPECT_STREQ(e.service, "default");
  // The drafting host: server level 1 (models go in the host's transfer form), its
  // release, the language word 1 (English) and a transfer buffer of 67,000 words.
  rdm_fsget(3, e, st);
  ASSERT_EQ(st, 0);
  EXPECT_STREQ(e.name, "HOST");
  EXPECT_STREQ(e.host, "127.0.0.1");
  EXPECT_EQ(e.srvlevel, 1);
  EXPECT_EQ(e.hostrel, 3300);
  EXPECT_EQ(e.plotkind, 1);
  EXPECT_EQ(e.number, 67000);
}

// The plotter list's table and the hardcopy's table name the same plotter; its plot script
// lies in the installation and may be run.
TEST_F(PltPanel, TheSamplePlotterTables) {
  take("plotter_table");
  take("plotter.tbl");
  pf_stddirs();
  plt_pltliststart();
  std::vector<char> lines(2 * 80 * 2, ' ');
  int32_t count = 0, st = -1;
  plt_ptabrd(1, 2, lines.data(), count, st);
  EXPECT_EQ(st, 1) << "the file ends after its one record";
  ASSERT_EQ(count, 1);
  const std::string first(lines.data(), 80);
  EXPECT_EQ(first.substr(0, 5), "1    ");
  EXPECT_EQ(first.substr(5, 14), "SAMPLE-PLOTTER");
  PLTT_TAB tab;
  plt_tbrd(tab, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(tab.count, 1);
  EXPECT_STREQ(tab.names[0], "SAMPLE-PLOTTER");
  const std::filesystem::path script = kSource / tab.scripts[0];
  struct stat sb {};
  ASSERT_EQ(stat(script.c_str(), &sb), 0) << script;
  EXPECT_TRUE(S_ISREG(sb.st_mode));
  EXPECT_NE(sb.st_mode & S_IXUSR, 0u) << "the plot script may be run";
  EXPECT_EQ(tab.options[0], nullptr) << "no options file";
}

}  // namespace
