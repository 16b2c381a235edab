// The application object of ZuQxModule and its life with the host: command names from the string dictionary, the
// commands of group QUAVEX_2D and their LISP faces, and the dispatch of both to the launchers.
#pragma once

#include <cstdint>

#include "ads.h"
#include "module_loading.h"
#include "modulehost/entity_lists.h"

constexpr int kCommandCount = 11;
constexpr int kModuleFolderSize = 260;
constexpr int kDictionaryTextSize = 256;
constexpr int kHandleTextSize = 17;

// The module's state, from its loading to its unloading.
class CAppClass {
public:
    CAppClass() = default;
    CAppClass(const CAppClass&) = delete;
    CAppClass& operator=(const CAppClass&) = delete;
    virtual ~CAppClass();

    wchar_t module_folder[kModuleFolderSize] = {};  // with its trailing separator
    ent_collector* collector = nullptr;             // of the running plug-in command
    ent_buffer* text_buffer = nullptr;              // both created on first use
    ent_buffer* binary_buffer = nullptr;
    HMODULE dictionary = nullptr;  // ZuQxModuleDict.qxr
    wchar_t* global_names[kCommandCount] = {};
    wchar_t* local_names[kCommandCount] = {};

    // The exported interface's own state: the handle counter with its text, and the LAYER record handed out last.
    std::int32_t handle_counter = 50000;
    wchar_t handle_text[kHandleTextSize] = {};
    resbuf* layer_record = nullptr;
};

extern CAppClass theApp;

// Text `id` of the string dictionary into a buffer of kDictionaryTextSize characters; "" without the dictionary.
void GetDictionaryText(int id, wchar_t* text);

// Reads the module folder and the dictionary and splits the command names; true at once when they are there.
bool LoadCommandNames();
void RegisterCommands();
void RemoveCommands();
void DefineLispCommands();
void UndefineLispCommands();
void DispatchLispCommand();

// Runs the command of that index (0-10); the command path and the LISP path both end here.
void RunCommandHandler(int index);
