// The exported entity-making interface.
#include "modulehost/entity_interface.h"

#include <cstdarg>
#include <cstring>
#include <cwchar>

#include "modulehost/plugin_host.h"
#include "object_api.h"

namespace {

ent_buffer* Buffer(bool binary) {
    ent_buffer*& buffer = binary ? theApp.binary_buffer : theApp.text_buffer;
    if (!buffer) buffer = new ent_buffer;
    return buffer;
}

void EndBuffer(bool binary, int count) {
    ent_buffer*& buffer = binary ? theApp.binary_buffer : theApp.text_buffer;
    if (count <= 0) Buffer(binary)->Replay(theApp.collector, binary);
    if (!buffer) return;
    buffer->Flush();
    delete buffer;
    buffer = nullptr;
}

void DiscardBuffer(bool binary) {
    ent_buffer*& buffer = binary ? theApp.binary_buffer : theApp.text_buffer;
    delete buffer;
    buffer = nullptr;
}

// Keeps the LAYER record handed out, releasing the one before.
resbuf* KeepLayerRecord(resbuf* record) {
    acutRelRb(theApp.layer_record);
    theApp.layer_record = record;
    return record;
}

void CopyCut(wchar_t* out, const wchar_t* text, int size) {
    if (!out || size <= 0) return;
    const std::size_t n = std::wcslen(text);
    const std::size_t kept = n < static_cast<std::size_t>(size) ? n : static_cast<std::size_t>(size) - 1;
    std::wmemcpy(out, text, kept);
    out[kept] = L'\0';
}

}  // namespace

int alt_entmake(const resbuf* list, int) { return Buffer(false)->Append(list); }

int alt_entmake_txt(const resbuf* list, int) { return Buffer(false)->Append(list); }

int alt_entmake_bin(const resbuf* list, int) { return Buffer(true)->Append(list); }

int alt_entmake_now(const resbuf* list) { return acdbEntMake(list); }

int alt_blkmake(int kind, ...) {
    va_list args;
    va_start(args, kind);
    int answer = RTNORM;
    if (kind == 0) {
        const wchar_t* name = va_arg(args, const wchar_t*);
        const int flags = va_arg(args, int);
        ads_point base;
        for (double& c : base) c = va_arg(args, double);
        resbuf* block = acutBuildList(RTDXF0, L"BLOCK", 2, name ? name : L"", 70, flags, 10, base, 0);
        acdbEntMake(block);
        acutRelRb(block);
    } else if (kind == 1) {
        // The first 102 section is taken out for the call and put back, so the caller's list is as it was.
        auto* list = const_cast<resbuf*>(va_arg(args, const resbuf*));
        resbuf* before = list;
        while (before && before->rbnext && before->rbnext->restype != 102) before = before->rbnext;
        resbuf* end = before && before->rbnext ? before->rbnext->rbnext : nullptr;
        while (end && end->restype != 102) end = end->rbnext;
        if (end) {
            resbuf* section = before->rbnext;
            before->rbnext = end->rbnext;
            answer = acdbEntMake(list);
            before->rbnext = section;
        } else {
            answer = acdbEntMake(list);
        }
    } else if (kind == 2) {
        wchar_t* name = va_arg(args, wchar_t*);
        resbuf* end = acutBuildList(RTDXF0, L"ENDBLK", 0);
        acdbEntMake(end);
        acutRelRb(end);
        answer = acedGetInput(name);
    }
    va_end(args);
    return answer;
}

void DXF_HEADER() { DiscardBuffer(false); }

void DXF_HEADER_BIN() { DiscardBuffer(true); }

void DXF_EOF(int count) { EndBuffer(false, count); }

void DXF_EOF_BIN(int count) { EndBuffer(true, count); }

resbuf* alt_entnext(int first) { return theApp.collector ? theApp.collector->NextEntity(first) : nullptr; }

resbuf* alt_blknext(int first) { return theApp.collector ? theApp.collector->NextBlock(first) : nullptr; }

resbuf* alt_layernext(int rewind) {
    KeepLayerRecord(nullptr);
    return KeepLayerRecord(acdbTblNext(L"LAYER", rewind));
}

resbuf* alt_layerfind(const wchar_t* name) {
    KeepLayerRecord(nullptr);
    return KeepLayerRecord(acdbTblSearch(L"LAYER", name, 0));
}

int GetBlockHandle(const wchar_t* name, wchar_t* handle) {
    if (handle) handle[0] = L'\0';
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* table = nullptr;
    const Acad::ErrorStatus status = database ? database->getBlockTable(table, AcDb::kForRead) : Acad::eNoDatabase;
    if (status != Acad::eOk) return status;
    AcDbObjectId id;
    if (name && handle && table->getAt(name, id) == Acad::eOk) id.handle().getIntoAsciiBuffer(handle);
    table->close();
    return Acad::eOk;
}

wchar_t* GetLastHandle() {
    std::swprintf(theApp.handle_text, kHandleTextSize, L"%x", static_cast<unsigned>(theApp.handle_counter++));
    return theApp.handle_text;
}

void GetProfilePath(int, wchar_t* path, int size) {
    if (!path || size <= 0) return;
    path[0] = L'\0';
    wchar_t folder[kPathTextMax];
    if (acedGetEnv(L"QXDAT", folder, kPathTextMax) != RTNORM) return;
    const std::size_t n = std::wcslen(folder);
    if (n >= static_cast<std::size_t>(size)) return;  // a cut folder would name another one
    std::wmemcpy(path, folder, n + 1);
    const bool ends_with_separator = n > 0 && (folder[n - 1] == L'\\' || folder[n - 1] == L'/');
    if (!ends_with_separator && n + 1 < static_cast<std::size_t>(size)) {
        path[n] = L'\\';
        path[n + 1] = L'\0';
    }
}

void GetDescLType(const wchar_t* name, wchar_t* description, int size) {
    CopyCut(description, L"", size);
    resbuf* record = acdbTblSearch(L"LTYPE", name, 0);
    for (const resbuf* g = record; g; g = g->rbnext) {
        if (g->restype == 3 && g->resval.rstring) {
            CopyCut(description, g->resval.rstring, size);
            break;
        }
    }
    acutRelRb(record);
}

int GetVar(const wchar_t* name, resbuf* value) { return acedGetVar(name, value); }

int SetVar(const wchar_t* name, const resbuf* value) { return acedSetVar(name, value); }

int RunCommand(const resbuf* list) { return acedCmd(list); }

int RegAppBin(const wchar_t* app) { return acdbRegApp(app); }

void alt_prompt(const wchar_t*) {}

void err_message(const wchar_t*) {}

void alt_send(...) {}

void unlink_DXF(...) {}

void WriteAcadEnvStr(...) {}

void* GetDatabase() { return nullptr; }

bool CreateDefLineType() { return true; }

bool alt_makeblockdef() { return false; }

bool makeblockdef_bin() { return false; }

bool makeblockdef_txt() { return false; }
