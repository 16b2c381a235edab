// ZuQxModule as a user runs it: its commands with the test plug-in (copied under the plug-ins' names beside the
// module), what the plug-in was handed, the entities it made, the parts they became, and Escape at every prompt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "apps/command_stack.h"
#include "apps/document.h"
#include "apps/modules.h"
#include "host/dxf/dxf_support.h"
#include "host/editor/editor_session.h"
#include "lisp/functions.h"
#include "module_loading.h"
#include "modulehost/entity_interface.h"
#include "support/handle_lists.h"
#include "support/parts.h"

namespace {

namespace fs = std::filesystem;

using edtest::Rb;

const fs::path kOut = QX_OUT_DIR;
const char* const kPluginNames[] = {"TAGDOT.CRX", "MAPKEY.CRX", "MAPKEY_S.CRX", "FORMAT.CRX"};

// A folder of its own for the module, with a dictionary (none when empty) and the test plug-in under the plug-ins'
// names when asked.
fs::path ModuleFolder(const fs::path& dictionary, bool plugins) {
    static int made = 0;
    const fs::path folder =
        fs::path(QX_TEST_TMP) / ("modulehost-" + std::to_string(getpid()) + "-" + std::to_string(++made));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(kOut / "ZuQxModule.arx", folder / "ZuQxModule.arx");
    if (!dictionary.empty()) fs::copy_file(dictionary, folder / "ZuQxModuleDict.qxr");
    if (plugins) {
        for (const char* name : kPluginNames) fs::copy_file(kOut / "QxTestPlugin.crx", folder / name);
    }
    return folder;
}

struct Entity {
    std::wstring type, handle, layer;
    std::vector<std::wstring> xdata;  // the strings of the xdata (1001, 1000), in order
    Rb list;
};

// The drawing's entities in drawing order, sub-entities included.
std::vector<Entity> Entities() {
    std::vector<Entity> out;
    Rb apps(acutBuildList(RTSTR, L"*", 0));
    ads_name e;
    for (int s = acdbEntNext(nullptr, e); s == RTNORM; s = acdbEntNext(e, e)) {
        Entity entity;
        entity.list.reset(acdbEntGetX(e, apps.get()));
        bool in_xdata = false;
        for (const resbuf* g = entity.list.get(); g; g = g->rbnext) {
            const std::wstring text = (g->restype >= 0 && g->restype <= 9) || g->restype >= 1000
                                          ? (g->resval.rstring ? g->resval.rstring : L"")
                                          : L"";
            if (g->restype == 0) entity.type = text;
            if (g->restype == 5) entity.handle = text;
            if (g->restype == 8) entity.layer = text;
            in_xdata = in_xdata || g->restype == -3;
            if (in_xdata && (g->restype == 1001 || g->restype == 1000)) entity.xdata.push_back(text);
        }
        out.push_back(std::move(entity));
    }
    return out;
}

std::vector<std::wstring> Types(const std::vector<Entity>& entities) {
    std::vector<std::wstring> out;
    for (const Entity& e : entities) out.push_back(e.type);
    return out;
}

// What Escape must leave as it was: every live entity with its handle, layer and xdata.
std::wstring Summary() {
    std::wstring out;
    for (const Entity& e : Entities()) {
        out += e.type + L" " + e.handle + L" " + e.layer;
        for (const std::wstring& x : e.xdata) out += L" " + x;
        out += L"\n";
    }
    return out;
}

// The lines the plug-in logged, without their "[plugin] " mark.
std::vector<std::wstring> PluginLog() {
    std::vector<std::wstring> out;
    const std::wstring& text = qx::transcript().text;
    const std::wstring mark = L"\n[plugin] ";
    for (auto at = text.find(mark); at != std::wstring::npos; at = text.find(mark, at + 1)) {
        const auto from = at + mark.size();
        out.push_back(text.substr(from, text.find(L'\n', from) - from));
    }
    return out;
}

bool Printed(const std::wstring& text) { return qx::transcript().text.find(text) != std::wstring::npos; }

const resbuf* Item(const resbuf* list, int code) {
    for (; list; list = list->rbnext)
        if (list->restype == code) return list;
    return nullptr;
}

std::wstring Text(const resbuf* list, int code) {
    const resbuf* g = Item(list, code);
    return g && g->resval.rstring ? g->resval.rstring : L"";
}

std::vector<std::wstring> Handles(std::span<const Entity> entities) {
    std::vector<std::wstring> out;
    for (const Entity& e : entities) out.push_back(e.handle);
    return out;
}

bool Logged(const std::wstring& line) {
    for (const std::wstring& l : PluginLog())
        if (l == line) return true;
    return false;
}

std::wstring LayerColour(const wchar_t* name) {
    Rb record(acdbTblSearch(L"LAYER", name, 0));
    for (const resbuf* g = record.get(); g; g = g->rbnext)
        if (g->restype == 62) return std::to_wstring(g->resval.rint);
    return L"missing";
}

// Sets an environment value for the rest of a test and gives the old one back at its end.
class EnvironmentValue {
public:
    EnvironmentValue(const wchar_t* name, const wchar_t* value) : name_(name) {
        wchar_t old[kPathTextMax] = L"";
        acedGetEnv(name, old, kPathTextMax);
        old_ = old;
        acedSetEnv(name, value);
    }
    ~EnvironmentValue() { acedSetEnv(name_, old_.c_str()); }

private:
    const wchar_t* name_;
    std::wstring old_;
};

std::wstring Variable(const wchar_t* name) {
    resbuf value{};
    if (acedGetVar(name, &value) != RTNORM || value.restype != RTSTR) return L"";
    std::wstring text = value.resval.rstring;
    std::free(value.resval.rstring);
    return text;
}

// The handles a part's record lists, in order.
std::vector<std::wstring> PartMembers(const std::wstring& part) {
    grow_array handles{};
    std::vector<std::wstring> out;
    if (ReadPartHandles(part.c_str(), &handles)) {
        const auto* items = static_cast<const wchar_t*>(handles.data);
        for (int i = 0; i < handles.count; ++i) out.emplace_back(items + i * kHandleItemSize);
    }
    ArrayFree(&handles);
    return out;
}

class ModuleHost : public ::testing::Test {
protected:
    void TearDown() override {
        if (!module_.empty()) {
            EXPECT_EQ(qx::unload_module(module_), L"");
        }
        qx::unload_module(L"qclayers", true);
        qx::unload_module(L"qxmsgdict", true);
    }

    // A drawing with the script as its input, the layer manager and the module from a folder of its own; lengths in
    // millimetres at the scale 1:50.
    void Start(const std::wstring& script, bool plugins = true,
               const fs::path& dictionary = fs::path(QX_SOURCE_DIR) / "data/ZuQxModuleDict.qxr") {
        session_ = std::make_unique<edtest::Session>(script);
        ASSERT_EQ(qx::load_module(L"qxmsgdict"), L"");
        ASSERT_EQ(qx::load_module(L"qclayers"), L"");
        module_ = (ModuleFolder(dictionary, plugins) / "ZuQxModule.arx").wstring();
        ASSERT_EQ(qx::load_module(module_), L"");
        Rb t(acutNewRb(RTT));
        acedPutSym(L"QX_UNITS_M-MM", t.get());
        Rb scale(acutBuildList(RTSHORT, 50, 0));
        acedPutSym(L"qxmer", scale.get());
    }

    void Run() { session_->run(); }

    std::unique_ptr<edtest::Session> session_;
    std::wstring module_;
};

// ---- Commands and their names ---------------------------------------------------------------------------------------

TEST_F(ModuleHost, CommandsAndLispFunctionsComeFromTheDictionary) {
    Start(L"", false, fs::path(QX_SOURCE_DIR) / "tests/fixtures/modulehost/ZuQxModuleDict.qxr");
    std::vector<std::wstring> globals, locals;
    for (const qx::RegisteredCommand& c : qx::registered_commands()) {
        if (c.group != L"QUAVEX_2D") continue;
        globals.push_back(c.global_name);
        locals.push_back(c.local_name);
        EXPECT_EQ(c.flags, 1) << "transparent";
    }
    // The global name before the first comma, the local name after the last; without a comma the whole text.
    EXPECT_EQ(globals,
              (std::vector<std::wstring>{L"QXTAG1x", L"QXTAG2x", L"QXTAG3x", L"QXTAG4x", L"QXTAG5x", L"QXTAG6x",
                                         L"QXTAGEDITx", L"QXKEYB2Dx", L"QXKEYSITEx", L"NOCOMMAx", L"QXFORMATx"}));
    EXPECT_EQ(locals, (std::vector<std::wstring>{L"QXTAG1x", L"QXTAG2x", L"QXTAG3x", L"QXTAG4x", L"QXTAG5x", L"QXTAG6x",
                                                 L"ZNACKAx", L"QXKEYB2Dx", L"SITUACEx", L"NOCOMMAx", L"QXFORMATx"}));
    for (const wchar_t* f : {L"C:QXTAG1", L"C:QXTAGEDIT", L"C:NOCOMMA", L"C:QXFORMAT", L"C:QXKEYSITE"})
        EXPECT_TRUE(qx::is_lisp_function_defined(f)) << f;
    EXPECT_FALSE(qx::is_lisp_function_defined(L"C:ZNACKA"));

    ASSERT_EQ(qx::unload_module(module_), L"");
    module_.clear();
    for (const qx::RegisteredCommand& c : qx::registered_commands()) EXPECT_NE(c.group, L"QUAVEX_2D");
    EXPECT_FALSE(qx::is_lisp_function_defined(L"C:QXTAG1"));
}

TEST_F(ModuleHost, WithoutItsDictionaryTheModuleServesNoCommand) {
    Start(L"", false, fs::path());
    for (const qx::RegisteredCommand& c : qx::registered_commands()) EXPECT_NE(c.group, L"QUAVEX_2D");
    const auto functions = qx::defined_lisp_functions();
    EXPECT_TRUE(
        std::none_of(functions.begin(), functions.end(), [](const std::wstring& f) { return f.starts_with(L"C:QX"); }));
}

// ---- Tags ---------------------------------------------------------------------------------------------------------

TEST_F(ModuleHost, TagAtAPointBecomesOnePart) {
    Start(L"QXTAG1x\n5,5\n");
    Run();
    // The element group's layers, the floor's UCS, the banner.
    EXPECT_EQ(LayerColour(L"S1SY0012W"), L"55");
    EXPECT_EQ(LayerColour(L"S1SY0012Y"), L"2");
    EXPECT_EQ(LayerColour(L"S1SY0012Z"), L"2");
    EXPECT_EQ(Variable(L"UCSNAME"), L"01");
    EXPECT_TRUE(
        Printed(L"\n------------------------------------------------------------\n"
                L"                        Tags                       QUAVEX 2D\n"
                L"------------------------------------------------------------\n"));
    Rb library(acdbTblSearch(L"BLOCK", L"QXTAGSYMBOL", 0));
    EXPECT_TRUE(library) << "the block library's blocks are defined";

    EXPECT_EQ(PluginLog(), (std::vector<std::wstring>{
                               L"SetQx2000",
                               L"Tagdot units 1000 scale 50 colour 256 symbols S1SY001 style Standard mode 1",
                               L"entity POINT S1SY001 5,5",
                               L"block made 5100 name *U0",
                               L"handles c350 c351 in one buffer",
                           }));
    const std::vector<Entity> made = Entities();
    ASSERT_EQ(Types(made), (std::vector<std::wstring>{L"TEXT", L"LINE", L"LWPOLYLINE", L"INSERT"}))
        << "the marker and the library's reference are erased";
    const std::wstring part = L"$" + made[0].handle;
    for (const Entity& e : made) EXPECT_EQ(e.xdata, (std::vector<std::wstring>{part, L"TA5"})) << e.type;
    EXPECT_EQ(PartMembers(part), Handles(made));
    EXPECT_EQ(Item(made[2].list.get(), 42)->resval.rreal, 1.0) << "the polyline's bulge";
    EXPECT_EQ(GetModuleHandleW(L"TAGDOT.CRX"), nullptr) << "the plug-in is freed";
}

// Modes 2 to 6: a point, a leader of two points, or of three with the second leg handed over first. The first runs
// as the LISP command.
TEST_F(ModuleHost, TagModesHandTheirMarkersOver) {
    Start(
        L"QXTAG2\n1,1\nQXTAG3x\n0,10\n8,10\nQXTAG4x\n0,20\n8,20\nQXTAG5x\n0,30\n8,30\n8,40\n"
        L"QXTAG6x\n0,50\n8,50\n8,60\n");
    Run();
    std::vector<std::wstring> calls;
    for (const std::wstring& line : PluginLog())
        if (line.starts_with(L"Tagdot ") || line.starts_with(L"entity ")) calls.push_back(line);
    const std::wstring call = L"Tagdot units 1000 scale 50 colour 256 symbols S1SY001 style Standard mode ";
    EXPECT_EQ(calls, (std::vector<std::wstring>{
                         call + L"2",
                         L"entity POINT S1SY001 1,1",
                         call + L"3",
                         L"entity LINE S1SY001 0,10",
                         call + L"4",
                         L"entity LINE S1SY001 0,20",
                         call + L"5",
                         L"entity LINE S1SY001 8,30",
                         L"entity LINE S1SY001 0,30",
                         call + L"6",
                         L"entity LINE S1SY001 8,50",
                         L"entity LINE S1SY001 0,50",
                     }));
    // Each command's output is a part of its own; the texts stand where the markers ended.
    std::map<std::wstring, int> parts;
    for (const Entity& e : Entities()) {
        ASSERT_EQ(e.xdata.size(), 2u) << e.type;
        EXPECT_EQ(e.xdata[1], L"TA5");
        ++parts[e.xdata[0]];
    }
    EXPECT_EQ(parts.size(), 5u);
    for (const auto& [part, count] : parts) EXPECT_EQ(count, 4) << part;
    const std::vector<Entity> all = Entities();
    EXPECT_EQ(Item(all[4].list.get(), 10)->resval.rpoint[0], 8.0) << "mode 3 tags the leader's end";
}

// Without the block library's folder the tag commands say so and go no further.
TEST_F(ModuleHost, TagsNeedTheBlockLibrary) {
    Start(L"QXTAG1x\n");
    const EnvironmentValue unset(L"QXDWG", L"");
    Run();
    EXPECT_TRUE(Printed(L"\nThe environment variable QXDWG is not set: the block library cannot be found."));
    EXPECT_FALSE(Printed(L"Point of the tag"));
    EXPECT_TRUE(PluginLog().empty());
}

// The picked tag goes to the plug-in with the entities after it, is erased, and comes back through the replay;
// what comes back joins the tag's part.
TEST_F(ModuleHost, TagEditPutsThePickedTagBackIntoItsPart) {
    Start(L"QXTAG1x\n5,5\n(setvar \"CECOLOR\" \"3\")\nQXTAGEDITx\n10,5\n");
    Run();
    const std::vector<std::wstring> log = PluginLog();
    const auto edit =
        std::find(log.begin(), log.end(), L"TagdotEdit units 1000 scale 50 colour 3 symbols S1SY001 style Standard");
    ASSERT_NE(edit, log.end());
    EXPECT_EQ(std::vector<std::wstring>(edit + 1, log.end()),
              (std::vector<std::wstring>{L"entity LINE S1SY0012W 5,5"}));
    const std::vector<Entity> now = Entities();
    ASSERT_EQ(Types(now), (std::vector<std::wstring>{L"TEXT", L"LWPOLYLINE", L"INSERT", L"LINE"}));
    const std::wstring part = L"$" + now[0].handle;
    EXPECT_EQ(now[3].xdata, (std::vector<std::wstring>{part, L"TA5"}));
    EXPECT_EQ(PartMembers(part), Handles(now)) << "the erased line is no member any more";
}

// ---- Map keys ---------------------------------------------------------------------------------------------------

// What the map keys are picked over: two lines and a reference of a block with an attribute.
void DrawKeyedThings() {
    const ads_point origin = {0, 0, 0}, right = {4, 0, 0}, up = {0, 2, 0}, at = {20, 0, 0};
    for (resbuf* list :
         {acutBuildList(RTDXF0, L"BLOCK", 2, L"ATTBLOCK", 70, 0, 10, origin, 0),
          acutBuildList(RTDXF0, L"LINE", 10, origin, 11, right, 0),
          acutBuildList(RTDXF0, L"LINE", 10, origin, 11, up, 0), acutBuildList(RTDXF0, L"ENDBLK", 0),
          acutBuildList(RTDXF0, L"LINE", 8, L"KEYED", 10, origin, 11, right, 0),
          acutBuildList(RTDXF0, L"LINE", 8, L"KEYED", 10, up, 11, right, 0),
          acutBuildList(RTDXF0, L"INSERT", 8, L"KEYED", 66, 1, 2, L"ATTBLOCK", 10, at, 0),
          acutBuildList(RTDXF0, L"ATTRIB", 8, L"KEYED", 10, at, 40, 0.5, 1, L"A1", 2, L"NUMBER", 70, 0, 0),
          acutBuildList(RTDXF0, L"SEQEND", 0)}) {
        Rb owned(list);
        acdbEntMake(list);
    }
}

const wchar_t* const kKeyedSelection = L"50,50\nW\n-5,-5\n40,10\n\n";

std::vector<std::wstring> CollectedLines(const std::vector<std::wstring>& log) {
    std::vector<std::wstring> out;
    for (const std::wstring& line : log)
        if (line.starts_with(L"entity ") || line.starts_with(L"block ")) out.push_back(line);
    return out;
}

TEST_F(ModuleHost, MapKeyHandsOverThePointAndTheSelectionWithItsBlocks) {
    Start(std::wstring(L"QXKEYB2Dx\n") + kKeyedSelection);
    DrawKeyedThings();
    const std::wstring before = Summary();
    Run();
    const std::vector<std::wstring> log = PluginLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1], L"MapkeyDlgB2D_2K units 1000 scale 50 site S1TA001 symbols S1SY001");
    EXPECT_EQ(
        CollectedLines(log),
        (std::vector<std::wstring>{L"entity POINT S1TA001 50,50", L"entity LINE KEYED 0,0", L"entity LINE KEYED 0,2",
                                   L"entity INSERT KEYED 20,0", L"entity ATTRIB KEYED 20,0", L"entity SEQEND KEYED",
                                   L"block BLOCK ATTBLOCK", L"block LINE", L"block LINE", L"block ENDBLK"}));
    for (const wchar_t* layer : {L"S1SY0012W", L"S1SY0012Y", L"S1SY0012Z", L"S1TA0012Z", L"S1TA0012Y"})
        EXPECT_NE(LayerColour(layer), L"missing") << layer;

    // The user's selection stays as it was; the POINT is gone; the key is one part tagged TA1, sub-entities too.
    const std::vector<Entity> now = Entities();
    ASSERT_EQ(Types(now), (std::vector<std::wstring>{L"LINE", L"LINE", L"INSERT", L"ATTRIB", L"SEQEND", L"TEXT",
                                                     L"INSERT", L"ATTRIB", L"SEQEND"}));
    std::wstring kept;
    for (int i = 0; i < 5; ++i) kept += now[i].type + L" " + now[i].handle + L" " + now[i].layer + L"\n";
    EXPECT_EQ(kept, before);
    const std::wstring part = L"$" + now[5].handle;
    for (int i = 5; i < 9; ++i) EXPECT_EQ(now[i].xdata, (std::vector<std::wstring>{part, L"TA1"})) << now[i].type;
    EXPECT_EQ(PartMembers(part), (std::vector<std::wstring>{now[5].handle, now[6].handle}));
    EXPECT_EQ(Text(now[7].list.get(), 1), L"KEY");

    // Saved, the drawing is one that another program reads without a fault.
    const fs::path file = fs::path(QX_TEST_TMP) / ("modulehost-" + std::to_string(getpid()) + ".dxf");
    std::wstring error;
    ASSERT_TRUE(qx::save_document(session_->document(), file.wstring(), error)) << error;
    std::string out;
    EXPECT_EQ(qx::test::check_dxf("audit " + file.string(), &out), 0) << out;
}

TEST_F(ModuleHost, MapKeyWithNothingSelectedLoadsNoPlugin) {
    Start(L"QXKEYB2Dx\n50,50\n\n");
    DrawKeyedThings();
    const std::wstring before = Summary();
    Run();
    EXPECT_TRUE(PluginLog().empty());
    EXPECT_EQ(Summary(), before) << "the POINT is erased again";
}

TEST_F(ModuleHost, SiteMapKeyMakesOneText) {
    Start(std::wstring(L"QXKEYSITEx\n") + kKeyedSelection);
    DrawKeyedThings();
    Run();
    const std::vector<std::wstring> log = PluginLog();
    EXPECT_EQ(log, (std::vector<std::wstring>{
                       L"SetQx2000", L"Mapkeya_situace units 1000 scale 50 site S1TA001", L"entity POINT S1TA001 50,50",
                       L"entity LINE KEYED 0,0", L"entity LINE KEYED 0,2", L"entity INSERT KEYED 20,0",
                       L"entity ATTRIB KEYED 20,0", L"entity SEQEND KEYED", L"block BLOCK ATTBLOCK", L"block LINE",
                       L"block LINE", L"block ENDBLK", L"profile path ends with \\", L"stubs 11000",
                       L"handles c350 c351 in one buffer"}));
    const std::vector<Entity> now = Entities();
    ASSERT_EQ(now.size(), 6u);
    EXPECT_EQ(now[5].type, L"TEXT") << "the circle went with the discarded buffer";
    EXPECT_EQ(now[5].layer, L"S1TA0012Z");
    EXPECT_EQ(now[5].xdata, (std::vector<std::wstring>{L"$" + now[5].handle, L"TA4"}));
    EXPECT_EQ(Variable(L"UCSNAME"), L"01");
}

TEST_F(ModuleHost, FloorMapKeyUsesTheHostServicesAndGetsItsLayerBack) {
    Start(std::wstring(L"QXKEY2Dx\n") + kKeyedSelection);
    DrawKeyedThings();
    Run();
    const std::vector<std::wstring> log = PluginLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1], L"MapkeyDlg2D_2K units 1000 scale 50 site S1TA001 sections S1SC001 insulation S1IZ001");
    EXPECT_EQ(CollectedLines(log),
              (std::vector<std::wstring>{L"entity POINT S1TA001 50,50", L"entity LINE KEYED 0,0",
                                         L"entity LINE KEYED 0,2", L"entity INSERT KEYED 20,0", L"block BLOCK ATTBLOCK",
                                         L"block LINE", L"block LINE", L"block ENDBLK"}))
        << "the selection without its sub-entities";
    EXPECT_EQ(LayerColour(L"S1SC0012H"), L"55");
    EXPECT_EQ(LayerColour(L"S1IZ0012H"), L"47");
    EXPECT_EQ(LayerColour(L"S1TA0012Z"), L"55");
    for (const wchar_t* line :
         {L"entmake now 5100", L"layer S1SC0012H colour 55", L"first layer 0", L"missing layer null", L"clayer S1TA001",
          L"setvar 5100", L"command 5100", L"regapp 5100", L"handle of a missing block 0 []"})
        EXPECT_TRUE(Logged(line)) << line;
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::wstring& l) {
        return l.starts_with(L"handle of the first block 0 ") && !l.ends_with(L" sentinel") && !l.ends_with(L" 0 ");
    }));
    EXPECT_EQ(Variable(L"CLAYER"), L"S1TA001") << "the layer the plug-in changed comes back";

    // What the plug-in made at once and by command is tagged TA3; an entity with xdata gets the tag appended.
    const std::vector<Entity> now = Entities();
    ASSERT_EQ(Types(now), (std::vector<std::wstring>{L"LINE", L"LINE", L"INSERT", L"ATTRIB", L"SEQEND", L"LINE",
                                                     L"LINE", L"LINE"}));
    const std::wstring part = L"$" + now[5].handle;
    EXPECT_EQ(now[5].layer, L"S1SC0012H");
    EXPECT_EQ(now[6].xdata, (std::vector<std::wstring>{part, L"TA3"}));
    EXPECT_EQ(now[7].xdata, (std::vector<std::wstring>{L"QXTESTAPP", L"marked", part, L"TA3"}));
    EXPECT_EQ(PartMembers(part), Handles(std::span(now).subspan(5)));
}

// ---- Sheet format -----------------------------------------------------------------------------------------------

TEST_F(ModuleHost, SheetFormatGetsTheRectangleAndLeavesTheFrameUntagged) {
    Start(L"QXFORMATx\n0,0\n100,50\n");
    Run();
    EXPECT_EQ(PluginLog(), (std::vector<std::wstring>{L"SetQx2000", L"Set_formats units 1000 scale 50 layers S1SF001",
                                                      L"entity LWPOLYLINE S1SF001 0,0"}));
    EXPECT_EQ(LayerColour(L"S1SF0012"), L"55");
    const std::vector<Entity> now = Entities();
    ASSERT_EQ(Types(now), (std::vector<std::wstring>{L"INSERT"})) << "the rectangle is erased";
    EXPECT_EQ(now[0].xdata, (std::vector<std::wstring>{L"QX_LT_ELEM", L"FORMAT"}));
    EXPECT_EQ(Text(now[0].list.get(), 2).substr(0, 2), L"*U");
}

TEST_F(ModuleHost, SheetFormatCancelledInThePluginPutsTheRectangleBack) {
    Start(L"(setq qxtestplugin \"cancel\")\nQXFORMATx\n0,0\n100,50\n");
    Run();
    EXPECT_TRUE(Logged(L"cancel"));
    const std::vector<Entity> now = Entities();
    ASSERT_EQ(Types(now), (std::vector<std::wstring>{L"LWPOLYLINE"}));
    EXPECT_EQ(Item(now[0].list.get(), 90)->resval.rlong, 4);
}

// A rectangle cancelled in the middle makes no sheet and never takes an older polyline of the user's.
TEST_F(ModuleHost, SheetFormatWithoutANewRectangleEndsAndKeepsTheUsersPolyline) {
    Start(L"QXFORMATx\n0,0\n<esc>\n");
    const ads_point a = {0, 0, 0}, b = {10, 0, 0}, c = {10, 10, 0};
    Rb own(acutBuildList(RTDXF0, L"LWPOLYLINE", 90, 3, 10, a, 10, b, 10, c, 0));
    ASSERT_EQ(acdbEntMake(own.get()), RTNORM);
    const std::wstring before = Summary();
    Run();
    EXPECT_FALSE(Logged(L"SetQx2000"));
    EXPECT_EQ(Summary(), before);
}

// ---- Scale, units and missing plug-ins ----------------------------------------------------------------------------

struct ScaleCase {
    const wchar_t* setup;  // LISP typed before the command
    const wchar_t* call;   // as the plug-in logs it
};

class PluginArguments : public ModuleHost, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(PluginArguments, UnitsAndScaleComeFromTheSymbolsAndUseri1) {
    Start(std::wstring(GetParam().setup) + L"QXFORMATx\n0,0\n10,10\n");
    Run();
    EXPECT_TRUE(Logged(std::wstring(L"Set_formats ") + GetParam().call + L" layers S1SF001")) << GetParam().setup;
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, PluginArguments,
    ::testing::Values(ScaleCase{L"(setq qxmer 20)\n", L"units 1000 scale 20"},
                      ScaleCase{L"(setq qxmer nil)\n", L"units 1000 scale 50"},
                      ScaleCase{L"(setq qxmer nil)\n(setvar \"USERI1\" 100)\n", L"units 1000 scale 100"},
                      ScaleCase{L"(setq qxmer 0)\n(setvar \"USERI1\" 200)\n", L"units 1000 scale 200"},
                      ScaleCase{L"(setq qxmer -5)\n", L"units 1000 scale 50"},
                      ScaleCase{L"(setq qxmer 2.5)\n", L"units 1000 scale 50"},
                      ScaleCase{L"(setq QX_UNITS_M-MM nil)\n", L"units 1 scale 50"}));

// The plug-ins outside the system may be missing: their commands then end without a word and change nothing.
TEST_F(ModuleHost, MissingPluginsEndTheirCommandsSilently) {
    Start(std::wstring(L"QXTAG1x\nQXTAG3x\nQXTAG5x\nQXTAGEDITx\nQXKEYSITEx\nQXKEY2Dx\nQXFORMATx\nQXKEYB2Dx\n") +
              kKeyedSelection,
          false);
    DrawKeyedThings();
    const std::wstring before = Summary();
    Run();
    EXPECT_EQ(Summary(), before);
    EXPECT_TRUE(PluginLog().empty());
    const std::wstring& text = qx::transcript().text;
    EXPECT_EQ(text.find(L"Unknown command"), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"Point of the tag"), std::wstring::npos) << text;
}

// ---- The exported interface outside a plug-in command ------------------------------------------------------------

class Exports : public ModuleHost {
protected:
    void SetUp() override {
        Start(L"", false);
        module_handle_ = LoadLibraryW(module_.c_str());
        ASSERT_NE(module_handle_, nullptr);
    }
    void TearDown() override {
        FreeLibrary(module_handle_);
        ModuleHost::TearDown();
    }
    template <class F>
    F Export(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module_handle_, name)));
    }
    HMODULE module_handle_ = nullptr;
};

#define QX_EXPORTED(name) const auto name = Export<decltype(&::name)>(#name)

// Beside its entity-making interface the module exports the host's entry points.
TEST_F(Exports, HostEntryPoints) {
    EXPECT_NE(Export<void (*)()>("acrxEntryPoint"), nullptr);
    const auto version = Export<int (*)()>("acrxGetApiVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), 1);
}

// No collector exists between commands: the cursors answer null and a replay makes nothing.
TEST_F(Exports, WithoutACommandNothingIsCollectedOrReplayed) {
    QX_EXPORTED(alt_entnext);
    QX_EXPORTED(alt_blknext);
    QX_EXPORTED(alt_entmake_txt);
    QX_EXPORTED(DXF_EOF);
    QX_EXPORTED(DXF_EOF_BIN);
    EXPECT_EQ(alt_entnext(1), nullptr);
    EXPECT_EQ(alt_blknext(1), nullptr);
    const ads_point a = {0, 0, 0}, b = {1, 0, 0};
    Rb line(acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0));
    EXPECT_EQ(alt_entmake_txt(line.get(), 0), RTNORM);
    DXF_EOF(0);  // the replay takes the buffer's place
    DXF_EOF_BIN(0);
    DXF_EOF(1);  // nothing appended: nothing made
    EXPECT_TRUE(Entities().empty());
    alt_entmake_txt(line.get(), 0);
    DXF_EOF(1);
    EXPECT_EQ(Types(Entities()), (std::vector<std::wstring>{L"LINE"}));
}

TEST_F(Exports, ProfilePathGetsItsSeparatorOnlyWhereItFits) {
    QX_EXPORTED(GetProfilePath);
    const struct {
        const wchar_t* folder;
        int size;
        const wchar_t* path;
    } cases[] = {
        {L"/data/quavex", 260, L"/data/quavex\\"},
        {L"C:\\Quavex\\", 260, L"C:\\Quavex\\"},
        {L"/data/quavex/", 260, L"/data/quavex/"},
        {L"/data/quavex", 14, L"/data/quavex\\"},
        {L"/data/quavex", 13, L"/data/quavex"},  // no room for the separator
        {L"/data/quavex", 12, L""},              // a cut folder would name another one
    };
    for (const auto& c : cases) {
        const EnvironmentValue folder(L"QXDAT", c.folder);
        wchar_t path[300];
        std::wmemset(path, L'#', 300);
        GetProfilePath(0, path, c.size);
        EXPECT_EQ(std::wstring(path), c.path) << c.folder << " " << c.size;
        EXPECT_EQ(path[c.size], L'#') << "nothing written past the size";
    }
}

TEST_F(Exports, LinetypeDescriptionIsCutToTheBuffer) {
    QX_EXPORTED(GetDescLType);
    wchar_t text[6];
    GetDescLType(L"CONTINUOUS", text, 6);
    EXPECT_EQ(std::wstring(text), L"Solid");
    GetDescLType(L"NOSUCH", text, 6);
    EXPECT_EQ(std::wstring(text), L"");
}

// ---- Escape ---------------------------------------------------------------------------------------------------------

struct EscapeCase {
    const wchar_t* command;
    const wchar_t* answers;  // before the Escape
};

class EscapeAtEveryPrompt : public ModuleHost, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeAtEveryPrompt, LeavesTheDrawingAsItWas) {
    // A tag to pick and things to select first; the drawing as it stands then is what Escape must keep.
    Start(L"QXTAG1x\n5,5\n");
    DrawKeyedThings();
    Run();
    const std::wstring before = Summary();
    qx::queue_script_text(std::wstring(GetParam().command) + L"\n" + GetParam().answers + L"<esc>\n");
    qx::reset_end_of_input();
    Run();
    EXPECT_EQ(Summary(), before) << GetParam().command << " " << GetParam().answers;
}

INSTANTIATE_TEST_SUITE_P(Commands, EscapeAtEveryPrompt,
                         ::testing::Values(EscapeCase{L"QXTAG1x", L""}, EscapeCase{L"QXTAG2x", L""},
                                           EscapeCase{L"QXTAG3x", L""}, EscapeCase{L"QXTAG3x", L"0,0\n"},
                                           EscapeCase{L"QXTAG4x", L"0,0\n"}, EscapeCase{L"QXTAG5x", L""},
                                           EscapeCase{L"QXTAG5x", L"0,0\n"}, EscapeCase{L"QXTAG5x", L"0,0\n5,0\n"},
                                           EscapeCase{L"QXTAG6x", L"0,0\n5,0\n"}, EscapeCase{L"QXTAGEDITx", L""},
                                           EscapeCase{L"QXKEYB2Dx", L""}, EscapeCase{L"QXKEYB2Dx", L"50,50\n"},
                                           EscapeCase{L"QXKEYSITEx", L""}, EscapeCase{L"QXKEYSITEx", L"50,50\n"},
                                           EscapeCase{L"QXKEY2Dx", L""}, EscapeCase{L"QXKEY2Dx", L"50,50\n"},
                                           EscapeCase{L"QXFORMATx", L""}, EscapeCase{L"QXFORMATx", L"0,0\n"}));

}  // namespace
