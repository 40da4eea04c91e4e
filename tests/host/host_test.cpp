// End to end: the built host program and libTAVRIN.so on a temporary installation.
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/script.h"
#include "support/ipckey.h"
#include "support/tempdir.h"

namespace {

// The registry key of the sessions this test process starts: its own, so a host test run
// elsewhere at the same time neither meets nor leaves objects under it.
const key_t kKey = test_ipckey(0x5A);

struct HostRun {
  int status;
  std::string err;
  std::string out;
};

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Objects an ended process of the same id may have left under the key.
    if (const int s = semget(kKey, 0, 0); s >= 0) semctl(s, 0, IPC_RMID);
    if (const int m = shmget(kKey, 0, 0); m >= 0) shmctl(m, IPC_RMID, nullptr);
    if (const int q = msgget(kKey, 0); q >= 0) msgctl(q, IPC_RMID, nullptr);
    std::filesystem::copy(std::string(TAVRIN_SOURCE_DIR) + "/installation", root.path,
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(outdir.path + "/pictures");
  }

  HostRun run(const std::string& script, const std::string& options = "") {
    write_file(root / "test.script", script);
    const std::string cmd = "ZLD_ROOT='" + root.path + "' ZLD_IPCKEY=" + std::to_string(kKey) +
                            " '" + std::string(TAVRIN_BINARY_DIR) + "/host/tavrin-host' " +
                            options + " --out '" + outdir.path + "/pictures' '" +
                            (root / "test.script") + "' >'" + (outdir / "out.txt") + "' 2>'" +
                            (outdir / "err.txt") + "'";
    const int rc = std::system(cmd.c_str());
    HostRun r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = read_file(outdir / "out.txt");
    r.err = read_file(outdir / "err.txt");
    return r;
  }

  static bool ipc_left() {
    return shmget(kKey, 0, 0) >= 0 || semget(kKey, 0, 0) >= 0 || msgget(kKey, 0) >= 0;
  }

  TempDir root;
  TempDir outdir;
};

}  // namespace

TEST_F(HostTest, SessionRunsToTheEndAndWritesAPicture) {
  const HostRun r =
      run("# comment\n"
          "expect state 2\n"
          "expect key 23\n"
          "expect log 21 \"wait 1000000\"\n"
          "key 29\n"
          "expect key 29\n"
          "expect button 29\n"
          "expect locked 0\n"
          "event 1 10 20\n"
          "string \"some text\"\n"
          "command 102 0\n"
          "expect state 1\n"
          "motion 3 4\n"
          "expect state 2\n"
          "picture screen.png\n"
          "key 34\n"
          "expect state 3\n",
          "--fbo 2");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(outdir.path + "/pictures/screen.png"));
  EXPECT_NE(r.out.find("screen.png"), std::string::npos);
  EXPECT_FALSE(ipc_left()) << "the last session leaves no IPC object";
}

TEST_F(HostTest, ASampleDrawingOpenedAtStartUpIsInThePicture) {
  const std::string script = "expect state 2\npicture drawing.png\nkey 34\nexpect state 3\n";
  const HostRun plain = run(script, "--fbo 2");
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string empty = read_file(outdir.path + "/pictures/drawing.png");
  const HostRun opened =
      run(script, "--fbo 2 --open '" + (root / "Drawings/sample.rvd") + "'");
  ASSERT_EQ(opened.status, 0) << opened.err;
  const std::string shown = read_file(outdir.path + "/pictures/drawing.png");
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown, empty) << "the drawing's elements are on the screen";
  // A file that cannot be read leaves the session running; an over-long path is refused.
  EXPECT_EQ(run(script, "--fbo 2 --open '" + (root / "Drawings/none.rvd") + "'").status, 0);
  EXPECT_EQ(run(script, "--open /" + std::string(300, 'a')).status, 2);
  EXPECT_FALSE(ipc_left());
}

TEST_F(HostTest, InputUnderTheTasksPromptMask) {
  // The stand-in tasks accept function keys and host commands only ("000001").
  const HostRun r =
      run("expect key 23\n"
          "string \"2.5\"\n"
          "expect key 23\n"
          "command 121 5\n"
          "expect key 23\n"
          "expect state 2\n"
          "key 19\n"
          "expect key 19\n"
          "command 102 0\n"
          "expect state 1\n"
          "key 23\n"
          "expect state 2\n"
          "expect key 19\n"
          "key 34\n"
          "expect state 3\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(HostTest, ScriptErrors) {
  struct Case {
    const char* name;
    const char* script;
    int status;
    const char* message;
  } cases[] = {
      {"malformed line", "key 29\nevent x 1 2\nkey 34\n", 2, "test.script:2: event needs a type"},
      {"unknown name", "jump 3\n", 2, "test.script:1: unknown name: jump"},
      {"open quote", "key 29\nstring \"abc\n", 2, "test.script:2: unclosed quote"},
      {"wrong word count", "key 1 2\n", 2, "test.script:1: event type 16 takes 1 words"},
      {"event after state 3", "key 34\nkey 19\n", 2,
       "test.script:2: event after the session ended"},
      {"early end", "key 29\n", 1, "the script ended before the session ended"},
      {"failed expectation", "expect key 19\n", 1, "test.script:1: expected key 19, found 23"},
      {"picture outside", "picture ../x.png\n", 2, "test.script:1: not a plain picture name"},
  };
  for (const Case& c : cases) {
    const HostRun r = run(c.script);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_FALSE(ipc_left()) << c.name;
  }
}

TEST(HostScript, PictureNames) {
  std::string path, error;
  EXPECT_TRUE(picture_path("/o", "a-b_c.1.png", path, error));
  EXPECT_EQ(path, "/o/a-b_c.1.png");
  for (const char* bad : {"", ".png", "../a.png", "a/b.png", "a.txt", "a b.png", ".x.png"})
    EXPECT_FALSE(picture_path("/o", bad, path, error)) << bad;
  EXPECT_FALSE(picture_path("/o", std::string(70, 'a') + ".png", path, error));
}

TEST(HostScript, Lines) {
  ScriptLine s;
  std::string error;
  ASSERT_TRUE(parse_script_line("command 121 7", s, error));
  EXPECT_EQ(s.type, 18u);
  EXPECT_EQ(s.data[0], 121);
  EXPECT_EQ(s.data[1], 7);
  ASSERT_TRUE(parse_script_line("string \"a \\\"b\\\" c\"", s, error));
  EXPECT_EQ(s.type, 14u);
  EXPECT_EQ(s.text, "a \"b\" c");
  ASSERT_TRUE(parse_script_line("   ", s, error));
  EXPECT_EQ(s.kind, ScriptLine::kNone);
  ASSERT_TRUE(parse_script_line("event 0", s, error));
  EXPECT_EQ(s.kind, ScriptLine::kEvent);
  EXPECT_FALSE(parse_script_line("event 19 1 2", s, error));
  EXPECT_FALSE(parse_script_line("key 99999999999", s, error));
  EXPECT_FALSE(parse_script_line("expect log x y", s, error));
}
