// The entity-making interface of the host module, bound by name at run time: a module loaded on first use, and the
// exports the sheet-format plug-in calls, held in the order they are bound.
#pragma once

#include <string>

#include "ads_types.h"
#include "module_loading.h"

// A module loaded by name on first use; its exports are found by name.
class CModule {
public:
    CModule(const wchar_t* name, bool free_on_destroy);
    virtual ~CModule();
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;

    // Frees a loaded module and takes the new name; false for a null name.
    bool SetModuleName(const wchar_t* name);
    // Loads the module on first use; true when it is loaded.
    bool LoadModule();
    // Stores the export's address in the slot (null when it is missing); true when it was found.
    template <class F>
    bool GetFunc(F& slot, const char* name) {
        slot = nullptr;
        if (LoadModule()) slot = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
        return slot != nullptr;
    }

private:
    bool free_on_destroy_;
    std::wstring name_;
    bool has_name_ = false;
    HMODULE module_ = nullptr;
};

// The interface of ZuQxModule (standalone) or of an edition host.
class CQuavexFunc : public CModule {
public:
    CQuavexFunc(const wchar_t* api_module_path, bool lt_host, int version);
    // Binds the exports by name in the table order; false at the first one that is missing.
    bool BindFunctions();

    resbuf* (*alt_entnext)(int first) = nullptr;
    resbuf* (*alt_layernext)(int rewind) = nullptr;
    resbuf* (*alt_blknext)(int first) = nullptr;
    int (*alt_blkmake)(int kind, ...) = nullptr;
    void (*alt_prompt)(const wchar_t* text) = nullptr;
    void (*alt_send)(...) = nullptr;
    void (*err_message)(const wchar_t* text) = nullptr;
    void (*DXF_HEADER_BIN)() = nullptr;
    void (*DXF_EOF_BIN)(int count) = nullptr;
    void (*DXF_HEADER)() = nullptr;
    void (*DXF_EOF)(int count) = nullptr;
    int (*alt_entmake)(const resbuf* list, int unused) = nullptr;
    int (*alt_entmake_txt)(const resbuf* list, int unused) = nullptr;
    int (*alt_entmake_bin)(const resbuf* list, int unused) = nullptr;
    void (*unlink_DXF)(...) = nullptr;
    void (*WriteAcadEnvStr)(...) = nullptr;
    void* (*GetDatabase)() = nullptr;
    wchar_t* (*GetLastHandle)() = nullptr;
    int (*RegAppBin)(const wchar_t* app) = nullptr;
    bool (*CreateDefLineType)() = nullptr;
    void (*GetProfilePath)(int kind, wchar_t* path, int size) = nullptr;
    int (*GetBlockHandle)(const wchar_t* name, wchar_t* handle) = nullptr;
    bool (*makeblockdef_txt)() = nullptr;
    bool (*makeblockdef_bin)() = nullptr;
    bool (*alt_makeblockdef)() = nullptr;
    resbuf* (*alt_layerfind)(const wchar_t* name) = nullptr;

    bool lt_host;
    int version;
};

// The linetype (group 6) of the layer's record; empty when the layer or the group is missing.
std::wstring GetLayerLineType(CQuavexFunc& quavex, const wchar_t* layer);
