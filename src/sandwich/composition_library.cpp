// The composition library QXWALL.TXT.
#include "sandwich/composition_library.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "ads.h"
#include "dcl.h"
#include "sandwich/layer_images.h"
#include "sandwich/sandwich_messages.h"
#include "support/alerts.h"
#include "support/err.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/text_files.h"
#include "support/value_helpers.h"
#include "toolkit/dialog_panels.h"
#include "toolkit/image_chooser.h"
#include "toolkit/pattern_files.h"
#include "toolkit/shared_services.h"

namespace {

// ReadCompositionText passes one more than this as the buffer size, so a longer name is cut to 547
// characters while the rest of its line is still consumed.
constexpr int kNameRead = 547;  // characters a record's name may hold
// The limit applies to whatever passes through the naming dialog, so a longer name that came from
// a library is shortened to 33 characters there.
constexpr int kRenameMax = 33;  // characters of a name typed in the naming dialog
// Limit for the core, front and back counts of a record taken together: 1000 layers are read, 1001
// make the record count as damaged.
constexpr int kMaxLayers = 1000;

const wchar_t* const kLibraryFile = L"QXWALL.TXT";

// The dialog file of the library call that is running (the naming dialog opens from it).
int library_dcl_id = -1;

// Compares without regard to case. The loop ends at the shorter text.
bool SameText(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b)
        if (std::towupper(static_cast<wint_t>(*a)) != std::towupper(static_cast<wint_t>(*b))) return false;
    // Equal only when both texts ended together: "Yes" and "YES" match, "Ye" and "Yes" do not.
    return *a == *b;
}

// ---- Reading: the C library's scanf rules for the few conversions a record uses --------------------------------

void SkipBlanks(text_file* f) {
    int ch;
    while ((ch = TextFileGetc(f)) != -1 && std::iswspace(static_cast<wint_t>(ch))) {
    }
    // The first character that is not white space goes back, so the next read starts on it. At the
    // end of the text there is nothing to put back.
    if (ch != -1) TextFileUngetc(f, ch);
}

// A literal character of the format; a blank in the format skips any white space.
bool Literal(text_file* f, wchar_t wanted) {
    // A blank in the format succeeds even when there is no white space to skip, so ", " accepts a
    // comma followed directly by a number or by a line break.
    if (wanted == L' ' || wanted == L'\n') {
        SkipBlanks(f);
        return true;
    }
    const int ch = TextFileGetc(f);
    if (ch == wanted) return true;
    // A character that does not match stays unread; at the end of the text the call fails as well.
    if (ch != -1) TextFileUngetc(f, ch);
    return false;
}

// Characters matched before a failure are not put back, so a failed pattern cannot be tried again
// another way; the readers give up the whole record instead.
bool Pattern(text_file* f, const wchar_t* pattern) {
    for (const wchar_t* p = pattern; *p; ++p)
        if (!Literal(f, *p)) return false;
    return true;
}

bool Real(text_file* f, double* value) {
    SkipBlanks(f);
    return TextFileNumber(f, value) == 1;
}

// Reads through a double and accepts only whole numbers in the 32-bit range: 2.5 or 3000000000
// fails and leaves the value untouched. The range is tested before the cast, which would be
// undefined outside it, and the negated form also turns away a NaN.
bool Int(text_file* f, std::int32_t* value) {
    double v = 0;
    if (!Real(f, &v) || !(v >= INT32_MIN && v <= INT32_MAX) || v != std::floor(v)) return false;
    *value = static_cast<std::int32_t>(v);
    return true;
}

// Characters up to the stop character (not taken), at least one, the first size - 1 kept.
bool Until(text_file* f, wchar_t stop, wchar_t* out, std::size_t size) {
    // Two counters, because characters beyond the buffer are still consumed. With size 4 and
    // "abcdef" before the stop character, "abc" is kept, n ends at 6 and reading continues at the
    // stop character.
    std::size_t n = 0, kept = 0;
    int ch;
    while ((ch = TextFileGetc(f)) != -1 && ch != stop) {
        if (kept + 1 < size) out[kept++] = static_cast<wchar_t>(ch);
        ++n;
    }
    if (ch != -1) TextFileUngetc(f, ch);
    out[kept] = L'\0';
    // Reaching the end of the text also counts as success once something was read; the caller
    // notices the absent stop character with its next read.
    return n > 0;
}

// A quoted text: "" gives an empty one.
bool Quoted(text_file* f, wchar_t* out, std::size_t size) {
    // Until needs at least one character, so the empty text is recognised here first by looking
    // one character ahead. There is no escape character: the next quote always ends the text.
    if (!Literal(f, L'"')) return false;
    const int ch = TextFileGetc(f);
    if (ch == L'"') {
        out[0] = L'\0';
        return true;
    }
    if (ch == -1) return false;
    TextFileUngetc(f, ch);
    return Until(f, L'"', out, size) && Literal(f, L'"');
}

int ReadLayerText(text_file* f, composition_layer* l, double factor) {
    // Sets every field the record does not carry; the values read below then replace their
    // defaults.
    DefaultLayer(l);
    std::int32_t named = 0, exploded = 0, doubled = 0;
    double scale = 0, angle = 0, spacing = 0;
    // Reads the four lines of a layer in exactly the order CompositionText writes them; a change
    // to one must be made in the other. The chain stops at the first mismatch and leaves the layer
    // partly filled, so a caller must drop it after -1.
    if (!Real(f, &l->width) || !Pattern(f, L", ") || !Int(f, &l->width_fixed) || !Pattern(f, L"\n") ||
        !Quoted(f, l->linetype, kLayerLinetypeSize) || !Pattern(f, L", ") || !Int(f, &l->line_colour) ||
        !Pattern(f, L"\n") || !Int(f, &l->fill_kind) || !Pattern(f, L", ") ||
        !Quoted(f, l->insulation, kInsulationNameSize) || !Pattern(f, L", ") || !Int(f, &l->fill_colour) ||
        !Pattern(f, L"\n") || !Int(f, &exploded) || !Pattern(f, L", ") || !Real(f, &scale) || !Pattern(f, L", ") ||
        !Int(f, &named) || !Pattern(f, L", ") || !Real(f, &angle) || !Pattern(f, L", ") || !Real(f, &spacing) ||
        !Pattern(f, L", ") || !Int(f, &doubled) || !Pattern(f, L", ") || !Quoted(f, l->hatch.name, kHatchNameSize))
        return -1;
    // The result is not needed: a line feed in the format skips any white space, including none at
    // the end of the text.
    Literal(f, L'\n');
    // Lengths a drawing cannot hold mark a damaged record.
    for (const double v : {l->width * factor, scale * factor, angle, spacing * factor})
        if (!std::isfinite(v)) return -1;
    // Widths, hatch scale and spacing are stored free of the drawing's units and multiplied by the
    // factor here, matching the division in CompositionText. The angle is no length and stays as
    // read.
    l->width *= factor;
    l->hatch.exploded = exploded;
    l->hatch.scale = scale * factor;
    l->hatch.scale_scaled = 1;
    l->hatch.is_pattern = named;
    l->hatch.angle = angle;
    l->hatch.spacing = spacing * factor;
    l->hatch.double_hatch = doubled;
    return 0;
}

// Room for three doubles of any size in "%f" (up to 317 characters each) and the rest of a line.
std::wstring Format(const wchar_t* format, auto... values) {
    wchar_t text[2048];
    // The wide swprintf returns a negative value when the text does not fit, and the result is
    // then an empty string instead of a cut one.
    if (std::swprintf(text, 2048, format, values...) < 0) text[0] = L'\0';
    return text;
}

// 1 when the whole text reads as records.
int WholeLibrary(const std::wstring& text) {
    // The text is copied into a reader of its own, so the caller's text and positions in it stay
    // as they are. An empty text counts as whole.
    text_file f{text, 0};
    grow_array list{0, 0, 10, nullptr};
    const int whole = LibraryReadText(&f, &list);
    FreeCompositionList(&list);
    return whole;
}

void ReportDamaged(const wchar_t* path) {
    adsx_printf(L"\nThe library %s cannot be read to its end; it is left as it is.", path);
}

// The library's path in the data folder; false (and a message) without QXDAT or when the path is too long.
bool LibraryPath(wchar_t* path) {
    // The caller's buffer must hold kPathTextMax characters, the size given to acutSPrintf below.
    wchar_t folder[kPathTextMax];
    if (JGetEnv(L"QXDAT", folder) != RTNORM || !folder[0]) {
        adsx_printf(L"\nCan't find 'QXDAT' variable!");
        return false;
    }
    // A path cut to the buffer would name another file.
    if (acutSPrintf(path, kPathTextMax, L"%ls/%ls", folder, kLibraryFile) < 0) {
        adsx_printf(L"\nThe folder of 'QXDAT' is too long!");
        return false;
    }
    return true;
}

// ---- The naming dialog ----------------------------------------------------------------------------------------

struct rename_state {
    wchar_t name[kRenameMax + 1];
};

// Takes each value the edit and popup pair reports and keeps the state, the panel record and the
// tile in step. Without a dialog handle only the first two are updated.
int OnRenameValue(ads_hdlg handle, hist_edit_data* record, const wchar_t* text, int enter, void* user) {
    rename_state* state = static_cast<rename_state*>(user);
    std::wcsncpy(state->name, text, kRenameMax);
    // wcsncpy writes no terminator when the text has 33 characters or more.
    state->name[kRenameMax] = L'\0';
    std::wcsncpy(record->value, state->name, kHistValueSize - 1);
    if (handle) {
        ads_set_tile(handle, record->edit_key, state->name);
        // An empty name cannot be accepted. Enter on one ends the dialog with status 2, which
        // makes RenameCompositionDialog open it again.
        ads_mode_tile(handle, L"accept", state->name[0] ? MODE_ENABLE : MODE_DISABLE);
        if (enter) ads_done_dialog(handle, state->name[0] ? 1 : 2);
    }
    return 0;
}

// Works on a copy of the name, so the composition changes only when the dialog is accepted with a
// name; cancelling or a dialog that cannot be opened gives -1.
int RenameCompositionDialog(wall_composition* c, int dcl_id, const wchar_t* path) {
    hist_edit_data panel{};
    std::wcscpy(panel.edit_key, L"rename_edit");
    std::wcscpy(panel.popup_key, L"rename_popup");
    panel.history = {0, 0, 10, nullptr};
    list_entry title{};
    std::wcsncpy(title, HGetMessage(2, 3610), 32);
    // The title goes in before the library's names so that it heads the popup list.
    ArrayAdd(&panel.history, sizeof title, title);
    ReadSectionNames(path, &panel.history, 1, 0);
    rename_state state{};
    std::wcsncpy(state.name, c->name, kRenameMax);
    panel.callback = OnRenameValue;
    panel.user_data = &state;
    int answer = -1;
    for (;;) {
        // Each pass opens a fresh dialog, so the last name typed is handed over again.
        std::wcsncpy(panel.value, state.name, kHistValueSize - 1);
        ads_hdlg handle = nullptr;
        if (ads_new_dialog(L"rename_popup_edit", dcl_id, nullptr, &handle) != RTNORM || !handle) break;
        if (HistEditInstall(handle, &panel, 1) != 0) {
            ads_term_dialog();
            break;
        }
        ads_action_tile(handle, L"accept", [](ads_callback_packet* p) { ads_done_dialog(p->dialog, 1); });
        int status = 0;
        if (ads_start_dialog(handle, &status) != RTNORM || status == DLGCANCEL) break;
        if (status == 1 && state.name[0]) {
            std::wcscpy(c->name, state.name);
            answer = 0;
            break;
        }
    }
    ArrayFree(&panel.history);
    return answer;
}

// 2 overwrite, 1 rename.
int AskOverwriteOrRename(const wall_composition* c) {
    const wchar_t* answer =
        AskYesNo(kAskNoYes, MessageWithText(3517, c->name), HGetMessage(2, 3569), JGetMessage(1, 1, 57));
    // Only the one expected answer overwrites; anything else leads to renaming, so the stored
    // record is not lost by an unexpected reply.
    return SameText(answer, JGetMessage(1, 1, 6)) ? 2 : 1;
}

// ---- The chooser ----------------------------------------------------------------------------------------------

struct chooser_state {
    grow_array* list;
    // Set once a record is removed from the list; LibraryChooseComposition writes the file only
    // then.
    int deleted;
};

// The pointer goes straight into the array, so fetch it again after records are added or deleted.
wall_composition* Records(const grow_array& list) { return static_cast<wall_composition*>(list.data); }

void DrawRecord(ads_hdlg handle, const wchar_t* image_key, const wchar_t* text_key, int index, void* items) {
    const chooser_state* state = static_cast<chooser_state*>(items);
    const wall_composition& c = Records(*state->list)[index];
    DrawLayerImage(handle, image_key, 0, &c, 1);
    ads_set_tile(handle, text_key, c.name);
}

int DeleteRecord(int index, void* items) {
    chooser_state* state = static_cast<chooser_state*>(items);
    // The layers are a separate array owned by the record and must be freed while the record is
    // still there; ArrayDelete knows only its size. The file itself is not touched until the
    // chooser has ended.
    FreeCompositionLayers(&Records(*state->list)[index]);
    ArrayDelete(state->list, sizeof(wall_composition), index);
    state->deleted = 1;
    return 1;
}

void ShowRecordLayers(ads_hdlg handle, int selection, void* user) {
    const chooser_state* state = static_cast<chooser_state*>(user);
    ads_start_list(handle, L"listbox", LIST_NEW, 0);
    // With nothing selected, the list just started is closed empty and the sum is cleared, so no
    // layers of an earlier selection remain.
    if (selection < 0 || selection >= state->list->count) {
        ads_end_list();
        ads_set_tile(handle, L"sum_width_text", L"");
        return;
    }
    const wall_composition& c = Records(*state->list)[selection];
    // One decimal more than the drawing's linear precision: a precision of 2 shows 3 decimals.
    const short decimals = static_cast<short>(GetLinPrec() + 1);
    double sum = 0;
    bool all_fixed = true;
    for (int i = 0; i < LayerCount(c); ++i) {
        const composition_layer& l = CompositionLayers(c)[i];
        if (l.width_fixed) {
            // Only fixed widths add up. Layers of 115 fixed, free and 80 fixed give a sum of 195
            // shown after ">", since the free one adds an unknown amount; with all fixed it is
            // "=".
            sum += l.width;
            ads_add_list((std::wstring(MessageWithInt(3599, i + 1)) + JRealToStr(l.width, decimals)).c_str());
        } else {
            all_fixed = false;
            ads_add_list(MessageWithInt(3600, i + 1));
        }
    }
    ads_end_list();
    ads_set_tile(handle, L"sum_width_text",
                 (std::wstring(all_fixed ? L"=" : L">") + JRealToStr(sum, decimals)).c_str());
}

void ChooserHelp(void*) {
    help_ref ref{L"", L"135130"};
    ShowHelp(&ref);
}

}  // namespace

// Goes through the text line by line and returns the offset of the asterisk of the first record
// with this name, or -1. The comparison respects case, unlike SameText.
long LibraryFindRecord(const std::wstring& text, const wchar_t* name) {
    const std::wstring head = L"*" + std::wstring(name);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(L'\n', at);
        if (end == std::wstring::npos) end = text.size();
        // The name ends the line (a carriage return before its line feed allowed) or is followed by a comma.
        const std::size_t after = at + head.size();
        // The whole name must match: looking for "A" in the line "*AB", the head ends at offset 2
        // where "B" stands, so the line is passed over. Testing after against end first keeps
        // text[after] inside the text.
        if (after <= end && text.compare(at, head.size(), head) == 0 &&
            (after == end || text[after] == L',' || (text[after] == L'\r' && after + 1 == end)))
            return static_cast<long>(at);
        at = end + 1;
    }
    return -1;
}

// Writes a record in the form ReadCompositionText reads: name, three counts, then four lines for
// each layer. Lengths are divided by the units factor, so with a factor of 10 a width of 5 is
// stored as 0.5 and becomes 5 again on reading. "%f" keeps six decimals.
std::wstring CompositionText(const wall_composition* c) {
    const double factor = GetUnitsFactor();
    std::wstring out =
        L"*" + std::wstring(c->name) + L"\n" + Format(L"%d, %d, %d\n", c->core_count, c->front_count, c->back_count);
    for (int i = 0; i < LayerCount(*c); ++i) {
        const composition_layer& l = CompositionLayers(*c)[i];
        out += Format(L" %f, %d\n", l.width / factor, l.width_fixed);
        out += L" \"" + std::wstring(l.linetype) + L"\", " + Format(L"%d\n", l.line_colour);
        out += Format(L" %d, \"", l.fill_kind) + l.insulation + Format(L"\", %d\n", l.fill_colour);
        out += Format(L" %d, %f, %d, %f, %f, %d, \"", l.hatch.exploded, l.hatch.scale / factor, l.hatch.is_pattern,
                      l.hatch.angle, l.hatch.spacing / factor, l.hatch.double_hatch) +
               l.hatch.name + L"\"\n";
    }
    return out;
}

// On -1 the composition may already own some layers, which the caller has to free.
int ReadCompositionText(text_file* f, wall_composition* c) {
    // A name that ends at once (a zero character first) could not be found or written again.
    if (!Literal(f, L'*') || !Until(f, L'\n', c->name, kNameRead + 1) || !c->name[0] || !Pattern(f, L"\n")) return -1;
    if (!Int(f, &c->core_count) || !Pattern(f, L", ") || !Int(f, &c->front_count) || !Pattern(f, L", ") ||
        !Int(f, &c->back_count))
        return -1;
    // Skips white space only and so cannot fail.
    Pattern(f, L"\n");
    // Counts the dialogs could not have made mark a damaged record.
    const long n = static_cast<long>(c->core_count) + c->front_count + c->back_count;
    // The counts decide how many layer blocks are read next, so they are checked before the loop:
    // none negative, and 1 to 1000 layers in total.
    if (c->core_count < 0 || c->front_count < 0 || c->back_count < 0 || n < 1 || n > kMaxLayers) return -1;
    const double factor = GetUnitsFactor();
    for (long i = 0; i < n; ++i) {
        composition_layer l;
        if (ReadLayerText(f, &l, factor) != 0) return -1;
        if (l.fill_kind < FILL_NONE || l.fill_kind > FILL_INSULATION) return -1;
        ArrayAdd(&c->layers, sizeof l, &l);
    }
    return 0;
}

// Appends records until the end of the text (1) or the first one that does not read (0). There is
// no attempt to pick up again after a bad record, but those before it stay in the list.
int LibraryReadText(text_file* f, grow_array* list) {
    for (;;) {
        // Trailing blank lines are skipped first, so they do not look like the start of another
        // record.
        SkipBlanks(f);
        if (f->pos >= f->text.size()) return 1;
        wall_composition c{};
        SetDefaultComposition(&c);
        // The defaults are wanted for the other fields only; the layer array starts empty so that
        // it holds nothing but the layers of the text.
        FreeCompositionLayers(&c);
        c.layers = {0, 0, 10, nullptr};
        if (ReadCompositionText(f, &c) != 0) {
            FreeCompositionLayers(&c);
            return 0;
        }
        // The list grows by its own size, so that a long library is not copied over and over.
        list->grow = std::max(list->grow, list->count);
        // The list's copy now owns the layers, so they are not freed here; FreeCompositionList
        // does it.
        ArrayAdd(list, sizeof c, &c);
    }
}

void FreeCompositionList(grow_array* list) {
    // Freeing the array alone would leak the layers of each record.
    for (int i = 0; i < list->count; ++i) FreeCompositionLayers(&Records(*list)[i]);
    ArrayFree(list);
}

// Returns 0 when written, -1 when the library cannot be read or written, and -2 when renaming is
// cancelled. The composition may come back with a new name.
int LibraryInsertRecord(const wchar_t* path, wall_composition* c) {
    // A missing library starts empty, written in the ANSI code page; an existing one keeps its encoding and line ends.
    text_file library;
    text_encoding encoding;
    wchar_t found[kPathTextMax];
    // The pointer also serves as a flag: file equals found only when the library exists, and only
    // then is it opened.
    const wchar_t* file = acedFindFile(path, found) == RTNORM ? found : path;
    if (file == found && TextFileOpen(file, &library, &encoding) != 0) return -1;
    std::wstring& text = library.text;
    // Checked before anything is changed, since replacing a record relies on the text having the
    // expected structure.
    if (!WholeLibrary(text)) {
        ReportDamaged(file);
        return -1;
    }
    // A new name may be taken as well, so the search is repeated after each renaming until the
    // name is free or the old record is given up.
    for (;;) {
        const long at = LibraryFindRecord(text, c->name);
        if (at < 0) break;
        if (AskOverwriteOrRename(c) == 2) {
            // The old record goes: the text up to the next record line (or the end) is dropped.
            std::size_t next = text.find(L"\n*", static_cast<std::size_t>(at));
            // The line feed found belongs to the old record, so the cut ends just after it. In
            // "*A\n1\n*B\n" with the record at 0 the match is at 4, next becomes 5, and the text
            // left starts with "*B".
            next = next == std::wstring::npos ? text.size() : next + 1;
            text.erase(static_cast<std::size_t>(at), next - static_cast<std::size_t>(at));
            break;
        }
        if (RenameCompositionDialog(c, library_dcl_id, file) != 0) return -2;
    }
    // The new record's asterisk must begin a line, or LibraryFindRecord would not find it.
    if (!text.empty() && text.back() != L'\n') text += L'\n';
    // The record goes to the end, also when it replaces one from the middle.
    return WriteTextFile(file, text + CompositionText(c), encoding) ? 0 : -1;
}

int LibraryAddComposition(wall_composition* c, int dcl_id) {
    // Must be set before LibraryInsertRecord, which has no parameter for the dialog file but may
    // open the naming dialog again.
    library_dcl_id = dcl_id;
    wchar_t path[kPathTextMax];
    if (!LibraryPath(path)) return -2;
    // The name is asked for even when the composition has one; cancelling leaves the library
    // untouched.
    if (RenameCompositionDialog(c, dcl_id, path) != 0) return -2;
    return LibraryInsertRecord(path, c);
}

int LibraryChooseComposition(wall_composition* c, int dcl_id) {
    wchar_t path[kPathTextMax], found[kPathTextMax];
    if (!LibraryPath(path)) return -1;
    text_file f;
    text_encoding encoding;
    if (acedFindFile(path, found) != RTNORM || TextFileOpen(found, &f, &encoding) != 0) return -1;
    grow_array list{0, 0, 10, nullptr};
    // A library damaged further on still offers the records read before the damage; the flag is
    // kept to decide about writing back.
    const int whole = LibraryReadText(&f, &list);
    if (list.count == 0) {
        if (!whole) ReportDamaged(found);
        FreeCompositionList(&list);
        return -1;
    }
    image_chooser_desc desc{};
    desc.dcl_id = dcl_id;
    std::wcscpy(desc.name, L"select_layers");
    std::wcsncpy(desc.title, HGetMessage(2, 3513), kChooserTitleSize - 1);
    desc.page_size = 8;
    std::wcscpy(desc.image_prefix, L"image");
    std::wcscpy(desc.text_prefix, L"text");
    std::wcscpy(desc.next_key, L"next_button");
    std::wcscpy(desc.prev_key, L"prev_button");
    std::wcscpy(desc.delete_key, L"del_button");
    std::wcscpy(desc.extra_key, L"help");
    chooser_state state{&list, 0};
    // The same state serves the drawing and deleting callbacks as their items and the layer list
    // as its user data, so all see the list as deletions shorten it.
    const int index = ChooseImagePaged(&desc, &state, list.count, DrawRecord, DeleteRecord, ShowRecordLayers, &state,
                                       ChooserHelp, nullptr);
    // The index refers to the list after any deletions.
    if (index >= 0 && index < list.count) {
        const wall_composition& chosen = Records(list)[index];
        std::wcscpy(c->name, chosen.name);
        c->core_count = chosen.core_count;
        c->front_count = chosen.front_count;
        c->back_count = chosen.back_count;
        // The old layers are released, then the chosen ones are copied into an array of the
        // composition's own, because the list and its layers are freed at the end. Only the name,
        // counts and layers are taken over; other fields keep their values.
        FreeCompositionLayers(c);
        ArrayCreate(&c->layers, sizeof(composition_layer), chosen.layers.data, chosen.layers.count,
                    chosen.layers.capacity, chosen.layers.grow);
    }
    // Deletions are written whether or not a record was chosen, except after -2, which leaves the
    // file as it was.
    if (state.deleted && index != -2) {
        // A library that did not read to its end keeps what the reading could not see.
        if (!whole) {
            ReportDamaged(found);
        } else {
            std::wstring rest;
            // The file is rebuilt from the remaining records and written in the encoding it was
            // read with; with none left it becomes empty.
            for (int i = 0; i < list.count; ++i) rest += CompositionText(&Records(list)[i]);
            if (!WriteTextFile(found, rest, encoding)) adsx_printf(L"\nUnable to write to file %s", kLibraryFile);
        }
    }
    FreeCompositionList(&list);
    return index;
}
