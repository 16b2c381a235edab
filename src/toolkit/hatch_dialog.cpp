// The hatch dialog "srafy", its pattern chooser "select_hatch" with generated previews, and the hatch settings of a
// picked entity.
#include "toolkit/hatch_dialog.h"

#include <cwchar>

#include "ads.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/value_helpers.h"
#include "support/vector_math.h"
#include "toolkit/contour.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/hatch_lines.h"
#include "toolkit/image_chooser.h"
#include "toolkit/pattern_files.h"
#include "toolkit/text_file.h"

namespace {

constexpr std::size_t kDialogNameMax = 50;  // the pattern name taken from the dialog
constexpr short kPreviewColour = 2;
constexpr short kBackgroundColour = -16;

// Messages of dictionary 2 in the error tile.
enum : short {
    kMsgNoPatternChosen = 3523,
    kMsgNothingPicked = 3524,
    kMsgNoHatch = 3525,
    kMsgBadNumber = 3528,
    kMsgNoName = 3529,
    kMsgUnknownPattern = 3530,
    kMsgChooserTitle = 2078,
};

// The dialog's state while it runs: the working copy (its angle in AUNITS units), the caller's record and callback,
// the DCL file and the message the error tile shows when the dialog (re)opens.
struct hatch_dialog_state {
    hatch_data work;
    hatch_data* record;
    hatch_ok_fn ok;
    int dcl_id;
    short pending;  // -1 none
};
hatch_dialog_state dialog{};

// The image a preview draws into: its height, for turning the pattern's y upwards.
short preview_height = 0;

struct angle_rule {
    short aunits;
    double to_dialog, from_dialog;
};
const angle_rule kAngleRules[] = {
    {0, 57.29577951308232, 0.017453292519943295},  // decimal degrees
    {2, 63.66197723675813, 0.015707963267948967},  // grads
    {3, 1, 1},                                     // radians
    {4, 0.6366197723675814, 1.5707963267948966},   // quarter turns
};

const angle_rule* AngleRule() {
    resbuf rb{};
    if (acedGetVar(L"AUNITS", &rb) != RTNORM || rb.restype != RTSHORT) return nullptr;
    for (const angle_rule& r : kAngleRules)
        if (r.aunits == rb.resval.rint) return &r;
    return nullptr;
}

// The rule of a number box: the reason (a message of dictionary 2) that it refuses the text, or 0 with the value.
// The angle is any number in range; a scale or a spacing is a size not below the tolerance.
short ReadNumberBox(const wchar_t* key, const wchar_t* text, double* value) {
    if (std::wcscmp(key, L"e_angle") == 0) return JReadTypedNumber(text, value);
    double v = 0;
    if (const short why = JReadTypedSize(text, &v)) return why;
    if (v < system_tolerance) return kMsgBadNumber;
    *value = v;
    return 0;
}

void SetTile(ads_hdlg h, const wchar_t* key, const wchar_t* value) { ads_set_tile(h, key, value); }

// For a named pattern the spacing and the doubling are off; for user-defined lines the scale and the pattern.
void EnableByKind(ads_hdlg h) {
    const short pattern = dialog.work.is_pattern ? MODE_ENABLE : MODE_DISABLE;
    const short lines = dialog.work.is_pattern ? MODE_DISABLE : MODE_ENABLE;
    ads_mode_tile(h, L"e_space", lines);
    ads_mode_tile(h, L"dvojite", lines);
    ads_mode_tile(h, L"e_scale", pattern);
    ads_mode_tile(h, L"vzor", pattern);
    ads_mode_tile(h, L"e_vzor", pattern);
}

void ShowError(ads_hdlg h, short message) { SetTile(h, L"error", message >= 0 ? HGetMessage(2, message) : L""); }

// Refuses the value of a tile: the message, and the focus on it.
void Refuse(ads_hdlg h, const wchar_t* key, short message) {
    ShowError(h, message);
    ads_mode_tile(h, key, MODE_SETFOCUS);
}

// ---- The pattern chooser ------------------------------------------------------------------------------------------

int DrawPreviewPiece(const ads_point a, const ads_point b) {
    ads_vector_image(static_cast<short>(a[0]), static_cast<short>(preview_height - a[1]), static_cast<short>(b[0]),
                     static_cast<short>(preview_height - b[1]), kPreviewColour);
    return 0;
}

// One page tile: the pattern's lines over the tile, its largest spacing a third of the tile's height.
void DrawPatternPreview(ads_hdlg h, const wchar_t* image_key, const wchar_t* text_key, int index, void* items) {
    const wchar_t* name = static_cast<const list_entry*>(items)[index];
    short w = 0, ht = 0;
    ads_dimensions_tile(h, image_key, &w, &ht);
    ads_start_image(h, image_key);
    ads_fill_image(0, 0, static_cast<short>(w + 1), static_cast<short>(ht + 1), kBackgroundColour);
    grow_array pattern{};
    if (ReadHatchPattern(name, &pattern) == 0) {
        contour tile;
        ContourInit(&tile);
        ContourAddVertex(&tile, 0, 0, 0, kContourVertex);
        ContourAddVertex(&tile, w, 0, 0, kContourVertex);
        ContourAddVertex(&tile, w, ht, 0, kContourVertex);
        ContourAddVertex(&tile, 0, ht, 0, kContourVertex);
        HatchPatFitSpacing(&pattern, ht / 3);
        preview_height = ht;
        HatchFill(&tile, &pattern, DrawPreviewPiece);
        ContourFree(&tile);
    }
    FreeHatchPattern(&pattern);
    ads_end_image();
    SetTile(h, text_key, name);
}

void ChooserHelp(void*) {
    static const help_ref help = {L"", L"136110"};
    ShowHelp(&help);
}

// The chosen pattern name, or false when the list cannot be read or nothing was chosen.
bool ChoosePattern(wchar_t (&chosen)[kHatchNameSize]) {
    wchar_t file[kListEntrySize], path[kPathTextMax];
    grow_array names{};
    bool done = false;
    if (FindHatchPatternFile(file, path) && ReadSectionNames(path, &names, 0, 1) == 0 && names.count > 0) {
        image_chooser_desc desc{};
        desc.dcl_id = dialog.dcl_id;
        std::wcscpy(desc.name, L"select_hatch");
        std::wcsncpy(desc.title, HGetMessage(2, kMsgChooserTitle), kChooserTitleSize - 1);
        desc.page_size = 12;
        std::wcscpy(desc.image_prefix, L"image");
        std::wcscpy(desc.text_prefix, L"text");
        std::wcscpy(desc.next_key, L"next_button");
        std::wcscpy(desc.prev_key, L"prev_button");
        std::wcscpy(desc.extra_key, L"help");
        const int index = ChooseImagePaged(&desc, names.data, names.count, DrawPatternPreview, nullptr, nullptr,
                                           nullptr, ChooserHelp, nullptr);
        if (index >= 0 && index < names.count) {
            std::wcsncpy(chosen, static_cast<const list_entry*>(names.data)[index], kDialogNameMax);
            chosen[kDialogNameMax] = L'\0';
            done = true;
        }
    }
    ArrayFree(&names);
    return done;
}

// ---- Tile actions -------------------------------------------------------------------------------------------------

void OnType(ads_callback_packet* p) {
    const int pattern = std::wcscmp(p->value, L"ulozeny") == 0 ? 1 : 0;
    if (pattern == dialog.work.is_pattern) return;
    dialog.work.is_pattern = pattern;
    EnableByKind(p->dialog);
}

int PickHatch(void*) {
    ads_name ent;
    ads_point at;
    if (acedEntSel(nullptr, ent, at) != RTNORM) {
        dialog.pending = kMsgNothingPicked;
        return 0;
    }
    resbuf* apps = acutBuildList(RTSTR, L"ACAD", 0);
    resbuf* data = acdbEntGetX(ent, apps);
    acutRelRb(apps);
    hatch_data found = dialog.work;
    if (data && HatchFromEntity(data, &found) == 0) {
        AngleToDialog(&found.angle);
        dialog.work = found;
        dialog.pending = -1;
    } else {
        dialog.pending = kMsgNoHatch;
    }
    acutRelRb(data);
    return 0;
}

void OnCopy(ads_callback_packet*) { DlgHideForPick(5, PickHatch, nullptr); }

void OnPattern(ads_callback_packet* p) {
    wchar_t chosen[kHatchNameSize];
    if (!ChoosePattern(chosen)) {
        ShowError(p->dialog, kMsgNoPatternChosen);
        return;
    }
    std::wcscpy(dialog.work.name, chosen);
    SetTile(p->dialog, L"e_vzor", chosen);
    ShowError(p->dialog, -1);
}

// A number box's text read by its rule; a refused one shows why and takes the focus back. True when taken.
bool TakeNumberBox(ads_hdlg h, const wchar_t* key, const wchar_t* text, double* value) {
    if (const short why = ReadNumberBox(key, text, value)) {
        Refuse(h, key, why);
        return false;
    }
    return true;
}

// The action of a number box; its client data is its key.
void OnNumberBox(ads_callback_packet* p) {
    double value = 0;
    if (TakeNumberBox(p->dialog, static_cast<const wchar_t*>(p->client_data), p->value, &value))
        ShowError(p->dialog, -1);
}

void OnAccept(ads_callback_packet* p) {
    ads_hdlg h = p->dialog;
    wchar_t text[TILE_STR_LIMIT + 1];
    ads_get_tile(h, L"rozlozene", text, TILE_STR_LIMIT + 1);
    dialog.work.exploded = std::wcscmp(text, L"1") == 0 ? 1 : 0;
    double angle = 0;
    ads_get_tile(h, L"e_angle", text, TILE_STR_LIMIT + 1);
    if (!TakeNumberBox(h, L"e_angle", text, &angle)) return;
    dialog.work.angle = angle;
    if (dialog.work.is_pattern) {
        double scale = 0;
        ads_get_tile(h, L"e_scale", text, TILE_STR_LIMIT + 1);
        if (!TakeNumberBox(h, L"e_scale", text, &scale)) return;
        dialog.work.scale = scale;
        ads_get_tile(h, L"e_vzor", text, TILE_STR_LIMIT + 1);
        text[kDialogNameMax] = L'\0';
        if (!text[0]) return Refuse(h, L"e_vzor", kMsgNoName);
        std::wcscpy(dialog.work.name, text);
        if (!HatchPatternExists(text)) return Refuse(h, L"e_vzor", kMsgUnknownPattern);
    } else {
        double spacing = 0;
        ads_get_tile(h, L"e_space", text, TILE_STR_LIMIT + 1);
        if (!TakeNumberBox(h, L"e_space", text, &spacing)) return;
        dialog.work.spacing = spacing;
        ads_get_tile(h, L"dvojite", text, TILE_STR_LIMIT + 1);
        dialog.work.double_hatch = std::wcscmp(text, L"1") == 0 ? 1 : 0;
    }
    ads_done_dialog(h, DLGOK);
}

void OnAnyTile(ads_callback_packet* p) { ShowError(p->dialog, -1); }

int InitHatchDialog(ads_hdlg h, void*) {
    const hatch_data& w = dialog.work;
    SetTile(h, L"typ", w.is_pattern ? L"ulozeny" : L"uzivatel");
    if (!w.is_pattern) {
        SetTile(h, L"ulozeny", L"0");
        SetTile(h, L"uzivatel", L"1");
    }
    SetTile(h, L"rozlozene", w.exploded ? L"1" : L"0");
    SetTile(h, L"dvojite", w.double_hatch ? L"1" : L"0");
    SetTile(h, L"e_vzor", w.name);
    SetTile(h, L"e_scale", JRealToStr(w.scale, static_cast<short>(GetLinPrec() + 1)));
    SetTile(h, L"e_angle", JRealToStr(w.angle, GetAngPrec()));
    SetTile(h, L"e_space", JRealToStr(w.spacing, GetLinPrec()));
    ShowError(h, dialog.pending);
    EnableByKind(h);
    ads_action_tile(h, L"accept", OnAccept);
    ads_action_tile(h, L"typ", OnType);
    ads_action_tile(h, L"copy", OnCopy);
    ads_action_tile(h, L"vzor", OnPattern);
    for (const wchar_t* key : {L"e_angle", L"e_scale", L"e_space"}) {
        ads_action_tile(h, key, OnNumberBox);
        ads_client_data_tile(h, key, const_cast<wchar_t*>(key));
    }
    return 0;
}

int EndHatchDialog(int status, void*) {
    if (status != DLGOK) return 0;
    hatch_data result = dialog.work;
    AngleFromDialog(&result.angle);
    *dialog.record = result;
    if (dialog.ok) dialog.ok(dialog.record);
    return 0;
}

}  // namespace

int AngleToDialog(double* angle) {
    const angle_rule* r = AngleRule();
    if (!r) return -1;
    *angle *= r->to_dialog;
    return 0;
}

int AngleFromDialog(double* angle) {
    const angle_rule* r = AngleRule();
    if (!r) return -1;
    *angle *= r->from_dialog;
    return 0;
}

int RunHatchDialog(int dcl_id, hatch_data* record, hatch_ok_fn ok) {
    dialog.pending = -1;
    dialog.work = *record;
    dialog.record = record;
    dialog.ok = ok;
    dialog.dcl_id = dcl_id;
    AngleToDialog(&dialog.work.angle);
    ads_hdlg handle = nullptr;
    const int status = DlgRun(dcl_id, &handle, L"srafy", OnAnyTile, InitHatchDialog, nullptr, EndHatchDialog, nullptr);
    return status < 0 ? -1 : 0;
}

int HatchFromEntity(const resbuf* data, hatch_data* out) {
    const resbuf* rb = data;
    while (rb && !(rb->restype == 1000 && std::wcscmp(rb->resval.rstring, L"HATCH") == 0)) rb = rb->rbnext;
    if (rb) {
        for (rb = rb->rbnext; rb && rb->restype != 1000; rb = rb->rbnext) {
        }
        if (!rb) return -1;
        const bool user = rb->resval.rstring[0] == L'_';
        const resbuf* a = rb->rbnext;
        const resbuf* b = a ? a->rbnext : nullptr;
        const resbuf* c = b ? b->rbnext : nullptr;
        const auto real = [](const resbuf* r) { return r && r->restype >= 1040 && r->restype <= 1042; };
        if (!real(a) || !real(b) || (user && (!c || c->restype != 1070))) return -1;
        if (user) {
            out->is_pattern = 0;
            out->spacing = a->resval.rreal;
            out->angle = b->resval.rreal;
            out->double_hatch = c->resval.rint ? 1 : 0;
        } else {
            out->is_pattern = 1;
            std::wcsncpy(out->name, rb->resval.rstring, kHatchNameSize - 1);
            out->name[kHatchNameSize - 1] = L'\0';
            out->scale = a->resval.rreal;
            out->angle = b->resval.rreal;
        }
        return 0;
    }
    const resbuf* type = nullptr;
    const resbuf *kind = nullptr, *name = nullptr, *scale = nullptr, *angle = nullptr, *doubled = nullptr;
    for (rb = data; rb; rb = rb->rbnext) {
        switch (rb->restype) {
            case 0:
                type = rb;
                break;
            case 2:
                name = rb;
                break;
            case 41:
                scale = rb;
                break;
            case 52:
                angle = rb;
                break;
            case 76:
                kind = rb;
                break;
            case 77:
                doubled = rb;
                break;
        }
    }
    if (!type || std::wcscmp(type->resval.rstring, L"HATCH") != 0 || !kind || !scale || !angle) return -1;
    if (kind->resval.rint != 0) {
        if (!name) return -1;
        out->is_pattern = 1;
        std::wcsncpy(out->name, name->resval.rstring, kHatchNameSize - 1);
        out->name[kHatchNameSize - 1] = L'\0';
        out->scale = scale->resval.rreal;
    } else {
        if (!doubled) return -1;
        out->is_pattern = 0;
        out->double_hatch = doubled->resval.rint ? 1 : 0;
        out->spacing = scale->resval.rreal;
    }
    out->angle = angle->resval.rreal;
    return 0;
}

int HatchPatternExists(const wchar_t* name) {
    wchar_t file[kListEntrySize], path[kPathTextMax];
    // A missing file is announced by its name, one that cannot be read by its full path.
    const wchar_t* shown = FindHatchPatternFile(file, path) ? path : file;
    text_file text;
    if (!OpenSectionedFile(shown, shown, 3526, &text)) return 0;
    return FindSection(name, &text);
}
