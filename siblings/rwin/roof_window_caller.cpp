// The roof-window module's calls of QXRWIN: the dialog on the module's data block, and the opening-type editor.
#include "rwin/roof_window_caller.h"

#include <cstring>

#include "ads.h"
#include "module_loading.h"

// QXRWIN's data block, which this module sees as bytes: named only so that Dialog is called through its own type.
struct rwin_data;

namespace qx::rwin {

namespace {

constexpr int kResult = 1;

constexpr BlockField kSizes[8] = {{L"size1", 0, 11},  {L"size2", 22, 11},  {L"size3", 44, 11},  {L"size4", 66, 11},
                                  {L"size5", 88, 11}, {L"size6", 110, 11}, {L"size7", 200, 11}, {L"size8", 222, 11}};
constexpr BlockField kPosition{L"position", 136, 2}, kSide{L"side", 140, 2}, kTypeCode{L"type_code", 148, 11};
constexpr BlockField kHeightRef{L"height_ref", 170, 7}, kInfo1{L"info1", 244, 101}, kInfo2{L"info2", 446, 101};
constexpr BlockField kPickText{L"pick_text", 648, 104}, kName{L"name", 876, 100};
constexpr BlockField kManufacturer{L"manufacturer", 1076, 100}, kProduct{L"product", 1276, 100};
constexpr std::size_t kThickness = 856, kSlope = 864, kMode = 872;

// The module's block: the dialog opens with what it wrote back last time.
unsigned char g_block[kBlockSize];
bool g_block_made = false;

void put_double(std::size_t offset, double value) { std::memcpy(g_block + offset, &value, sizeof value); }

bool drawing_in_millimetres() {
    resbuf* value = nullptr;
    const bool set = acedGetSym(L"QX_UNITS_M-MM", &value) == RTNORM && value && value->restype != RTNIL;
    acutRelRb(value);
    return set;
}

// A new block: no sizes (the dialog starts from its defaults), a roof 0.3 m thick with a slope of 35 degrees.
void prepare_block() {
    if (!g_block_made) {
        std::memset(g_block, 0, kBlockSize);
        set_block_text(g_block, kInfo1, L"Okno se vloží do vybrané střešní plochy.");
        set_block_text(g_block, kInfo2, L"Střecha: plocha 1");
        set_block_text(g_block, kPickText, L"Bod vložení: 0,0");
        put_double(kSlope, 35);
        const std::int32_t mode = 1;
        std::memcpy(g_block + kMode, &mode, sizeof mode);
        g_block_made = true;
    }
    put_double(kThickness, drawing_in_millimetres() ? 300 : 0.3);
}

// QXRWIN.DLL, loaded on first use and kept.
template <class F>
F qxrwin_entry(const char* name) {
    static HMODULE dll = LoadLibraryW(L"QXRWIN.DLL");
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(dll, name)));
}

std::wstring result_name(int result) {
    if (result == 0) return L"failed";
    if (result == 1) return L"OK";
    if (result == 2) return L"Cancel";
    if (result == 252) return L"remove";
    if (result >= 251 && result <= 255) return L"button " + std::to_wstring(result);
    return L"edit size list " + std::to_wstring(result - 255);
}

}  // namespace

std::wstring block_text(const unsigned char* block, const BlockField& field) {
    std::wstring text;
    for (std::size_t i = 0; i < field.width; ++i) {
        const unsigned char* unit = block + field.offset + 2 * i;
        const wchar_t c = static_cast<wchar_t>(unit[0] | (unit[1] << 8));
        if (c == 0) break;
        text += c;
    }
    return text;
}

void set_block_text(unsigned char* block, const BlockField& field, const std::wstring& text) {
    std::size_t i = 0;
    for (; i + 1 < field.width && i < text.size(); ++i) {
        const wchar_t c = text[i] > 0xFFFF ? L'?' : text[i];
        block[field.offset + 2 * i] = static_cast<unsigned char>(c & 0xFF);
        block[field.offset + 2 * i + 1] = static_cast<unsigned char>((c >> 8) & 0xFF);
    }
    block[field.offset + 2 * i] = block[field.offset + 2 * i + 1] = 0;
}

int roof_window_command() {
    prepare_block();
    const auto dialog = qxrwin_entry<int (*)(rwin_data*, const wchar_t*)>("Dialog");
    ACHAR resources[kPathTextMax] = L"";
    if (!dialog || acedFindFile(L"QXRWIN.QXR", resources) != RTNORM) {
        acutPrintf(L"\nRoof window: QXRWIN.DLL or QXRWIN.QXR is missing.");
        acedRetVoid();
        return kResult;
    }
    const int result = dialog(reinterpret_cast<rwin_data*>(g_block), resources);
    acutPrintf(L"\nRoof window: %ls", result_name(result).c_str());
    if (result >= 256) acutPrintf(L" \"%ls\"", block_text(g_block, kName).c_str());
    std::wstring sizes;
    for (const BlockField& size : kSizes) sizes += (&size == kSizes ? L"" : L", ") + block_text(g_block, size);
    acutPrintf(L"\n  sizes %ls", sizes.c_str());
    acutPrintf(L"\n  opening type \"%ls\", position %ls, side %ls, height reference %ls",
               block_text(g_block, kTypeCode).c_str(), block_text(g_block, kPosition).c_str(),
               block_text(g_block, kSide).c_str(), block_text(g_block, kHeightRef).c_str());
    acutPrintf(L"\n  manufacturer \"%ls\", product \"%ls\"", block_text(g_block, kManufacturer).c_str(),
               block_text(g_block, kProduct).c_str());
    acedRetVoid();
    return kResult;
}

int opening_type_function() {
    const resbuf* args = acedGetArgs();
    const auto type_open = qxrwin_entry<int (*)(wchar_t*)>("TypeOpen");
    wchar_t code[11] = L"";
    if (args && args->restype == RTSTR && args->resval.rstring) {
        std::wcsncpy(code, args->resval.rstring, 10);
        code[10] = L'\0';
    }
    if (type_open && type_open(code)) {
        acedRetStr(code);
    } else {
        acedRetNil();
    }
    return kResult;
}

}  // namespace qx::rwin
