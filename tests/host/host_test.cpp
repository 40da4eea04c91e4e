// End to end: the built host program and libTAVRIN.so on a temporary installation.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "datamgmt/dm_library.h"
#include "host/script.h"
#include "support/golden.h"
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

// What the session itself wrote to standard error. In a build with the address sanitizer its
// runtime holds the fault signals (so the engine notes their handlers, 8, 10 and 11, as reset)
// and warns once about the fibres' context switches: those lines come from the build.
std::string session_errors(const std::string& err) {
#if defined(__SANITIZE_ADDRESS__)
  std::string own;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    if (line.find("ASan doesn't fully support makecontext/swapcontext") != std::string::npos)
      continue;
    if (line == "warning: signal 8 has been reset" || line == "warning: signal 10 has been reset" ||
        line == "warning: signal 11 has been reset")
      continue;
    own += line + '\n';
  }
  return own;
#else
  return err;
#endif
}

// Pixels that differ between two pictures of one size below their first top rows (-1 when
// one cannot be read or the sizes differ).
int pixels_apart(const std::string& a_png, const std::string& b_png, int top) {
  cairo_surface_t* a = cairo_image_surface_create_from_png(a_png.c_str());
  cairo_surface_t* b = cairo_image_surface_create_from_png(b_png.c_str());
  int bad = -1;
  if (cairo_surface_status(a) == CAIRO_STATUS_SUCCESS &&
      cairo_surface_status(b) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    const int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
    if (w == cairo_image_surface_get_width(b) && h == cairo_image_surface_get_height(b) && h > top)
      bad = golden_differing(cairo_image_surface_get_data(a) + top * sa, sa,
                             cairo_image_surface_get_data(b) + top * sb, sb, w, h - top, 0);
  }
  cairo_surface_destroy(a);
  cairo_surface_destroy(b);
  return bad;
}

// The view task's zoom by a position above the middle, and the layout of four windows.
const std::string kZoom = "menu-pick \"Zoom\"\nlocate-press 540 200\nlocate-release 540 200\n";
const std::string kFour = "menu-pick \"Layouts\"\npick-press 956 581\npick-release 956 581\n";

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Objects an ended process of the same id may have left under the key.
    if (const int s = semget(kKey, 0, 0); s >= 0) semctl(s, 0, IPC_RMID);
    if (const int m = shmget(kKey, 0, 0); m >= 0) shmctl(m, IPC_RMID, nullptr);
    if (const int q = msgget(kKey, 0); q >= 0) msgctl(q, IPC_RMID, nullptr);
    std::filesystem::copy(std::string(TAVRIN_SOURCE_DIR) + "/installation", root.path,
                          std::filesystem::copy_options::recursive);
    // The copy's time stamps are fixed, as the journeys' scripts fix them, so that a list
    // showing a model's time shows what the golden pictures show.
    const time_t stamp = 1767355200;  // 2 January 2026, 12:00 UTC
    const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    for (const auto& e : std::filesystem::recursive_directory_iterator(root.path))
      utimensat(AT_FDCWD, e.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
    std::filesystem::create_directory(outdir.path + "/pictures");
  }

  HostRun run(const std::string& script, const std::string& options = "") {
    return run_as("", script, options);
  }

  // Pixels of the windows that differ between the picture after the view task's steps on the
  // sample drawing and the one after the Overview is switched on and off (which draws the
  // windows' models again); the message lines above the windows show other texts.
  int apart_after_overview(const std::string& steps) {
    const HostRun r = run("expect state 2\nkey 29\nexpect key 29\n" + steps +
                              "picture before.png\nmenu-pick \"Overview\"\n"
                              "menu-pick \"Overview\"\npicture after.png\nkey 34\n"
                              "expect state 3\n",
                          "--open '" + (root / "Drawings/draft/parts/sample.rvd") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(session_errors(r.err), "");
    // The rows of the message lines above the windows.
    constexpr int kBand = 47;
    return pixels_apart(outdir.path + "/pictures/before.png", outdir.path + "/pictures/after.png",
                        kBand);
  }

  // prefix: a command that runs the host (empty: the host itself).
  HostRun run_as(const std::string& prefix, const std::string& script, const std::string& options) {
    write_file(root / "test.script", script);
    const std::string cmd = "ZLD_ROOT='" + root.path + "' ZLD_IPCKEY=" + std::to_string(kKey) +
                            " " + prefix + "'" + std::string(TAVRIN_BINARY_DIR) +
                            "/host/tavrin-host' " + options + " --out '" + outdir.path +
                            "/pictures' '" + (root / "test.script") + "' >'" +
                            (outdir / "out.txt") + "' 2>'" + (outdir / "err.txt") + "'";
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
  const HostRun opened = run(script, "--fbo 2 --open '" + (root / "Drawings/draft/parts/sample.rvd") + "'");
  ASSERT_EQ(opened.status, 0) << opened.err;
  const std::string shown = read_file(outdir.path + "/pictures/drawing.png");
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown, empty) << "the drawing's elements are on the screen";
  // An over-long path is refused.
  EXPECT_EQ(run(script, "--open /" + std::string(300, 'a')).status, 2);
  EXPECT_FALSE(ipc_left());
}

// A model file that cannot be read: one line on standard error with the file, the engine's
// status and the text of the message the engine showed; the script still runs, and the
// host ends with status 1 unless the script expects that status.
TEST_F(HostTest, AFailedOpenSaysSo) {
  const std::string sample = read_file(root / "Drawings/draft/parts/sample.rvd");
  ASSERT_GT(sample.size(), 1000u);
  std::string damaged = sample;
  for (std::size_t i = 112; i < damaged.size(); ++i) damaged[i] = static_cast<char>(0xA5);
  write_file(root / "Drawings/short.rvd", sample.substr(0, 60));
  write_file(root / "Drawings/half.rvd", sample.substr(0, sample.size() / 2));
  write_file(root / "Drawings/damaged.rvd", damaged);
  write_file(root / "Drawings/locked.rvd", sample);
  std::filesystem::create_directory(root / "Drawings/folder.rvd");
  ASSERT_EQ(chmod((root / "Drawings/locked.rvd").c_str(), 0), 0);
  // Under root the file's mode alone does not keep the host out: it then runs without the
  // two capabilities that pass over file modes.
  std::string locked_prefix;
  if (geteuid() == 0) {
    locked_prefix =
        "setpriv --inh-caps=-dac_override,-dac_read_search "
        "--bounding-set=-dac_override,-dac_read_search ";
    const std::string probe =
        locked_prefix + "cat '" + (root / "Drawings/locked.rvd") + "' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0)
      GTEST_SKIP() << "root cannot give up the right to read every file here";
  }
  struct Case {
    const char* name;
    const char* file;
    int32_t status;
    const char* text;  // of the engine's message
  } cases[] = {
      {"missing", "none.rvd", 527, "The model file does not exist"},
      {"a directory", "folder.rvd", 528, "The model file cannot be read"},
      {"no read permission", "locked.rvd", 528, "The model file cannot be read"},
      {"shorter than its header", "short.rvd", 528, "The model file cannot be read"},
      {"truncated", "half.rvd", 539, "The model file does not exist or cannot be opened now"},
      {"damaged", "damaged.rvd", -1, "The model cannot be read"},
  };
  const std::string script = "expect state 2\nkey 34\nexpect state 3\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = root / (std::string("Drawings/") + c.file);
    const std::string options = "--fbo 2 --open '" + path + "'";
    const std::string env = std::string(c.file) == "locked.rvd" ? locked_prefix : "";
    const HostRun r = run_as(env, script, options);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string line =
        "tavrin-host: cannot open " + path + ": status " + std::to_string(c.status) + ": " + c.text;
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    // One line of the host's own (a sanitizer build adds lines of its own).
    int own = 0;
    for (std::size_t at = 0; at < r.err.size(); at = r.err.find('\n', at) + 1) {
      own += r.err.compare(at, 13, "tavrin-host: ") == 0 ? 1 : 0;
      if (r.err.find('\n', at) == std::string::npos) break;
    }
    EXPECT_EQ(own, 1) << r.err;
    // The engine's message has its text: the message area shows it.
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    // A script that expects the failure ends the run with status 0; one that expects the
    // file to be read fails at that line.
    const HostRun expected =
        run_as(env, "expect open " + std::to_string(c.status) + "\n" + script, options);
    EXPECT_EQ(expected.status, 0) << expected.err;
    const HostRun wrong = run_as(env, "expect open 0\n" + script, options);
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("test.script:1: expected open 0, found " + std::to_string(c.status)),
              std::string::npos)
        << wrong.err;
  }
  // A file that is read: no line, and "expect open 0" holds.
  const HostRun good =
      run("expect open 0\n" + script, "--fbo 2 --open '" + (root / "Drawings/draft/parts/sample.rvd") + "'");
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.err.find("cannot open"), std::string::npos) << good.err;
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
  // The next file choice's answer: a path with status 0, none with another status.
  ASSERT_TRUE(parse_script_line("filechoice 0 \"/tmp/a b.rvd\"", s, error));
  EXPECT_EQ(s.kind, ScriptLine::kFileChoice);
  EXPECT_EQ(s.value, 0);
  EXPECT_EQ(s.text, "/tmp/a b.rvd");
  ASSERT_TRUE(parse_script_line("filechoice 1", s, error));
  EXPECT_EQ(s.value, 1);
  EXPECT_TRUE(s.text.empty());
  EXPECT_FALSE(parse_script_line("filechoice 0", s, error));
  EXPECT_FALSE(parse_script_line("filechoice 1 /tmp/x", s, error));
  EXPECT_FALSE(parse_script_line("filechoice", s, error));
}

// Comment lines are skipped before anything else is read: an odd quote, a word the parser
// does not know or a malformed line after the '#' does not matter.
TEST(HostScript, CommentsAndScreenLines) {
  struct Case {
    const char* line;
    bool ok;
    ScriptLine::Kind kind;
    const char* what;
    const char* text;
    int32_t value;
  } cases[] = {
      {"# a \"quote", true, ScriptLine::kNone, "", "", 0},
      {"   \t# an \"odd\" \"count", true, ScriptLine::kNone, "", "", 0},
      {"#event x", true, ScriptLine::kNone, "", "", 0},
      {"menu-pick \"Save as\"", true, ScriptLine::kMenuPick, "", "Save as", 1},
      {"menu-pick \"Chain\" 2", true, ScriptLine::kMenuPick, "", "Chain", 2},
      {"menu-pick Chain", false, ScriptLine::kNone, "", "", 0},
      {"menu-pick \"\"", false, ScriptLine::kNone, "", "", 0},
      {"menu-pick \"Chain\" 0", false, ScriptLine::kNone, "", "", 0},
      {"menu-pick \"Chain\" 1 2", false, ScriptLine::kNone, "", "", 0},
      {"menu-pick", false, ScriptLine::kNone, "", "", 0},
      {"wait-children 60", true, ScriptLine::kWaitChildren, "", "", 60},
      {"wait-children 0", false, ScriptLine::kNone, "", "", 0},
      {"wait-children 601", false, ScriptLine::kNone, "", "", 0},
      {"wait-children", false, ScriptLine::kNone, "", "", 0},
      {"wait-children \"5\"", false, ScriptLine::kNone, "", "", 0},
      {"expect text \"2.70000\"", true, ScriptLine::kExpect, "text", "2.70000", 0},
      {"expect text 2.7", false, ScriptLine::kNone, "", "", 0},
      {"expect text \"\"", false, ScriptLine::kNone, "", "", 0},
      {"expect message 24005", true, ScriptLine::kExpect, "message", "", 24005},
      {"expect message \"Pan\"", false, ScriptLine::kNone, "", "", 0},
      {"expect elements 12", true, ScriptLine::kExpect, "elements", "", 12},
      {"expect elements", false, ScriptLine::kNone, "", "", 0},
      {"key 29 # not a comment", false, ScriptLine::kNone, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptLine s;
    std::string error;
    ASSERT_EQ(parse_script_line(c.line, s, error), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.what, c.what);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(s.value, c.value);
  }
}

namespace {

std::vector<std::string> picture_names(const std::string& script) {
  std::vector<std::string> names;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    ScriptLine s;
    std::string error;
    if (parse_script_line(line, s, error) && s.kind == ScriptLine::kPicture)
      names.push_back(s.text);
  }
  return names;
}

// The first file below dir (one level of sub-directories) whose text holds what; empty when
// none does.
std::string file_holding(const std::string& dir, const std::string& what) {
  std::error_code ec;
  for (const auto& d : std::filesystem::directory_iterator(dir, ec)) {
    if (!d.is_directory()) continue;
    for (const auto& f : std::filesystem::directory_iterator(d.path(), ec))
      if (f.is_regular_file() && read_file(f.path()).find(what) != std::string::npos)
        return f.path();
  }
  return "";
}

}  // namespace

// tests/host/dialogs.script on the sample installation: the plotter list, a hardcopy, the
// queue status, the log-on to the in-process server and its library list, then a put, list,
// fetch, rename and delete on a library that a peer of the test serves on the loopback
// server's port (set by the installation's start-up script).
TEST_F(HostTest, TheDialogsOfKey23RunOnTheSampleInstallation) {
  dmlib::Library lib;
  lib.put({{"DRAFT|PARTS", {}}});
  lib.start(10);
  ASSERT_GT(lib.port, 0);
  write_file(root / "PROFILE/kfs.ini", "!CLIENT PORT=" + std::to_string(lib.port) + "\n");
  const std::string script =
      read_file(std::string(TAVRIN_SOURCE_DIR) + "/tests/host/dialogs.script");
  ASSERT_FALSE(script.empty());
  const HostRun r =
      run_as("timeout 300 ", script, "--open '" + (root / "Drawings/draft/parts/sample.rvd") + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(session_errors(r.err), "") << "the session writes no error line";
  for (const std::string& name : picture_names(script))
    EXPECT_TRUE(std::filesystem::exists(outdir.path + "/pictures/" + name)) << name;
  // The plot script runs on its own: its plot file comes when it has run.
  std::string plot;
  for (int k = 0; k < 200 && plot.empty(); ++k) {
    plot = file_holding(root / "TMP", "SAMPLE-PLOTTER plot");
    if (plot.empty()) usleep(100000);
  }
  EXPECT_NE(plot, "") << "the hardcopy's plot file is in the installation's TMP directory";
  EXPECT_TRUE(std::filesystem::exists(root / "PLOT/STATUS/st00000")) << "its queue entry";
  // The model name went to the library through the name set's conversion tables.
  EXPECT_EQ(r.out.find("Unable to open converter"), std::string::npos) << r.out;
  // The in-process server answered the log-on and the list.
  EXPECT_NE(r.out.find("In dmGL (simulated DM routine)"), std::string::npos);
  // The loopback library saw the put, the list, the fetch, the rename and the delete, and
  // holds nothing afterwards.
  const std::vector<std::string> seen = lib.finish();
  const std::vector<std::string> steps = {"QM DRAFT PARTS SAMPLE",
                                          "PM DRAFT PARTS SAMPLE",
                                          "GL DRAFT PARTS",
                                          "GM DRAFT PARTS SAMPLE",
                                          "CR DRAFT PARTS SAMPLE DRAFT PARTS PART2",
                                          "DM DRAFT PARTS PART2"};
  auto at = seen.begin();
  for (const std::string& step : steps) {
    at = std::find(at, seen.end(), step);
    EXPECT_NE(at, seen.end()) << "in order: " << step;
    if (at == seen.end()) break;
  }
  EXPECT_EQ(lib.models("DRAFT|PARTS"), "");
  EXPECT_FALSE(ipc_left());
}

// Command 108 runs the queue status list: an empty queue shows its list and ends on the
// user's exit; a queue whose directory is missing shows no list, and the session waits for
// the next input instead of starting the list again and again.
TEST_F(HostTest, TheQueueStatusEndsOnTheUsersExit) {
  write_file(root / "PROFILE/plot_panel", "LIST_SWITCH = FIXED\n");
  struct Case {
    const char* name;
    bool directory;
    const char* script;
  } cases[] = {
      {"empty queue", true,
       "expect key 23\ncommand 108 0\npicture queue.png\npick-press 975 755\n"
       "pick-release 975 755\nexpect key 23\nkey 34\nexpect state 3\n"},
      {"no queue directory", false,
       "expect key 23\ncommand 108 0\nexpect key 23\nkey 34\nexpect state 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.directory) std::filesystem::remove_all(root / "PLOT/STATUS");
    const HostRun r = run_as("timeout 120 ", c.script, "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(session_errors(r.err), "");
  }
  EXPECT_FALSE(ipc_left());
}

namespace {

// The catalogue number of the message whose text is `text` in category `name`, read from
// the sample catalogue: msgcat gives the category's number, and entry k (from 0) of its
// message file, a text line and an attribute line each, has the number c * 1000 + k. 0 when
// there is none.
int32_t message_number(const std::string& name, const std::string& text) {
  const std::string dir = std::string(TAVRIN_SOURCE_DIR) + "/installation/En_US/MSGFILS/";
  int32_t category = -1;
  std::istringstream cat(read_file(dir + "msgcat"));
  for (std::string line; std::getline(cat, line);) {
    std::istringstream words(line);
    std::string n;
    int32_t c = 0;
    if (words >> n >> c && n == name) category = c;
  }
  if (category < 0) return 0;
  std::istringstream msgs(read_file(dir + "s" + name + "msg"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(msgs, line);)
    if (line.empty() || line[0] != '*') lines.push_back(line);
  for (std::size_t k = 0; 2 * k < lines.size(); ++k)
    if (lines[2 * k] == text) return category * 1000 + static_cast<int32_t>(k);
  return 0;
}

}  // namespace

// Menu items picked by their text, and expectations on what the screen shows: texts,
// messages of the catalogue and the elements the window draws.
TEST_F(HostTest, MenuItemsArePickedByTheirTextAndTheScreenIsChecked) {
  const int32_t zoom =
      message_number("wdo", "Zoom: indicate above the middle to enlarge, below to reduce");
  const int32_t pan =
      message_number("wdo", "Pan: pick or indicate the new centre, or key in x, y and scale");
  const int32_t words = message_number("wdo", "Model words ~~~~~~~~~~~~");
  ASSERT_GT(zoom, 0);
  ASSERT_GT(pan, 0);
  ASSERT_GT(words, 0);
  const std::string open = "--fbo 2 --open '" + (root / "Drawings/draft/parts/sample.rvd") + "'";
  const std::string view =
      "# the view task's \"mode menu\n  # \"\n"
      "key 29\nmotion 120 240\n";
  const HostRun r = run(view + "menu-pick \"Pan\"\nexpect message " + std::to_string(pan) +
                            "\nmenu-pick \"Zoom\"\nexpect message " + std::to_string(zoom) +
                            "\nexpect text \"Zoom: indicate\"\nexpect message " +
                            std::to_string(words) + "\nkey 34\nexpect state 3\n",
                        open);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(session_errors(r.err), "");
  // The count of elements: none in an empty window, some with the sample drawing, the same
  // when asked again.
  EXPECT_EQ(run("expect elements 0\nkey 34\n", "--fbo 2").status, 0);
  const HostRun probe = run("expect elements -1\n", open);
  ASSERT_EQ(probe.status, 1);
  const std::string lead = "test.script:1: expected elements -1, found ";
  const std::size_t at = probe.err.find(lead);
  ASSERT_NE(at, std::string::npos) << probe.err;
  const int elements = std::atoi(probe.err.c_str() + at + lead.size());
  EXPECT_GT(elements, 10);
  EXPECT_EQ(run("expect elements " + std::to_string(elements) + "\nkey 34\n", open).status, 0);
  struct Case {
    const char* name;
    std::string lines;
    std::string message;
  } cases[] = {
      {"no such item", "menu-pick \"Nowhere\"\n", "test.script:5: menu item not found: Nowhere"},
      {"one item of the text", "menu-pick \"Zoom\" 2\n",
       "test.script:5: menu item not found: Zoom 2"},
      {"a text not shown", "expect text \"no such words\"\n",
       "test.script:5: no text on the screen holds \"no such words\""},
      {"a message not shown", "expect message " + std::to_string(zoom) + "\n",
       "test.script:5: message " + std::to_string(zoom) + " (\"Zoom: indicate above"},
      {"other elements", "expect elements " + std::to_string(elements + 1) + "\n",
       "test.script:5: expected elements " + std::to_string(elements + 1) + ", found " +
           std::to_string(elements)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HostRun f = run(view + c.lines + "key 34\n", open);
    EXPECT_EQ(f.status, 1) << f.err;
    EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
    EXPECT_FALSE(ipc_left());
  }
}

// A view at a new scale is drawn at that scale at once: switching the Overview on and off,
// which draws the window's models again, changes nothing in the windows (the message lines
// above them show other texts).
TEST_F(HostTest, AViewAtANewScaleIsTheSameBeforeAndAfterAnOverview) {
  struct Case {
    const char* what;
    std::string steps;
  } cases[] = {
      {"a zoom", kZoom},
      {"a reduce", "menu-pick \"Zoom\"\nlocate-press 540 600\nlocate-release 540 600\n"},
      {"the named view", "menu-pick \"Named\"\nstring \"pv\"\n"},
      {"a zoom in four windows", kFour + kZoom},
      {"a pan and a zoom",
       "menu-pick \"Pan\"\nlocate-press 400 300\nlocate-release 400 300\n" + kZoom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(apart_after_overview(c.steps), 0);
  }
}

// The dot grid of the sample drawing lies above the middle of the sheet. A view moved at its
// scale (panned, turned or recalled) brings dots into the window that its last full draw did
// not make: they are there at once, as a fresh draw of the windows' models shows them.
TEST_F(HostTest, AViewMovedAtItsScaleShowsTheWholeGridAsAFreshDrawDoes) {
  const auto pan = [](int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "menu-pick \"Pan\"\nlocate-press " + at + "\nlocate-release " + at + "\n";
  };
  struct Case {
    const char* what;
    std::string steps;
  } cases[] = {
      {"a pan up", kZoom + pan(540, 100)},
      {"a pan to the right", kZoom + pan(900, 300)},
      {"two pans", kZoom + pan(300, 600) + pan(700, 100)},
      {"a turn", kZoom + "menu-pick \"Rotate\"\nlocate-press 900 250\nlocate-release 900 250\n"},
      {"a stored view recalled", kZoom + pan(540, 100) + "menu-pick \"Store\"\nmenu-pick \"2\"\n" +
                                     pan(540, 700) + "menu-pick \"2\"\n"},
      {"a pan in four windows", kFour + kZoom + pan(540, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(apart_after_overview(c.steps), 0);
  }
}

// ---- journeys ---------------------------------------------------------------------------

namespace {

// The journeys: every installation/<journey>.script but the short demo, by name.
std::vector<std::string> journeys() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& f :
       std::filesystem::directory_iterator(std::string(TAVRIN_SOURCE_DIR) + "/installation", ec)) {
    const std::filesystem::path& p = f.path();
    if (f.is_regular_file() && p.extension() == ".script" && p.stem() != "demo")
      names.push_back(p.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Two pictures are the same when they have one size and at most 0.2 % of their pixels have
// a channel more than 24 apart: what text rendering and rounding may move by a pixel between
// builds, not a missing, moved or recoloured item. Empty when they are the same, else why.
constexpr int kChannelTolerance = 24;
constexpr double kDifferingShare = 0.002;

std::string picture_difference(const std::string& actual, const std::string& golden) {
  cairo_surface_t* a = cairo_image_surface_create_from_png(actual.c_str());
  cairo_surface_t* g = cairo_image_surface_create_from_png(golden.c_str());
  std::string why;
  if (cairo_surface_status(a) != CAIRO_STATUS_SUCCESS) {
    why = "cannot read the picture " + actual;
  } else if (cairo_surface_status(g) != CAIRO_STATUS_SUCCESS) {
    why = "cannot read the golden picture " + golden;
  } else {
    cairo_surface_flush(a);
    cairo_surface_flush(g);
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    const int gw = cairo_image_surface_get_width(g), gh = cairo_image_surface_get_height(g);
    if (w != gw || h != gh) {
      why = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + ", the golden " +
            std::to_string(gw) + " x " + std::to_string(gh);
    } else {
      const int bad =
          golden_differing(cairo_image_surface_get_data(a), cairo_image_surface_get_stride(a),
                           cairo_image_surface_get_data(g), cairo_image_surface_get_stride(g), w, h,
                           kChannelTolerance);
      if (bad > static_cast<int>(kDifferingShare * w * h))
        why = std::to_string(bad) + " of " + std::to_string(w * h) + " pixels differ";
    }
  }
  cairo_surface_destroy(a);
  cairo_surface_destroy(g);
  return why;
}

class JourneyTest : public HostTest, public ::testing::WithParamInterface<std::string> {};

}  // namespace

// A journey plays on a plain copy of the sample installation with the sample drawing open,
// from the installation's directory: it ends the session with status 0, writes no error line,
// no graphics-layer error and no ERROR line, and each picture matches its golden picture.
TEST_P(JourneyTest, PlaysAndMatchesItsGoldenPictures) {
  const std::string journey = GetParam();
  const std::string script =
      std::string(TAVRIN_SOURCE_DIR) + "/installation/" + journey + ".script";
  const std::string text = read_file(script);
  ASSERT_FALSE(text.empty()) << script;
  // A journey that works with a file server's library names its models in
  // tests/host/<journey>.library (lines "GROUP|SUBGROUP MODEL FILE", FILE a record of the
  // installation); the library peer serves them on the port of the installation's start-up
  // script.
  dmlib::Library lib;
  const std::string spec =
      read_file(std::string(TAVRIN_SOURCE_DIR) + "/tests/host/" + journey + ".library");
  if (!spec.empty()) {
    std::vector<std::pair<std::string, std::vector<dmlib::Model>>> groups;
    std::istringstream lines(spec);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line.substr(0, line.find('#')));
      std::string key, name, file;
      if (!(words >> key >> name >> file)) continue;
      std::string hex;
      for (const unsigned char c : read_file(root / file)) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
      }
      auto at =
          std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
      if (at == groups.end()) at = groups.insert(groups.end(), {key, {}});
      at->second.push_back(dmlib::Model{name, 4, hex});
    }
    lib.put(groups);
    // The peer ends when no request has come for 15 seconds.
    lib.start(15);
    ASSERT_GT(lib.port, 0);
    write_file(root / "PROFILE/kfs.ini", "!CLIENT PORT=" + std::to_string(lib.port) + "\n");
  }
  const std::string cmd =
      "cd '" + root.path + "' && ZLD_ROOT='" + root.path + "' ZLD_IPCKEY=" + std::to_string(kKey) +
      " timeout 300 '" + std::string(TAVRIN_BINARY_DIR) +
      "/host/tavrin-host' --open Drawings/draft/parts/sample.rvd --out '" + outdir.path + "/pictures' '" +
      script + "' >'" + (outdir / "out.txt") + "' 2>'" + (outdir / "err.txt") + "'";
  const int rc = std::system(cmd.c_str());
  const std::string out = read_file(outdir / "out.txt"), err = read_file(outdir / "err.txt");
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << err;
  EXPECT_EQ(session_errors(err), "") << "the session writes no error line";
  EXPECT_EQ(out.find("PHIGS error"), std::string::npos) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  // The graphics layer's errors go to the error file in the installation's TMP directory.
  EXPECT_EQ(file_holding(root.path, "PHIGS error"), "") << "a graphics-layer error";
  const std::filesystem::path actual_dir =
      std::filesystem::path(TAVRIN_BINARY_DIR) / "host-actual" / journey;
  for (const std::string& name : picture_names(text)) {
    SCOPED_TRACE(name);
    const std::string picture = outdir.path + "/pictures/" + name;
    const std::string golden =
        std::string(TAVRIN_SOURCE_DIR) + "/tests/host/golden/" + journey + "/" + name;
    ASSERT_TRUE(std::filesystem::exists(picture)) << "the journey wrote no picture " << name;
    if (!std::filesystem::exists(golden)) {
      ADD_FAILURE() << "no golden picture " << golden << ": make it with bash scripts/goldens "
                    << journey << " and look at it";
      continue;
    }
    const std::string why = picture_difference(picture, golden);
    if (!why.empty()) {
      std::filesystem::create_directories(actual_dir);
      std::filesystem::copy_file(picture, actual_dir / name,
                                 std::filesystem::copy_options::overwrite_existing);
      ADD_FAILURE() << why << " from " << golden << "; the picture is in "
                    << (actual_dir / name).string();
    }
  }
  EXPECT_FALSE(ipc_left());
}

// Until the journeys are written there are none to play.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(JourneyTest);
INSTANTIATE_TEST_SUITE_P(Journeys, JourneyTest, ::testing::ValuesIn(journeys()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });
