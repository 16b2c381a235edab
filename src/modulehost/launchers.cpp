// The plug-in launchers: each prepares the drawing and the entities it hands over, runs the plug-in's entry with a
// fresh collector and binds what the plug-in made into a part. Every failure ends the command silently.
#include <cstdint>
#include <cwchar>
#include <string>

#include "modulehost/launch_steps.h"
#include "modulehost/plugin_host.h"

namespace {

constexpr std::int64_t kNoName = 0;

using SetQx2000_entry = void (*)();
using Tagdot_entry = int (*)(HWND, int units, double scale, std::uint16_t colour, const wchar_t* symbols,
                             const wchar_t* dimension_style, int mode);
using TagdotEdit_entry = int (*)(HWND, int units, double scale, std::uint16_t colour, const wchar_t* symbols,
                                 const wchar_t* dimension_style);
using MapkeyDlgB2D_2K_entry = int (*)(HWND, int units, double* scale, const wchar_t* site, const wchar_t* symbols);
using MapkeyDlg2D_2K_entry = int (*)(HWND, int units, double* scale, const wchar_t* site, const wchar_t* sections,
                                     const wchar_t* insulation);
using Mapkeya_situace_entry = int (*)(HWND, int units, double scale, const wchar_t* site);
using Set_formats_entry = int (*)(HWND, int units, double scale, const wchar_t* sheet_layers);

// The host has no main window of its own to hand over: the plug-ins' windows have no parent.
constexpr HWND kMainWindow = nullptr;

// ---- Element groups of each launcher --------------------------------------------------------------------------------

constexpr group_setting kSymbolsOptional[] = {{L"SY", 2, false, {{L"2W", 55}, {L"2Y", 2}, {L"2Z", 2}}}};
constexpr group_setting kSymbolsRequired[] = {{L"SY", 2, true, {{L"2W", 55}, {L"2Y", 2}, {L"2Z", 2}}}};
constexpr group_setting kSymbolsOnly[] = {{L"SY", 2, true, {}}};
constexpr group_setting kSymbolsAndSite[] = {{L"SY", 2, true, {{L"2W", 55}, {L"2Y", 2}, {L"2Z", 2}}},
                                             {L"TA", 2, true, {{L"2Z", 55}, {L"2Y", 2}}}};
constexpr group_setting kSite[] = {{L"TA", 2, false, {{L"2Z", 55}, {L"2Y", 2}}}};
constexpr group_setting kSectionsInsulationSite[] = {
    {L"SC", 2, false, {{L"2H", 55}}}, {L"IZ", 1, false, {{L"2H", 47}}}, {L"TA", 2, false, {{L"2Z", 55}, {L"2Y", 2}}}};
constexpr group_setting kSheets[] = {{L"SF", 2, true, {{L"2", 55}}}};

// ---- The frame every launcher shares --------------------------------------------------------------------------------

// Loads a plug-in from the module's folder; null when it is not there.
HMODULE LoadPlugin(const wchar_t* file) { return LoadLibraryW((std::wstring(theApp.module_folder) + file).c_str()); }

void NewCollector() {
    delete theApp.collector;
    theApp.collector = new ent_collector;
}

// The end of every launcher that got past the load.
void EndLaunch(HMODULE plugin) {
    if (plugin) FreeLibrary(plugin);
    delete theApp.collector;
    theApp.collector = nullptr;
}

template <class Entry>
Entry EntryNamed(HMODULE plugin, const char* name) {
    // Through a function pointer without arguments, which converts to any other.
    return reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(plugin, name)));
}

// Registers the plug-in's xdata application, prints the banner with title `title` and answers the prompts.
void Announce(const wchar_t* app, int title, std::initializer_list<int> prompt_ids,
              wchar_t (*prompts)[kDictionaryTextSize]) {
    if (app) acdbRegApp(app);
    int n = 0;
    for (int id : prompt_ids) GetDictionaryText(id, prompts[n++]);
    wchar_t text[kDictionaryTextSize];
    GetDictionaryText(title, text);
    PrintCommandBanner(text);
}

void ClearPickFirst() { acedSSSetFirst(nullptr, nullptr); }

// A picked UCS point as a world point.
void ToWorld(const ads_point ucs, ads_point world) {
    resbuf from{}, to{};
    from.restype = to.restype = RTSHORT;
    from.resval.rint = 1;
    to.resval.rint = 0;
    acedTrans(ucs, &from, &to, 0, world);
}

// Makes a POINT at a UCS point; false when the host refuses it.
bool MakePoint(const ads_point at, ads_name made) {
    ads_point world;
    ToWorld(at, world);
    resbuf* list = acutBuildList(RTDXF0, L"POINT", 10, world, 0);
    const bool ok = acdbEntMake(list) == RTNORM && acdbEntLast(made) == RTNORM;
    acutRelRb(list);
    return ok;
}

bool MakeLine(const ads_point from, const ads_point to, ads_name made) {
    ads_point a, b;
    ToWorld(from, a);
    ToWorld(to, b);
    resbuf* list = acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0);
    const bool ok = acdbEntMake(list) == RTNORM && acdbEntLast(made) == RTNORM;
    acutRelRb(list);
    return ok;
}

// A new set of the one entity.
void SetOf(const ads_name ent, ads_name ss) { acedSSAdd(ent, nullptr, ss); }

// Hands the set to the collector, then erases as the mode says (and frees the set).
void CollectAndErase(ads_name ss, int nested, int erase_mode) {
    theApp.collector->CollectSelection(ss, nested);
    ErasePicked(ss, erase_mode);
}

// The Tagdot entries' colour and dimension style, read just before the call.
struct tagdot_style {
    std::uint16_t colour = 256;
    wchar_t dimension_style[kStyleNameSize] = L"STANDARD";
};

tagdot_style ReadTagdotStyle() {
    tagdot_style style;
    style.colour = GetCurrentColourIndex();
    GetDimStyleName(style.dimension_style);
    return style;
}

// Runs Tagdot with the mode once the marker set is made, and tags what it made.
void CallTagdot(HMODULE plugin, const wchar_t* symbols, int mode, const ads_name marker) {
    const auto set_qx2000 = EntryNamed<SetQx2000_entry>(plugin, "SetQx2000");
    const auto tagdot = EntryNamed<Tagdot_entry>(plugin, "Tagdot");
    if (!set_qx2000 || !tagdot) return;
    const tagdot_style style = ReadTagdotStyle();
    set_qx2000();
    tagdot(kMainWindow, GetPluginUnits(), GetPluginScale(), style.colour, symbols, style.dimension_style, mode);
    TagNewEntities(marker, 5);
}

// ---- Tag points, leaders and their editing ------------------------------------------------------------------------

const drawing_setup kTagPointSetup{kSymbolsOptional, 1, L"", UcsStep::DefineFirstAndActivate, false, false};
const drawing_setup kLeaderSetup{kSymbolsRequired, 1, L"", UcsStep::DefineFirstAndActivate, false, false};

void RunTagdotMode12(int mode) {
    HMODULE plugin = LoadPlugin(L"TAGDOT.CRX");
    if (!plugin) return;
    NewCollector();
    wchar_t bases[1][kBaseNameSize], code[kUcsNameSize];
    wchar_t prompts[1][kDictionaryTextSize];
    ads_point at;
    ads_name point, ss, marker;
    if (PrepareDrawing(kTagPointSetup, bases, code)) {
        Announce(L"QX_ASSOCDESC1", 3000, {3}, prompts);
        if (acedGetPoint(nullptr, prompts[0], at) == RTNORM && MakePoint(at, point)) {
            SetOf(point, ss);
            acdbEntLast(marker);
            CollectAndErase(ss, 1, 1);
            CallTagdot(plugin, bases[0], mode, marker);
        }
    }
    EndLaunch(plugin);
}

void RunTagdotMode34(int mode) {
    HMODULE plugin = LoadPlugin(L"TAGDOT.CRX");
    if (!plugin) return;
    NewCollector();
    wchar_t bases[1][kBaseNameSize], code[kUcsNameSize];
    wchar_t prompts[2][kDictionaryTextSize];
    ads_point first, second;
    ads_name line, ss, marker;
    if (PrepareDrawing(kLeaderSetup, bases, code)) {
        Announce(L"QX_ASSOCDESC1", 3000, {7, 8}, prompts);
        if (acedGetPoint(nullptr, prompts[0], first) == RTNORM && acedGetPoint(first, prompts[1], second) == RTNORM &&
            MakeLine(first, second, line)) {
            SetOf(line, ss);
            acdbEntLast(marker);
            CollectAndErase(ss, 1, 1);
            CallTagdot(plugin, bases[0], mode, marker);
        }
    }
    EndLaunch(plugin);
}

void RunTagdotMode56(int mode) {
    HMODULE plugin = LoadPlugin(L"TAGDOT.CRX");
    if (!plugin) return;
    NewCollector();
    wchar_t bases[1][kBaseNameSize], code[kUcsNameSize];
    wchar_t prompts[3][kDictionaryTextSize];
    ads_point first, second, third;
    ads_name line1, line2, ss, marker;
    if (PrepareDrawing(kLeaderSetup, bases, code)) {
        Announce(L"QX_ASSOCDESC1", 3000, {4, 5, 6}, prompts);
        // Both lines are made once all three points are in, so that Escape leaves nothing behind.
        if (acedGetPoint(nullptr, prompts[0], first) == RTNORM && acedGetPoint(first, prompts[1], second) == RTNORM &&
            acedGetPoint(nullptr, prompts[2], third) == RTNORM && MakeLine(first, second, line1) &&
            MakeLine(second, third, line2)) {
            SetOf(line2, ss);
            acedSSAdd(line1, ss, ss);
            acdbEntLast(marker);
            CollectAndErase(ss, 1, 1);
            CallTagdot(plugin, bases[0], mode, marker);
        }
    }
    EndLaunch(plugin);
}

// The picked tag is erased before the plug-in re-makes it; the plug-in and its entries are checked first, so that
// a missing plug-in cannot lose the user's tag.
void RunTagdotEdit() {
    HMODULE plugin = LoadPlugin(L"TAGDOT.CRX");
    const auto set_qx2000 = plugin ? EntryNamed<SetQx2000_entry>(plugin, "SetQx2000") : nullptr;
    const auto edit = plugin ? EntryNamed<TagdotEdit_entry>(plugin, "TagdotEdit") : nullptr;
    if (!set_qx2000 || !edit) {
        if (plugin) FreeLibrary(plugin);
        return;
    }
    NewCollector();
    wchar_t bases[1][kBaseNameSize], code[kUcsNameSize];
    const drawing_setup setup{kSymbolsOnly, 1, L"", UcsStep::None, false, false};
    wchar_t prompts[1][kDictionaryTextSize];
    ads_name picked, one, ss = {kNoName, kNoName};
    ads_point at;
    if (PrepareDrawing(setup, bases, code)) {
        Announce(nullptr, 3001, {9}, prompts);
        ClearPickFirst();
        if (acedEntSel(prompts[0], picked, at) == RTNORM) {
            SetOf(picked, one);
            acedSSAdd(nullptr, nullptr, ss);
            AddWithSubEntities(one, ss);
            acedSSFree(one);
            CollectAndErase(ss, 1, 1);
            const tagdot_style style = ReadTagdotStyle();
            set_qx2000();
            edit(kMainWindow, GetPluginUnits(), GetPluginScale(), style.colour, bases[0], style.dimension_style);
            AddLastToPart();
        }
    }
    EndLaunch(plugin);
}

// ---- Map keys ---------------------------------------------------------------------------------------------------

// The map keys' input: a POINT at the picked point, then the user's selection. The set handed over holds the POINT
// and the selection (with sub-entities when asked); the marker is the POINT. False, with the POINT erased again
// when nothing was selected, when the command must end.
bool PickMapKey(const wchar_t* point_prompt, const wchar_t* select_prompt, bool with_subentities, ads_name ss,
                ads_name marker) {
    ads_point at;
    ads_name point, selection;
    if (acedGetPoint(nullptr, point_prompt, at) != RTNORM || !MakePoint(at, point)) return false;
    acutPrintf(L"%s", select_prompt);
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, selection) != RTNORM) {
        acdbEntDel(point);
        return false;
    }
    SetOf(point, ss);
    if (with_subentities) {
        AddWithSubEntities(selection, ss);
    } else {
        long length = 0;
        acedSSLength(selection, &length);
        for (long i = 0; i < length; ++i) {
            ads_name ent;
            if (acedSSName(selection, i, ent) == RTNORM) acedSSAdd(ent, ss, ss);
        }
    }
    acedSSFree(selection);
    acdbEntLast(marker);
    return true;
}

void RunMapkeyB2D() {
    acdbRegApp(L"QX_ASSOCDESC1");
    NewCollector();
    wchar_t bases[2][kBaseNameSize], code[kUcsNameSize];
    const drawing_setup setup{kSymbolsAndSite, 2, L"0", UcsStep::None, true, false};
    wchar_t prompts[2][kDictionaryTextSize];
    ads_name ss, marker;
    HMODULE plugin = nullptr;
    if (PrepareDrawing(setup, bases, code)) {
        Announce(nullptr, 3002, {1, 2}, prompts);
        ClearPickFirst();
        if (PickMapKey(prompts[0], prompts[1], true, ss, marker)) {
            CollectAndErase(ss, 1, 2);
            plugin = LoadPlugin(L"MAPKEY.CRX");
            const auto set_qx2000 = plugin ? EntryNamed<SetQx2000_entry>(plugin, "SetQx2000") : nullptr;
            const auto entry = plugin ? EntryNamed<MapkeyDlgB2D_2K_entry>(plugin, "MapkeyDlgB2D_2K") : nullptr;
            if (set_qx2000 && entry) {
                set_qx2000();
                double scale = GetPluginScale();
                entry(kMainWindow, GetPluginUnits(), &scale, bases[1], bases[0]);
                TagNewEntities(marker, 1);
            }
        }
    }
    EndLaunch(plugin);
}

void RunMapkeySituace() {
    HMODULE plugin = LoadPlugin(L"MAPKEY_S.CRX");
    if (!plugin) return;
    NewCollector();
    wchar_t bases[1][kBaseNameSize], code[kUcsNameSize];
    const drawing_setup setup{kSite, 1, L"0", UcsStep::DefineAfter, false, false};
    wchar_t prompts[2][kDictionaryTextSize];
    ads_name ss, marker;
    if (PrepareDrawing(setup, bases, code)) {
        Announce(L"QX_ASSOCLEG", 3003, {1, 2}, prompts);
        ClearPickFirst();
        if (PickMapKey(prompts[0], prompts[1], true, ss, marker)) {
            CollectAndErase(ss, 0, 2);
            const auto set_qx2000 = EntryNamed<SetQx2000_entry>(plugin, "SetQx2000");
            const auto entry = EntryNamed<Mapkeya_situace_entry>(plugin, "Mapkeya_situace");
            if (set_qx2000 && entry) {
                set_qx2000();
                entry(kMainWindow, GetPluginUnits(), GetPluginScale(), bases[0]);
                TagNewEntities(marker, 4);
            }
        }
    }
    EndLaunch(plugin);
}

void RunMapkey2D() {
    HMODULE plugin = LoadPlugin(L"MAPKEY.CRX");
    if (!plugin) return;
    NewCollector();
    wchar_t bases[3][kBaseNameSize], code[kUcsNameSize];
    const drawing_setup setup{kSectionsInsulationSite, 3, L"0", UcsStep::DefineFirstAndActivate, false, true};
    wchar_t prompts[2][kDictionaryTextSize];
    ads_name ss, marker;
    if (PrepareDrawing(setup, bases, code)) {
        Announce(nullptr, 3004, {1, 2}, prompts);
        ClearPickFirst();
        if (PickMapKey(prompts[0], prompts[1], false, ss, marker)) {
            CollectAndErase(ss, 1, 2);
            const auto set_qx2000 = EntryNamed<SetQx2000_entry>(plugin, "SetQx2000");
            const auto entry = EntryNamed<MapkeyDlg2D_2K_entry>(plugin, "MapkeyDlg2D_2K");
            if (set_qx2000 && entry) {
                resbuf layer{};
                const bool have_layer = acedGetVar(L"CLAYER", &layer) == RTNORM;
                set_qx2000();
                double scale = GetPluginScale();
                entry(kMainWindow, GetPluginUnits(), &scale, bases[2], bases[0], bases[1]);
                if (have_layer) {
                    acedSetVar(L"CLAYER", &layer);
                    acutRelRb(layer.rbnext);
                    std::free(layer.resval.rstring);
                }
                TagNewEntities(marker, 3);
            }
        }
    }
    EndLaunch(plugin);
}

// ---- Sheet format -----------------------------------------------------------------------------------------------

// The rectangle the user draws with "_rectang" into a set with its sub-entities; false unless the command made a
// new LWPOLYLINE (an older one of the user's is never taken).
bool DrawSheetRectangle(const wchar_t* prompt, ads_name ss) {
    resbuf value{};
    const bool readable = acedGetVar(L"TILEMODE", &value) == RTNORM && value.restype == RTSHORT &&
                          acedGetVar(L"CVPORT", &value) == RTNORM && value.restype == RTSHORT &&
                          acedGetVar(L"UCSORG", &value) == RTNORM && value.restype == RT3DPOINT &&
                          acedGetVar(L"UCSXDIR", &value) == RTNORM && value.restype == RT3DPOINT &&
                          acedGetVar(L"UCSYDIR", &value) == RTNORM && value.restype == RT3DPOINT;
    if (!readable) return false;
    acutPrintf(L"%s", prompt);
    ads_name before = {kNoName, kNoName}, last;
    acdbEntLast(before);
    acedCommand(RTSTR, L"_rectang", RTSTR, L"\\", RTSTR, L"\\", 0);
    if (acdbEntLast(last) != RTNORM || (last[0] == before[0] && last[1] == before[1])) return false;
    resbuf* list = acdbEntGet(last);
    bool polyline = false;
    for (const resbuf* g = list; g; g = g->rbnext) {
        if (g->restype == 0) {
            polyline = g->resval.rstring && std::wcscmp(g->resval.rstring, L"LWPOLYLINE") == 0;
            break;
        }
    }
    acutRelRb(list);
    if (!polyline) return false;
    ads_name one;
    SetOf(last, one);
    ss[0] = ss[1] = kNoName;
    acedSSAdd(nullptr, nullptr, ss);
    AddWithSubEntities(one, ss);
    acedSSFree(one);
    return true;
}

void RunSetFormats() {
    NewCollector();
    HMODULE plugin = LoadPlugin(L"FORMAT.CRX");
    if (!plugin) return;  // the new collector stays until the next plug-in command
    wchar_t bases[1][kBaseNameSize], code[kUcsNameSize];
    const drawing_setup setup{kSheets, 1, L"0", UcsStep::DefineAfter, false, false};
    wchar_t prompts[1][kDictionaryTextSize];
    ads_name ss;
    if (PrepareDrawing(setup, bases, code)) {
        Announce(L"QX_LT_ELEM", 3005, {10}, prompts);
        if (DrawSheetRectangle(prompts[0], ss)) {
            CollectAndErase(ss, 1, 1);
            const auto set_qx2000 = EntryNamed<SetQx2000_entry>(plugin, "SetQx2000");
            const auto entry = EntryNamed<Set_formats_entry>(plugin, "Set_formats");
            if (set_qx2000 && entry) {
                set_qx2000();
                entry(kMainWindow, GetPluginUnits(), GetPluginScale(), bases[0]);
            }
        }
    }
    EndLaunch(plugin);
}

}  // namespace

void RunCommandHandler(int index) {
    switch (index) {
        case 0:
        case 1:
            if (InsertBlockLibrary()) RunTagdotMode12(index + 1);
            break;
        case 2:
        case 3:
            if (InsertBlockLibrary()) RunTagdotMode34(index + 1);
            break;
        case 4:
        case 5:
            if (InsertBlockLibrary()) RunTagdotMode56(index + 1);
            break;
        case 6:
            RunTagdotEdit();
            break;
        case 7:
            RunMapkeyB2D();
            break;
        case 8:
            RunMapkeySituace();
            break;
        case 9:
            RunMapkey2D();
            break;
        case 10:
            RunSetFormats();
            break;
        default:
            break;
    }
}
