// The SKICA command: the design input and the order of the computing stages.
#include "sandwich/sketch_command.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "ads.h"
#include "document_manager.h"
#include "sandwich/application_frame.h"
#include "sandwich/composition.h"
#include "sandwich/sketch_design.h"
#include "sandwich/sketch_dialogs.h"
#include "sandwich/sketch_layers.h"
#include "sandwich/sketch_model.h"
#include "sandwich/sketch_output.h"
#include "sandwich/sketch_settings.h"
#include "sandwich/strata_xdata.h"
#include "sandwich/wall_model.h"
#include "support/alerts.h"
#include "support/arc_approximation.h"
#include "support/banner.h"
#include "support/err.h"
#include "support/layer_states.h"
#include "support/messages.h"
#include "toolkit/default_sets.h"
#include "toolkit/hatch_lines.h"
#include "toolkit/layer_manager_client.h"
#include "toolkit/plane_math.h"
#include "toolkit/shared_services.h"
#include "walls/construction_panel.h"
#include "walls/segment_record.h"
#include "walls/wall_params.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMsgPrompt = 3638;
constexpr int kMsgTitle = 3643;

// The settings symbols and where they go.
std::array<default_var, 12> SettingsVars() {
    // The table holds the addresses of the live settings, so one list serves both the reading in
    // DesignInput and the writing in SaveDesignSettings. Each type tag has to match the width of
    // the field it points to.
    design_settings& d = g_design_settings;
    start_design_data& s = g_start_design;
    return {{{L"QXHP", DEF_LONG, &d.top_faces},
             {L"QXSP", DEF_LONG, &d.bottom_faces},
             {L"QXE5", DEF_LONG, &d.close_ends},
             {L"QXB1", DEF_REAL, &d.base_elevation},
             {L"QXH1", DEF_REAL, &d.height},
             {L"QXD1", DEF_REAL, &d.thickness_outside},
             {L"QXD1N", DEF_REAL, &d.thickness_inside},
             {L"QX_050_5", DEF_LONG, &s.crossing_mode},
             {L"QX_050_6", DEF_SHORT, &s.crossing_colour},
             {L"QX_050_7", DEF_LONG, &s.remove_sketch},
             {L"QX_SOLID", DEF_SHORT, &d.solid},
             {L"QX_SOLID_COLOR", DEF_SHORT, &d.solid_colour}}};
}

// The underscore and dot call the built-in command by its global name, so a localised or redefined
// UNDO does not matter; the 0 ends the argument list.
void Undo(const wchar_t* option) { acedCommand(RTSTR, L"._UNDO", RTSTR, option, 0); }

// The symbol's text (at most size - 1 characters), or the fallback when it cannot be read.
void SymbolText(const wchar_t* name, wchar_t* out, int size, const wchar_t* fallback) {
    std::wstring value(static_cast<std::size_t>(size), L'\0');
    if (DefaultsGetSym(name, -(size - 1), value.data()) == 0) {
        std::wcsncpy(out, value.c_str(), static_cast<std::size_t>(size) - 1);
    } else {
        std::wcsncpy(out, fallback, static_cast<std::size_t>(size) - 1);
    }
    // wcsncpy writes no zero when the text fills the whole count, so the last element is set here
    // for either source.
    out[size - 1] = L'\0';
}

// Bit 4 wins over the low two bits: mode 6 gives the chosen crossing colour, mode 2 gives 256 and
// mode 1 gives -1.
std::int16_t JointColour(const start_design_data& s) {
    if (s.crossing_mode & 4) return s.crossing_colour;
    // Never merged draws the joints as faces; always merged, or a mode the dialog never stores, draws none.
    return (s.crossing_mode & 3) == 2 ? 256 : -1;
}

}  // namespace

// The widest facet whose chord dips no deeper than the wall's thickness below the convex face,
// from r * (1 - cos(f / 2)) = w. With radius 0.75, thickness 0.5 and side 0, r is 1, so f = 2 *
// acos(0.5), or 120 degrees. The limit of -1 keeps acos defined when the wall is thicker than the
// circle's diameter.
double MaxFacetAngle(int entity) {
    const sketch_entity& e = SketchEntities()[entity];
    const double w = e.thickness;
    // The part of the thickness on the convex side: side +1 lies right of the axis, which is outside on a
    // counter-clockwise arc and inside on a clockwise one.
    double outside = 0.0;
    if (e.side == 0)
        outside = w / 2;
    else if ((e.side == 1 && e.direction) || (e.side == -1 && !e.direction))
        outside = w;
    const double r = e.radius + outside;
    if (w <= 0 || r <= 0) return kPi;
    return 2 * std::acos(std::max(-1.0, 1 - w / r));
}

// Replaces the sweep of each arc by the sweep of one of its equal facets. The whole sweep is lost
// by this, so a second call on the same entities would divide them again.
int SetArcFacetAngles(int type, int count, double deviation, double length) {
    std::vector<sketch_entity>& entities = SketchEntities();
    for (std::size_t i = 0; i < entities.size(); ++i) {
        sketch_entity& e = entities[i];
        if (e.centre < 0) continue;
        const double r = e.radius, s = e.sweep, m = MaxFacetAngle(static_cast<int>(i));
        double f = m;
        if (type == 0)
            f = s / std::max(count, 1);
        else if (type == 1)
            f = r - deviation < 0.0001 || deviation <= 0 ? s / 2 : 2 * std::acos((r - deviation) / r);
        else if (type == 2) {
            // Half the chord over the radius is the sine of half the facet's angle. A length of 1
            // on radius 1 gives 60 degrees, so a sweep of 90 degrees is cut into ceil(1.5) = 2
            // facets of 45. A chord as long as the diameter or longer, or no length, halves the
            // arc.
            const double x = 0.5 * length / r;
            f = x + 0.0001 > 1 || length <= 0 ? s / 2 : 2 * std::asin(x);
        }
        // Whatever the user asked for, a facet may not exceed the limit set by the wall's
        // thickness; an unknown type uses that limit itself.
        if (m < f) f = m;
        // A degenerate angle would give no count: the arc is then cut in two.
        const double k = f > 1e-9 ? std::ceil(s / f - 1e-9) : 2.0;
        const int pieces = static_cast<int>(std::clamp(k, 2.0, 10000.0));
        e.sweep = s / pieces;
    }
    return 0;
}

// A failed write only warns: the remaining settings are still written and the answer stays 0.
int SaveDesignSettings() {
    const auto vars = SettingsVars();
    if (DefaultsPutSyms(vars) < 0) Err(ERR_NORMAL, L"Unable to write defaults!");
    const start_design_data& s = g_start_design;
    AproxParams.type = static_cast<std::int16_t>(s.approximation);
    AproxParams.nr_seg = static_cast<std::int16_t>(s.segment_count);
    AproxParams.max_dif = s.deviation;
    AproxParams.len_seg = s.segment_length;
    WriteAproxParams();
    const wchar_t* mode = g_design_settings.wall_mode == DESIGN_PLAN ? L"2"
                          : g_design_settings.wall_mode == DESIGN_3D ? L"3"
                                                                     : L"4";
    if (DefaultsPutSym(L"QXZO", -1, mode, 1.0) < 0) Err(ERR_NORMAL, L"Unable to write defaults!");
    return 0;
}

// Leaves by -1 in two ways: with cancelled set, DesignFromSketch also undoes what was done on the
// way; without it, there was simply nothing to design. solid keeps the value of the last completed
// pass.
int DesignInput(std::int32_t dcl_id, std::int16_t* joint_colour, std::int32_t* solid, remembered_layer** layers,
                bool* cancelled) {
    *cancelled = false;
    if (!g_design_initialised) {
        Err(ERR_NORMAL, L"QX058_init must be called before!");
        return -1;
    }
    design_settings& d = g_design_settings;
    start_design_data& s = g_start_design;
    d.composition = CurrentComposition();
    const auto vars = SettingsVars();
    if (DefaultsGetSyms(vars) < 0) {
        InitDefaults();
        DefaultsGetSyms(vars);
    }
    s.approximation = AproxParams.type;
    s.segment_count = AproxParams.nr_seg;
    s.deviation = AproxParams.max_dif;
    s.segment_length = AproxParams.len_seg;
    // Room for one character and the zero. A stored mode other than 2, 3 or 4 leaves wall_mode as
    // it was.
    wchar_t mode[2];
    SymbolText(L"QXZO", mode, 2, L"4");
    if (mode[0] == L'2')
        d.wall_mode = DESIGN_PLAN;
    else if (mode[0] == L'3')
        d.wall_mode = DESIGN_3D;
    else if (mode[0] == L'4')
        d.wall_mode = DESIGN_3D_AXIS;
    SymbolText(L"QXE2", d.type_code, 3, L"00");
    // The type code read just before is part of this symbol's name: code "00" reads CM00.
    SymbolText((std::wstring(L"CM") + d.type_code).c_str(), d.element_name, 21, L"_");
    SymbolText(L"CM02", s.arc_element_name, 21, L"_");
    if (StartDesignDialog(dcl_id, &s) <= 0) {
        *cancelled = true;
        return -1;
    }
    *joint_colour = JointColour(s);
    wchar_t prompt[101];
    std::wcsncpy(prompt, HGetMessage(2, kMsgPrompt), 100);
    prompt[100] = L'\0';
    d.first_pass = 1;
    seg_data naming{};
    naming.height = d.height;
    naming.base = d.base_elevation;
    for (;;) {
        acutPrintf(L"%ls", prompt);
        ads_name ss;
        const int status = acedSSGet(nullptr, nullptr, nullptr, nullptr, ss);
        // A cancel drops the whole command, earlier passes included, while any other status
        // without a selection ends the passes and goes on with what was read.
        if (status == RTCAN) {
            *cancelled = true;
            return -1;
        }
        if (status != RTNORM) break;
        ConvertLwPolylinesOfSelection(ss);
        long length = 0;
        if (acedSSLength(ss, &length) != RTNORM || length == 0) {
            acedSSFree(ss);
            break;
        }
        // Marked before the new selection is read, else the entities of this pass would be marked
        // as earlier ones too.
        MarkSketchEntities(SKETCH_EARLIER_PASS);
        const int read = ReadSketchSelection(ss);
        // Freed before the result is tested, so the refusal below can start another round without
        // leaking the set. A refused pass leaves first_pass at 1.
        acedSSFree(ss);
        if (read < 0) {
            RefuseAnswer(HGetMessage(2, 3), nullptr);
            continue;
        }
        std::wcscpy(d.arc_element_name, s.arc_element_name);
        if (DesignWallDialog(dcl_id, &d) < 0) {
            acedRedraw(nullptr, 0);
            *cancelled = true;
            return -1;
        }
        // Plan mode makes only the layer of kind -3, 3D adds -2, and 3D with axis adds -1 as well.
        const std::int16_t kinds[3] = {-3, -2, -1};
        for (std::int16_t kind : kinds) {
            if (kind == -2 && d.wall_mode == DESIGN_PLAN) continue;
            if (kind == -1 && d.wall_mode != DESIGN_3D_AXIS) continue;
            wchar_t name[kWallLayerSize];
            // The base name is copied in afresh for each kind, so none builds on the name made for
            // the one before.
            std::wcscpy(name, kCurrentBase);
            MakeWallLayer(&naming, kind, name);
            RememberLayer(layers, name);
        }
        *solid = d.solid;
        d.first_pass = 0;
    }
    acedRedraw(nullptr, 0);
    if (SketchEntities().empty()) return -1;
    // Done once after the last pass: inside the loop, the arcs of earlier passes would be divided
    // again with every further pass.
    SetArcFacetAngles(s.approximation, s.segment_count, s.deviation, s.segment_length);
    double level = 0, second = 0;
    GetFloorLevels(d.floor, &level, &second, 4);
    SetDesignLevel(level, d.wall_mode);
    return 0;
}

// Runs input, computing, erasing, drawing and saving in that order, each only while status is 0,
// then cleans up on every path. Answers 1 for a cancelled or failed design too.
int DesignFromSketch() {
    resbuf echo{};
    const bool have_echo = acedGetVar(L"CMDECHO", &echo) == RTNORM;
    resbuf quiet{};
    quiet.restype = RTSHORT;
    quiet.resval.rint = 0;
    acedSetVar(L"CMDECHO", &quiet);
    // Everything up to the matching end forms one undo step for the user.
    Undo(L"_GROUP");
    PlaneSetXY();
    HatchSetWarned(1);
    RegisterWallApps();
    ResetPointPool();
    DesignArraysInit();
    std::int16_t joint = -1;
    std::int32_t solid = 0;
    remembered_layer* layers = nullptr;
    bool cancelled = false;
    int status = DesignInput(dcl_file_id, &joint, &solid, &layers, &cancelled);
    if (status == 0) status = DesignStages(joint);
    // The sketch goes only once the walls stand, so that a failed design leaves it in the drawing.
    if (status == 0 && g_start_design.remove_sketch) EraseSketchEntities();
    if (status == 0) DrawDesignSandwiches(solid);
    if (status == 0) SaveDesignSettings();
    DesignArraysFree();
    FreePointPool();
    // The list and its nodes belong to this function once DesignInput has filled it, even when the
    // input failed. The next pointer is read before its node is freed.
    while (layers) {
        remembered_layer* next = layers->next;
        JSetLayerState(layers->name, 2, 1);
        std::free(layers);
        layers = next;
    }
    // The group has to be closed before the U below, which then takes back the whole group at
    // once.
    Undo(L"_END");
    // A cancelled input has drawn nothing, but polylines converted and layers made on the way are taken back.
    if (cancelled) acedCommand(RTSTR, L"._U", 0);
    if (status != 0) RestoreCurrentLayer();
    // Put back only if it was read; otherwise echo holds no value to restore.
    if (have_echo) acedSetVar(L"CMDECHO", &echo);
    return 1;
}

// Document switching stays disabled while the command works on the current drawing, so each way
// out has to enable it again.
std::int32_t DesignCommand() {
    acDocManager->disableDocumentActivation();
    wchar_t title[512];
    std::wcsncpy(title, HGetMessage(2, kMsgTitle), 511);
    title[511] = L'\0';
    C101GetHeader(title, L"", 1);
    // Remembered before the layer key is invoked, so that a failure here or in DesignFromSketch
    // can return to the user's layer.
    RememberCurrentLayer();
    if (InvokeQC014A(L"TK", 1) < 0) {
        RestoreCurrentLayer();
        acDocManager->enableDocumentActivation();
        return 3;
    }
    qx058_init();
    // Defaults are set only while the settings are uninitialised, so values already held are kept;
    // DesignInput refuses to run without that flag.
    if (!g_design_initialised) DesignSettingsDefaults();
    MakeWallLayer(nullptr, 0, nullptr);
    const int status = DesignFromSketch();
    acDocManager->enableDocumentActivation();
    return status < 0 ? 3 : 1;
}
