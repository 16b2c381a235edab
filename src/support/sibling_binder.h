// The binder of the sibling module VELTRANO.ARX: loads it once by name and keeps its exports in a table of function
// pointers. A slot stays null when the module lacks that export, so a caller tests the slot before calling it and
// casts it to the export's own type.
#pragma once

constexpr int kSiblingEntryCount = 27;

using SiblingEntry = long long (*)();

// The slots in the order of the export names below.
extern SiblingEntry sibling_entries[kSiblingEntryCount];
extern const char* const kSiblingExportNames[kSiblingEntryCount];

// 1 when the module is loaded (now or before), 0 when it cannot be loaded. Binds every slot on the first load only.
int BindSiblingModule();
// 1 after unloading a loaded module (the slots keep their now stale values), 0 when nothing was loaded.
int FreeSiblingModule();
// Gives the module back and forgets every entry, as at load (part of ResetSupportModule).
void ResetSiblingBinder();
