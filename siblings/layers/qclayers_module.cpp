// qclayers.arx: the layer manager stand-in as a module. Its LISP functions are defined in every drawing; each drawing
// has its own current construction, group and floor.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "ads.h"
#include "common/result_buffer_chain.h"
#include "layers/copy_selection.h"
#include "layers/drawing_layer_host.h"
#include "layers/lisp_functions.h"
#include "layers/resbuf_values.h"
#include "object_api.h"
#include "text_conversion.h"

namespace {

using namespace qx::layers;

constexpr int kResult = 1, kError = 3;  // answers of a LISP function's handler: a result, an error

LayerModel g_model;
// One manager per drawing, by the drawing's database (one per open document).
std::map<const AcDbDatabase*, LayerManager> g_managers;

const AcDbDatabase* current_drawing() { return acdbHostApplicationServices()->workingDatabase(); }

LayerManager& document_manager() {
    auto it = g_managers.find(current_drawing());
    if (it == g_managers.end()) it = g_managers.emplace(current_drawing(), start_layer_manager(g_model)).first;
    return it->second;
}

// A path as the file system takes it, in UTF-8 (a path made from wide text would depend on the process locale).
std::string utf8_path(const wchar_t* path) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(std::max(size, 1)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path, -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

// The data file beside the modules, else the defaults.
void read_model() {
    g_model = default_layer_model();
    ACHAR path[kPathTextMax];
    if (acedFindFile(L"layers/qclayers.txt", path) != RTNORM) return;
    const ModelLoad load = load_layer_model(std::filesystem::path(utf8_path(path)));
    if (load.ok)
        g_model = load.model;
    else
        acutPrintf(L"\nqclayers: %ls: %ls; the default layers are used.", path, load.error.c_str());
}

resbuf* new_item(short type) {
    auto* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    rb->restype = type;
    return rb;
}

// A chain of the list's items for acedRetList (texts only: the one list the functions answer).
resbuf* text_chain(const Value& list) {
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (const Value& item : list.items) {
        *tail = new_item(RTSTR);
        (*tail)->resval.rstring = wcsdup(item.text.c_str());
        tail = &(*tail)->rbnext;
    }
    return head;
}

int answer(const Value& v) {
    switch (v.type) {
        case Value::Type::Nil:
            acedRetNil();
            break;
        case Value::Type::T:
            acedRetT();
            break;
        case Value::Type::Int:
            acedRetInt(v.integer);
            break;
        case Value::Type::Real:
            acedRetReal(v.real);
            break;
        case Value::Type::Text:
            acedRetStr(v.text.c_str());
            break;
        case Value::Type::Point:
            acedRetPoint(v.point.data());
            break;
        case Value::Type::List:
            acedRetList(qx::RbChain(text_chain(v)).get());
            break;
        case Value::Type::Error:
            acutPrintf(L"\n; error: %ls", v.text.c_str());
            return kError;
    }
    return kResult;
}

int call_function() {
    const auto& table = lisp_functions();
    const int code = acedGetFunCode();
    if (code < 0 || code >= static_cast<int>(table.size())) return kError;
    DrawingLayerHost host;
    return answer(table[code].function(document_manager(), host, args_from_resbufs(acedGetArgs())));
}

void define_functions() {
    const auto& table = lisp_functions();
    for (size_t i = 0; i < table.size(); ++i) {
        acedDefun(table[i].name, static_cast<short>(i));
        acedRegFunc(call_function, static_cast<int>(i));
    }
    const short copy_code = static_cast<short>(table.size());
    acedDefun(L"qccopy_ss", copy_code);
    acedRegFunc(qccopy_ss, copy_code);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* packet) {
    switch (msg) {
        case AcRx::kInitAppMsg:
            acrxUnlockApplication(packet);
            acrxRegisterAppMDIAware(packet);
            read_model();
            break;
        case AcRx::kLoadDwgMsg:
            define_functions();
            break;
        case AcRx::kUnloadDwgMsg:  // sent with the drawing as the working one
            g_managers.erase(current_drawing());
            break;
        case AcRx::kUnloadAppMsg:
            g_managers.clear();
            break;
        default:
            break;
    }
    return AcRx::kRetOK;
}
