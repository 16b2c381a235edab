// The linetype dialog "qx106": the user chooses a linetype of the drawing or of a linetype file (.lin), with a
// preview of its dashes at the drawing's scale. Linetypes chosen from files are queued and loaded into the drawing
// with the host's LINETYPE command only after the outermost dialog has closed, since no command runs while a dialog
// is open.
#pragma once

#include <cstddef>

constexpr std::size_t kLinetypeFileSize = 261;  // a .lin file's path: 260 characters and the zero
constexpr std::size_t kLinetypeEntryNameSize = 33;

// A linetype offered or queued: its file (empty for a linetype of the drawing) and its name.
struct linetype_entry {
    wchar_t file[kLinetypeFileSize];
    wchar_t name[kLinetypeEntryNameSize];
};

// Answers the chosen name to the caller of the dialog; the answer is not used.
typedef int (*linetype_chosen_fn)(const wchar_t* name);

// Runs "qx106" of the DCL file. On OK the chosen name (the part after "|" of an external reference's name) is copied
// into name (kLinetypeEntryNameSize characters) and passed to chosen; a linetype of a file is queued for loading.
// tag is handed to nothing (callers pass 1046); load enables the button that queues a file's linetype. 0, or -1 when
// the dialog cannot run.
int RunLinetypeDialog(wchar_t* name, int dcl_id, int tag, int load, linetype_chosen_fn chosen);
// Forgets the linetypes queued for loading (at every drawing load and per-drawing initialisation).
void LinetypeQueueReset();
