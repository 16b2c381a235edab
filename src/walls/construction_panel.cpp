// The construction/floor cluster, the element-type list files and the layer-manager services of the dialogs.
#include "walls/construction_panel.h"

#include <cwchar>
#include <string>

#include "ads.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "toolkit/dialog_runner.h"
#include "support/text_files.h"
#include "walls/wall_layers.h"
#include "walls/wall_params.h"

wchar_t panel_construction[kFloorNameSize];
wchar_t panel_floor[kFloorNameSize];

namespace {

constexpr int kTypeGrow = 5;
constexpr short kListFileStem = 775;
constexpr std::int16_t kFloorLevel = 3;
constexpr int kColourNameSize = 12;

wchar_t colour_number[kColourNameSize];

void SetKey(wchar_t (&key)[kConstKeySize], const wchar_t* text) {
    std::wcsncpy(key, text, kConstKeySize - 1);
    key[kConstKeySize - 1] = L'\0';
}

const wchar_t* TypeName(const const_floor_data* record, int n) {
    return static_cast<const wchar_t(*)[kEntityTypeSize]>(record->entity_types.data)[n];
}

void AddName(grow_array* names, const wchar_t* name, std::size_t length) {
    wchar_t entry[kEntityTypeSize] = {};
    std::wmemcpy(entry, name, length < kEntityTypeSize - 1 ? length : kEntityTypeSize - 1);
    names->grow = kTypeGrow;
    ArrayAdd(names, sizeof entry, entry);
}

// The dialogs are closed: the user chooses in the layer manager, and the text shows the choice when they reopen.
int ConstructionPickCallback(void* buffer) {
    MakeWallLayer(nullptr, 0, nullptr);
    InvokeQC_DO_KON(wall_params.layer_key);
    ReadCurConstruction(*static_cast<wchar_t(*)[kFloorNameSize]>(buffer));
    return 0;
}

int FloorPickCallback(void* buffer) {
    InvokeQC_DO_UCS();
    MakeWallLayer(nullptr, 0, nullptr);
    ReadCurFloor(*static_cast<wchar_t(*)[kFloorNameSize]>(buffer));
    return 0;
}

const_floor_data* RecordOf(const ads_callback_packet* packet) {
    return static_cast<const_floor_data*>(packet->client_data);
}

void OnConstruction(ads_callback_packet* packet) {
    DlgHideForPick(0, ConstructionPickCallback, RecordOf(packet)->construction);
}
void OnFloor(ads_callback_packet* packet) { DlgHideForPick(0, FloorPickCallback, RecordOf(packet)->floor); }
void OnEntityType(ads_callback_packet* packet) {
    RecordOf(packet)->selected = static_cast<std::int32_t>(std::wcstol(packet->value, nullptr, 10));
}

}  // namespace

void ResetConstructionPanel() {
    panel_construction[0] = L'\0';
    panel_floor[0] = L'\0';
}

int ConstPanelSetup(ads_hdlg handle, const_floor_data* record, const wchar_t* current_name, const wchar_t* suffix) {
    SetKey(record->const_but_key, L"const_but_key");
    SetKey(record->const_txt_key, L"const_txt_key");
    SetKey(record->floor_but_key, L"floor_but_key");
    SetKey(record->floor_txt_key, L"floor_txt_key");
    SetKey(record->entyp_pop_key, L"entyp_pop_key");
    ReadCurConstruction(panel_construction);
    ReadCurFloor(panel_floor);
    record->construction = panel_construction;
    record->floor = panel_floor;
    ArrayFree(&record->entity_types);
    ReadEntityTypes(suffix, &record->entity_types);
    record->selected = -1;
    if (record->entity_types.count >= 2) {
        record->selected = 0;
        for (int n = 0; n < record->entity_types.count && current_name; ++n) {
            if (std::wcscmp(TypeName(record, n), current_name) == 0) {
                record->selected = n;
                break;
            }
        }
    }
    ReadWallModeSymbol();
    if (record->selected < 0) ads_mode_tile(handle, record->entyp_pop_key, MODE_DISABLE);
    return ConstPanelInstall(handle, record) < 0 ? -1 : 0;
}

int ConstPanelInstall(ads_hdlg handle, const_floor_data* record) {
    for (const wchar_t* key : {record->const_but_key, record->floor_but_key, record->entyp_pop_key})
        if (ads_client_data_tile(handle, key, record) != RTNORM) return -1;
    if (ads_set_tile(handle, record->const_txt_key, record->construction) != RTNORM ||
        ads_set_tile(handle, record->floor_txt_key, record->floor) != RTNORM)
        return -1;
    if (ads_start_list(handle, record->entyp_pop_key, LIST_NEW, 0) != RTNORM) return -1;
    for (int n = 0; n < record->entity_types.count; ++n) ads_add_list(TypeName(record, n));
    ads_end_list();
    const std::wstring selected = std::to_wstring(record->selected < 0 ? 0 : record->selected);
    ads_set_tile(handle, record->entyp_pop_key, selected.c_str());
    ads_action_tile(handle, record->const_but_key, OnConstruction);
    ads_action_tile(handle, record->floor_but_key, OnFloor);
    ads_action_tile(handle, record->entyp_pop_key, OnEntityType);
    return 0;
}

int ReadCurConstruction(wchar_t (&name)[kFloorNameSize]) {
    name[0] = L'\0';
    return InvokeQC_DEF_KON(name) == 0 ? 0 : -1;
}

int ReadCurFloor(wchar_t (&name)[kFloorNameSize]) {
    name[0] = L'\0';
    return InvokeQC_DEF_UCS(name) == 0 ? 0 : -1;
}

int GetFloorLevels(const wchar_t* floor, double* level, double* second, std::int16_t index) {
    *level = 0;
    *second = 0.5;
    wchar_t code[3] = {};
    std::wcsncpy(code, floor, 2);
    if (InvokeQC_PAR_UCS(code, kFloorLevel, level) != 0) return -1;
    return InvokeQC_PAR_UCS(code, index, second) == 0 ? 0 : -1;
}

int PrepareElementGroup(const wchar_t* code) { return InvokeQC014A(code, 1) == 0 ? 0 : -1; }

int ReadEntityTypes(const wchar_t* suffix, grow_array* names) {
    wchar_t folder[kPathTextMax] = {};
    JGetEnv(L"QXDAT", folder);
    wchar_t name[kPathTextMax];
    AddName(names, L"_", 1);
    if (acutSPrintf(name, kPathTextMax, L"%s/%s%s", folder, JGetMessage(1, 2, kListFileStem), suffix) < 0)
        return RTERROR;
    wchar_t path[kPathTextMax];
    if (const int status = acedFindFile(name, path); status != RTNORM) return status;
    wchar_t qxm[kPathTextMax];
    if (const int status = JGetEnv(L"QXM", qxm); status != RTNORM) return status;
    std::wstring text;
    if (!ReadTextFile(path, text)) return 0;
    AddEntityTypeNames(text.c_str(), text.size(), names);
    return 0;
}

void AddEntityTypeNames(const wchar_t* text, std::size_t length, grow_array* names) {
    std::size_t start = 0;
    for (bool heading = true; start < length; heading = false) {
        std::size_t end = start;
        while (end < length && text[end] != L'\n') ++end;
        const bool line_end = end < length;
        std::size_t n = end - start;
        if (line_end && n > 0 && text[end - 1] == L'\r') --n;  // the line end of a file from Windows
        if (!heading && (n >= kEntityTypeLine || !line_end)) {
            const std::size_t piece = n < kEntityTypeLine ? n : kEntityTypeLine;
            std::size_t name = 0;
            // A name ends at a blank or a tab, and, as any text does, at a zero.
            while (name < piece && text[start + name] != L' ' && text[start + name] != L'\t' && text[start + name])
                ++name;
            if (name > 0) AddName(names, text + start, name);
        }
        start = end + 1;
    }
}

const wchar_t* ColourName(int colour) {
    if (colour >= 1 && colour <= 7) return JGetMessage(1, 2, static_cast<short>(colour));
    std::swprintf(colour_number, kColourNameSize, L"%d", colour);
    return colour_number;
}
