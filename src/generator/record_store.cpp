// The paged record arrays.
#include "generator/record_store.h"

#include <cstdlib>
#include <cstring>

#include "generator/gen_messages.h"
#include "generator/generator_state.h"

namespace {

constexpr std::size_t kRecordSizes[ARRAY_KINDS] = {sizeof(face_rec), sizeof(line_rec), sizeof(point_rec),
                                                   sizeof(piece_rec)};
const wchar_t* const kFileNames[ARRAY_KINDS] = {L"QXFACE.TMP", L"QXLINE.TMP", L"QXPOINT.TMP", L"QXSEG.TMP"};
const char* const kFilePaths[ARRAY_KINDS] = {"QXFACE.TMP", "QXLINE.TMP", "QXPOINT.TMP", "QXSEG.TMP"};
constexpr std::int32_t kIndexLimit = 0x7fffffff;
constexpr std::size_t kGrowBytes = 10240;  // the block grows by about this much at a time
constexpr std::size_t kHeadroom = 40960;   // kept free for the host: a growth must fit with this much more

// Grows the memory block of an array so that index fits; false (nothing changed) when memory cannot be had.
bool Grow(paged_array& a, std::size_t size, std::int32_t index) {
    std::int64_t step = static_cast<std::int64_t>(kGrowBytes / size);
    if (step < 10) step = 10;
    if (index > a.count + step) step = static_cast<std::int64_t>(index) - a.count + 1;
    const std::int64_t records = a.count + step;
    if (records > kIndexLimit) return false;
    const std::size_t bytes = static_cast<std::size_t>(records) * size;
    if (gen.hooks.page_limit >= 0 && bytes > static_cast<std::size_t>(gen.hooks.page_limit)) return false;
    char* trial = static_cast<char*>(std::realloc(a.memory, bytes + kHeadroom));
    if (!trial) return false;
    a.memory = trial;
    char* fitted = static_cast<char*>(std::realloc(a.memory, bytes));
    if (!fitted) return false;
    a.memory = fitted;
    a.capacity = static_cast<std::int32_t>(records);
    return true;
}

}  // namespace

const wchar_t* TempFileName(int kind) { return kFileNames[kind]; }

std::int32_t RecordCount(int kind) { return gen.store.arrays[kind].count; }

int PagedWriteAt(int kind, long offset, const void* buffer) {
    std::FILE* f = gen.store.arrays[kind].file;
    if (offset < 0 || !f || std::fseek(f, offset, SEEK_SET) != 0 ||
        std::fwrite(buffer, kRecordSizes[kind], 1, f) != 1) {
        GenMessage(MSG_CANNOT_WRITE, kFileNames[kind]);
        return 0;
    }
    return 1;
}

int PagedReadAt(int kind, long offset, void* buffer) {
    std::FILE* f = gen.store.arrays[kind].file;
    if (offset < 0 || !f || std::fseek(f, offset, SEEK_SET) != 0 || std::fread(buffer, kRecordSizes[kind], 1, f) != 1) {
        GenMessage(MSG_BAD_DATA, kFileNames[kind]);
        return 0;
    }
    return 1;
}

int PagedPut(int kind, std::int32_t index, const void* record) {
    paged_array& a = gen.store.arrays[kind];
    const std::size_t size = kRecordSizes[kind];
    if (index < 0 || index == kIndexLimit) {
        GenMessage(MSG_CANNOT_WRITE, kFileNames[kind]);
        return 0;
    }
    if (index >= a.count && a.count == a.capacity) Grow(a, size, index);
    int result = 1;
    if (index < a.capacity) {
        std::memcpy(a.memory + static_cast<std::size_t>(index) * size, record, size);
        if (a.in_memory <= index) a.in_memory = index + 1;
    } else {
        result = PagedWriteAt(kind, static_cast<long>(index - a.in_memory) * static_cast<long>(size), record);
    }
    if (index >= a.count) a.count = index + 1;
    return result;
}

int PagedGet(int kind, std::int32_t index, void* record) {
    const paged_array& a = gen.store.arrays[kind];
    const std::size_t size = kRecordSizes[kind];
    if (index < 0 || index > a.count) {
        GenMessage(MSG_BAD_DATA, kFileNames[kind]);
        return 0;
    }
    if (index < a.in_memory) {
        std::memcpy(record, a.memory + static_cast<std::size_t>(index) * size, size);
        return 1;
    }
    return PagedReadAt(kind, static_cast<long>(index - a.in_memory) * static_cast<long>(size), record);
}

int PagedAppend(int kind, const void* record, std::int32_t* index) {
    const std::int32_t at = gen.store.arrays[kind].count;
    if (index) *index = at;
    return PagedPut(kind, at, record);
}

int OpenTempFiles() {
    for (int kind = 0; kind < ARRAY_KINDS; ++kind) {
        gen.store.arrays[kind].file = std::fopen(kFilePaths[kind], "w+b");
        if (!gen.store.arrays[kind].file) {
            GenMessage(MSG_CANNOT_OPEN, kFileNames[kind]);
            return 0;
        }
        // The open file lives on without its name, so nothing is left in the folder whatever ends the run, even the
        // end of the program.
        std::remove(kFilePaths[kind]);
    }
    return 1;
}

void CloseTempFiles() {
    for (paged_array& a : gen.store.arrays) {
        if (!a.file) continue;
        std::fclose(a.file);
        a.file = nullptr;
    }
}

void FreeRecordArrays() {
    for (paged_array& a : gen.store.arrays) {
        std::free(a.memory);
        a.memory = nullptr;
        a.count = a.in_memory = a.capacity = 0;
    }
}
