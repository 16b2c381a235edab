// The composition library QXWALL.TXT in the data folder (QXDAT): named compositions as text records, lengths in
// metres. A user adds the composition being edited (overwriting a record of the same name or renaming it), chooses
// one in a paged image chooser, and deletes records there. A file that does not read to its end as records is left
// as it is: nothing is added to it and no deletion rewrites it. The library is written back whole in the encoding it
// was read in (a new one in the ANSI code page), and a write that fails leaves the old file as it was.
#pragma once

#include <string>

#include "sandwich/composition.h"
#include "support/grow_array.h"
#include "toolkit/text_file.h"

// Adds the composition under a name the user confirms. 0 added; -1 the file cannot be written (or is damaged), or
// QXDAT is not set; -2 cancelled.
int LibraryAddComposition(wall_composition* c, int dcl_id);
// Inserts the record into the library at path (created when missing): a new name is appended, an existing one
// overwritten (the record moves to the end) or renamed by the user's answer. 0, -1 or -2 as above.
int LibraryInsertRecord(const wchar_t* path, wall_composition* c);
// The chosen record's index, its layers and name copied into c (the closing, openings and wall/sweep choice kept);
// -1 without QXDAT or with a missing or empty library; -2 cancelled.
int LibraryChooseComposition(wall_composition* c, int dcl_id);

// The position of the record's first line ("*" and the name, then a line end or ","), or -1.
long LibraryFindRecord(const std::wstring& text, const wchar_t* name);
// One record as the file holds it.
std::wstring CompositionText(const wall_composition* c);
// Reads one record at the file's position into c (whose layer array must be empty). 0, or -1 (c partly written).
int ReadCompositionText(text_file* file, wall_composition* c);
// Every record of the text into a list of wall_composition (each owning its layers); 1 when the text was read to its
// end, 0 when a damaged record stopped the reading.
int LibraryReadText(text_file* file, grow_array* list);
void FreeCompositionList(grow_array* list);
