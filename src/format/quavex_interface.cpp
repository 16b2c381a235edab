// Binding the host module's interface by name.
#include "format/quavex_interface.h"

CModule::CModule(const wchar_t* name, bool free_on_destroy) : free_on_destroy_(free_on_destroy) { SetModuleName(name); }

CModule::~CModule() {
    if (module_ && free_on_destroy_) FreeLibrary(module_);
}

bool CModule::SetModuleName(const wchar_t* name) {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
    has_name_ = name != nullptr;
    name_ = name ? name : L"";
    return has_name_;
}

bool CModule::LoadModule() {
    if (!module_ && has_name_) module_ = LoadLibraryW(name_.c_str());
    return module_ != nullptr;
}

CQuavexFunc::CQuavexFunc(const wchar_t* api_module_path, bool lt, int ver)
    : CModule(api_module_path, true), lt_host(lt), version(ver) {}

bool CQuavexFunc::BindFunctions() {
    const bool common = GetFunc(alt_entnext, "alt_entnext") && GetFunc(alt_layernext, "alt_layernext") &&
                        GetFunc(alt_blknext, "alt_blknext") && GetFunc(alt_blkmake, "alt_blkmake") &&
                        GetFunc(alt_prompt, "alt_prompt") && GetFunc(alt_send, "alt_send") &&
                        GetFunc(err_message, "err_message") && GetFunc(DXF_HEADER_BIN, "DXF_HEADER_BIN") &&
                        GetFunc(DXF_EOF_BIN, "DXF_EOF_BIN") && GetFunc(DXF_HEADER, "DXF_HEADER") &&
                        GetFunc(DXF_EOF, "DXF_EOF") && GetFunc(alt_entmake, "alt_entmake") &&
                        GetFunc(alt_entmake_txt, "alt_entmake_txt") && GetFunc(alt_entmake_bin, "alt_entmake_bin") &&
                        GetFunc(unlink_DXF, "unlink_DXF") && GetFunc(WriteAcadEnvStr, "WriteAcadEnvStr") &&
                        GetFunc(GetDatabase, "GetDatabase") && GetFunc(GetLastHandle, "GetLastHandle") &&
                        GetFunc(RegAppBin, "RegAppBin") && GetFunc(CreateDefLineType, "CreateDefLineType") &&
                        GetFunc(GetProfilePath, "GetProfilePath");
    if (!common) return false;
    if (!lt_host) {
        if (!GetFunc(GetBlockHandle, "GetBlockHandle")) return false;
    } else if (!GetFunc(makeblockdef_txt, "makeblockdef_txt") || !GetFunc(makeblockdef_bin, "makeblockdef_bin") ||
               (version > 6 && !GetFunc(alt_makeblockdef, "alt_makeblockdef"))) {
        return false;
    }
    return version < 9 || GetFunc(alt_layerfind, "alt_layerfind");
}

std::wstring GetLayerLineType(CQuavexFunc& quavex, const wchar_t* layer) {
    const resbuf* record = quavex.alt_layerfind ? quavex.alt_layerfind(layer) : nullptr;
    while (record && record->restype < 0) record = record->rbnext;
    for (; record; record = record->rbnext)
        if (record->restype == 6 && record->resval.rstring) return record->resval.rstring;
    return L"";
}
