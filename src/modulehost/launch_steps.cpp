// The steps the plug-in launchers share.
#include "modulehost/launch_steps.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "modulehost/entity_lists.h"
#include "modulehost/plugin_host.h"
#include "object_api.h"
#include "support/db_support.h"
#include "support/parts.h"
#include "support/sibling_binder.h"

namespace {

constexpr int kPartNameSize = kHandleTextSize + 1;  // "$" and a handle

using qc014a_entry = int (*)(const wchar_t* key, int kind, wchar_t* base);
using qc008e_entry = int (*)(const wchar_t* name, int flag, const wchar_t* linetype, int colour);
using def_ucs_entry = int (*)(wchar_t* name);
using act_ucs_entry = int (*)(const wchar_t* name);

// An entry of the layer manager's module by its name; null when the module lacks it.
template <class Entry>
Entry SiblingEntryNamed(const char* name) {
    for (int i = 0; i < kSiblingEntryCount; ++i)
        if (std::strcmp(kSiblingExportNames[i], name) == 0)
            return reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(sibling_entries[i]));
    return nullptr;
}

short GetShortVar(const wchar_t* name, short fallback) {
    resbuf value{};
    if (acedGetVar(name, &value) == RTNORM && value.restype == RTSHORT) return value.resval.rint;
    return fallback;
}

void SetShortVar(const wchar_t* name, short number) {
    resbuf value{};
    value.restype = RTSHORT;
    value.resval.rint = number;
    acedSetVar(name, &value);
}

// The type of an entity (group 0); "" when it cannot be read.
std::wstring EntityType(const ads_name ent) {
    resbuf* list = acdbEntGet(ent);
    std::wstring type;
    for (const resbuf* g = list; g; g = g->rbnext) {
        if (g->restype == 0 && g->resval.rstring) {
            type = g->resval.rstring;
            break;
        }
    }
    acutRelRb(list);
    return type;
}

bool IsSubEntityType(const std::wstring& type) { return type == L"ATTRIB" || type == L"VERTEX" || type == L"SEQEND"; }

// Characters 6 and 7 of a name of seven characters or more become the floor code.
void PutFloorCode(wchar_t* name, const wchar_t* code) {
    if (std::wcslen(code) == 2 && std::wcslen(name) >= 7) {
        name[5] = code[0];
        name[6] = code[1];
    }
}

resbuf* Last(resbuf* list) {
    while (list && list->rbnext) list = list->rbnext;
    return list;
}

}  // namespace

int GetPluginUnits() {
    resbuf* value = nullptr;
    const bool millimetres = acedGetSym(L"QX_UNITS_M-MM", &value) == RTNORM && value && value->restype == RTT;
    acutRelRb(value);
    return millimetres ? 1000 : 1;
}

double GetPluginScale() {
    short scale = 0;
    if (GetSymTyped(L"qxmer", RTSHORT, &scale) == 0 && scale > 0) return scale;
    const short useri1 = GetShortVar(L"USERI1", 0);
    return useri1 > 0 ? useri1 : 50;
}

void GetDimStyleName(wchar_t* name) {
    resbuf value{};
    if (acedGetVar(L"DIMSTYLE", &value) != RTNORM || value.restype != RTSTR || !value.resval.rstring) return;
    std::wcsncpy(name, value.resval.rstring, kStyleNameSize - 1);
    name[kStyleNameSize - 1] = L'\0';
    std::free(value.resval.rstring);
}

std::uint16_t GetCurrentColourIndex() {
    resbuf value{};
    if (acedGetVar(L"CECOLOR", &value) != RTNORM || value.restype != RTSTR || !value.resval.rstring) return 256;
    const std::wstring text = value.resval.rstring;
    std::free(value.resval.rstring);
    if (text == L"BYBLOCK") return 0;
    if (text.empty() || text.size() > 3 || text.find_first_not_of(L"0123456789") != std::wstring::npos) return 256;
    const int number = std::stoi(text);
    return number >= 1 && number <= 255 ? static_cast<std::uint16_t>(number) : 256;
}

bool InsertBlockLibrary() {
    const short echo = GetShortVar(L"CMDECHO", 1);
    SetShortVar(L"CMDECHO", 0);
    wchar_t folder[kPathTextMax];
    const bool found = acedGetEnv(L"QXDWG", folder, kPathTextMax) == RTNORM && folder[0];
    if (found) {
        const std::wstring path = std::wstring(folder) + L"\\QXPOPIS.DWG";
        ads_name before = {0, 0}, after = {0, 0};
        acdbEntLast(before);
        const ads_point origin = {0, 0, 0};
        resbuf* command = acutBuildList(RTSTR, L"_-INSERT", RTSTR, path.c_str(), RT3DPOINT, origin, RTREAL, 1.0, RTREAL,
                                        1.0, RTREAL, 1.0, 0);
        acedCmd(command);
        acutRelRb(command);
        // Only the definitions are wanted: the reference would stay in the drawing, one more each command.
        if (acdbEntLast(after) == RTNORM && (after[0] != before[0] || after[1] != before[1]) &&
            EntityType(after) == L"INSERT")
            acdbEntDel(after);
    } else {
        // The message is a format with one %s for the variable's name; it is filled here, not handed to printf.
        wchar_t text[kDictionaryTextSize];
        GetDictionaryText(5000, text);
        std::wstring message = text;
        if (const auto at = message.find(L"%s"); at != std::wstring::npos) message.replace(at, 2, L"QXDWG");
        acutPrintf(L"%s", message.c_str());
    }
    SetShortVar(L"CMDECHO", echo);
    return found;
}

void PrintCommandBanner(const wchar_t* title) {
    wchar_t rule[kDictionaryTextSize], tail[kDictionaryTextSize];
    GetDictionaryText(11, rule);
    GetDictionaryText(5001, tail);
    const int width = static_cast<int>(std::wcslen(rule));
    const int tail_length = static_cast<int>(std::wcslen(tail));
    const int title_length = static_cast<int>(std::wcslen(title));
    const int lead = (width - tail_length) / 2 - title_length / 2;
    std::wstring line(lead > 0 ? lead : 0, L' ');
    line += title;
    const int end = width - tail_length - 1;
    if (static_cast<int>(line.size()) < end) line.append(end - line.size(), L' ');
    line += tail;
    acutPrintf(L"\n%s%s\n%s", rule, line.c_str(), rule);
}

bool PrepareDrawing(const drawing_setup& setup, wchar_t (*bases)[kBaseNameSize], wchar_t* code) {
    code[0] = L'\0';
    if (!BindSiblingModule()) return false;
    const auto read_group = SiblingEntryNamed<qc014a_entry>("MAKTHLAD_qc014a");
    const auto make_layer = SiblingEntryNamed<qc008e_entry>("MNEWHLAD_qc008e");
    const auto define_ucs = SiblingEntryNamed<def_ucs_entry>("MTABHLAD_qc_def_ucs");
    const auto activate_ucs = SiblingEntryNamed<act_ucs_entry>("MTABHLAD_qc_act_ucs");
    const auto read_code = [&] {
        if (define_ucs) define_ucs(code);
        code[2] = L'\0';
    };
    if (setup.ucs == UcsStep::DefineFirstAndActivate) read_code();
    for (int i = 0; i < setup.group_count; ++i) {
        const group_setting& group = setup.groups[i];
        std::wcscpy(bases[i], setup.preset);
        const bool read = read_group && read_group(group.key, group.kind, bases[i]) != 0;
        if (!read && group.required) {
            FreeSiblingModule();
            return false;
        }
        if (setup.floor_code_in_names) PutFloorCode(bases[i], code);
        for (const layer_suffix& layer : group.layers) {
            if (!layer.suffix) break;
            wchar_t name[kBaseNameSize + 8];
            std::swprintf(name, kBaseNameSize + 8, L"%ls%ls", bases[i], layer.suffix);
            if (setup.floor_code_in_names) PutFloorCode(name, code);
            const int made = make_layer ? make_layer(name, 0, L"", layer.colour) : -1;
            if (made == -1 && setup.layer_failure_ends) {
                FreeSiblingModule();
                return false;
            }
        }
    }
    if (setup.ucs == UcsStep::DefineAfter) read_code();
    if (setup.ucs == UcsStep::DefineFirstAndActivate && code[0] && activate_ucs) activate_ucs(code);
    FreeSiblingModule();
    if (code[0]) {
        const short echo = GetShortVar(L"CMDECHO", 1);
        SetShortVar(L"CMDECHO", 0);
        acedCommand(RTSTR, L"_ucs", RTSTR, L"_r", RTSTR, code, 0);
        SetShortVar(L"CMDECHO", echo == 0 ? 0 : 1);
    }
    return true;
}

void AddWithSubEntities(const ads_name source, ads_name target) {
    long length = 0;
    if (acedSSLength(source, &length) != RTNORM) return;
    for (long i = 0; i < length; ++i) {
        ads_name ent;
        if (acedSSName(source, i, ent) != RTNORM) continue;
        acedSSAdd(ent, target, target);
        while (acdbEntNext(ent, ent) == RTNORM && IsSubEntityType(EntityType(ent))) acedSSAdd(ent, target, target);
    }
}

void ErasePicked(const ads_name ss, int mode) {
    if (mode == 2) {
        ads_name last;
        if (acdbEntLast(last) == RTNORM) acdbEntDel(last);
    } else if (mode == 1) {
        long length = 0;
        if (acedSSLength(ss, &length) != RTNORM) length = 0;
        for (long i = 0; i < length; ++i) {
            ads_name ent;
            if (acedSSName(ss, i, ent) == RTNORM && !IsArchitecturalEntity(ent)) acdbEntDel(ent);
        }
    }
    acedSSFree(ss);
}

void TagNewEntities(const ads_name marker, int number) {
    wchar_t part[kPartNameSize] = L"";
    wchar_t tag[16];
    std::swprintf(tag, 16, L"TA%d", number);
    resbuf* all_apps = acutBuildList(RTSTR, L"*", 0);
    ads_name tagged = {0, 0};
    ads_name ent = {marker[0], marker[1]};
    while (acdbEntNext(ent, ent) == RTNORM) {
        resbuf* list = acdbEntGetX(ent, all_apps);
        if (!list) continue;
        if (!part[0]) {
            for (const resbuf* g = list; g; g = g->rbnext) {
                if (g->restype == 5 && g->resval.rstring) {
                    std::swprintf(part, kPartNameSize, L"$%ls", g->resval.rstring);
                    break;
                }
            }
            if (!part[0]) {
                acutRelRb(list);
                continue;
            }
            acdbRegApp(part);
        }
        bool has_xdata = false;
        for (const resbuf* g = list; g && !has_xdata; g = g->rbnext) has_xdata = g->restype == -3;
        resbuf* added = has_xdata ? acutBuildList(1001, part, 1000, tag, 0)
                                  : acutBuildList(-3, 1001, part, 1002, L"{", 1000, tag, 1002, L"}", 0);
        Last(list)->rbnext = added;
        acdbEntMod(list);
        acutRelRb(list);
        acedSSAdd(ent, tagged[0] || tagged[1] ? tagged : nullptr, tagged);
    }
    acutRelRb(all_apps);
    if (part[0]) MakePartFromSet(part, tagged);
    if (tagged[0] || tagged[1]) acedSSFree(tagged);
}

void AddLastToPart() {
    ads_name last;
    if (acdbEntLast(last) != RTNORM) return;
    resbuf* all_apps = acutBuildList(RTSTR, L"*", 0);
    resbuf* list = acdbEntGetX(last, all_apps);
    acutRelRb(all_apps);
    for (const resbuf* g = list; g; g = g->rbnext) {
        if (g->restype != 1001 || !g->resval.rstring || g->resval.rstring[0] != L'$') continue;
        ads_name one;
        if (acedSSAdd(last, nullptr, one) == RTNORM) {
            AddSetToPart(g->resval.rstring, one, 1);
            acedSSFree(one);
        }
        break;
    }
    acutRelRb(list);
}
