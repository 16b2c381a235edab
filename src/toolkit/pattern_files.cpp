// Insulation patterns, hatch patterns, section names and value lists from the product's sectioned text files.
#include "toolkit/pattern_files.h"

#include <cmath>
#include <cstring>
#include <cwchar>

#include "ads.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "support/value_helpers.h"
#include "support/vector_math.h"
#include "text_conversion.h"
#include "toolkit/shared_services.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr std::size_t kSectionNameMax = 100;  // a section name is compared up to this many characters

bool IsBlank(int c) { return c == ' ' || c == '\t'; }
bool InSet(const char* set, int c) { return c > 0 && c < 128 && std::strchr(set, c); }
bool IsWhite(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Copies at most size - 1 characters.
void CopyCut(wchar_t* out, const wchar_t* text, std::size_t size) {
    std::wcsncpy(out, text, size - 1);
    out[size - 1] = L'\0';
}

// The alert of a numbered message followed by a file name.
void AlertWithFile(short message, const wchar_t* file) {
    wchar_t text[kHMessageSize + kPathTextMax];
    acutSPrintf(text, std::size(text), L"%s%s", HGetMessage(2, message), file);
    acedAlert(text);
}

// Skips blanks and the separators, at least one of them: false when there is none.
bool SkipSeparators(text_file* file, const char* separators) {
    int c = TextFileGetc(file);
    if (!InSet(separators, c)) {
        TextFileUngetc(file, c);
        return false;
    }
    while (InSet(separators, c = TextFileGetc(file))) {
    }
    TextFileUngetc(file, c);
    return true;
}

// Reads n numbers, each after at least one of the separators but the first.
bool ReadNumbers(text_file* file, double* values, int n, const char* separators) {
    for (int i = 0; i < n; ++i) {
        if (i > 0 && !SkipSeparators(file, separators)) return false;
        if (!TextFileNumber(file, &values[i])) return false;
    }
    return true;
}

// Skips white space, line ends included, and answers the next character (-1 at the end).
int NextNonWhite(text_file* file) {
    int c;
    while ((c = TextFileGetc(file)) >= 0 && IsWhite(c)) {
    }
    return c;
}

// The pattern's item from the points, with the repeat length raised to its largest x.
bool AddIslItem(grow_array* items, isl_info* info, int count, const double (*points)[3]) {
    isl_item item{};
    item.count = count;
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k) item.points[i][k] = points[i][k];
        if (points[i][0] > info->repeat_length) info->repeat_length = points[i][0];
    }
    return ArrayAdd(items, sizeof item, &item) >= 0;
}

// The tapered quadrilateral of the segment s-e: start width a, end width b, a triangle when one of them is 0.
bool AddTaper(grow_array* items, isl_info* info, const double* s, const double* e, double a, double b) {
    const ads_point along = {e[0] - s[0], e[1] - s[1], 0};
    ads_point unit;
    if (VecNormalize(along, unit) != 0) return false;
    ads_point n;
    VecPerp2D(unit, 1, n);  // on the right of s-e
    double q[4][3] = {{s[0] + n[0] * a / 2, s[1] + n[1] * a / 2, 0},
                      {e[0] + n[0] * b / 2, e[1] + n[1] * b / 2, 0},
                      {e[0] - n[0] * b / 2, e[1] - n[1] * b / 2, 0},
                      {s[0] - n[0] * a / 2, s[1] - n[1] * a / 2, 0}};
    if (a < system_tolerance) {
        std::memcpy(q[3], q[2], sizeof q[3]);
    } else if (b < system_tolerance) {
        std::memcpy(q[2], q[3], sizeof q[2]);
    }
    return AddIslItem(items, info, kIslQuad, q);
}

// The names of message 100 of dictionary 2, each followed by its zero, in one buffer.
void ExcludedNames(wchar_t (&names)[kHMessageSize + 1]) {
    CopyCut(names, HGetMessage(2, 100), kHMessageSize);
    names[std::wcslen(names) + 1] = L'\0';
    for (wchar_t* p = names; *p; ++p)
        if (*p == L',') *p = L'\0';
}

bool IsExcluded(const wchar_t* name, const wchar_t (&excluded)[kHMessageSize + 1]) {
    std::size_t length = std::wcscspn(name, L",");
    for (const wchar_t* e = excluded; *e; e += std::wcslen(e) + 1)
        if (std::wcslen(e) == length && std::wcsncmp(e, name, length) == 0) return true;
    return false;
}

bool AddEntry(grow_array* list, const wchar_t* text) {
    list_entry entry;
    CopyCut(entry, text, kListEntrySize);
    return ArrayAdd(list, sizeof entry, entry) >= 0;
}

// A value of a value list: a non-zero number becomes a length in drawing units with the decimals of lengths.
void ValueEntry(const wchar_t* word, list_entry& out) {
    wchar_t* end = nullptr;
    const double v = std::wcstod(word, &end);
    if (*word && end && !*end && v != 0 && std::isfinite(v)) {
        CopyCut(out, JRealToStr(v * GetUnitsFactor(), GetLinPrec()), kListEntrySize);
    } else {
        CopyCut(out, word, kListEntrySize);
    }
}

}  // namespace

bool OpenSectionedFile(const wchar_t* name, const wchar_t* shown, short not_found, text_file* file) {
    wchar_t path[kPathTextMax];
    if (acedFindFile(name, path) != RTNORM) {
        if (not_found) AlertWithFile(not_found, shown);
        return false;
    }
    if (TextFileOpen(path, file) != 0) {
        AlertWithFile(3527, shown);
        return false;
    }
    return true;
}

int FindSection(const wchar_t* section, text_file* file) {
    wchar_t name[kSectionNameMax + 1];
    CopyCut(name, section, std::size(name));
    name[std::wcscspn(name, L",")] = L'\0';
    const std::size_t length = std::wcslen(name);
    wchar_t line[kTextLineSize];
    while (TextFileGetLine(file, line, std::size(line))) {
        if (line[0] != L'*' || std::wcslen(line + 1) < length) continue;
        const wchar_t after = line[1 + length];
        if (after != L',' && after != L'\0') continue;
        line[1 + length] = L'\0';
        if (lstrcmpiW(line + 1, name) == 0) return 1;
    }
    return 0;
}

int ReadIsolationCommands(text_file* file, isl_info* info, grow_array* items) {
    double current[3] = {0, 0, 0};
    bool taper = false;
    double taper_start = 0, taper_end = 0;
    int c = TextFileGetc(file);
    if (c < 0) return -1;  // the end where a command belongs
    for (;;) {
        while (IsWhite(c))
            if ((c = TextFileGetc(file)) < 0) return 0;
        if (c == '*' || c == ';') return 0;
        const int letter = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        const int needed = letter == 'A' ? 4 : 2;
        if (letter != 'A' && letter != 'L' && letter != 'R' && letter != 'T') return -1;
        double v[4];
        if (!SkipSeparators(file, " \t:") || !ReadNumbers(file, v, needed, " \t,")) return -1;
        const int terminator = TextFileGetc(file);
        switch (letter) {
            case 'L': {
                const double end[3] = {v[0], v[1], 0};
                if (taper) {
                    if (!AddTaper(items, info, current, end, taper_start, taper_end)) return -1;
                    taper = false;
                } else {
                    const double line[2][3] = {{current[0], current[1], 0}, {end[0], end[1], 0}};
                    if (!AddIslItem(items, info, kIslLine, line)) return -1;
                }
                current[0] = v[0];
                current[1] = v[1];
                break;
            }
            case 'A': {
                if (taper) return -1;
                const double arc[3][3] = {{current[0], current[1], 0}, {v[0], v[1], 0}, {v[2], v[3], 0}};
                ads_point centre;
                double radius, a1, a2, a3;
                int turning;
                if (CircleFrom3Points(arc[0], arc[1], arc[2], centre, radius, a1, a2, a3, turning) != 0) return -1;
                if (!AddIslItem(items, info, kIslArc, arc)) return -1;
                current[0] = v[2];
                current[1] = v[3];
                break;
            }
            case 'R':
                current[0] = v[0];
                current[1] = v[1];
                if (v[0] > info->repeat_length) info->repeat_length = v[0];
                break;
            case 'T':
                if (taper || terminator != ',') return -1;
                taper = true;
                taper_start = v[0];
                taper_end = v[1];
                break;
        }
        if (terminator != ',') return 0;  // "*", ";" or none: the pattern ends with this command
        if ((c = TextFileGetc(file)) < 0) return -1;
    }
}

int ReadIsolationPattern(const wchar_t* name, isl_info* info, grow_array* items) {
    info->repeat_length = 0;
    info->band_width = 1.0;
    info->band_offset = 0;
    wchar_t file_name[kPathTextMax];
    const wchar_t* section = name;
    if (name[0] == L'~') {
        const std::size_t length = std::wcscspn(name + 1, L",");
        if (length + 5 > std::size(file_name)) return -1;
        std::wmemcpy(file_name, name + 1, length);
        file_name[length] = L'\0';
        if (!std::wcschr(file_name, L'.')) std::wcscat(file_name, L".isl");
        section = name[1 + length] ? name + 2 + length : name + 1 + length;
    } else if (FindEnvFile(L"quavex.isl", L"QXDAT", file_name) != 1) {
        return -1;
    }
    text_file file;
    if (!OpenSectionedFile(file_name, file_name, 0, &file)) return -1;
    if (!FindSection(section, &file)) return -1;
    return ReadIsolationCommands(&file, info, items);
}

int ReadHatchFamilies(text_file* file, grow_array* pattern) {
    for (;;) {
        double v[5];
        TextFileUngetc(file, NextNonWhite(file));
        if (!ReadNumbers(file, v, 5, " \t,")) return -1;
        pat_line family{};
        family.angle = v[0] * kDegToRad;
        family.origin[0] = v[1];
        family.origin[1] = v[2];
        family.offset[0] = v[3];
        family.offset[1] = v[4];
        family.dashes.grow = 5;
        const int index = ArrayAdd(pattern, sizeof family, &family);
        if (index < 0) return -1;
        int c = NextNonWhite(file);
        if (c < 0 || c == '*' || c == ';') return 0;
        while (c == ',') {
            double dash;
            TextFileUngetc(file, NextNonWhite(file));
            if (!TextFileNumber(file, &dash)) return -1;
            pat_line& f = static_cast<pat_line*>(pattern->data)[index];
            if (ArrayAdd(&f.dashes, sizeof dash, &dash) < 0) return -1;
            f.length += std::fabs(dash);
            c = NextNonWhite(file);
            if (c < 0 || c == '*' || c == ';') return 0;
        }
        TextFileUngetc(file, c);
    }
}

int FindHatchPatternFile(wchar_t* file, wchar_t* path) {
    resbuf rb{};
    const bool iso = acedGetVar(L"MEASUREMENT", &rb) == RTNORM && rb.restype == RTSHORT && rb.resval.rint == 1;
    std::wcscpy(file, iso ? L"acadiso.pat" : L"acad.pat");
    return acedFindFile(file, path) == RTNORM ? 1 : 0;
}

int ReadHatchPattern(const wchar_t* name, grow_array* pattern) {
    wchar_t file_name[kListEntrySize], path[kPathTextMax];
    text_file file;
    if (!FindHatchPatternFile(file_name, path) || TextFileOpen(path, &file) != 0) {
        AlertWithFile(3526, file_name);
        return -1;
    }
    if (pattern->count == 0 && pattern->grow == 0) pattern->grow = 5;
    if (!FindSection(name, &file)) return -1;
    return ReadHatchFamilies(&file, pattern);
}

void FreeHatchPattern(grow_array* pattern) {
    pat_line* families = static_cast<pat_line*>(pattern->data);
    for (int i = 0; i < pattern->count; ++i) ArrayFree(&families[i].dashes);
    ArrayFree(pattern);
}

void ReadSectionNamesFrom(text_file* file, grow_array* names, int keep_description, int exclude) {
    wchar_t excluded[kHMessageSize + 1] = {};
    if (exclude) ExcludedNames(excluded);
    wchar_t line[kTextLineSize];
    while (TextFileGetLine(file, line, std::size(line))) {
        if (line[0] != L'*') continue;
        wchar_t name[kListEntrySize];
        CopyCut(name, line + 1, kListEntrySize);
        if (!keep_description) name[std::wcscspn(name, L",")] = L'\0';
        if (std::wcsncmp(name, L"SOLID", 5) == 0 || (exclude && IsExcluded(line + 1, excluded))) continue;
        if (!AddEntry(names, name)) return;
    }
}

int ReadSectionNames(const wchar_t* file, grow_array* names, int keep_description, int exclude) {
    if (!file[0]) {
        int found = 0;
        for (resbuf* rb = acdbTblNext(L"LTYPE", 1); rb; rb = acdbTblNext(L"LTYPE", 0)) {
            for (const resbuf* item = rb; item; item = item->rbnext)
                if (item->restype == 2 && AddEntry(names, item->resval.rstring)) ++found;
            acutRelRb(rb);
        }
        return found ? 0 : -1;
    }
    text_file text;
    if (!OpenSectionedFile(file, file, 0, &text)) return -1;
    ReadSectionNamesFrom(&text, names, keep_description, exclude);
    return 0;
}

int ReadValuesFrom(text_file* file, const wchar_t* section, grow_array* values) {
    const std::size_t length = std::wcslen(section);
    wchar_t line[kTextLineSize];
    for (;;) {
        const int read = TextFileGetLine(file, line, std::size(line));
        if (!read) return -1;
        if (std::wcslen(line) < length || (line[length] != L':' && line[length] != L'\0')) continue;
        const wchar_t after = line[length];
        line[length] = L'\0';
        if (lstrcmpiW(line, section) == 0) {
            if (read == 2) return -2;  // values past the buffer would be lost or cut in the middle
            line[length] = after;
            break;
        }
    }
    const wchar_t* rest = line[length] ? line + length + 1 : line + length;
    if (!*rest) return 0;
    // Each piece between commas holds a value after at least one blank; a piece without one repeats the last value.
    list_entry value = L"";
    for (;;) {
        const std::size_t piece = std::wcscspn(rest, L",");
        if (IsBlank(rest[0])) {
            const wchar_t* word = rest;
            while (IsBlank(*word)) ++word;
            wchar_t text[kTextLineSize];
            const std::size_t n = std::wcscspn(word, L" \t,");
            std::wmemcpy(text, word, n);
            text[n] = L'\0';
            ValueEntry(text, value);
        }
        if (ArrayAdd(values, sizeof value, value) < 0) return -1;
        if (rest[piece] != L',') return 0;
        rest += piece + 1;
    }
}

int ReadValueList(const wchar_t* file, const wchar_t* section, grow_array* values) {
    text_file text;
    if (!OpenSectionedFile(file, file, 3526, &text)) return -1;
    const int read = ReadValuesFrom(&text, section, values);
    if (read == -2) {
        wchar_t message[kPathTextMax + 80];
        acutSPrintf(message, std::size(message), L"%s, line %d: the line is longer than %d characters.", file,
                    TextFileLineNumber(&text), static_cast<int>(kTextLineSize - 1));
        acedAlert(message);
        return -1;
    }
    return read;
}

int ReadStandardValues(const wchar_t* section, const wchar_t* title, grow_array* values) {
    list_entry entry{};
    std::wcsncpy(entry, title, kListEntrySize - 1);
    if (ArrayAdd(values, sizeof entry, entry) < 0) return -1;
    wchar_t folder[kPathTextMax];
    if (JGetEnv(L"QXDAT", folder) != RTNORM || !folder[0]) return -2;
    const std::wstring file = std::wstring(folder) + L"/QX058.PAR";
    return ReadValueList(file.c_str(), section, values) < 0 ? -1 : 0;
}
