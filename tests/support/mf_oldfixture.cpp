/*
 * Lays out the arrays of an old drawing in plain vectors, without the model store. Elements are
 * appended with add, which returns their word offsets; hw, val, group and backrefs fill in links
 * by those offsets, and file joins the slots and blocks into an MfFile. References returned by hw
 * and val point into the vectors, so they must not be kept across a call that appends. Only
 * mf_levelfile needs the running store, and only from level 6 on.
 */
#include "support/mf_oldfixture.h"

#include <cstring>

int32_t OldModel::add(int32_t type, int32_t sub, const std::vector<int32_t>& values) {
  std::array<int32_t, 11> h{};
  const int32_t off = static_cast<int32_t>(1 + 11 * hdrs.size());
  h[0] = static_cast<int32_t>((static_cast<uint32_t>(sub & 0xFF) << 16) |
                              static_cast<uint32_t>(type & 0xFFFF));
  // Data offsets count from 1. A block holds its length, which includes the two head words, then
  // its owner's offset and the values: 30 values at word 1 give length 32, and the next block
  // starts at word 33.
  h[6] = static_cast<int32_t>(data.size()) + 1;
  data.push_back(static_cast<int32_t>(values.size()) + 2);
  data.push_back(off);
  data.insert(data.end(), values.begin(), values.end());
  hdrs.push_back(h);
  return off;
}

int32_t OldModel::addfree() {
  std::array<int32_t, 11> h{};
  const int32_t off = static_cast<int32_t>(1 + 11 * hdrs.size());
  // The slot links to the former head, so the slot added last comes first. The first one added
  // holds 0, which ends the chain.
  h[0] = freehead;
  hdrs.push_back(h);
  freehead = off;
  return off;
}

int32_t OldModel::addempty() {
  hdrs.push_back(std::array<int32_t, 11>{});
  return static_cast<int32_t>(1 + 11 * (hdrs.size() - 1));
}

int32_t& OldModel::hw(int32_t off, int word) {
  return hdrs[static_cast<std::size_t>((off - 1) / 11)][static_cast<std::size_t>(word)];
}

void OldModel::backrefs(int32_t off, const std::vector<int32_t>& refs) {
  hw(off, 7) = static_cast<int32_t>(data.size()) + 1;
  data.push_back(static_cast<int32_t>(refs.size()) + 2);
  data.push_back(off);
  data.insert(data.end(), refs.begin(), refs.end());
}

int32_t& OldModel::val(int32_t off, int32_t n) {
  // One is taken off for the vector index and two added for the head words: value 0 of a block at
  // word 33 is data[34].
  return data[static_cast<std::size_t>(hw(off, 6) - 1 + 2 + n)];
}

void OldModel::group(int32_t owner, int32_t g, const std::vector<int32_t>& members) {
  // The owner's block must hold at least 3g values. With owner 34 and members 56 and 67 in group
  // 1, values 0 to 2 become 56, 67, 67; slot 56 links to 34 and 67, and slot 67 to 56 and 34. An
  // empty group names the owner three times.
  const int32_t v0 = 3 * g - 3;
  if (members.empty()) {
    val(owner, v0) = val(owner, v0 + 1) = val(owner, v0 + 2) = owner;
    return;
  }
  for (std::size_t i = 0; i < members.size(); ++i) {
    hw(members[i], 9) = i == 0 ? owner : members[i - 1];
    hw(members[i], 10) = i + 1 == members.size() ? owner : members[i + 1];
  }
  val(owner, v0) = members.front();
  val(owner, v0 + 1) = members.back();
  val(owner, v0 + 2) = members.back();
}

MfFile OldModel::file() const {
  MfFile f;
  f.level = level;
  f.precision = precision;
  for (const auto& h : hdrs) f.elem.insert(f.elem.end(), h.begin(), h.end());
  f.elem.push_back(0);  // the word at the end mark
  f.data = data;
  f.data.push_back(0);
  // The count includes the extra last word, so eight slots give 89, which is also the free head
  // when the chain is empty.
  const int32_t used = static_cast<int32_t>(f.elem.size());
  f.freehead = freehead != 0 ? freehead : used;
  return f;
}

int32_t mf_name4(const char* name) {
  char b[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 4 && name[i] != '\0'; ++i) b[i] = name[i];
  int32_t w = 0;
  std::memcpy(&w, b, 4);
  return w;
}

std::vector<int32_t> mf_textwords(const std::string& text, int32_t n) {
  std::string t = text;
  t.resize(static_cast<std::size_t>(4 * n), ' ');
  std::vector<int32_t> w(static_cast<std::size_t>(n));
  std::memcpy(w.data(), t.data(), t.size());
  return w;
}

OldModel mf_oldmodel(int32_t level, const std::string& description) {
  OldModel m;
  m.level = level;
  std::vector<int32_t> rv(30, 0);
  const int32_t root = m.add(4000, 0, rv);
  const int32_t dir = m.add(3002, 0, std::vector<int32_t>(6, 0));
  const int32_t list = m.add(3003, 0, std::vector<int32_t>(2, 0));
  const int32_t pv = m.add(3005, 0, std::vector<int32_t>(21, 0));
  const int32_t named = m.add(2, 0, {0, 0, 0, 0, 0});
  const int32_t line = m.add(2, 0, {0, 0, 0, 0, 0});
  const int32_t circle = m.add(3, 0, {0, 0, 0, 0, 0});
  const int32_t text = m.add(1002, 0, mf_textwords("         OLD TEXT", 12));
  m.val(root, 0) = dir;
  m.val(root, 1) = list;
  if (level < 4) {
    m.val(root, 3) = 11;
    m.val(root, 4) = 22;
    m.val(root, 28) = 280;
    m.val(root, 29) = 290;
    std::vector<int32_t> d = mf_textwords(description, 18);
    for (int k = 0; k < 18; ++k) m.val(root, 10 + k) = d[static_cast<std::size_t>(k)];
  } else {
    std::vector<int32_t> hv(10, 0);
    hv[4] = level;
    // The two records come after the eight common elements, so those keep their offsets at every
    // level; mf_oldbig relies on the text staying at 78.
    const int32_t hr = m.add(4501, 0, hv);
    const int32_t tx = m.add(4502, 0, mf_textwords(description, 18));
    m.val(root, 3) = hr;
    m.val(root, 4) = tx;
    m.hw(hr, 3) = m.hw(tx, 3) = root;
    for (int32_t e : {dir, list}) m.hw(e, 3) = root;
    m.hw(pv, 3) = m.hw(named, 3) = dir;
    m.hw(text, 3) = list;
    m.hw(line, 3) = m.hw(circle, 3) = pv;
    m.hw(line, 4) = m.hw(circle, 4) = 1 << 16;  // group 1
  }
  m.val(dir, 0) = mf_name4("PV");
  m.val(dir, 1) = pv;
  m.val(dir, 2) = mf_name4("AB");
  m.val(dir, 3) = named;
  m.val(dir, 4) = mf_name4("ZZ");
  m.val(dir, 5) = 0;
  m.val(list, 0) = text;
  for (int g = 1; g <= 6; ++g) m.group(pv, g, {});
  m.group(pv, 1, {line, circle});
  return m;
}

MfFile mf_levelfile(int32_t level) {
  if (level < 6) return mf_oldmodel(level).file();
  MfFile f;
  int32_t h = mf_testmodel(5);
  mf_arrays(h, f.elem, f.data, f.freehead);
  // Only the file's level changes; the header record inside keeps the default writer level 29.
  f.level = level;
  return f;
}

OldModel mf_oldbig(int32_t level, int32_t n) {
  OldModel m = mf_oldmodel(level);
  std::vector<int32_t> listed;
  for (int32_t i = 0; i < n / 2; ++i) listed.push_back(m.add(2, 0, {0, 0, 0, 0, 0}));
  std::vector<int32_t> ring;
  for (int32_t i = n / 2; i < n; ++i) {
    ring.push_back(m.add(2, 0, {0, 0, 0, 0, 0}));
    // A ring is closed at 100 members or at the last line. With n = 250, 125 lines are listed
    // directly and the others form rings of 100 and 25, so the list gets 1 + 125 + 2 = 128 values.
    if (ring.size() == 100 || i + 1 == n) {
      const int32_t owner = m.add(3006, 0, std::vector<int32_t>(18, 0));
      for (int g = 1; g <= 6; ++g) m.group(owner, g, {});
      m.group(owner, 1, ring);
      listed.push_back(owner);
      ring.clear();
    }
  }
  std::vector<int32_t> vals = {78};  // the fixture's text
  vals.insert(vals.end(), listed.begin(), listed.end());
  // The list is added last because add fixes the number of values in a block.
  const int32_t list = m.add(3003, 0, vals);
  m.val(1, 1) = list;
  return m;
}
