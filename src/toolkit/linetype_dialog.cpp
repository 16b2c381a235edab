// The linetype dialog "qx106" with its dash preview, and the queue of linetypes loaded after the outermost dialog.
#include "toolkit/linetype_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "ads.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "text_conversion.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/linetypes.h"
#include "toolkit/pattern_files.h"

namespace {

constexpr short kPreviewColour = 2;
constexpr short kBackgroundColour = -16;
constexpr std::int32_t kListGrow = 10;
constexpr std::size_t kScaleTextSize = 13;  // message 664: 12 characters and the zero

// The dialog's state while it runs, and the queue of linetypes to load, which outlives it.
struct linetype_dialog_state {
    wchar_t* name;  // the caller's buffer
    linetype_chosen_fn chosen;
    int load;
    int selection;                      // -1 none
    wchar_t folder[kLinetypeFileSize];  // of the last .lin file chosen
    double ltscale;
    int scale;
    short width, height;  // of the preview image
    grow_array list;      // linetype_entry
};
linetype_dialog_state dialog{};
grow_array load_queue = {0, 0, 1, nullptr};

linetype_entry* Entries(const grow_array& a) { return static_cast<linetype_entry*>(a.data); }

// The name without the external reference's "XREF|" before it.
const wchar_t* BareName(const wchar_t* name) {
    const wchar_t* bar = std::wcschr(name, L'|');
    return bar ? bar + 1 : name;
}

void Queue(const linetype_entry& entry) {
    linetype_entry queued{};
    std::wcscpy(queued.file, entry.file);
    std::wcscpy(queued.name, BareName(entry.name));
    for (int i = 0; i < load_queue.count; ++i) {
        if (lstrcmpiW(Entries(load_queue)[i].name, queued.name) == 0) {
            std::wcscpy(Entries(load_queue)[i].file, queued.file);
            return;
        }
    }
    load_queue.grow = 1;
    ArrayAdd(&load_queue, sizeof queued, &queued);
}

// The names of a .lin file (or of the drawing, for an empty file) with that file, then the queue, sorted by name (a
// queued entry after the file's of the same name). A file that is missing or unreadable is announced.
bool BuildList(const wchar_t* file, grow_array* list) {
    grow_array names{};
    list->grow = kListGrow;
    bool read = false;
    if (!file[0]) {
        read = ReadSectionNames(file, &names, 0, 0) == 0;
    } else {
        text_file text;
        read = OpenSectionedFile(file, file, 3526, &text);
        if (read) ReadSectionNamesFrom(&text, &names, 0, 0);
    }
    for (int i = 0; i < names.count; ++i) {
        linetype_entry e{};
        std::wcsncpy(e.file, file, kLinetypeFileSize - 1);
        std::wcscpy(e.name, static_cast<const list_entry*>(names.data)[i]);
        ArrayAdd(list, sizeof e, &e);
    }
    ArrayFree(&names);
    for (int i = 0; i < load_queue.count; ++i) ArrayAdd(list, sizeof(linetype_entry), &Entries(load_queue)[i]);
    std::stable_sort(Entries(*list), Entries(*list) + list->count,
                     [](const linetype_entry& a, const linetype_entry& b) { return lstrcmpiW(a.name, b.name) < 0; });
    return read;
}

void ShowList(ads_hdlg h) {
    ads_start_list(h, L"l_st1", LIST_NEW, 0);
    for (int i = 0; i < dialog.list.count; ++i) ads_add_list(Entries(dialog.list)[i].name);
    ads_end_list();
}

int PreviewPiece(const ads_point a, const ads_point b) {
    return ads_vector_image(static_cast<short>(a[0]), static_cast<short>(a[1]), static_cast<short>(b[0]),
                            static_cast<short>(b[1]), kPreviewColour) == RTNORM
               ? 0
               : -1;
}

// The ruler and the dashes of an entry; whole draws the tile and its ruler anew, else only the dashes' part.
bool Preview(ads_hdlg h, int index, bool whole) {
    if (ads_start_image(h, L"l_st2") != RTNORM) return false;
    if (whole) {
        ads_fill_image(0, 0, static_cast<short>(dialog.width + 1), static_cast<short>(dialog.height + 1),
                       kBackgroundColour);
        for (short i = 0; i < 10; ++i) ads_vector_image(10 + 20 * i, 20, 10 + 20 * i, 30, kPreviewColour);
    } else {
        ads_fill_image(0, 40, static_cast<short>(dialog.width + 1), static_cast<short>(dialog.height - 39),
                       kBackgroundColour);
    }
    grow_array dashes{};
    double length = 0;
    bool drawn = false;
    if (index >= 0 && index < dialog.list.count) {
        const linetype_entry& e = Entries(dialog.list)[index];
        if (ReadLinetypeDashes(e.file, e.name, &dashes, &length) == 0) {
            const double s = dialog.scale > 0 ? dialog.ltscale * 4 * 1000 / dialog.scale : 0;
            const int count = length * s < 2 ? 0 : dashes.count;
            const ads_point from = {10, 60, 0}, to = {dialog.width - 10.0, 60, 0};
            drawn = DrawDashedSegment(count, static_cast<const double*>(dashes.data), from, to, s, PreviewPiece) == 0;
        }
    }
    ArrayFree(&dashes);
    ads_end_image();
    return drawn;
}

// Selection 0 of a new list: its name and preview, the focus on the list.
void SelectFirst(ads_hdlg h, bool whole) {
    dialog.selection = 0;
    ads_set_tile(h, L"qx_ltype", Entries(dialog.list)[0].name);
    Preview(h, 0, whole);
    ads_mode_tile(h, L"l_st1", MODE_SETFOCUS);
    ads_set_tile(h, L"l_st1", L"0");
}

// Shows a new list (file empty: the drawing's), or the old one again when it cannot be read or is empty.
void ReplaceList(ads_hdlg h, const wchar_t* file) {
    grow_array list{};
    if (!BuildList(file, &list) || list.count == 0) {
        ArrayFree(&list);
        ShowList(h);
        ads_set_tile(h, L"file_typ", L"");
        dialog.selection = -1;
        return;
    }
    ArrayFree(&dialog.list);
    dialog.list = list;
    ShowList(h);
    SelectFirst(h, false);
}

void OnList(ads_callback_packet* p) {
    if (p->reason == CBR_DOUBLE_CLICK) {
        ads_done_dialog(p->dialog, DLGOK);
        return;
    }
    const int index = static_cast<int>(std::wcstol(p->value, nullptr, 10));
    if (index < 0 || index >= dialog.list.count) return;
    dialog.selection = index;
    ads_set_tile(p->dialog, L"qx_ltype", Entries(dialog.list)[index].name);
    Preview(p->dialog, index, false);
}

void OnDrawingLinetypes(ads_callback_packet* p) {
    ReplaceList(p->dialog, L"");
    ads_mode_tile(p->dialog, L"dwg_ltyp", MODE_DISABLE);
    ads_mode_tile(p->dialog, L"nact_car", MODE_DISABLE);
}

void OnFile(ads_callback_packet* p) {
    resbuf rb{};
    if (acedGetFileD(HGetMessage(2, 3531), dialog.folder, L"lin", 8, &rb) != RTNORM || rb.restype != RTSTR) {
        OnDrawingLinetypes(p);
        return;
    }
    wchar_t path[kLinetypeFileSize];
    std::wcsncpy(path, rb.resval.rstring, kLinetypeFileSize - 1);
    path[kLinetypeFileSize - 1] = L'\0';
    std::free(rb.resval.rstring);
    ReplaceList(p->dialog, path);
    ads_mode_tile(p->dialog, L"dwg_ltyp", MODE_ENABLE);
    if (dialog.load) ads_mode_tile(p->dialog, L"nact_car", MODE_ENABLE);
    const wchar_t* slash = std::max(std::wcsrchr(path, L'/'), std::wcsrchr(path, L'\\'));
    const wchar_t* base = slash ? slash + 1 : path;
    std::wcsncpy(dialog.folder, path, base - path);
    dialog.folder[base - path] = L'\0';
    if (dialog.selection >= 0) ads_set_tile(p->dialog, L"file_typ", base);
}

void OnQueue(ads_callback_packet*) {
    if (dialog.selection >= 0 && dialog.selection < dialog.list.count) Queue(Entries(dialog.list)[dialog.selection]);
}

void OnAccept(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGOK); }

void OnHelp(ads_callback_packet* p) { ShowHelp(static_cast<const help_ref*>(p->client_data)); }

int InitLinetypeDialog(ads_hdlg h, void*) {
    static help_ref help = {L"", L"960"};
    ads_set_tile(h, L"header", JGetMessage(1, 2, 132));
    ads_dimensions_tile(h, L"l_st2", &dialog.width, &dialog.height);
    ArrayFree(&dialog.list);
    if (!BuildList(L"", &dialog.list) || dialog.list.count == 0) return -1;
    dialog.selection = 0;
    if (!Preview(h, 0, true)) return -1;
    ShowList(h);
    ads_set_tile(h, L"qx_ltype", Entries(dialog.list)[0].name);
    ads_set_tile(h, L"file_typ", L"");
    wchar_t label[kScaleTextSize], scale[kScaleTextSize + 16];
    std::wcsncpy(label, JGetMessage(1, 2, 664), kScaleTextSize - 1);
    label[kScaleTextSize - 1] = L'\0';
    acutSPrintf(scale, std::size(scale), L"%s  1:%d", label, dialog.scale);
    ads_set_tile(h, L"mer", scale);
    ads_client_data_tile(h, L"help", &help);
    ads_mode_tile(h, L"nact_car", MODE_DISABLE);
    ads_mode_tile(h, L"dwg_ltyp", MODE_DISABLE);
    ads_action_tile(h, L"l_st1", OnList);
    ads_action_tile(h, L"nacti", OnFile);
    ads_action_tile(h, L"dwg_ltyp", OnDrawingLinetypes);
    ads_action_tile(h, L"nact_car", OnQueue);
    ads_action_tile(h, L"accept", OnAccept);
    ads_action_tile(h, L"help", OnHelp);
    ads_mode_tile(h, L"l_st1", MODE_SETFOCUS);
    ads_set_tile(h, L"l_st1", L"0");
    return 0;
}

// Loads the queued linetypes once the outermost dialog has ended.
int LoadQueuedLinetypes(int depth, int, void*) {
    if (depth > 0) return 0;
    short echo = 0;
    GetSysVar(L"CMDECHO", RTSHORT, &echo);
    const short quiet = 0;
    if (echo == 1) SetSysVar(L"CMDECHO", RTSHORT, &quiet);
    bool all = true;
    for (int i = 0; i < load_queue.count && all; ++i) {
        const linetype_entry& e = Entries(load_queue)[i];
        resbuf* loaded = acdbTblSearch(L"LTYPE", e.name, 0);
        acutRelRb(loaded);
        const int s =
            loaded ? acedCommand(RTSTR, L"._LINETYPE", RTSTR, L"_LOAD", RTSTR, e.name, RTSTR, e.file, RTSTR, L"Y",
                                 RTSTR, L"", 0)
                   : acedCommand(RTSTR, L"._LINETYPE", RTSTR, L"_LOAD", RTSTR, e.name, RTSTR, e.file, RTSTR, L"", 0);
        all = s == RTNORM;
    }
    if (echo == 1 && all) SetSysVar(L"CMDECHO", RTSHORT, &echo);
    LinetypeQueueReset();
    return all ? 0 : -1;
}

int EndLinetypeDialog(int status, void*) {
    if (status == DLGOK && dialog.selection >= 0 && dialog.selection < dialog.list.count) {
        const linetype_entry& e = Entries(dialog.list)[dialog.selection];
        std::wcsncpy(dialog.name, BareName(e.name), kLinetypeEntryNameSize - 1);
        dialog.name[kLinetypeEntryNameSize - 1] = L'\0';
        if (dialog.chosen) dialog.chosen(dialog.name);
        if (e.file[0]) Queue(e);
    }
    if (load_queue.count > 0) DlgAddEndHook(LoadQueuedLinetypes, nullptr);
    ArrayFree(&dialog.list);
    return 0;
}

}  // namespace

int RunLinetypeDialog(wchar_t* name, int dcl_id, int tag, int load, linetype_chosen_fn chosen) {
    dialog.name = name;
    dialog.chosen = chosen;
    dialog.load = load;
    GetDrawingScale(&dialog.scale);
    if (GetSysVar(L"LTSCALE", RTREAL, &dialog.ltscale) != 0) dialog.ltscale = 1;
    ArrayFree(&dialog.list);
    dialog.folder[0] = L'\0';
    ads_hdlg handle = nullptr;
    return DlgRun(dcl_id, &handle, L"qx106", nullptr, InitLinetypeDialog, &tag, EndLinetypeDialog, nullptr) < 0 ? -1
                                                                                                                : 0;
}

void LinetypeQueueReset() { ArrayFree(&load_queue); }
