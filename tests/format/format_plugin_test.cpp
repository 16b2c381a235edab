// The sheet-format plug-in loaded as ZuQxModule loads it, beside a stand-in of the host module that hands it the
// drawn rectangle and logs what the plug-in makes: binding, measuring, the dialog and FORMAT.DAT, standard sheets
// and custom frames with their fold marks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ads.h"
#include "apps/session.h"
#include "dcl/dialog_runtime.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"
#include "module_loading.h"
#include "user_services.h"
#include "windows/recorded.h"

namespace {

namespace fs = std::filesystem;

const fs::path kVariants = fs::path(QX_OUT_DIR) / "variants/format";

template <class F>
F Entry(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// A copy of format.crx in its folder with the host module's stand-in beside it.
struct Plugin {
    // A variant's folder by name, or any folder by its path; the plug-in called by ZuQxModule (standalone), or by
    // the 2D edition's host QUAVEX2D.arx.
    explicit Plugin(const fs::path& variant, bool standalone = true) {
        module = LoadLibraryW((kVariants / variant / "format.crx").wstring().c_str());
        host = LoadLibraryW((kVariants / variant / (standalone ? "ZUQXMODULE.ARX" : "QUAVEX2D.arx")).wstring().c_str());
        if (!module || !host) return;
        if (standalone) Entry<void (*)()>(module, "SetQx2000")();
        set_formats = Entry<int (*)(HWND, int, double, const wchar_t*)>(module, "Set_formats");
        set_rectangle = Entry<void (*)(const wchar_t*, int, int, const double*)>(host, "fake_set_rectangle");
        set_ucs = Entry<void (*)(const double*, const double*, const double*, int)>(host, "fake_set_ucs");
        set_spaces = Entry<void (*)(int, int)>(host, "fake_set_spaces");
        set_collected = Entry<void (*)(int)>(host, "fake_set_collected");
        log = Entry<const wchar_t* (*)()>(host, "fake_log");
        Entry<void (*)()>(host, "fake_reset")();
    }
    ~Plugin() {
        if (host) FreeLibrary(host);
        if (module) FreeLibrary(module);
    }
    // The log's lines that start with `kind`.
    std::vector<std::wstring> Lines(const std::wstring& kind) const {
        std::vector<std::wstring> out;
        std::wistringstream in(log());
        for (std::wstring line; std::getline(in, line);)
            if (line.rfind(kind, 0) == 0) out.push_back(line);
        return out;
    }
    // A rectangle of the given size in drawing units, drawn from (x, y) counter-clockwise.
    void Rectangle(double x, double y, double w, double h) {
        const double corners[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
        set_rectangle(L"LWPOLYLINE", 1, 4, corners);
    }

    HMODULE module = nullptr, host = nullptr;
    int (*set_formats)(HWND, int, double, const wchar_t*) = nullptr;
    void (*set_rectangle)(const wchar_t*, int, int, const double*) = nullptr;
    void (*set_ucs)(const double*, const double*, const double*, int) = nullptr;
    void (*set_spaces)(int, int) = nullptr;
    void (*set_collected)(int) = nullptr;
    const wchar_t* (*log)() = nullptr;
};

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Line {
    double x1, y1, x2, y2;
};

// The frame lines made into the block, from lines "blockentity ... 10=x,y,z 11=x,y,z ...".
std::vector<Line> BlockLines(const Plugin& plugin) {
    std::vector<Line> out;
    for (const std::wstring& l : plugin.Lines(L"blockentity ")) {
        Line line{};
        std::swscanf(l.c_str() + l.find(L" 10=") + 4, L"%lf,%lf", &line.x1, &line.y1);
        std::swscanf(l.c_str() + l.find(L" 11=") + 4, L"%lf,%lf", &line.x2, &line.y2);
        out.push_back(line);
    }
    return out;
}

class FormatPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        qx::start_session();
        qx::clear_input();
        qx::clear_transcript();
        qx::dcl::reset_dialogs();
        qxwin::reset_windows_layer();
        folder_ = fs::path(QX_TEST_TMP) /
                  ("format-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "dat");
        fs::create_directories(folder_ / "dwg");
        Environment(L"QXDAT", (folder_ / "dat").wstring());
        Environment(L"QXDWG", (folder_ / "dwg").wstring());
        Environment(L"QUAVEX_DIR", (folder_ / "help").wstring());
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) acedSetEnv(name.c_str(), value.c_str());
        qx::clear_input();
        qx::dcl::reset_dialogs();
    }
    void Environment(const std::wstring& name, const std::wstring& value) {
        wchar_t old[kPathTextMax] = L"";
        acedGetEnv(name.c_str(), old, kPathTextMax);
        saved_.emplace(name, old);
        acedSetEnv(name.c_str(), value.c_str());
    }
    // Runs the plug-in on the script's events: units 1000, the scale and layer base as given.
    int Run(Plugin& plugin, const std::wstring& script, double scale = 1) {
        qx::clear_input();
        qx::queue_script_text(script);
        return plugin.set_formats(nullptr, 1000, scale, L"FRM");
    }
    fs::path Dat() const { return folder_ / "dat" / "FORMAT.DAT"; }
    std::wstring Dwg(const std::wstring& name) const { return (folder_ / "dwg").wstring() + L"\\" + name; }

    fs::path folder_;
    std::map<std::wstring, std::wstring> saved_;
};

}  // namespace

// ---- Binding and resources ------------------------------------------------------------------------------------------

TEST_F(FormatPlugin, AHostWithoutAnExportIsRefusedSilently) {
    Plugin plugin("without_layerfind");
    ASSERT_TRUE(plugin.set_formats);
    EXPECT_EQ(Run(plugin, L"click 1\n"), -1);
    EXPECT_TRUE(qxwin::message_boxes().empty());
    EXPECT_EQ(std::wstring(plugin.log()), L"");
}

TEST_F(FormatPlugin, MissingResourceLibraryIsReported) {
    Plugin plugin("without_resources");
    ASSERT_TRUE(plugin.set_formats);
    EXPECT_EQ(Run(plugin, L"click 1\n"), -1);
    ASSERT_EQ(qxwin::message_boxes().size(), 1u);
    EXPECT_EQ(qxwin::message_boxes()[0].text, L"Nemohu načíst soubor \"format.qxr\".");
    EXPECT_EQ(qxwin::message_boxes()[0].caption, L"QUAVEX 2D");
    EXPECT_EQ(qxwin::message_boxes()[0].type, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(qx::script_error_count(), 0);
}

// A FORMAT.QXR that cannot be read counts as missing; what is wrong with it is printed with its line.
TEST_F(FormatPlugin, DamagedResourceLibraryIsReported) {
    const fs::path folder = folder_ / "damaged";
    fs::create_directories(folder);
    for (const char* file : {"format.crx", "ZUQXMODULE.ARX"})
        fs::copy_file(kVariants / "with_host" / file, folder / file);
    std::ofstream(folder / "FORMAT.QXR") << "string 3 \"Formát\"\ndialog 102 {\n  control 1 slider \"\" 0 0 1 1\n}\n";
    Plugin plugin(folder.c_str());
    ASSERT_TRUE(plugin.set_formats);
    EXPECT_EQ(Run(plugin, L"click 1\n"), -1);
    ASSERT_EQ(qxwin::message_boxes().size(), 1u);
    EXPECT_EQ(qxwin::message_boxes()[0].text, L"Nemohu načíst soubor \"format.qxr\".");
    EXPECT_NE(qx::transcript().text.find(L"FORMAT.QXR(3): unknown control kind \"slider\""), std::wstring::npos);
}

// Under the 2D edition's host the layer is string 11, the settings and drawings are in the host's profile folders,
// the UCS comes as texts and the commands are sent as texts.
TEST_F(FormatPlugin, OtherHostGetsCommandTexts) {
    const fs::path folder = folder_ / "edition";
    fs::create_directories(folder);
    fs::copy_file(kVariants / "with_host" / "format.crx", folder / "format.crx");
    fs::copy_file(kVariants / "with_host" / "FORMAT.QXR", folder / "FORMAT.QXR");
    fs::copy_file(kVariants / "with_host" / "ZUQXMODULE.ARX", folder / "QUAVEX2D.arx");
    Plugin plugin(folder, false);
    ASSERT_TRUE(plugin.set_formats);
    plugin.Rectangle(100, 50, 297, 210);
    EXPECT_EQ(Run(plugin, L"click 1\n"), 0);
    EXPECT_EQ(plugin.Lines(L"send "),
              (std::vector<std::wstring>{L"send _-insert \"/q/dwg/DWG\\FORM_A4_2.DWG\"\\n", L"send _Scale ",
                                         L"send 10.0000000000 ", L"send _Rotate ", L"send 0.0000000000 \\n",
                                         L"send 100.0000000000,50.0000000000,0.0000000000 ",
                                         L"send _change _last \\n_properties _layer FORMAT\\n\\n_move _last \\n",
                                         L"send 100.0000000000,50.0000000000 "}));
    EXPECT_TRUE(plugin.Lines(L"command").empty());
}

// ---- Standard sheets
// --------------------------------------------------------------------------------------------------

// A 297 x 210 paper rectangle at 1:50 in millimetres: A4 landscape, inserted at 500 on the layer, MOVE left waiting.
TEST_F(FormatPlugin, StandardSheetInsertedByCommands) {
    Plugin plugin("with_host");
    plugin.Rectangle(0, 0, 14850, 10500);
    EXPECT_EQ(Run(plugin, L"expect FormatDlg\nclick 1\n", 50), 0);
    EXPECT_EQ(plugin.Lines(L"command"),
              (std::vector<std::wstring>{
                  L"command \"_-INSERT\" \"" + Dwg(L"FORM_A4_2.DWG") + L"\" \"_scale\" 500 \"_rotate\" 0 (0,0,0)",
                  L"command \"_change\" \"_last\" \"\" \"_properties\" \"_layer\" \"FRM2\" \"\"",
                  L"command \"_move\" \"_last\" \"\" (0,0)"}));
    EXPECT_TRUE(plugin.Lines(L"block").empty());
    EXPECT_EQ(Read(Dat()),
              "[AKTUAL_SETTINGS]\r\nCHECK_A4=0\r\nCHECK_INNER_BOX=1\r\n"
              "[COMBO_WIDTHMM]\r\n0=297\r\n1=\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n7=\r\n8=\r\n9=\r\n"
              "[COMBO_HEIGHTMM]\r\n0=210\r\n1=\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n7=\r\n8=\r\n9=\r\n");
    EXPECT_TRUE(qxwin::help_calls().empty());
    EXPECT_EQ(qx::script_error_count(), 0);
}

// The smallest sheet that holds the rectangle is chosen; none holding it forces a custom size.
TEST_F(FormatPlugin, SheetPreselection) {
    struct Case {
        double width, height;  // paper millimetres (units 1000, scale 1)
        const wchar_t* file;   // nullptr: custom size forced
    };
    const Case cases[] = {
        {297, 210, L"FORM_A4_2.DWG"}, {210, 297, L"FORM_A4.DWG"},         {420, 297, L"FORM_A3.DWG"},
        {297, 420, L"FORM_A3_2.DWG"},  // both sides must fit: not A4 landscape, whose width merely equals
        {400, 280, L"FORM_A3.DWG"},   {297.00005, 210, L"FORM_A4_2.DWG"},  // within 0.0001
        {1189, 841, L"FORM_A0.DWG"},  {800, 1000, L"FORM_A0_2.DWG"},      {1300, 900, nullptr},
    };
    Plugin plugin("with_host");
    for (const Case& c : cases) {
        Entry<void (*)()>(plugin.host, "fake_reset")();
        plugin.Rectangle(0, 0, c.width, c.height);
        EXPECT_EQ(Run(plugin, L"click 1\n"), 0);
        const auto commands = plugin.Lines(L"command \"_-INSERT\"");
        if (c.file) {
            ASSERT_EQ(commands.size(), 1u) << c.width;
            EXPECT_NE(commands[0].find(Dwg(c.file) + L"\" \"_scale\" 10 "), std::wstring::npos) << commands[0];
        } else {
            EXPECT_TRUE(commands.empty());
            EXPECT_EQ(plugin.Lines(L"block *FOLDED_FORM").size(), 1u);
        }
    }
    // With custom forced, the standard choice cannot be made.
    plugin.Rectangle(0, 0, 1300, 900);
    EXPECT_EQ(Run(plugin, L"click 1001\n"), 0);
    EXPECT_GT(qx::script_error_count(), 0);
}

// In paper space the rectangle is measured as it is and the sheet drawn in centimetres is inserted at 10.
TEST_F(FormatPlugin, PaperSpace) {
    Plugin plugin("with_host");
    plugin.set_spaces(0, 1);
    plugin.Rectangle(0, 0, 420, 297);
    EXPECT_EQ(Run(plugin, L"click 1\n", 50), 0);
    const auto commands = plugin.Lines(L"command \"_-INSERT\"");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_NE(commands[0].find(L"FORM_A3.DWG\" \"_scale\" 10 "), std::wstring::npos) << commands[0];
}

// The user's sheet drawings FORMAT_<name> of the drawing folder follow the standard sheets in the list.
TEST_F(FormatPlugin, UserSheetDrawings) {
    std::ofstream(folder_ / "dwg" / "FORMAT_Plan.dxf") << "0\nEOF\n";
    std::ofstream(folder_ / "dwg" / "format_.DWG") << "";  // a title of seven characters is no entry
    Plugin plugin("with_host");
    plugin.Rectangle(0, 0, 297, 210);
    qxwin::record_dialog_views(true);
    EXPECT_EQ(Run(plugin, L"select 1007 10\nclick 1\n"), 0);
    ASSERT_FALSE(qxwin::dialog_views().empty());
    EXPECT_NE(qxwin::dialog_views()[0].find(L"\n       10: \"Plan\""), std::wstring::npos) << qxwin::dialog_views()[0];
    EXPECT_EQ(qxwin::dialog_views()[0].find(L"\n       11:"), std::wstring::npos);
    const auto commands = plugin.Lines(L"command \"_-INSERT\"");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_NE(commands[0].find(Dwg(L"FORMAT_Plan.DWG")), std::wstring::npos) << commands[0];
}

// ---- Measuring the rectangle --------------------------------------------------------------------------------------

// World UCS, 5940 x 4200 at units 1000 and scale 10: 594 x 420 mm, so A2 at 100; a rectangle drawn clockwise from
// its upper right corner is placed by its lower left corner all the same.
TEST_F(FormatPlugin, MeasuredInTheWorldUcs) {
    Plugin plugin("with_host");
    const double clockwise[8] = {5950, 4210, 5950, 10, 10, 10, 10, 4210};
    plugin.set_rectangle(L"LWPOLYLINE", 1, 4, clockwise);
    qxwin::record_dialog_views(true);
    EXPECT_EQ(Run(plugin, L"click 1\n", 10), 0);
    ASSERT_FALSE(qxwin::dialog_views().empty());
    EXPECT_NE(qxwin::dialog_views()[0].find(L"1023 label \"594 x 420  mm\""), std::wstring::npos);
    EXPECT_NE(qxwin::dialog_views()[0].find(L"1007 combo \"A2 na šířku 594 x 420\" selected 4"), std::wstring::npos);
    const auto commands = plugin.Lines(L"command");
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_NE(commands[0].find(L"FORM_A2.DWG\" \"_scale\" 100 \"_rotate\" 0 (10,10,0)"), std::wstring::npos)
        << commands[0];
    EXPECT_EQ(commands[2], L"command \"_move\" \"_last\" \"\" (10,10)");
}

// A UCS turned about z: width and height are the sides as the UCS sees them, the corner is its lower left, and the
// points given to the commands are UCS points.
TEST_F(FormatPlugin, MeasuredInATurnedUcs) {
    Plugin plugin("with_host");
    const double origin[3] = {1000, 0, 0}, x[3] = {0, 2, 0}, y[3] = {-1, 0, 0};
    plugin.set_ucs(origin, x, y, 1);
    // 420 along the UCS x axis (world y), 297 along its y axis (world -x), drawn from the UCS's upper left corner.
    const double corners[8] = {703, 420, 703, 0, 1000, 0, 1000, 420};
    plugin.set_rectangle(L"LWPOLYLINE", 1, 4, corners);
    EXPECT_EQ(Run(plugin, L"click 1\n"), 0);
    const auto commands = plugin.Lines(L"command");
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_NE(commands[0].find(L"FORM_A3.DWG\" \"_scale\" 10 \"_rotate\" 0 (0,0,0)"), std::wstring::npos)
        << commands[0];
}

TEST_F(FormatPlugin, RectanglesThatCannotBeMeasured) {
    const std::wstring not_rectangle = L"Nakreslený objekt není uzavřený obdélník (uzavřená křivka se 4 vrcholy).";
    const std::wstring no_area = L"Nakreslený obdélník nemá žádnou plochu.";
    const std::wstring no_ucs = L"Nelze zjistit uživatelský souřadný systém.";
    const std::wstring tilted_ucs =
        L"Obdélník musí ležet v rovině rovnoběžné s půdorysem; uživatelský souřadný systém je nakloněný.";
    const double square[8] = {0, 0, 10, 0, 10, 10, 0, 10}, point[8] = {5, 5, 5, 5, 9, 9, 5, 5};
    struct Case {
        const wchar_t* type;
        int flags, count;
        const double* corners;
        bool ucs_readable, tilted;
        const std::wstring& message;  // string of FORMAT.QXR
    };
    const Case cases[] = {
        {L"LWPOLYLINE", 0, 4, square, true, false, not_rectangle},  // open
        {L"LWPOLYLINE", 1, 3, square, true, false, not_rectangle}, {L"LINE", 1, 4, square, true, false, not_rectangle},
        {L"LWPOLYLINE", 1, 4, point, true, false, no_area},        {L"LWPOLYLINE", 1, 4, square, false, false, no_ucs},
        {L"LWPOLYLINE", 1, 4, square, true, true, tilted_ucs},
    };
    Plugin plugin("with_host");
    for (const Case& c : cases) {
        qxwin::reset_windows_layer();
        plugin.set_rectangle(c.type, c.flags, c.count, c.corners);
        const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, flat[3] = {0, 1, 0}, tilted[3] = {0, 0.6, 0.8};
        plugin.set_ucs(origin, x, c.tilted ? tilted : flat, c.ucs_readable);
        qxwin::record_dialog_views(true);
        EXPECT_EQ(Run(plugin, L"click 1\n"), 0) << c.message;
        ASSERT_EQ(qxwin::message_boxes().size(), 1u) << c.message;
        EXPECT_EQ(qxwin::message_boxes()[0].text, c.message);
        EXPECT_EQ(qxwin::message_boxes()[0].caption, L"Formát výkresu");
        EXPECT_TRUE(qxwin::dialog_views().empty()) << "the dialog ends before it shows";
        EXPECT_TRUE(plugin.Lines(L"command").empty());
    }
    // Nothing collected: no message either.
    qxwin::reset_windows_layer();
    plugin.set_collected(0);
    EXPECT_EQ(Run(plugin, L""), 0);
    EXPECT_TRUE(qxwin::message_boxes().empty());
    EXPECT_EQ(std::wstring(plugin.log()), L"");
}

// ---- Custom frames ------------------------------------------------------------------------------------------------

// The 1000 x 600 mm frame: outer and inner box, width marks 210, 420, 630, 840 from the right edge, height marks 297
// and 594 from the bottom, 15 long; every line on the layer with its linetype, colour 256 and QX_LT_ELEM.
TEST_F(FormatPlugin, CustomFrameWithFoldMarks) {
    Plugin plugin("with_host");
    plugin.Rectangle(0, 0, 1000, 600);
    EXPECT_EQ(Run(plugin, L"click 1002\nset 1011 1000\nset 1012 600\nclick 1\n"), 0);
    EXPECT_EQ(plugin.Lines(L"block "), (std::vector<std::wstring>{L"block *FOLDED_FORM 1 0,0,0"}));
    const auto entities = plugin.Lines(L"blockentity ");
    ASSERT_EQ(entities.size(), 20u);
    for (const std::wstring& e : entities) {
        EXPECT_EQ(e.rfind(L"blockentity 0=LINE 100=AcDbEntity 8=FRM2 6=DASHED 62=256 100=AcDbLine 10=", 0), 0u) << e;
        EXPECT_NE(e.find(L" -3 1001=QX_LT_ELEM 1000=FORMAT"), std::wstring::npos) << e;
    }
    const auto lines = BlockLines(plugin);
    // Outer box, then the inner box 5 inside.
    EXPECT_EQ(lines[0].x2, 1000);
    EXPECT_EQ(lines[1].y2, 600);
    EXPECT_EQ(lines[4].x1, 5);
    EXPECT_EQ(lines[4].y1, 5);
    EXPECT_EQ(lines[5].x2, 995);
    EXPECT_EQ(lines[6].y2, 595);
    std::vector<double> width_marks, height_marks;
    for (size_t i = 8; i < lines.size(); ++i) {
        const Line& l = lines[i];
        EXPECT_NEAR(std::hypot(l.x2 - l.x1, l.y2 - l.y1), 15, 1e-9);
        if (l.x1 == l.x2) {
            if (l.y1 == 0) width_marks.push_back(1000 - l.x1);
            EXPECT_TRUE(l.y1 == 0 ? l.y2 == 15 : l.y1 == 600 && l.y2 == 585);
        } else {
            if (l.x1 == 1000) height_marks.push_back(l.y1);
            EXPECT_TRUE(l.x1 == 1000 ? l.x2 == 985 : l.x1 == 0 && l.x2 == 15);
        }
    }
    EXPECT_EQ(width_marks, (std::vector<double>{210, 420, 630, 840}));
    EXPECT_EQ(height_marks, (std::vector<double>{297, 594}));
    EXPECT_EQ(plugin.Lines(L"endblock"), (std::vector<std::wstring>{L"endblock *U1"}));
    EXPECT_EQ(plugin.Lines(L"entmake"),
              (std::vector<std::wstring>{L"entmake 0=INSERT 100=AcDbEntity 8=FRM2 100=AcDbBlockReference 2=*U1 "
                                         L"10=0,0,0 -3 1001=QX_LT_ELEM 1000=FORMAT"}));
    EXPECT_EQ(plugin.Lines(L"eof"), (std::vector<std::wstring>{L"eof 1"}));
    EXPECT_EQ(plugin.Lines(L"command"), (std::vector<std::wstring>{L"command \"_move\" \"_last\" \"\" (0,0)"}));
}

// Fold marks of A-series sizes: every 210 mm along the width and 297 mm along the height, only inside the frame.
TEST_F(FormatPlugin, FoldMarksOfASeriesSizes) {
    struct Case {
        const wchar_t* width;
        const wchar_t* height;
        int width_marks, height_marks;
    };
    const Case cases[] = {
        {L"420", L"297", 1, 0},  {L"594", L"420", 2, 1},  {L"841", L"594", 4, 1},  // a mark on the edge is none
        {L"1189", L"841", 5, 2}, {L"841", L"1189", 4, 4}, {L"210", L"297", 0, 0},
    };
    Plugin plugin("with_host");
    for (const Case& c : cases) {
        Entry<void (*)()>(plugin.host, "fake_reset")();
        plugin.Rectangle(0, 0, 1300, 1300);                                // custom size forced
        std::ofstream(Dat()) << "[AKTUAL_SETTINGS]\nCHECK_INNER_BOX=0\n";  // the outer box alone
        EXPECT_EQ(Run(plugin, std::wstring(L"set 1011 ") + c.width + L"\nset 1012 " + c.height + L"\nclick 1\n"), 0);
        EXPECT_EQ(BlockLines(plugin).size(), static_cast<size_t>(4 + 2 * (c.width_marks + c.height_marks)))
            << c.width << " x " << c.height;
    }
}

// At 1:50 in millimetres the mark unit is 5 paper mm: 250, marks 750 long, every 10500 along the width.
TEST_F(FormatPlugin, CustomFrameAtAScale) {
    Plugin plugin("with_host");
    plugin.Rectangle(0, 0, 65000, 45000);
    EXPECT_EQ(Run(plugin, L"set 1011 1300\nset 1012 900\nclick 1\n", 50), 0);
    const auto lines = BlockLines(plugin);
    ASSERT_EQ(lines.size(), 8u + 2 * (6 + 3));
    EXPECT_EQ(lines[4].x1, 250);
    EXPECT_EQ(lines[8].x1, 65000 - 10500);
    EXPECT_EQ(lines[8].y2, 750);
}

// With A4 multiples, 2 x 2 is a frame of 420 x 594 mm.
TEST_F(FormatPlugin, CustomSizeInA4Multiples) {
    Plugin plugin("with_host");
    plugin.Rectangle(0, 0, 1300, 900);
    qxwin::record_dialog_views(true);
    EXPECT_EQ(Run(plugin, L"click 1046\nset 1011 2\nset 1012 2\nclick 1\n"), 0);
    ASSERT_GE(qxwin::dialog_views().size(), 2u);
    // The caption and the boxes now in A4 multiples; the labels of A4 shown.
    const std::wstring& view = qxwin::dialog_views()[1];
    EXPECT_NE(view.find(L"1023 label \"6.19 x 3.03  A4\""), std::wstring::npos) << view;
    EXPECT_NE(view.find(L"1011 combo \"6.19\""), std::wstring::npos) << view;
    EXPECT_NE(view.find(L"1046 checkbox \"Rozměry po A4\" [x]"), std::wstring::npos) << view;
    EXPECT_NE(view.find(L"1025 label \"x 210 mm\""), std::wstring::npos) << view;
    EXPECT_EQ(view.find(L"1028 label"), std::wstring::npos) << view;
    const auto lines = BlockLines(plugin);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].x2, 420);
    EXPECT_EQ(lines[1].y2, 594);
    EXPECT_NE(Read(Dat()).find("[COMBO_WIDTHA4]\r\n0=2.00\r\n"), std::string::npos);
}

// A size of 0 or less, or a text that is no number, is refused with its message and keeps the dialog open.
TEST_F(FormatPlugin, CustomSizeMustBeAPositiveNumber) {
    Plugin plugin("with_host");
    plugin.Rectangle(0, 0, 1300, 900);
    EXPECT_EQ(Run(plugin,
                  L"set 1011 0\nclick 1\nclick 1\nset 1011 100\nset 1012 0\nclick 1\nclick 1\n"
                  L"set 1012 .\nclick 1\nclick 1\ncancel\n"),
              0);
    const auto& boxes = qxwin::message_boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, L"Šířka formátu musí být kladné číslo.");
    EXPECT_EQ(boxes[1].text, L"Výška formátu musí být kladné číslo.");
    EXPECT_EQ(boxes[2].text, L"Výška formátu musí být kladné číslo.");  // "." is no number
    EXPECT_TRUE(plugin.Lines(L"block").empty());
    EXPECT_EQ(qx::script_error_count(), 0);
}

// Switching the unit converts the sizes the dialog takes; one it cannot take (no number, or longer than any sheet) is
// refused and stays as typed, with the focus, to be mended.
TEST_F(FormatPlugin, UnitSwitchRefusesASizeItCannotConvert) {
    const struct {
        const wchar_t* width;
        const wchar_t* message;
    } cases[] = {
        {L"abc", L"Šířka formátu musí být kladné číslo."},
        {L"1e308", L"Šířka formátu může být nejvýše 118900 mm."},
    };
    Plugin plugin("with_host");
    for (const auto& c : cases) {
        qxwin::reset_windows_layer();
        plugin.Rectangle(0, 0, 1300, 900);
        qxwin::record_dialog_views(true);
        const std::wstring width = c.width;
        EXPECT_EQ(Run(plugin, L"set 1011 " + width + L"\nset 1012 594\nclick 1046\nclick 1\ncancel\n"), 0);
        ASSERT_EQ(qxwin::message_boxes().size(), 1u) << width;
        EXPECT_EQ(qxwin::message_boxes()[0].text, c.message);
        ASSERT_EQ(qxwin::dialog_views().size(), 4u) << width;
        const std::wstring& view = qxwin::dialog_views()[3];
        EXPECT_NE(view.find(L"*1011 combo \"" + width + L"\""), std::wstring::npos) << view;
        EXPECT_NE(view.find(L"1012 combo \"2.00\""), std::wstring::npos) << view;
        EXPECT_EQ(qx::script_error_count(), 0);
    }
}

// ---- FORMAT.DAT and the size boxes ---------------------------------------------------------------------------------

TEST_F(FormatPlugin, RecentSizesMostRecentFirst) {
    std::ofstream(Dat()) << "[AKTUAL_SETTINGS]\nCHECK_A4=0\n[COMBO_WIDTHMM]\n0=100\n1=200\n[COMBO_HEIGHTMM]\n0=50\n";
    Plugin plugin("with_host");
    plugin.Rectangle(0, 0, 1300, 900);
    EXPECT_EQ(Run(plugin, L"set 1011 200\nset 1012 70\nclick 1\n"), 0);
    const std::string dat = Read(Dat());
    EXPECT_NE(dat.find("[COMBO_WIDTHMM]\n0=200\n1=100\n2=\n"), std::string::npos) << dat;
    EXPECT_NE(dat.find("[COMBO_HEIGHTMM]\n0=70\n1=50\n2=\n"), std::string::npos) << dat;
    EXPECT_NE(dat.find("CHECK_INNER_BOX=1"), std::string::npos) << "missing: the inner box is on";
}

// Sizes of FORMAT.DAT too long for a text of 63 characters are read whole and written back at OK as texts that read
// back as the same numbers, after the size typed.
TEST_F(FormatPlugin, LongSizesKeepTheirValues) {
    const struct {
        std::string text;
        double value;
    } sizes[] = {
        {"1e64", 1e64},                      // 65 digits as a size with 0 decimals
        {"1" + std::string(79, '0'), 1e79},  // longer than the value the file was read with before
        {"1e62", 1e62},                      // 63 digits: still written out in full
        {"1.7976931348623157e308", 1.7976931348623157e308},
    };
    std::string dat = "[COMBO_WIDTHMM]\n";
    for (std::size_t i = 0; i < std::size(sizes); ++i) dat += std::to_string(i) + "=" + sizes[i].text + "\n";
    std::ofstream(Dat()) << dat;
    Plugin plugin("with_host");
    plugin.Rectangle(0, 0, 1300, 900);
    EXPECT_EQ(Run(plugin, L"set 1011 200\nset 1012 70\nclick 1\n"), 0);
    std::istringstream written(Read(Dat()));
    std::string line;
    while (std::getline(written, line) && line.rfind("[COMBO_WIDTHMM]", 0) != 0) {
    }
    ASSERT_TRUE(std::getline(written, line));
    EXPECT_EQ(line, "0=200");
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        ASSERT_TRUE(std::getline(written, line)) << sizes[i].text;
        const std::string key = std::to_string(i + 1) + "=";
        ASSERT_EQ(line.rfind(key, 0), 0u) << line;
        EXPECT_LE(line.size(), key.size() + 64) << line;
        EXPECT_EQ(std::stod(line.substr(key.size())), sizes[i].value) << sizes[i].text << " written as " << line;
    }
}

// Typing into a size box takes digits and the point (a comma becomes one); Delete in its open list asks before it
// removes the entry, and the lists are saved at once.
// Values of FORMAT.DAT that are no numbers count as missing; the file is written whole again at OK.
TEST_F(FormatPlugin, DamagedSettingsFile) {
    std::ofstream(Dat(), std::ios::binary) << "\xff\xfe garbage\n[AKTUAL_SETTINGS]\nCHECK_A4=zz\nCHECK_INNER_BOX=x\n"
                                              "[COMBO_WIDTHMM]\n0=abc\n1=\x01\x02\n2=150\n";
    Plugin plugin("with_host");
    plugin.Rectangle(0, 0, 1300, 900);
    qxwin::record_dialog_views(true);
    EXPECT_EQ(Run(plugin, L"set 1012 80\nclick 1\n"), 0);
    ASSERT_FALSE(qxwin::dialog_views().empty());
    const std::wstring& view = qxwin::dialog_views()[0];
    EXPECT_NE(view.find(L"1046 checkbox \"Rozměry v mm\" [ ]"), std::wstring::npos) << view;
    EXPECT_NE(view.find(L"1052 checkbox \"Vnitřní rámeček\" [ ]"), std::wstring::npos) << view;
    EXPECT_NE(view.find(L"1011 combo \"1300\" selected -1\n       0: \"150\"\n   1028"), std::wstring::npos) << view;
    EXPECT_EQ(BlockLines(plugin).size(), 4u + 2 * 6);  // 1300 x 80: no inner box, no height marks
    const std::string dat = Read(Dat());
    EXPECT_NE(dat.find("CHECK_A4=0\nCHECK_INNER_BOX=0\n"), std::string::npos) << dat;
    EXPECT_NE(dat.find("[COMBO_WIDTHMM]\n0=1300\n1=150\n2=\n"), std::string::npos) << dat;
}

// A comma typed in a size box is its decimal point; the other characters stay as typed, for OK to check.
TEST_F(FormatPlugin, SizeBoxesTakeACommaAndRemoveEntries) {
    std::ofstream(Dat()) << "[COMBO_WIDTHMM]\n0=100\n1=200\n2=300\n";
    Plugin plugin("with_host");
    plugin.Rectangle(0, 0, 1300, 900);
    qxwin::record_dialog_views(true);
    EXPECT_EQ(Run(plugin,
                  L"set 1011 12,5x\ndropdown 1011\nselect 1011 1\nkey 1011 delete\nclick yes\n"
                  L"select 1011 0\nkey 1011 delete\nclick no\nkey 1011 escape\ncancel\n"),
              0);
    ASSERT_EQ(qxwin::message_boxes().size(), 2u);
    EXPECT_EQ(qxwin::message_boxes()[0].text, L"Odstranit rozměr 200 ze seznamu?");
    EXPECT_EQ(qxwin::message_boxes()[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(qxwin::message_boxes()[1].text, L"Odstranit rozměr 100 ze seznamu?");
    EXPECT_NE(qxwin::dialog_views()[1].find(L"1011 combo \"12.5x\""), std::wstring::npos) << qxwin::dialog_views()[1];
    EXPECT_NE(Read(Dat()).find("[COMBO_WIDTHMM]\n0=100\n1=300\n2=\n"), std::string::npos) << Read(Dat());
    EXPECT_TRUE(plugin.Lines(L"block").empty());  // cancelled
}

TEST_F(FormatPlugin, CancelMakesNothingAndHelpIsCalled) {
    Plugin plugin("with_host");
    plugin.Rectangle(0, 0, 297, 210);
    EXPECT_EQ(Run(plugin, L"click 9\ncancel\n"), 0);
    EXPECT_EQ(std::wstring(plugin.log()), L"");
    EXPECT_FALSE(fs::exists(Dat()));
    ASSERT_EQ(qxwin::help_calls().size(), 1u);
    EXPECT_EQ(qxwin::help_calls()[0].file, (folder_ / "help").wstring() + L"\\QUAVEX.HLP");
    EXPECT_EQ(qxwin::help_calls()[0].command, HELP_CONTEXT);
    EXPECT_EQ(qxwin::help_calls()[0].data, 101731u);
    EXPECT_EQ(Run(plugin, L""), 0);  // the end of input cancels too
    EXPECT_EQ(std::wstring(plugin.log()), L"");
}
