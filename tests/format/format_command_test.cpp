// The sheet-format command as a user runs it: ZuQxModule's QXFORMATx draws the rectangle, format.crx shows its
// dialog, and the sheet drawing or the custom frame lands in the drawing; Escape and Cancel change nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "apps/document.h"
#include "apps/modules.h"
#include "common/shell.h"
#include "dcl/dialog_runtime.h"
#include "editor/input_queue.h"
#include "host/dxf/dxf_support.h"
#include "host/editor/editor_session.h"

namespace {

namespace fs = std::filesystem;

using edtest::Rb;

struct Entity {
    std::wstring type, layer, block;
    std::vector<std::wstring> xdata;  // 1001 and 1000 texts in order
    double at[3] = {0, 0, 0};         // group 10
    double to[3] = {0, 0, 0};         // group 11
    double scale = 1;                 // group 41
    short colour = 256;               // group 62
};

Entity Read(const ads_name e) {
    Entity out;
    Rb apps(acutBuildList(RTSTR, L"*", 0));
    Rb list(acdbEntGetX(e, apps.get()));
    bool xdata = false;
    for (const resbuf* g = list.get(); g; g = g->rbnext) {
        const auto text = [&] { return std::wstring(g->resval.rstring ? g->resval.rstring : L""); };
        xdata = xdata || g->restype == -3;
        if (g->restype == 0) out.type = text();
        if (g->restype == 8) out.layer = text();
        if (g->restype == 2) out.block = text();
        if (g->restype == 10 && !xdata) std::copy_n(g->resval.rpoint, 3, out.at);
        if (g->restype == 11 && !xdata) std::copy_n(g->resval.rpoint, 3, out.to);
        if (g->restype == 41) out.scale = g->resval.rreal;
        if (g->restype == 62) out.colour = g->resval.rint;
        if (xdata && (g->restype == 1001 || g->restype == 1000)) out.xdata.push_back(text());
    }
    return out;
}

// The live entities of model space in drawing order.
std::vector<Entity> Entities() {
    std::vector<Entity> out;
    ads_name e;
    for (int s = acdbEntNext(nullptr, e); s == RTNORM; s = acdbEntNext(e, e)) out.push_back(Read(e));
    return out;
}

// The entities of a block's definition.
std::vector<Entity> BlockEntities(const std::wstring& block) {
    std::vector<Entity> out;
    Rb record(acdbTblSearch(L"BLOCK", block.c_str(), 0));
    for (const resbuf* g = record.get(); g; g = g->rbnext) {
        if (g->restype != -2) continue;
        ads_name e = {g->resval.rlname[0], g->resval.rlname[1]};
        for (int s = RTNORM; s == RTNORM; s = acdbEntNext(e, e)) out.push_back(Read(e));
    }
    return out;
}

std::wstring Summary() {
    std::wstring out;
    for (const Entity& e : Entities()) out += e.type + L" " + e.layer + L" " + e.block + L"\n";
    return out;
}

class FormatCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dat_ = fs::path(QX_TEST_TMP) / ("format-command-" + std::to_string(getpid()));
        fs::remove_all(dat_);
        fs::create_directories(dat_);
    }
    void TearDown() override {
        session_.reset();
        acedSetEnv(L"QXDAT", old_dat_.c_str());
        for (const wchar_t* m : {L"ZuQxModule", L"qclayers", L"qxmsgdict"}) qx::unload_module(m, true);
    }
    // A drawing with the script as its input and the modules a session loads; millimetres at 1:50 unless the script
    // sets otherwise; FORMAT.DAT in a folder of the test's own.
    void Start(const std::wstring& script) {
        session_ = std::make_unique<edtest::Session>(L"(setq QX_UNITS_M-MM T)\n(setq qxmer 50)\n" + script);
        wchar_t old[kPathTextMax] = L"";
        acedGetEnv(L"QXDAT", old, kPathTextMax);
        old_dat_ = old;
        acedSetEnv(L"QXDAT", dat_.wstring().c_str());
        for (const wchar_t* m : {L"qxmsgdict", L"qclayers", L"ZuQxModule"}) ASSERT_EQ(qx::load_module(m), L"") << m;
    }
    void Run() { session_->run(); }
    // qxcad on a session script, with FORMAT.DAT in the test's folder.
    qxtest::ShellResult Qxcad(const std::string& script) {
        const fs::path file = dat_ / "session.scr", out = dat_ / "session.dxf";
        std::ofstream(file) << script;
        return qxtest::Shell("QXDAT=" + dat_.string() + " " + QX_OUT_DIR + "/qxcad -s " + file.string() + " -o " +
                             out.string() + " </dev/null");
    }
    // The frame of the drawing qxcad saved, as ezdxf reads it: "none", or its extents, then the fold marks from the
    // first to the last along the bottom edge (x) and along the left edge (y).
    std::string SavedFrame() const {
        return qxtest::Shell(
                   "/usr/bin/python3 -c \"import ezdxf,sys\n"
                   "from ezdxf import bbox\n"
                   "inserts=ezdxf.readfile(sys.argv[1]).modelspace().query('INSERT')\n"
                   "print('none' if len(inserts)==0 else '')\n"
                   "for i in inserts:\n"
                   "  lines=list(i.virtual_entities()); b=bbox.extents(lines)\n"
                   "  xs=sorted(l.dxf.start.x for l in lines if l.dxf.start.y==0 and l.dxf.end.x==l.dxf.start.x)\n"
                   "  ys=sorted(l.dxf.start.y for l in lines if l.dxf.start.x==0 and l.dxf.end.y==l.dxf.start.y)\n"
                   "  print('%g %g %g %g x %g-%g y %g-%g' % (b.extmin.x, b.extmin.y, b.extmax.x, b.extmax.y, "
                   "xs[0], xs[-2], ys[1], ys[-1]))\" " +
                   (dat_ / "session.dxf").string())
            .out;
    }
    std::string Settings() const {
        std::ifstream dat(dat_ / "FORMAT.DAT", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(dat)), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<edtest::Session> session_;
    fs::path dat_;
    std::wstring old_dat_;
};

}  // namespace

// Each standard sheet of the list: its drawing inserted at the scale, on the sheets' layer, moved to the point given
// after the dialog; the drawn rectangle is gone.
TEST_F(FormatCommand, EachStandardSheet) {
    const wchar_t* sheets[] = {L"FORM_A4_2", L"FORM_A4", L"FORM_A3",   L"FORM_A3_2", L"FORM_A2",
                               L"FORM_A2_2", L"FORM_A1", L"FORM_A1_2", L"FORM_A0",   L"FORM_A0_2"};
    std::wstring script;
    for (int i = 0; i < 10; ++i) {
        script += L"QXFORMATx\n0,0\n14850,10500\nexpect FormatDlg\nselect 1007 " + std::to_wstring(i) + L"\nclick 1\n" +
                  std::to_wstring(1000 * i) + L",-500\n";
    }
    Start(script);
    Run();
    const auto entities = Entities();
    ASSERT_EQ(entities.size(), 10u) << Summary();
    for (int i = 0; i < 10; ++i) {
        const Entity& e = entities[i];
        EXPECT_EQ(e.type, L"INSERT");
        EXPECT_EQ(e.block, sheets[i]);
        EXPECT_EQ(e.layer, L"S1SF0012");
        EXPECT_DOUBLE_EQ(e.scale, 500);  // paper centimetres at 1:50 in millimetres
        EXPECT_DOUBLE_EQ(e.at[0], 1000 * i);
        EXPECT_DOUBLE_EQ(e.at[1], -500);
        EXPECT_GE(BlockEntities(sheets[i]).size(), 8u) << sheets[i] << ": the sheet drawing was read";
    }
    EXPECT_NE(session_->transcript().find(L"Specify second point or <use first point as displacement>: "),
              std::wstring::npos);
    std::ifstream dat(dat_ / "FORMAT.DAT");
    EXPECT_TRUE(dat.good());
}

// The custom frame made through the host: an anonymous block of 20 lines with the fold marks, each on the layer, in
// colour 256 and marked QX_LT_ELEM "FORMAT", and its INSERT, moved to the point given; the saved drawing is sound.
TEST_F(FormatCommand, CustomFrame) {
    Start(L"(setq qxmer 1)\nQXFORMATx\n0,0\n1000,600\nclick 1002\nset 1011 1000\nset 1012 600\nclick 1\n1000,0\n");
    Run();
    const auto entities = Entities();
    ASSERT_EQ(entities.size(), 1u) << Summary();
    const Entity& insert = entities[0];
    EXPECT_EQ(insert.type, L"INSERT");
    EXPECT_EQ(insert.block.rfind(L"*U", 0), 0u) << insert.block;
    EXPECT_EQ(insert.layer, L"S1SF0012");
    EXPECT_EQ(insert.xdata, (std::vector<std::wstring>{L"QX_LT_ELEM", L"FORMAT"}));
    // Inserted at corner 0 by the frame's first corner, then moved from there to the point given.
    EXPECT_DOUBLE_EQ(insert.at[0], 1000);
    EXPECT_DOUBLE_EQ(insert.at[1], 0);
    const auto lines = BlockEntities(insert.block);
    ASSERT_EQ(lines.size(), 20u);
    for (const Entity& line : lines) {
        EXPECT_EQ(line.type, L"LINE");
        EXPECT_EQ(line.layer, L"S1SF0012");
        EXPECT_EQ(line.colour, 256);
        EXPECT_EQ(line.xdata, (std::vector<std::wstring>{L"QX_LT_ELEM", L"FORMAT"}));
    }

    const fs::path file = dat_ / "custom-frame.dxf";
    std::wstring error;
    ASSERT_TRUE(qx::save_document(session_->document(), file.wstring(), error)) << error;
    std::string out;
    EXPECT_EQ(qx::test::check_dxf("audit " + file.string(), &out), 0) << out;
}

// A size the dialog cannot take (no number, not above zero) is refused at OK with its message and the dialog stays
// open, so a script that goes on as if it had been taken fails and draws nothing.
TEST_F(FormatCommand, RefusedSizeFailsTheScript) {
    struct Case {
        const char* sizes;
        const char* message;
    };
    const Case cases[] = {
        {"set 1011 -5\nset 1012 600\n", "Šířka formátu musí být kladné číslo."},
        {"set 1011 abc\nset 1012 600\n", "Šířka formátu musí být kladné číslo."},
        {"set 1011 500\nset 1012 5x\n", "Výška formátu musí být kladné číslo."},
        {"set 1011 500\nset 1012 0\n", "Výška formátu musí být kladné číslo."},
    };
    for (const Case& c : cases) {
        const auto [status, text] =
            Qxcad("(setq QX_UNITS_M-MM T)\n(setq qxmer 1)\nQXFORMATx\n0,0\n1000,600\nclick 1002\n" +
                  std::string(c.sizes) + "click 1\n0,0\n");
        EXPECT_NE(status, 0) << c.sizes << text;
        EXPECT_NE(text.find(std::string("Message box \"Formát výkresu\": ") + c.message), std::string::npos)
            << c.sizes << text;
        EXPECT_NE(text.find("Dialog input: the message box cannot take \"0,0\""), std::string::npos) << c.sizes << text;
    }
}

// A side no sheet of paper can have, typed (in millimetres or A4 multiples) or measured from the drawn rectangle, is
// refused at OK with the longest side the dialog takes, and nothing is drawn; a sheet as long as that is drawn whole,
// with its fold marks up to the far edges.
TEST_F(FormatCommand, SideLongerThanAnySheetIsRefused) {
    const std::string width = "Message box \"Formát výkresu\": Šířka formátu může být nejvýše 118900 mm.";
    const std::string height = "Message box \"Formát výkresu\": Výška formátu může být nejvýše 118900 mm.";
    struct Case {
        const char* dialog;  // the rectangle and the dialog's events before OK
        const std::string& message;
    };
    const Case cases[] = {
        {"0,0\n1000,600\nclick 1002\nset 1011 1e308\nset 1012 600\n", width},
        {"0,0\n1000,600\nclick 1002\nset 1011 500\nset 1012 1e8\n", height},
        {"0,0\n1000,600\nclick 1002\nset 1011 118901\nset 1012 600\n", width},
        {"0,0\n1000,600\nclick 1002\nclick 1046\nset 1011 600\nset 1012 2\n", width},  // 126000 mm
        {"0,0\n10000000,10000000\n", width},                                           // as drawn
    };
    for (const Case& c : cases) {
        const auto [status, text] =
            Qxcad("(setq QX_UNITS_M-MM T)\n(setq qxmer 1)\nQXFORMATx\n" + std::string(c.dialog) + "click 1\n0,0\n");
        EXPECT_NE(status, 0) << c.dialog << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << c.dialog << text;
        EXPECT_EQ(SavedFrame(), "none\n") << c.dialog;
    }
    const auto [status, text] =
        Qxcad("(setq QX_UNITS_M-MM T)\n(setq qxmer 1)\nQXFORMATx\n0,0\n118900,118900\nclick 1\n0,0\n");
    EXPECT_EQ(status, 0) << text;
    // Width marks every 210 from the right edge, the last 40 from the left; height marks every 297 from the bottom.
    EXPECT_EQ(SavedFrame(), "\n0 0 118900 118900 x 40-118690 y 297-118800\n");
}

// A refused width is mended in the dialog that stayed open: the frame has the new width, and the refused text never
// reaches the recent sizes.
TEST_F(FormatCommand, RefusedWidthMendedInTheOpenDialog) {
    Start(
        L"(setq qxmer 1)\nQXFORMATx\n0,0\n1000,600\nclick 1002\nset 1011 -5\nset 1012 600\nclick 1\nclick OK\n"
        L"set 1011 500\nclick 1\n0,0\n");
    Run();
    EXPECT_EQ(qx::script_error_count(), 0) << session_->transcript();
    const auto entities = Entities();
    ASSERT_EQ(entities.size(), 1u) << Summary();
    double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
    for (const Entity& line : BlockEntities(entities[0].block)) {
        for (const double* p : {line.at, line.to}) {
            for (int i = 0; i < 2; ++i) low[i] = std::min(low[i], p[i]), high[i] = std::max(high[i], p[i]);
        }
    }
    EXPECT_NEAR(high[0] - low[0], 500, 1e-4);
    EXPECT_NEAR(high[1] - low[1], 600, 1e-4);
    EXPECT_NE(Settings().find("[COMBO_WIDTHMM]\r\n0=500\r\n1=\r\n"), std::string::npos) << Settings();
}

// Escape at the corners and Cancel in the dialog leave the drawing as it was; Escape at the place of the sheet
// leaves it where the rectangle was.
TEST_F(FormatCommand, EscapeAndCancel) {
    const wchar_t* scripts[] = {
        L"QXFORMATx\n<esc>\n", L"QXFORMATx\n0,0\n<esc>\n", L"QXFORMATx\n0,0\n14850,10500\ncancel\n",
        L"QXFORMATx\n0,0\n14850,10500\nclick 1002\nset 1011 0\nclick 1\ncancel\ncancel\n",  // message, then Cancel
    };
    for (const wchar_t* script : scripts) {
        Start(L"LINE\n0,0\n100,100\n\n" + std::wstring(script));
        Run();
        EXPECT_EQ(Summary(), L"LINE 0 \n") << script;
        EXPECT_EQ(qx::script_error_count(), 0) << script;
        TearDown();
    }
    Start(L"QXFORMATx\n0,0\n14850,10500\nclick 1\n<esc>\n");
    Run();
    const auto entities = Entities();
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0].block, L"FORM_A4_2");
    EXPECT_DOUBLE_EQ(entities[0].at[0], 0);
}

// A sheet of FORMAT.DAT's recent widths as large as 1e64, through qxcad: the sheet dialog opened and closed with OK
// writes the list back with that width unchanged, after the width measured.
TEST_F(FormatCommand, LargeRecentWidthWrittenBackUnchanged) {
    std::ofstream(dat_ / "FORMAT.DAT") << "[COMBO_WIDTHMM]\n0=1e64\n1=500\n";
    const auto [status, text] =
        Qxcad("(setq QX_UNITS_M-MM T)\n(setq qxmer 50)\nQXFORMATx\n0,0\n14850,10500\nclick 1\n0,0\n");
    EXPECT_EQ(status, 0) << text;
    std::ifstream dat(dat_ / "FORMAT.DAT");
    std::string line;
    while (std::getline(dat, line) && line.rfind("[COMBO_WIDTHMM]", 0) != 0) {
    }
    std::vector<double> widths;
    while (std::getline(dat, line) && !line.empty() && line[0] != '[') {
        const std::string value = line.substr(line.find('=') + 1, line.find_last_not_of('\r') - line.find('='));
        if (!value.empty()) widths.push_back(std::stod(value));
    }
    EXPECT_EQ(widths, (std::vector<double>{297, 1e64, 500})) << text;
}

// FORMAT.DAT keeps its own line ends, LF or CR LF, when the sheet dialog writes it back.
TEST_F(FormatCommand, SettingsKeepTheirLineEnds) {
    for (const std::string end : {"\n", "\r\n"}) {
        const auto lines = [&](std::initializer_list<const char*> texts) {
            std::string out;
            for (const char* text : texts) out += text + end;
            return out;
        };
        std::ofstream(dat_ / "FORMAT.DAT", std::ios::binary) << lines({"; sizes", "[COMBO_WIDTHMM]", "0=500"});
        const auto [status, text] =
            Qxcad("(setq QX_UNITS_M-MM T)\n(setq qxmer 50)\nQXFORMATx\n0,0\n14850,10500\nclick 1\n0,0\n");
        EXPECT_EQ(status, 0) << text;
        const auto empty_keys = [&](int from) {  // keys from `from` to 9 without a value
            std::string out;
            for (int key = from; key <= 9; ++key) out += std::to_string(key) + "=" + end;
            return out;
        };
        EXPECT_EQ(Settings(),
                  lines({"; sizes", "[COMBO_WIDTHMM]", "0=297", "1=500"}) + empty_keys(2) +
                      lines({"[AKTUAL_SETTINGS]", "CHECK_A4=0", "CHECK_INNER_BOX=1", "[COMBO_HEIGHTMM]", "0=210"}) +
                      empty_keys(1));
    }
}

// qxcad -i shows the dialog in the terminal before each event line it reads there.
TEST_F(FormatCommand, DialogShownAtTheTerminal) {
    const fs::path in = dat_ / "stdin.txt";
    const fs::path out = dat_ / "terminal.dxf";
    std::ofstream(in) << "(setq QX_UNITS_M-MM T)\n(setq qxmer 50)\nQXFORMATx\n0,0\n14850,10500\nfrob\n"
                         "click 1002\nset 1011 300\nclick 1\n0,0\n";
    const auto [status, text] = qxtest::Shell("QXDAT=" + dat_.string() + " " + QX_OUT_DIR + "/qxcad -i -o " +
                                              out.string() + " < " + in.string());
    EXPECT_EQ(status, 0) << text;
    for (const char* shown :
         {"Dialog FormatDlg \"Formát výkresu\" icon 107\n", "  *1001 radio \"Standardní formát\" [x]\n",
          "   1023 label \"297 x 210  mm\"", "   1007 combo \"A4 na šířku 297 x 210\" selected 0 (disabled)\n",
          "Dialog FormatDlg: ", "Dialog input: unknown dialog event \"frob\"", "   1002 radio \"Vlastní formát\" [x]\n",
          "  *1011 combo \"300\""})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}
