// The exports of the VELTRANO stand-in. The four that the product calls forward to the LISP faces of the layer
// manager and the construction/floor service (QC014A, QC008E, QC_DEF_UCS, qc_act_ucs); the others answer 0.
#include <cwchar>

#include "ads.h"
#include "common/result_buffer_chain.h"

namespace {

using qx::RbChain;

// Calls a LISP function with the arguments built by acutBuildList; answers its result, or nothing when the call fails.
RbChain Call(resbuf* args) {
    const RbChain owned(args);
    resbuf* result = nullptr;
    const int status = acedInvoke(args, &result);
    RbChain answer(result);
    if (status != RTNORM) answer.reset();
    return answer;
}

// Copies a text answer into a buffer of size characters; 1 when there was one.
int CopyText(const RbChain& result, wchar_t* out, std::size_t size) {
    if (!result || result->restype != RTSTR || !out || size == 0) return 0;
    std::wcsncpy(out, result->resval.rstring, size - 1);
    out[size - 1] = 0;
    return 1;
}

// Whether an answer came and is not nil.
bool Answered(const RbChain& result) { return result && result->restype != RTNIL; }

}  // namespace

extern "C" {

// Makes the element group of the two-letter key current and writes its layer base name (32 characters with the
// zero); non-zero when it did.
int MAKTHLAD_qc014a(const wchar_t* key, int kind, wchar_t* base) {
    return CopyText(Call(acutBuildList(RTSTR, L"QC014A", RTSTR, key ? key : L"", RTSHORT, kind, 0)), base, 32);
}

// Makes a layer with a colour; -1 when it cannot.
int MNEWHLAD_qc008e(const wchar_t* name, int flag, const wchar_t* linetype, int colour) {
    return Answered(Call(acutBuildList(RTSTR, L"QC008E", RTSTR, name ? name : L"", RTSHORT, colour, RTSTR,
                                       linetype ? linetype : L"", RTSHORT, flag, 0)))
               ? 0
               : -1;
}

// Writes the current construction UCS name (101 characters with the zero); non-zero when it did.
int MTABHLAD_qc_def_ucs(wchar_t* name) { return CopyText(Call(acutBuildList(RTSTR, L"QC_DEF_UCS", 0)), name, 101); }

// Activates the UCS of a floor; non-zero when it did.
int MTABHLAD_qc_act_ucs(const wchar_t* name) {
    return Answered(Call(acutBuildList(RTSTR, L"qc_act_ucs", RTSTR, name ? name : L"", 0)));
}

#define QX_UNUSED_EXPORT(name) \
    int name() { return 0; }
QX_UNUSED_EXPORT(MTABHLAD_qc_getvar_clayer)
QX_UNUSED_EXPORT(MTABHLAD_qc_def_kon)
QX_UNUSED_EXPORT(MNASTKON_qc_do_kon)
QX_UNUSED_EXPORT(MNASTUCS_qc_do_ucs)
QX_UNUSED_EXPORT(MNASTUCS_qc_do_ucs_all)
QX_UNUSED_EXPORT(MCHECKDB_qc002)
QX_UNUSED_EXPORT(MCHECKDB_read_exists)
QX_UNUSED_EXPORT(MCHECKDB_relrb)
QX_UNUSED_EXPORT(MDBDAR_qc_color_dar)
QX_UNUSED_EXPORT(MDBDAR_qc_nazev_zobr)
QX_UNUSED_EXPORT(CACTSEC_qc_nazev_sec)
QX_UNUSED_EXPORT(MDB_qc_kongen)
QX_UNUSED_EXPORT(MTABHLAD_qc_act_kongen)
QX_UNUSED_EXPORT(MDB_qc_par_db_ucs)
QX_UNUSED_EXPORT(MDB_qc_par_db_kon)
QX_UNUSED_EXPORT(MDB_qc_par_db_gen)
QX_UNUSED_EXPORT(MCHECKDB_qc_db_kon)
QX_UNUSED_EXPORT(MCHECKDB_qc_db_gen)
QX_UNUSED_EXPORT(MCHECKDB_qc_db_ucs)
QX_UNUSED_EXPORT(MGLVAR_qc_act_mod)
QX_UNUSED_EXPORT(MGLVAR_qc_act_sec)
QX_UNUSED_EXPORT(MNASTVSE_vyber_objekt)
#ifndef QX_VELTRANO_WITHOUT_LOAD_LTYPE
QX_UNUSED_EXPORT(MDCLTC_load_ltype)
#endif

}  // extern "C"
