// Readers of the product's sectioned text files: insulation patterns (quavex.isl or any .isl file), the host's hatch
// pattern files (acad.pat, acadiso.pat), the section names such files hold, and the value lists of QX058.PAR. A line
// that begins with "*" and a name, optionally followed by "," and a description, opens a section.
//
// Entries and items are appended to the caller's arrays; nothing is cleared first. The readers answer 0, or -1 on
// failure; the messages are alerts of a numbered message and the file name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/grow_array.h"
#include "toolkit/text_file.h"

// The header of an insulation pattern.
struct isl_info {
    double repeat_length;  // the largest x the pattern reaches, from 0
    double band_width;     // 1.0: the pattern is drawn for a band of width 1
    double band_offset;    // 0
};

// Kinds of an insulation pattern item: the number of its points.
enum : std::int32_t { kIslLine = 2, kIslArc = 3, kIslQuad = 4 };

// One drawing element of an insulation pattern in the pattern's own coordinates (z 0): a line by two points, an arc
// by its start, a point on it and its end, a quadrilateral by four corners.
struct isl_item {
    std::int32_t count;
    double points[4][3];
};

// One line family of a hatch pattern.
struct pat_line {
    double angle;       // radians
    double origin[3];   // z 0
    double offset[3];   // x along the family's direction, y across it (the spacing), z 0
    grow_array dashes;  // doubles: positive a dash, negative a gap, 0 a dot; grows by 5
    double length;      // the sum of the absolute dash lengths
};

// Names and values of the lists: 32 characters and the zero.
constexpr std::size_t kListEntrySize = 33;
typedef wchar_t list_entry[kListEntrySize];

// An insulation pattern: the section of quavex.isl in the folder QXDAT names, or, for a name "~file,section", the
// section of that file (".isl" added when the file name has no "."). Items go to a grow_array of isl_item.
int ReadIsolationPattern(const wchar_t* name, isl_info* info, grow_array* items);
// The pattern's line families (pat_line, grow step 5 for an empty array) from the hatch pattern file.
int ReadHatchPattern(const wchar_t* name, grow_array* pattern);
// Frees every family's dashes and the pattern's array.
void FreeHatchPattern(grow_array* pattern);
// The hatch pattern file by MEASUREMENT: "acadiso.pat" when it is 1, else "acad.pat". The name goes to file
// (kListEntrySize characters); 1 when the host finds it (its path in path, kPathTextMax characters), else 0.
int FindHatchPatternFile(wchar_t* file, wchar_t* path);
// The section names of a file (list_entry items), or of the drawing's LTYPE table for an empty file name. The
// description is kept after the name when keep_description is set; SOLID... is always left out, and with exclude the
// names of message 100 of dictionary 2 as well.
int ReadSectionNames(const wchar_t* file, grow_array* names, int keep_description, int exclude);
// The values (list_entry items) of the line "section: value, value, ..." of a value-list file, lengths multiplied by
// 1000 in millimetre drawings. A line longer than kTextLineSize - 1 characters is refused whole, with an alert
// naming the file and the line.
int ReadValueList(const wchar_t* file, const wchar_t* section, grow_array* values);
// The standard values of a line of QX058.PAR in the product's data folder (QXDAT), after a title, appended to values
// (list_entry items): what a history or a popup of standard values shows. 0; -2 when QXDAT is not set (the title
// alone), -1 when the file cannot be read.
int ReadStandardValues(const wchar_t* section, const wchar_t* title, grow_array* values);
// Opens a file the host finds (acedFindFile); when it is missing, the alert of message not_found of dictionary 2
// (0: none) and the shown name; when it cannot be read, message 3527 and the shown name.
bool OpenSectionedFile(const wchar_t* name, const wchar_t* shown, short not_found, text_file* file);
// Moves the file to just after the header line of the section (the name compared without regard to case, up to its
// first ","): 1, or 0 at the end of the file.
int FindSection(const wchar_t* section, text_file* file);

// The readers' parts after the file is open, for the fuzz targets: the commands of an insulation pattern and the
// families of a hatch pattern after the section's header line, the section names of a file and the values of a
// section (-2, nothing read, when the section's line is too long).
int ReadIsolationCommands(text_file* file, isl_info* info, grow_array* items);
int ReadHatchFamilies(text_file* file, grow_array* pattern);
void ReadSectionNamesFrom(text_file* file, grow_array* names, int keep_description, int exclude);
int ReadValuesFrom(text_file* file, const wchar_t* section, grow_array* values);
