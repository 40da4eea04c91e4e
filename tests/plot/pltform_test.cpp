// The text form of loaded host requests: the summary line, the request form with its plot
// groups, the form applied back, forms whose counts reach past their length, a field with
// a zero byte inside, and the walk over the user's list.
#include "plot/pltform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hrq_fixture.h"

using namespace hrqtest;

namespace {

std::string model(const char* keyword, const std::string& m) {
  std::string t = m;
  t.resize(20, ' ');
  return card(std::string(keyword) + t + "'),");
}
std::string newplot(const std::string& m) {
  return model("  NEWPLOT  ('", m);
}
std::string overplot(const std::string& m) {
  return model("  OVERPLOT ('", m);
}

// A request body as the composer writes it: one statement group with the plot groups
// A(B, C) and D.
std::string body() {
  return card("TYPE ('HP                  '),") + card("  FORMAT TABLE(ZELFMTBC),") +
         card("REQUEST,") + card("  GROUP (G),") + newplot("A") + overplot("B") + overplot("C") +
         newplot("D") + card("  FORMAT LOC('AB  ','FORMAT'),") + card("  COPIES (12),") +
         card("  COMMENT ('" + std::string(60, 'c')) + card("dddddddddd')") + card("/*");
}

class Form : public HrqConvTest {
 protected:
  static int32_t nte(int32_t mode, int32_t& node, std::string& buffer, int32_t& length) {
    int32_t found = -1;
    rplnte(&mode, &node, buffer.data(), &length, &found);
    return found;
  }
  static std::string body_of(int32_t node) {
    const int32_t n = *hrq_nodeword(node, HRQ_NBODY);
    return std::string(reinterpret_cast<const char*>(hrq_nodeword(node, HRQ_NIMAGE)) + 80,
                       static_cast<std::size_t>(n));
  }
  static int32_t word_at(const std::string& b, std::size_t at) {
    int32_t w = 0;
    std::memcpy(&w, b.data() + at, 4);
    return w;
  }
};

TEST_F(Form, TheSummaryLineAndTheWalk) {
  load(1, image(1, card("REQUEST,") + newplot("MODEL1") + newplot("MODEL2"), 1, "BOB", "HP"));
  load(2, image(1, ""));  // no body record
  load(3, image(1, card("REQUEST,")));
  std::vector<int32_t> seen;
  int32_t node = 0, length = 0;
  std::string line(68, '#');
  std::vector<std::string> lines;
  for (int guard = 0; guard < 10; ++guard) {
    if (nte(1, node, line, length) != 1) break;
    seen.push_back(node);
    lines.push_back(line);
    EXPECT_EQ(length, 80 * (guard == 0 ? 3 : 1));
  }
  ASSERT_EQ(seen.size(), 2u) << "the request without a body record is passed over";
  EXPECT_EQ(seen[0], pltcom().reqfirst);
  EXPECT_EQ(seen[1], pltcom().reqlast);
  EXPECT_EQ(lines[0], std::string("HP") + std::string(18, ' ') + "MON, JAN 5, 1998 03:04:05 PM" +
                          "MODEL1" + std::string(14, ' '));
  EXPECT_EQ(lines[1].substr(48), std::string(20, ' ')) << "no NEWPLOT card";
  // An empty list.
  int32_t mode = 4, st = 0;
  rpledt(&mode, nullptr, nullptr, nullptr, &st);
  node = 0;
  EXPECT_EQ(nte(1, node, line, length), 0);
  EXPECT_EQ(node, 0);
  EXPECT_EQ(nte(2, node, line, length), 0);
}

TEST_F(Form, TheFormOfARequestAndBackAgain) {
  load(1, image(1, body()));
  int32_t node = 0, length = 0;
  std::string form(176 + 24 * 13, '#');
  ASSERT_EQ(nte(2, node, form, length), 1);
  EXPECT_EQ(length, 13 * 80);
  EXPECT_EQ(form.substr(0, 20), "HP" + std::string(18, ' '));
  EXPECT_EQ(form.substr(20, 28), "MON, JAN 5, 1998 03:04:05 PM");
  EXPECT_EQ(form.substr(48, 6), "12    ");
  EXPECT_EQ(form.substr(54, 8), "ZELFMTBC");
  EXPECT_EQ(form.substr(62, 4), "AB  ");
  EXPECT_EQ(form.substr(66, 16), std::string(16, ' '));
  EXPECT_EQ(form.substr(82, 6), "FORMAT");
  EXPECT_EQ(form.substr(88, 14), std::string(14, ' '));
  EXPECT_EQ(form.substr(102, 60), std::string(60, 'c'));
  EXPECT_EQ(form.substr(162, 10), "dddddddddd");
  EXPECT_EQ(word_at(form, 172), 2) << "plot groups";
  std::string a = "A";
  a.resize(20, ' ');
  std::string d = "D";
  d.resize(20, ' ');
  EXPECT_EQ(form.substr(176, 20), a);
  EXPECT_EQ(word_at(form, 196), 2) << "A has two overplots";
  EXPECT_EQ(form.substr(200, 1), "B");
  EXPECT_EQ(form.substr(220, 1), "C");
  EXPECT_EQ(form.substr(240, 20), d);
  EXPECT_EQ(word_at(form, 260), 0);
  EXPECT_EQ(form.substr(264, 4), "####") << "nothing written after the groups";
  // The unchanged form read back from byte 40 rebuilds the same body.
  const std::string before_body = body_of(pltcom().reqfirst);
  std::string in = std::string(40, '\0') + form.substr(0, 264);
  int32_t inlen = static_cast<int32_t>(in.size());
  EXPECT_EQ(nte(3, node, in, inlen), 1);
  EXPECT_EQ(inlen, 13 * 80);
  EXPECT_EQ(node, pltcom().reqfirst);
  EXPECT_EQ(body_of(node), before_body);
  // A changed form: copies 34, another plotter, one plot group E.
  std::string changed = in;
  changed.replace(40 + 48, 4, "34  ");
  changed.replace(40, 20, "LASER               ");
  changed.resize(40 + 176);
  const int32_t one = 1, none = 0;
  changed.replace(40 + 172, 4, std::string(reinterpret_cast<const char*>(&one), 4));
  changed += "E" + std::string(19, ' ') + std::string(reinterpret_cast<const char*>(&none), 4);
  inlen = static_cast<int32_t>(changed.size());
  EXPECT_EQ(nte(3, node, changed, inlen), 1);
  EXPECT_EQ(inlen, 10 * 80);
  const std::string b = body_of(node);
  EXPECT_EQ(asc(b.substr(0, 30)), "TYPE ('LASER               '),");
  EXPECT_EQ(asc(b.substr(4 * 80, 35)), "  NEWPLOT  ('E                   ')");
  EXPECT_EQ(asc(b.substr(5 * 80, 30)), "  FORMAT LOC('AB  ','FORMAT'),");
  EXPECT_EQ(asc(b.substr(6 * 80, 14)), "  COPIES (34),");
  const char* img = reinterpret_cast<const char*>(hrq_nodeword(node, HRQ_NIMAGE));
  EXPECT_EQ(asc(std::string(img + 12, 20)), "LASER               ");
  EXPECT_EQ(word_at(std::string(img, 80), 0), 10 * 80) << "the header's body length";
}

TEST_F(Form, FormsThatReachPastTheirLengthAreRefused) {
  load(1, image(1, body()));
  int32_t node = pltcom().reqfirst;
  const std::string before_body = body_of(node);
  std::string form(40 + 176, ' ');
  for (int32_t groups : {1, -1, 1000000}) {
    form.replace(40 + 172, 4, std::string(reinterpret_cast<const char*>(&groups), 4));
    int32_t len = static_cast<int32_t>(form.size());
    EXPECT_EQ(nte(3, node, form, len), 0) << groups;
  }
  // One group that claims more overplots than the form holds.
  const int32_t one = 1, many = 50;
  form.replace(40 + 172, 4, std::string(reinterpret_cast<const char*>(&one), 4));
  std::string g =
      form + "A" + std::string(19, ' ') + std::string(reinterpret_cast<const char*>(&many), 4);
  int32_t len = static_cast<int32_t>(g.size());
  EXPECT_EQ(nte(3, node, g, len), 0);
  len = 100;
  EXPECT_EQ(nte(3, node, form, len), 0) << "shorter than the fixed fields";
  EXPECT_EQ(node, pltcom().reqfirst);
  EXPECT_EQ(body_of(node), before_body) << "nothing rebuilt";
}

// Request files as the directory scan stores them, with their 3-byte tail, and headers
// whose count disagrees: the length given is the loaded body length, the records of the
// file rounded up to whole ones less the header record, and no request with a record is
// passed over.
TEST_F(Form, TheLengthIsTheLoadedBodyLength) {
  auto stored = [](const std::string& img) {
    const auto n = static_cast<uint16_t>(img.size());
    return img + std::string(reinterpret_cast<const char*>(&n), 2) + "\n";
  };
  auto with_count = [](std::string img, int32_t count) {
    std::memcpy(img.data(), &count, 4);
    return img;
  };
  std::string ten;
  for (int k = 0; k < 10; ++k) ten += (k == 0 ? newplot("TEN") : card("REQUEST,"));
  const std::vector<std::string> files = {
      stored(image(1, newplot("ONE"))),  // one card and the tail
      image(1, std::string(20, 'x')),    // 100 bytes
      stored(image(1, ten)),             // ten cards and the tail
      with_count(image(1, card("REQUEST,") + newplot("THREE") + card("/*")), 80),
  };
  for (std::size_t i = 0; i < files.size(); ++i) load(static_cast<int>(i + 1), files[i]);
  std::vector<int32_t> want;
  for (const std::string& f : files)
    want.push_back((static_cast<int32_t>(f.size()) + 79) / 80 * 80 - 80);
  ASSERT_EQ(want, (std::vector<int32_t>{160, 80, 880, 240}));
  for (int32_t mode : {1, 2}) {
    std::vector<int32_t> got;
    int32_t node = 0, length = -1;
    std::string buffer(176 + 24 * 16, '#');
    for (int guard = 0; guard < 10 && nte(mode, node, buffer, length) == 1; ++guard)
      got.push_back(length);
    EXPECT_EQ(got, want) << "mode " << mode;
  }
  // The three cards that the header does not count are read all the same.
  int32_t node = pltcom().reqlast, length = 0;
  node = *hrq_nodeword(node, HRQ_NPREV);
  std::string line(68, '#');
  ASSERT_EQ(nte(1, node, line, length), 1);
  EXPECT_EQ(line.substr(48), "THREE" + std::string(15, ' '));
}

TEST_F(Form, AZeroByteInsideAFieldBecomesBlanks) {
  load(1, image(1, body()));
  int32_t node = 0, length = 0;
  std::string form(176 + 24 * 13, '#');
  ASSERT_EQ(nte(2, node, form, length), 1);
  std::string in = std::string(40, '\0') + form.substr(0, 264);
  in[40 + 102 + 10] = '\0';  // the comment's 11th character
  int32_t inlen = static_cast<int32_t>(in.size());
  ASSERT_EQ(nte(3, node, in, inlen), 1);
  const std::string b = body_of(node);
  EXPECT_EQ(asc(b.substr(10 * 80, 72)),
            "  COMMENT ('" + std::string(10, 'c') + std::string(50, ' '));
}

TEST_F(Form, AModelNameThatCannotBeConverted) {
  load(1, image(1, body()));
  int32_t node = 0, length = 0;
  std::string form(176 + 24 * 13, '#');
  pltcom().codeset = 101;
  EXPECT_EQ(nte(2, node, form, length), 1) << "found stays 1";
  EXPECT_EQ(form.substr(0, 4), "####") << "the fixed fields are not copied";
}

}  // namespace
