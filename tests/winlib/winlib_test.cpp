// The companion window library: every ordinal the engine calls answers, keeps its state and
// can be scripted.
#include "winlib/winlib.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class WinlibTest : public ::testing::Test {
 protected:
  void SetUp() override { winlib_reset(); }
  void TearDown() override { winlib_reset(); }
};

TEST_F(WinlibTest, NotificationsRequestsAndEchoAreKeptAndLogged) {
  int32_t code = 3;
  winlib_call(1, {&code});
  int32_t n1 = 17, n2 = 11;
  winlib_call(8, {&n1});
  winlib_call(8, {&n2});
  int32_t one = 1, req = 19, echo = 0, zero = 0;
  winlib_call(9, {&one, &one, &req, &one, &echo});
  int32_t req20 = 20, packed = 0x50;
  char initial[81];
  std::memset(initial, ' ', 80);
  std::memcpy(initial, "abc", 3);
  initial[80] = '\0';
  winlib_call(9, {&one, &one, &req20, initial, &packed});
  int32_t cursor = 2, aperture = 10;
  winlib_call(4, {&cursor, &aperture});
  int32_t wait = 21, timeout = 1000;
  winlib_call(21, {&one, &one, &wait, &timeout, &zero});
  int32_t echo_code = 22, ec = 5, block[8] = {7, 0, 0, 0, 3, 0, 0, 0};
  winlib_call(21, {&one, &one, &echo_code, &ec, block});
  const WinlibHostState& s = winlib_host_state();
  EXPECT_EQ(s.drag_echo, 3);
  EXPECT_EQ(s.notices, (std::vector<int32_t>{17, 11}));
  EXPECT_EQ(s.string_event_mode, 1);
  EXPECT_EQ(s.string_echo, 0);
  EXPECT_EQ(s.initial_string, std::string(initial, 80));
  EXPECT_EQ(s.string_packed, 0x50);
  EXPECT_EQ(s.cursor_type, 2);
  EXPECT_EQ(s.pick_aperture, 10);
  EXPECT_EQ(s.wait_timeout_ms, 1000);
  EXPECT_EQ(s.echo_code, 5);
  EXPECT_EQ(s.echo_data[0], 7);
  EXPECT_EQ(s.echo_data[4], 3);
  std::vector<std::string> details;
  std::vector<int> ords;
  for (const auto& c : winlib_log()) {
    ords.push_back(c.ordinal);
    details.push_back(c.detail);
  }
  EXPECT_EQ(ords, (std::vector<int>{1, 8, 8, 9, 9, 4, 21, 21}));
  EXPECT_EQ(details[1], "code 17");
  EXPECT_EQ(details[3], "request 19 1 0");
  EXPECT_EQ(details[6], "wait 1000");
}

TEST_F(WinlibTest, MessageBoxesGoToTheErrorOutput) {
  testing::internal::CaptureStderr();
  char text[] = "Unable to create viewports.";
  int32_t len = static_cast<int32_t>(sizeof text);
  winlib_call(6, {text, &len});
  int32_t zero = 0;
  char t5[200];
  std::memset(t5, 'x', sizeof t5);  // not terminated within 80 characters
  winlib_call(5, {&zero, t5, &zero});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Unable to create viewports."), std::string::npos);
  const auto& boxes = winlib_host_state().message_boxes;
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "Unable to create viewports.");
  EXPECT_EQ(boxes[1], std::string(80, 'x')) << "a message box text stops at 80 characters";
}

TEST_F(WinlibTest, ConfigurableAnswersMouseButtonsCheckpointAndFileChoice) {
  int32_t count = 0;
  EXPECT_EQ(winlib_call(17, {&count}), 3);
  EXPECT_EQ(count, 3);
  winlib_set_mouse_buttons(2);
  EXPECT_EQ(winlib_call(17, {&count}), 2);
  EXPECT_EQ(count, 2);

  char buf[4] = {0};
  int32_t zero = 0;
  winlib_set_checkpoint_dir("C:\\work\\ckpt");
  auto* path = reinterpret_cast<const char*>(winlib_call(12, {buf, &zero}));
  ASSERT_NE(path, nullptr);
  std::string p(path);
  EXPECT_EQ(p.substr(0, p.rfind('\\')), "C:\\work\\ckpt");
  EXPECT_TRUE(winlib_host_state().checkpoint_path_out);
  intptr_t addr = reinterpret_cast<intptr_t>(path);
  winlib_call(13, {&addr});
  EXPECT_FALSE(winlib_host_state().checkpoint_path_out);

  int32_t kind = 137, hwnd = 0, size = 12, spare = 0, status = -1;
  char start[257] = "C:\\", name[41] = "", result[12];
  winlib_call(2, {&kind, &hwnd, start, name, &size, result, &spare, &status});
  EXPECT_EQ(status, 1) << "nothing chosen unless queued";
  winlib_queue_file_choice(0, "C:\\a\\much\\too\\long\\path.rvd");
  winlib_call(2, {&kind, &hwnd, start, name, &size, result, &spare, &status});
  EXPECT_EQ(status, 1) << "a path longer than the result field is not a choice";
}

// The file choice dialog answers its queued choices in order, then reports nothing chosen;
// a cancelled choice leaves the result field as it was.
// An environment variable set for one test and put back afterwards.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    if (old != nullptr) old_ = old;
    had_ = old != nullptr;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

// The directory of the checkpoint location ordinal 12 hands out, "" for none.
std::string checkpoint_location() {
  char buf[4] = {0};
  int32_t zero = 0;
  auto* path = reinterpret_cast<const char*>(winlib_call(12, {buf, &zero}));
  if (path == nullptr) return "";
  std::string p(path);
  intptr_t addr = reinterpret_cast<intptr_t>(path);
  winlib_call(13, {&addr});
  return p.substr(0, p.rfind('\\'));
}

class CheckpointDir : public WinlibTest {
 protected:
  void SetUp() override {
    WinlibTest::SetUp();
    char tmpl[] = "/tmp/ckptdir-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    std::filesystem::create_directories(base_ + "/inst/TMP");
    std::filesystem::create_directories(base_ + "/home");
  }
  void TearDown() override {
    std::filesystem::remove_all(base_);
    WinlibTest::TearDown();
  }
  std::string base_;
};

// By default the location is the user's own directory in the installation's TMP
// directory, an absolute path, made owner-only; without an installation, in the home
// directory.
TEST_F(CheckpointDir, TheDefaultIsTheUsersOwnDirectory) {
  EnvVar root("ZLD_ROOT", (base_ + "/inst").c_str());
  EnvVar home("HOME", (base_ + "/home").c_str());
  const std::string want = base_ + "/inst/TMP/CHECKPOINT-" + std::to_string(geteuid());
  EXPECT_EQ(checkpoint_location(), want);
  struct stat sb {};
  ASSERT_EQ(lstat(want.c_str(), &sb), 0);
  EXPECT_TRUE(S_ISDIR(sb.st_mode));
  EXPECT_EQ(sb.st_mode & 07777, 0700u);
  EXPECT_EQ(sb.st_uid, geteuid());
  // A directory of the user's own that others may enter is made owner-only.
  ASSERT_EQ(chmod(want.c_str(), 02755), 0);
  EXPECT_EQ(checkpoint_location(), want);
  ASSERT_EQ(lstat(want.c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 07777, 0700u);
  // Without an installation root: the home directory's.
  EnvVar noroot("ZLD_ROOT", nullptr);
  EXPECT_EQ(checkpoint_location(), base_ + "/home/.tavrin-checkpoint");
  EnvVar relhome("HOME", "relative");
  EXPECT_EQ(checkpoint_location(), "") << "a relative home gives no location";
}

// A link or another user's directory in its place is never used.
TEST_F(CheckpointDir, AnotherUsersDirectoryOrALinkIsRefused) {
  EnvVar root("ZLD_ROOT", (base_ + "/inst").c_str());
  const std::string want = base_ + "/inst/TMP/CHECKPOINT-" + std::to_string(geteuid());
  const std::string elsewhere = base_ + "/elsewhere";
  std::filesystem::create_directories(elsewhere);
  ASSERT_EQ(symlink(elsewhere.c_str(), want.c_str()), 0);
  EXPECT_EQ(checkpoint_location(), "");
  ASSERT_EQ(unlink(want.c_str()), 0);
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to give a directory away";
  ASSERT_EQ(mkdir(want.c_str(), 0700), 0);
  ASSERT_EQ(chown(want.c_str(), 65534, 65534), 0);
  EXPECT_EQ(checkpoint_location(), "");
  struct stat sb {};
  ASSERT_EQ(lstat(want.c_str(), &sb), 0);
  EXPECT_EQ(sb.st_uid, 65534u) << "left as it is";
}

TEST_F(WinlibTest, FileChoicesAreAnsweredInOrder) {
  winlib_queue_file_choice(0, "C:\\a.rvd");
  winlib_queue_file_choice(2, "");
  winlib_queue_file_choice(0, "C:\\models\\b.rvd");
  struct Step {
    int32_t kind, size;
    int32_t status;
    std::string result;  // the result field afterwards
  };
  const Step steps[] = {
      {137, 12, 0, "C:\\a.rvd    "},
      {161, 12, 2, "C:\\a.rvd    "},  // cancelled: untouched
      {139, 16, 0, "C:\\models\\b.rvd "},
      {137, 16, 1, "C:\\models\\b.rvd "},  // the queue is empty
  };
  char result[16];
  std::memset(result, '#', sizeof result);
  winlib_clear_log();
  for (const Step& s : steps) {
    int32_t kind = s.kind, hwnd = 7, size = s.size, spare = 0, status = -1;
    char start[257] = "C:\\", name[41] = "";
    winlib_call(2, {&kind, &hwnd, start, name, &size, result, &spare, &status});
    EXPECT_EQ(status, s.status) << s.kind;
    EXPECT_EQ(std::string(result, s.result.size()), s.result) << s.kind;
  }
  ASSERT_EQ(winlib_log().size(), 4u);
  EXPECT_EQ(winlib_log()[0].detail, "file choice 137 length 12 status 0");
  EXPECT_EQ(winlib_log()[1].detail, "file choice 161 length 12 status 2");
  EXPECT_EQ(winlib_log()[2].detail, "file choice 139 length 16 status 0");
  EXPECT_EQ(winlib_log()[3].detail, "file choice 137 length 16 status 1");
  // A reset forgets queued answers.
  winlib_queue_file_choice(0, "C:\\c.rvd");
  winlib_reset();
  int32_t kind = 137, hwnd = 0, size = 12, spare = 0, status = -1;
  char start[257] = "", name[41] = "";
  winlib_call(2, {&kind, &hwnd, start, name, &size, result, &spare, &status});
  EXPECT_EQ(status, 1);
}

TEST_F(WinlibTest, FileLookUpsAndShortcuts) {
  auto dir =
      std::filesystem::path(::testing::TempDir()) / ("winlib_find_" + std::to_string(getpid()));
  struct RemoveDir {
    std::filesystem::path p;
    ~RemoveDir() {
      std::error_code ec;
      std::filesystem::remove_all(p, ec);
    }
  } remove_dir{dir};
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "model.rvd") << "x";
  std::string pattern = (dir / "*.rvd").string();
  char out[256] = "";
  EXPECT_EQ(winlib_call(11, {pattern.data(), out}), 0);
  EXPECT_STREQ(out, "model.rvd");
  std::string none = (dir / "*.rvo").string();
  EXPECT_NE(winlib_call(11, {none.data(), out}), 0);

  char target[256] = "";
  char link[] = "C:\\x.lnk";
  EXPECT_NE(winlib_call(19, {link, target}), 0);
  winlib_set_shortcut("C:\\x.lnk", "C:\\models\\x.rvd");
  EXPECT_EQ(winlib_call(19, {link, target}), 0);
  EXPECT_STREQ(target, "C:\\models\\x.rvd");
}

TEST_F(WinlibTest, ScriptedResultsComeFirstAndResetForgetsEverything) {
  int32_t count = 0;
  winlib_script(17, 5);
  EXPECT_EQ(winlib_call(17, {&count}), 5);
  EXPECT_EQ(count, 3) << "the effect still happens";
  winlib_script(17, 4, true);
  count = 0;
  EXPECT_EQ(winlib_call(17, {&count}), 4);
  EXPECT_EQ(count, 0) << "skip_effect leaves the arguments alone";
  winlib_set_mouse_buttons(1);
  int32_t code = 9;
  winlib_call(8, {&code});
  winlib_reset();
  EXPECT_TRUE(winlib_log().empty());
  EXPECT_TRUE(winlib_host_state().notices.empty());
  EXPECT_EQ(winlib_call(17, {&count}), 3);
}

TEST_F(WinlibTest, UnknownOrdinalsAndMissingArgumentsAnswerSafely) {
  EXPECT_EQ(winlib_call(99, {}), 0);
  EXPECT_EQ(winlib_log().back().detail, "args 0");
  EXPECT_EQ(winlib_call(6, {}), 0);
  EXPECT_EQ(winlib_call(9, {}), 0);
  EXPECT_NE(winlib_call(11, {}), 0);
  EXPECT_EQ(winlib_call(21, {}), 0);
  EXPECT_EQ(winlib_call(2, {}), 0);
}

}  // namespace
