// The four record arrays of a run (faces, lines, points, line pieces). Each grows in one memory block as long as
// memory can be had; every record beyond that goes to a temporary file of its own in the current folder, at
// (index - in-memory count) x record size. Records are appended at index = count and rewritten in place.
#pragma once

#include <cstdint>
#include <cstdio>

enum : int { ARRAY_FACES = 0, ARRAY_LINES = 1, ARRAY_POINTS = 2, ARRAY_PIECES = 3, ARRAY_KINDS = 4 };

// Kinds of pieces and points.
enum : std::int32_t {
    PIECE_NEVER = 0,      // an invisible edge of a 3DFACE
    PIECE_NOT_DRAWN = 1,  // outside the view, or covered by a nearer line
    PIECE_HIDDEN = 2,     // behind a face: drawn dashed
    PIECE_VISIBLE = 4,
    PIECE_SECTION = 8,  // in a cut plane
};

// Texts of records are names of the run's name table (layer and linetype names of any length).
struct face_rec {
    std::int32_t layer;
    std::int32_t colour;  // -1 by layer
    double corners[4][3];
    std::int32_t edge_pieces[4];  // first piece of edge i, from corner i to corner i+1 (edge 3 back to corner 0)
};

struct line_rec {
    std::int32_t layer;
    std::int32_t linetype;
    std::int32_t colour;
    double start[3];
    double end[3];
    std::int32_t source_face;         // the face a section line was cut from; -1 for lines of entities
    std::int32_t second_source_face;  // -1
    std::int32_t first_piece;
};

struct point_rec {
    std::int32_t layer;
    std::int32_t colour;
    std::int32_t kind;  // 4 visible, 8 in a cut, 2 hidden
    double point[3];
};

// A piece covers its line from its start parameter to the next piece's start (to 1 for the last).
struct piece_rec {
    std::int32_t kind;
    double start;
    std::int32_t next;  // -1 for the last
};

struct paged_array {
    std::int32_t count = 0;      // one past the highest index written
    std::int32_t in_memory = 0;  // one past the highest index written into memory
    std::int32_t capacity = 0;   // records the memory block holds
    char* memory = nullptr;
    std::FILE* file = nullptr;
};

struct record_store {
    paged_array arrays[ARRAY_KINDS];
};

// The file name of an array, as messages show it.
const wchar_t* TempFileName(int kind);

int PagedPut(int kind, std::int32_t index, const void* record);
int PagedGet(int kind, std::int32_t index, void* record);
int PagedReadAt(int kind, long offset, void* buffer);
int PagedWriteAt(int kind, long offset, const void* buffer);
// Creates the four files and takes their names out of the folder at once: each lives on as its open file only.
// 0 after message 3152 (the files opened before stay open for the clean-up).
int OpenTempFiles();
// Closes the files this run opened, which ends them.
void CloseTempFiles();
// Empties the four arrays and frees their memory.
void FreeRecordArrays();

std::int32_t RecordCount(int kind);
// Appends at index = count; the new index in *index when given.
int PagedAppend(int kind, const void* record, std::int32_t* index);

// Typed forms: the array is the record's.
template <typename R>
constexpr int ArrayOf();
template <>
constexpr int ArrayOf<face_rec>() {
    return ARRAY_FACES;
}
template <>
constexpr int ArrayOf<line_rec>() {
    return ARRAY_LINES;
}
template <>
constexpr int ArrayOf<point_rec>() {
    return ARRAY_POINTS;
}
template <>
constexpr int ArrayOf<piece_rec>() {
    return ARRAY_PIECES;
}

template <typename R>
int Put(std::int32_t index, const R& record) {
    return PagedPut(ArrayOf<R>(), index, &record);
}
template <typename R>
int Get(std::int32_t index, R& record) {
    return PagedGet(ArrayOf<R>(), index, &record);
}
template <typename R>
int Append(const R& record, std::int32_t* index = nullptr) {
    return PagedAppend(ArrayOf<R>(), &record, index);
}
