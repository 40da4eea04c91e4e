// The menus of the sample installation on the menu line: the menus a command shows together
// with a running list of the library (its page menu in zone 1 and its Exit in zone 4) fit
// the line's 100 columns, so no zone 4 is pushed past the end and cut. The catalogue files
// are read here on their own, as the file format lays them out.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kDir = std::string(TAVRIN_SOURCE_DIR) + "/installation/En_US/MSGFILS/";
constexpr int kColumns = 100;

struct Menu {
  int zone = 0;
  std::string text;
};

// Every menu of the sample catalogue by number: entry k (from 0) of category c is number
// c * 1000 + k; an entry is a text line and a line with the zone word and the name.
std::map<int, Menu> read_menus() {
  std::map<int, Menu> menus;
  std::ifstream cat(kDir + "msgcat");
  std::string line;
  while (std::getline(cat, line)) {
    if (line.empty() || line[0] == '*') continue;
    std::istringstream f(line);
    std::string name;
    int num = -1;
    if (!(f >> name >> num)) continue;
    std::ifstream in(kDir + "u" + name + "mnu");
    if (!in) continue;
    std::string text, words;
    bool body = false;
    for (int k = 0; std::getline(in, text);) {
      if (!body && !text.empty() && text[0] == '*') continue;
      body = true;
      if (!std::getline(in, words)) break;
      Menu m;
      m.zone = std::atoi(words.c_str());
      m.text = text;
      menus[num * 1000 + k] = m;
      ++k;
    }
  }
  return menus;
}

// Columns taken by zones 1 to 4 of a menu line: zones 1-3 packed from the left, zone 4 at
// the right end; the line fits when the packed zones end before zone 4 begins.
bool fits(const std::vector<const Menu*>& shown, std::string& why) {
  int width[5] = {};
  for (const Menu* m : shown) width[m->zone] = static_cast<int>(m->text.size());
  const int packed = width[1] + width[2] + width[3];
  std::ostringstream o;
  for (const Menu* m : shown) o << "[" << m->zone << "] " << m->text << "  ";
  o << "takes " << packed + width[4] << " columns";
  why = o.str();
  return packed + width[4] <= kColumns;
}

TEST(MenuFit, TheCatalogueHasTheMenusOfTheList) {
  const auto menus = read_menus();
  ASSERT_EQ(menus.count(3000), 1u);
  EXPECT_EQ(menus.at(3000).text, "/Exit/");
  EXPECT_EQ(menus.at(3000).zone, 4);
  EXPECT_EQ(menus.at(9000).text, "/End/");
}

// Every menu of the catalogue: its zone word names a zone and it fits the line alone.
TEST(MenuFit, EveryMenuFitsTheLineAlone) {
  const auto menus = read_menus();
  ASSERT_GT(menus.size(), 50u);
  for (const auto& [num, m] : menus) {
    SCOPED_TRACE(num);
    EXPECT_GE(m.zone, 1);
    EXPECT_LE(m.zone, 4);
    EXPECT_LE(static_cast<int>(m.text.size()), kColumns);
  }
}

// The request menus of the plot request list (9028-9030 with the mode menu 9020) and of the
// host request dialog (9062-9064 with the pick menu 9067), each with every page menu of the
// list in zone 1 and either end menu (the list's Exit, the command's End) in zone 4.
TEST(MenuFit, RequestMenusFitBesideARunningList) {
  const auto menus = read_menus();
  struct Group {
    std::vector<int> zone2;
    int zone3;
  };
  const Group groups[] = {{{9028, 9029, 9030}, 9020}, {{9062, 9063, 9064}, 9067}};
  std::vector<int> pages;
  for (const auto& [num, m] : menus)
    if (num / 1000 == 3 && m.zone == 1) pages.push_back(num);
  ASSERT_FALSE(pages.empty());
  for (const Group& g : groups) {
    for (int n2 : g.zone2) {
      ASSERT_EQ(menus.count(n2), 1u) << n2;
      ASSERT_EQ(menus.at(n2).zone, 2) << n2;
      ASSERT_EQ(menus.at(g.zone3).zone, 3) << g.zone3;
      for (int p : pages) {
        for (int end : {3000, 9000}) {
          std::string why;
          EXPECT_TRUE(fits({&menus.at(p), &menus.at(n2), &menus.at(g.zone3), &menus.at(end)}, why))
              << why;
        }
      }
    }
  }
}

}  // namespace
