// A test installation for the translation report: the language environment for code page
// 1252 and message catalogues in a temporary ZLD_ROOT, read by the message routines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datatran/common/dtcom.h"
#include "support/tempdir.h"
#include "support/lang_fixture.h"
#include "ui/msgcat.h"

class DtInstallTest : public ::testing::Test {
 protected:
  LangInstall inst;
  TempDir work;
  // The catalogue directory of the test installation.
  std::string msgfils() const { return inst.dir / "En_US/MSGFILS"; }
  // Copies the source tree's catalogues into the test installation.
  void copy_catalogues() {
    std::filesystem::create_directories(msgfils());
    for (const auto& e : std::filesystem::directory_iterator(std::string(TAVRIN_SOURCE_DIR) +
                                                             "/installation/En_US/MSGFILS"))
      std::filesystem::copy_file(e.path(), msgfils() + "/" + e.path().filename().string());
  }
  // Starts the language environment and reads the catalogues; the worst severity 999.
  void start() {
    ASSERT_EQ(inst.start(1252), 0);
    int32_t st = -1;
    testing::internal::CaptureStdout();
    ms_catinit(work.path.c_str(), st);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(st, 0);
    DTCOM.worst = 999;
  }
};
