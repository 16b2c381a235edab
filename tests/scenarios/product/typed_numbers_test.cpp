// Numbers typed into the fields of the composition's layer editor, its hatch dialog and the level-mark settings: each
// field reads them by the rule of its kind (a length, a scale, an angle), refuses the rest with the reason, and keeps
// what it took.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

const std::string kWallSettings =
    "(setq QXA1 0.0 QXD1 0.3 QXD1N 0.15 QXH1 2.8 QXB1 0.0 QXE1 0 QXE3 1 QXZT 0 QXZV 0 QXHP 0 QXSP 0 QXE5 1 "
    "QX_050_5 1 QX_050_6 1 QX_050_7 0 QX_SOLID_COLOR 8 QX_SOLID 0 QXZO \"3\")\n";
// The composition's layer editor on its one core layer.
const std::string kLayerEditor = "qx057x\nimage layers_image_button 100,40\n";
// A strip 0.6 wide along x, its base at 0.3, at a drawing scale of 1:100.
const std::string kStrip = "(setq QXMER 100)\nqx059x\nclick accept\n0,0\n10,0\n<esc>\n";

const std::string kNotNumber = "Type a number.";
const std::string kOutOfRange = "Type a number from -1e6 to 1e6.";
const std::string kNotAboveZero = "Type a number above zero.";

// The values every field is tried with, in this order.
constexpr std::array<const char*, 14> kValues = {"0",      "-1",  "1e-9", "1e6", "2e6", "1e308", "1e309",
                                                 "-1e308", "nan", "inf",  "abc", "",    "1,5",   " 2 "};
using Reasons = std::array<std::string, kValues.size()>;  // per value: why it is refused, "" when taken

// A length or a scale: why 0, -1 and 1e-9 are refused ("" taken), the common reasons for the rest.
Reasons Length(const std::string& not_number, const std::string& zero, const std::string& below_zero,
               const std::string& tiny) {
    return {zero,        below_zero, tiny,       "",         kOutOfRange, kOutOfRange, kOutOfRange,
            kOutOfRange, not_number, not_number, not_number, not_number,  not_number,  ""};
}
// An angle: any number in range.
Reasons Angle() {
    return {"",          "",         "",         "",         kOutOfRange, kOutOfRange, kOutOfRange,
            kOutOfRange, kNotNumber, kNotNumber, kNotNumber, kNotNumber,  kNotNumber,  ""};
}

// The event line as the dialog echoes it, without the blanks at its end.
std::string EventLine(const std::string& key, const std::string& value) {
    std::string line = "set " + key + " " + value;
    while (line.back() == ' ') line.pop_back();
    return line;
}

struct Field {
    std::string before;  // the terminal's input up to the dialog
    std::string key;
    std::string after;  // the input that ends the command
    Reasons reasons;
};

// Every value typed into each field at the terminal: a refused one is told with its reason and the dialog waits for
// the next; a taken one is told nothing.
TEST(TypedNumbers, EachFieldByItsKind) {
    const std::string hatch = kLayerEditor + "click filling_hatch\n", settings = kStrip + "qx0591x\n50,50\n";
    const std::string width = "The width must be greater than zero.", hatch_tiny = "Type a number greater than zero.",
                      level = "The value must be greater than zero.";
    const Field fields[] = {
        {kLayerEditor, "width_edit", "cancel\ncancel\n",
         Length("Type a number or the free-width text.", width, width, width)},
        {hatch, "e_scale", "cancel\ncancel\ncancel\n", Length(kNotNumber, kNotAboveZero, kNotAboveZero, hatch_tiny)},
        {hatch + "set typ uzivatel\n", "e_space", "cancel\ncancel\ncancel\n",
         Length(kNotNumber, kNotAboveZero, kNotAboveZero, hatch_tiny)},
        {hatch, "e_angle", "cancel\ncancel\ncancel\n", Angle()},
        {settings, "dimension_height", "cancel\n<esc>\n", Length(kNotNumber, level, level, level)},
        {settings + "click base_dim_width_by_text_togg\n", "base_dim_width_edit", "cancel\n<esc>\n",
         Length(kNotNumber, "", "The box width must not be negative.", "")},
        {settings + "click dim_rot_by_base\n", "dim_rot_edit", "cancel\n<esc>\n", Angle()},
    };
    for (const Field& f : fields) {
        std::string input = f.before;
        for (const char* v : kValues) input += EventLine(f.key, v) + "\n";
        const Result r = Qxcad({"-i"}, input + f.after);
        for (std::size_t i = 0; i < kValues.size(); ++i) {
            const std::string line = "(\"" + EventLine(f.key, kValues[i]) + "\")";
            const std::string refusal =
                "the dialog refused the value of \"" + f.key + "\": " + f.reasons[i] + " " + line;
            if (f.reasons[i].empty())
                EXPECT_EQ(r.out.find(line), std::string::npos) << f.key << " takes \"" << kValues[i] << "\"";
            else
                EXPECT_NE(r.out.find(refusal), std::string::npos) << f.key << " refuses: " << refusal;
        }
    }
}

// A width out of range for the layer fails the script there, and no wall is drawn with it.
TEST(TypedNumbers, LayerWidthOutOfRangeFailsTheScript) {
    for (const std::string value : {"1e308", "2e6", "inf"}) {
        const std::string out = TempPath("layer-width.dxf").string();
        const std::string script = kWallSettings + kLayerEditor + "set width_edit " + value +
                                   "\nclick accept\nclick accept\n\nqx050-00x\nclick accept\n0,0\n5,0\nFinish\n";
        const Result r = Qxcad({"-s", Write("layer-width.scr", script), "-o", out});
        EXPECT_EQ(r.status, 1) << value << r.out;
        EXPECT_NE(r.out.find("layer-width.scr line 4: Dialog input: the dialog refused the value of \"width_edit\""),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(Geometry(out), "") << value << ": nothing drawn";
    }
}

// A text height typed into the level marks' settings and left is the height of the next mark.
TEST(TypedNumbers, LevelMarkSettingsKeepWhatTheyTook) {
    const std::string out = TempPath("level-height.dxf").string();
    const std::string script = kStrip + "qx0591x\n50,50\nset dimension_height 0.5\nclick accept\n5,0.3\n5,3\nFinish\n";
    const Result r = Qxcad({"-s", Write("level-height.scr", script), "-o", out});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string heights = Shell(
                                    "/usr/bin/python3 -c \"import ezdxf,sys\n"
                                    "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('TEXT'):\n"
                                    "  print('%g' % e.dxf.height)\" " +
                                    Quote(out))
                                    .out;
    EXPECT_EQ(heights, "0.5\n");
}

}  // namespace

namespace {

// A distance picked for a foundation field out of range is refused with the reason and asked again, and fails the
// script: past the range of typed numbers by the field, past what a drawing holds by the prompt. The strip is drawn
// with the one taken.
TEST(TypedNumbers, PickedFoundationDistanceInRange) {
    const std::string out = TempPath("strip-distance.dxf").string();
    const std::string script =
        "qx059x\nclick basement_dist_button\n2e6\n1e20\n0.1\nclick accept\n0,0\n5,0\nFinish\n";
    const Result r = Qxcad({"-s", Write("strip-distance.scr", script), "-o", out});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("2e6\n" + kOutOfRange), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1e20\nValue must be between -1e10 and 1e10."), std::string::npos) << r.out;
    const std::string drawn = Geometry(out);
    EXPECT_EQ(drawn.find("e+"), std::string::npos) << drawn;
}

}  // namespace
