// "DARdump:" dumps of the window-manager records.
#include <cstring>

#include "support/dump_text.h"
#include "wm_fixture.h"

namespace {

using WmDumps = WmTest;

const std::string kBar = "\n******************************************\n";
// A null link prints as sixteen zero digits. No Names table below has an entry for null, so these
// digits stay as they are in the normalised text, while live addresses become short labels.
const std::string kNull = "0000000000000000";

// The hex line is the insignia byte by byte in ASCII, padded with zeros to eight bytes: S is 53, L
// is 4C, Q is 51. The same pairing holds for the other insignia in these dumps, so an insignia and
// its hex line must change together.
std::string sll_anchor(const std::string& name, int32_t len, const std::string& head,
                       const std::string& tail, int32_t hwm) {
  return "   SLL queue anchor pointer: " + name +
         "\n   insignia: SLLQUE\n   in hex  : 534C4C5155450000\n"
         "   forward pointer: " +
         head + "\n   tail    pointer: " + tail +
         "\n"
         "   queue length     : " +
         std::to_string(len) + "\n   high-water length: " + std::to_string(hwm) + "\n";
}

// The id comes in as text because the dump prints an element's identifier in hexadecimal: root 40
// is expected as "28". Passing a decimal string works only for values below ten.
std::string sll_elem(const std::string& name, const std::string& next, const char* id) {
  return "   SLL queue element pointer: " + name +
         "\n   insignia: SLLQEL\n   in hex  : 534C4C51454C0000\n"
         "   forward  pointer: " +
         next + "\n   identifier      : " + id + "\n";
}

// Rows of a 3x3 identity matrix. The blanks after the last value belong to the row, and since
// whole dumps are compared for equality, trimming them breaks the tests.
const std::string kRow100 = "   1             0             0          \n";
const std::string kRow010 = "   0             1             0          \n";
const std::string kRow001 = "   0             0             1          \n";

// Only the id, viewport, background colour, space name and matrix block vary. Everything else is
// fixed text, so a caller must create its window from (0, 0) to (0.5, 1), with empty icon and
// model queues and no application parameters. The null forward link and the backward link to Q
// also require it to be the only window on the queue. The caller's Names must supply the labels W,
// Q, P, IQ and MQ.
std::string window_text(int32_t id, int32_t vp, int32_t bg, const char* space,
                        const std::string& matrices) {
  const std::string i = std::to_string(id);
  return kBar +
         " DARdump: Window Record\n\n"
         "   DLL queue element pointer: W\n   insignia: DLLQEL\n   in hex  : 444C4C51454C0000\n"
         "   forward  pointer: " +
         kNull + "\n   backward pointer: Q\n   identifier      : " + i +
         "\n"
         "\n window id: " +
         i +
         "\n insignia: WDO_REC\n in hex  : 57444F5F52454300\n"
         " vwpt_id  : " +
         std::to_string(vp) +
         "\n config_id: 0\n flags:\n"
         "   wpv (wdo parm variability): ON\n   wps (wdo parms initialized): NO\n"
         "   problem_elements : OFF\n   voi (vw orientation icon) : OFF\n"
         "   move (icon enabled)  : OFF\n   wdosz (icon enabled) : OFF\n"
         "   stretch (icon enabled) : OFF\n   see (icon enabled)   : OFF\n"
         "   scrl (icon enabled)  : OFF\n   unused           : 0\n"
         " vwpt_ll: 0, 0, 0\n vwpt_ur: 0.5, 1, 1\n bdr_flag: ON\n bg_shield: ON\n"
         " bg_colori: " +
         std::to_string(bg) +
         "\n hlsr_flag: OFF\n wdo_vsby: ON\n priority: 0\n"
         " mode (space): " +
         space +
         "\n event_mask:\n   locates (accept locates): ON\n"
         "   selects (accept selects): ON\n   unused           : 0\n"
         " pal_p (palette record ptr): P\n xy_clip: ON\n near_clip: OFF\n far_clip: OFF\n"
         " near_clip_distance: 10000\n far_clip_distance: -10000\n perspective: OFF\n"
         " perspective_ref_pt: 0, 0, 1e+06\n view_plane_distance: 0\n"
         " wdo_center (WC): 0, 0, 0\n scale: 0\n angle_x: 0\n angle_y: 0\n angle_z: 0\n"
         " wdo_width: 0\n wdo_height: 0\n view_plane_normal: 0, 0, 0\n"
         " view_plane_up    : 0, 0, 0\n" +
         matrices + " app_wdo_parm_size: 0\n app_wdo_parm_p: " + kNull +
         "\n\n Icon root: 0\n"
         "\n Queue anchor, icon_records:\n" +
         sll_anchor("IQ", 0, kNull, kNull, 0) + "\n Queue anchor, model_records:\n" +
         sll_anchor("MQ", 0, kNull, kNull, 0) + "\n End of window record dump\n";
}

// For the routines that take no FILE* and print to standard output. GoogleTest allows one stdout
// capture at a time, so f must not start another, and it has to return normally for the capture to
// be ended.
std::string out_of(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

TEST_F(WmDumps, TwoDimensionalWindowAtDepthZeroAndOne) {
  // These corners produce the "vwpt_ur: 0.5, 1, 1" that window_text has built in.
  const int32_t id = window(0, 0, 0.5f, 1);
  WDO_REC* w = wdo(id);
  // Addresses differ from run to run, so each one the dump can print gets a label. IQ and MQ are
  // the anchors embedded in the window record itself, not separate allocations.
  const Names names = {
      {w, "W"}, {&wmca.wdoq, "Q"}, {w->pal_p, "P"}, {&w->icons, "IQ"}, {&w->models, "MQ"}};
  // A 2D window prints three rows of three for each matrix, and both are still the identity
  // because no view has been set.
  const std::string m2 = " view_or_mx:  (2D)\n" + kRow100 + kRow010 + kRow001 +
                         " view_mapping_mx:  (2D)\n" + kRow100 + kRow010 + kRow001;
  const std::string want = window_text(id, w->vwpt_id, w->bg_colori, "2D", m2);
  // Starts at a value the dump must overwrite, so the check for 0 below proves that the status was
  // really set.
  int32_t st = -1;
  EXPECT_EQ(Normalise(Written([&](std::FILE* f) { darwdodmp(w, f, st); }), names), want);
  EXPECT_EQ(st, 0);
  // Depth 0 adds just the closing line to the plain dump; depth 1 also visits the two queues and
  // reports each as empty.
  EXPECT_EQ(Normalise(out_of([&] { darwdorc(w, 0, st); }), names),
            want + "\n End of window record DAR dump\n");
  EXPECT_EQ(Normalise(out_of([&] { darwdorc(w, 1, st); }), names),
            want +
                "\n No icon records on queue\n\n No model records on queue\n"
                "\n End of window record DAR dump\n");
}

TEST_F(WmDumps, ThreeDimensionalWindowAndUnknownModes) {
  float ll[3] = {0, 0, 0}, ur[3] = {0.5f, 1, 1};
  int32_t id = 0, st = 0;
  // Mode 2 is the one the dump names "3D". The corners match the 2D test so that window_text can
  // serve both.
  WMCRTWDO(id, ll, ur, 2, st);
  WDO_REC* w = wdo(id);
  const Names names = {
      {w, "W"}, {&wmca.wdoq, "Q"}, {w->pal_p, "P"}, {&w->icons, "IQ"}, {&w->models, "MQ"}};
  const std::string r4[4] = {"   1             0             0             0          \n",
                             "   0             1             0             0          \n",
                             "   0             0             1             0          \n",
                             "   0             0             0             1          \n"};
  const std::string id4 = r4[0] + r4[1] + r4[2] + r4[3];
  const std::string want =
      window_text(id, w->vwpt_id, w->bg_colori, "3D",
                  " view_or_mx:  (3D)\n" + id4 + " view_mapping_mx:  (3D)\n" + id4);
  EXPECT_EQ(Normalise(Written([&](std::FILE* f) { darwdodmp(w, f, st); }), names), want);
  // A mode that is neither 2D nor 3D must be reported with its number, once for the space and once
  // for each matrix. The two matrix titles follow each other directly, which shows that no rows
  // are printed when the size is unknown.
  w->mode = 7;
  const std::string text = Written([&](std::FILE* f) { darwdodmp(w, f, st); });
  EXPECT_NE(text.find(" mode (space): UNRECOGNIZABLE: 7\n"), std::string::npos);
  EXPECT_NE(text.find(" view_or_mx:  MATRIX MODE UNRECOGNIZABLE: 7\n view_mapping_mx:  MATRIX MODE "
                      "UNRECOGNIZABLE: 7\n"),
            std::string::npos);
  // The window outlives this test body, so its record gets back the mode it was created with.
  w->mode = 2;
}

TEST_F(WmDumps, NullRecords) {
  struct Case {
    // The dump routines take different record types, so each is wrapped in a lambda with one
    // common signature.
    std::function<void(std::FILE*, int32_t&)> dump;
    const char* title;
    const char* line;
  };
  const Case cases[] = {
      {[](std::FILE* f, int32_t& s) { darwdodmp(nullptr, f, s); }, " DARdump: Window Record\n\n",
       " NULL ptr to window record dump rtn\n"},
      {[](std::FILE* f, int32_t& s) { daricndmp(nullptr, f, s); }, " DARdump: Icon Record\n\n",
       " NULL ptr to icon record dump rtn\n"},
      {[](std::FILE* f, int32_t& s) { darcfgdmp(nullptr, f, s); },
       " DARdump: Configuration Record\n\n", " NULL ptr to configuration record dump rtn\n"},
      {[](std::FILE* f, int32_t& s) { darmdldmp(nullptr, f, s); }, " DARdump: Model Record\n\n",
       " NULL ptr to model record dump rtn\n"},
      {[](std::FILE* f, int32_t& s) { darrtdmp(nullptr, f, s); }, " DARdump: PHIGS root record\n\n",
       " NULL ptr to root record dump rtn\n"},
  };
  // The status is reset for each case, so a 4 left by the previous routine cannot pass for this
  // one's. Comparing the whole output also shows that a null record ends after its NULL line,
  // without the usual "End of" line.
  for (const Case& c : cases) {
    int32_t st = -1;
    EXPECT_EQ(Written([&](std::FILE* f) { c.dump(f, st); }), kBar + c.title + c.line);
    EXPECT_EQ(st, 4);
  }
}

TEST_F(WmDumps, EveryIconName) {
  const char* names[10] = {"*** UNRECOGNIZABLE: 0 ***",
                           "MOVE_ICON",
                           "SIZE_ICON",
                           "SEE_ICON",
                           "NO_SEE_ICON",
                           "VW_OR_ICON_3D",
                           "VW_OR_ICON_2D",
                           "CONF_DRAG_ICON",
                           "ACTIVE_ICON",
                           "*** UNRECOGNIZABLE: 9 ***"};
  // Types 1 to 8 have names; 0 and 9 are the values just outside that range and must print as
  // unrecognizable with their number.
  for (int32_t type = 0; type <= 9; ++type) {
    // The record lives on the stack and is on no queue, so its header has to be initialised here
    // for the element part to show its insignia and a null forward pointer.
    ICONREC icn{};
    SLLINITEL(&icn.hdr);
    icn.hdr.id = type;
    // Eight bytes are the seven letters and the terminating zero, which is the final 00 of the hex
    // line.
    std::memcpy(icn.insig, "ICONREC", 8);
    // The value 12 has its two low bits clear, so xlate_ok and scale_ok are OFF; the 4 turns
    // rotate_ok ON, and the 8 shows up as 1 in the unused field above the three flags.
    icn.flags = 4 | 8;
    icn.str_id = 12;
    wm_idmx4(icn.mdl_mx);
    icn.icon_size[0] = icn.icon_size[1] = icn.icon_size[2] = 0.03f;
    icn.hang_pt[0] = 0.5f;
    char idtext[8];
    std::snprintf(idtext, sizeof idtext, "%X", type);
    const std::string want =
        kBar + " DARdump: Icon Record\n\n" + sll_elem("I", kNull, idtext) +
        " Icon type: " + names[type] +
        "\n insignia: ICONREC\n in hex  : 49434F4E52454300\n Flags:\n"
        "   xlate_ok : OFF\n   scale_ok : OFF\n   rotate_ok: ON\n   unused   : 1\n str_id: 12\n"
        " mdl_mx:\n"
        "   1             0             0             0          \n"
        "   0             1             0             0          \n"
        "   0             0             1             0          \n"
        "   0             0             0             1          \n"
        " icon_size: 0.03, 0.03, 0.03\n hang_pt: 0.5, 0, 0\n\n End of icon record dump\n";
    int32_t st = -1;
    EXPECT_EQ(Normalise(Written([&](std::FILE* f) { daricndmp(&icn, f, st); }), {{&icn, "I"}}),
              want);
    EXPECT_EQ(Normalise(out_of([&] { daricnrc(&icn, 1, st); }), {{&icn, "I"}}),
              want + "\n End of icon record DAR dump\n");
  }
}

TEST_F(WmDumps, TwoWindowConfigurationPrintsFourCodeLines) {
  // The windows are the left and right halves of the unit square and share the edge x = 0.5.
  const int32_t a = window(0, 0, 0.5f, 1), b = window(0.5f, 0, 1, 1);
  const int32_t ids[2] = {a, b};
  int32_t cfg = 0, st = 0;
  WMCRTCFG(cfg, 2, ids, st);
  // Stops here on failure, because the record looked up next is dereferenced while building the
  // expected text.
  ASSERT_EQ(st, 0);
  CONFIG* c = wm_findcfg(cfg);
  // In the code lines a 1 marks the shared edge: window a has it at xr (0 0 1 0), window b at xl
  // (1 0 0 0). Four lines are printed whatever the number of windows, so the last two are zeros
  // here. The drag structure id is read from the record because it is assigned at creation.
  const std::string want =
      kBar + " DARdump: Configuration Record\n\n" + sll_elem("C", kNull, "1") +
      " insignia: CONFIG\n in hex  : 434F4E4649470000\n"
      "\n Number of windows in configuration:2\n Contains window " +
      std::to_string(a) + "\n Contains window " + std::to_string(b) +
      "\n icon_pt: 0.5, 0.5\n config_ll: 0, 0\n"
      " config_ur: 1, 1\n drag_str_id: " +
      std::to_string(c->drag_str_id) +
      "\n"
      " constrained:   x - NO,   y - YES\n Configuration codes:\n xl yb  xr yt\n"
      "  0  0   1 0\n  1  0   0 0\n  0  0   0 0\n  0  0   0 0\n\n\n End of configuration record "
      "dump\n";
  EXPECT_EQ(Normalise(Written([&](std::FILE* f) { darcfgdmp(c, f, st); }), {{c, "C"}}), want);
  EXPECT_EQ(Normalise(out_of([&] { darcfgrc(c, 1, st); }), {{c, "C"}}),
            want + "\n End of configuration record DAR dump\n");
}

TEST_F(WmDumps, ModelAndRootRecords) {
  const int32_t a = window(0, 0, 1, 1);
  int32_t st = 0;
  WMADDMDL(a, 0x1234, dp_a, pp_x, st);
  wmupd(&st);
  WMPOSTRT(a, 40, 0.99f, 0x1234, dp_a, st);
  // The casts from queue element to record rely on the queue header being the first member of
  // MDLINFO and of ROOTREC.
  auto* m = reinterpret_cast<MDLINFO*>(wdo(a)->models.head);
  auto* r = reinterpret_cast<ROOTREC*>(m->roots.head);
  // Identifier 28 is 40 in hexadecimal, and 3F7D70A4 is the bit pattern of the float 0.99, the
  // priority given when the root was posted.
  const std::string root = kBar + " DARdump: PHIGS root record\n\n" + sll_elem("R", kNull, "28") +
                           "\n PHIGS structure ID for root: 40\n insignia: ROOTREC\n"
                           " in hex  : 524F4F5452454300\n Priority : 3F7D70A4 \n"
                           "\n End of PHIGS root record dump\n";
  EXPECT_EQ(Normalise(Written([&](std::FILE* f) { darrtdmp(r, f, st); }), {{r, "R"}}), root);
  // The model record prints the two function addresses as well, so they are cast to plain pointers
  // and labelled like the records.
  const Names names = {{m, "M"},
                       {r, "R"},
                       {reinterpret_cast<void*>(dp_a), "DPA"},
                       {reinterpret_cast<void*>(pp_x), "PPX"}};
  const std::string model = kBar + " DARdump: Model Record\n\n" + sll_elem("M", kNull, "0") +
                            " insignia: MDLINFO\n in hex  : 4D444C494E464F00\n"
                            " token : 00001234 \n  DP    : DPA \n  PP    : PPX \n "
                            "\n End of model record dump\n";
  EXPECT_EQ(Normalise(Written([&](std::FILE* f) { darmdldmp(m, f, st); }), names), model);
  // At depth 1 the root dump sits between the model's own dump and its closing line; depth 0
  // leaves out the queue heading and the roots altogether.
  EXPECT_EQ(Normalise(out_of([&] { darmdlrc(m, 1, st); }), names),
            model + "\n Dumping root record queue:\n" + root +
                "\n End of root record DAR dump\n\n End of model record DAR dump\n");
  EXPECT_EQ(Normalise(out_of([&] { darmdlrc(m, 0, st); }), names),
            model + "\n End of model record DAR dump\n");
  // Only the head is cleared, and the root record itself stays alive through r. The head must be
  // put back before the window walk and the unposting below, which need the root on its queue.
  m->roots.head = nullptr;  // walk sees an empty queue
  const std::string text = out_of([&] { darmdlrc(m, 1, st); });
  m->roots.head = &r->hdr;
  EXPECT_NE(text.find("\n No root records on queue\n"), std::string::npos);
  // The window at depth 1 walks into its model record and that record's roots.
  const std::string w = out_of([&] { darwdorc(wdo(a), 1, st); });
  EXPECT_NE(w.find("\n No icon records on queue\n\n Dumping model record queue:\n" + kBar +
                   " DARdump: Model Record"),
            std::string::npos);
  // The closing lines come from the innermost level outwards: root, model, window.
  EXPECT_NE(w.find(" End of root record DAR dump\n\n End of model record DAR dump\n"
                   "\n End of window record DAR dump\n"),
            std::string::npos);
  // The root is taken off the window before its structure is deleted, so the window is not left
  // with a root whose structure is gone.
  WMUNPOST(a, 40, 0, nullptr, st);
  gi_pdst(40);  // posting made the structure
}

}  // namespace
