// Binding the exports of the sibling module VELTRANO.ARX.
#include "support/sibling_binder.h"

#include "module_loading.h"

SiblingEntry sibling_entries[kSiblingEntryCount];

const char* const kSiblingExportNames[kSiblingEntryCount] = {
    "MAKTHLAD_qc014a",        "MNEWHLAD_qc008e",        "MTABHLAD_qc_getvar_clayer",
    "MTABHLAD_qc_def_kon",    "MTABHLAD_qc_def_ucs",    "MNASTKON_qc_do_kon",
    "MNASTUCS_qc_do_ucs",     "MNASTUCS_qc_do_ucs_all", "MCHECKDB_qc002",
    "MCHECKDB_read_exists",   "MCHECKDB_relrb",         "MDBDAR_qc_color_dar",
    "MDBDAR_qc_nazev_zobr",   "CACTSEC_qc_nazev_sec",   "MDB_qc_kongen",
    "MTABHLAD_qc_act_kongen", "MTABHLAD_qc_act_ucs",    "MDB_qc_par_db_ucs",
    "MDB_qc_par_db_kon",      "MDB_qc_par_db_gen",      "MCHECKDB_qc_db_kon",
    "MCHECKDB_qc_db_gen",     "MCHECKDB_qc_db_ucs",     "MGLVAR_qc_act_mod",
    "MGLVAR_qc_act_sec",      "MNASTVSE_vyber_objekt",  "MDCLTC_load_ltype",
};

namespace {

HMODULE g_sibling_module = nullptr;

}  // namespace

int BindSiblingModule() {
    if (g_sibling_module) return 1;
    g_sibling_module = LoadLibraryW(L"VELTRANO.ARX");
    if (!g_sibling_module) return 0;
    for (int i = 0; i < kSiblingEntryCount; ++i) {
        sibling_entries[i] = GetProcAddress(g_sibling_module, kSiblingExportNames[i]);
    }
    return 1;
}

void ResetSiblingBinder() {
    FreeSiblingModule();
    for (SiblingEntry& entry : sibling_entries) entry = nullptr;
}

int FreeSiblingModule() {
    if (!g_sibling_module) return 0;
    FreeLibrary(g_sibling_module);
    g_sibling_module = nullptr;
    return 1;
}
