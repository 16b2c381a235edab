// Dash lists of linetypes, segments drawn dashed, the drawing scale and typed system variables.
#include "toolkit/linetypes.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "ads.h"
#include "support/vector_math.h"
#include "toolkit/pattern_files.h"

namespace {

bool IsSpaceOrLineEnd(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool AddDash(grow_array* dashes, double* length, double dash) {
    if (dashes->count == 0 && dashes->grow == 0) dashes->grow = 5;
    if (ArrayAdd(dashes, sizeof dash, &dash) < 0) return false;
    *length += std::fabs(dash);
    return true;
}

// The dashes of the drawing's LTYPE record: the values of the next n groups 49 after group 73 = n.
int ReadRecordDashes(const wchar_t* name, grow_array* dashes, double* length) {
    resbuf* record = acdbTblSearch(L"LTYPE", name, 0);
    if (!record) return -1;
    int wanted = 0, result = 0;
    const resbuf* rb = record;
    for (; rb && rb->restype != 73; rb = rb->rbnext) {
    }
    if (rb) wanted = rb->resval.rint;
    for (; rb && wanted > 0; rb = rb->rbnext) {
        if (rb->restype != 49) continue;
        if (!AddDash(dashes, length, rb->resval.rreal)) break;
        --wanted;
    }
    if (wanted > 0) result = -1;
    acutRelRb(record);
    return result;
}

}  // namespace

int ReadDashLine(text_file* file, grow_array* dashes, double* length) {
    int c;
    while (IsSpaceOrLineEnd(c = TextFileGetc(file))) {
    }
    if (c < 0) return -1;  // no alignment letter
    for (;;) {
        while (IsSpaceOrLineEnd(c = TextFileGetc(file))) {
        }
        if (c < 0 || c == '*' || c == ';') return 0;
        if (c != ',') return -1;
        while (IsSpaceOrLineEnd(c = TextFileGetc(file))) {
        }
        TextFileUngetc(file, c);
        double dash;
        if (!TextFileNumber(file, &dash) || !AddDash(dashes, length, dash)) return -1;
    }
}

int ReadLinetypeDashes(const wchar_t* file, const wchar_t* name, grow_array* dashes, double* length) {
    *length = 0;
    if (!file[0]) return ReadRecordDashes(name, dashes, length);
    text_file text;
    if (!OpenSectionedFile(file, file, 3526, &text)) return -1;
    if (!FindSection(name, &text)) return -1;
    return ReadDashLine(&text, dashes, length);
}

int DrawDashedSegment(int count, const double* dashes, const ads_point start, const ads_point end, double scale,
                      dash_piece_fn piece) {
    bool advances = false;
    for (int i = 0; i < count; ++i) advances = advances || std::fabs(dashes[i] * scale) > system_tolerance;
    if (count <= 0 || !advances) {  // no dashes, or none that moves on: the segment is drawn whole
        piece(start, end);
        return 0;
    }
    ads_point d;
    VecSub(end, start, d);
    if (VecNormalize(d, d) != 0) return piece(start, end);
    const int k = std::fabs(d[1]) >= std::fabs(d[0]) ? 1 : 0;
    const double travel = end[k] - start[k];
    if (std::fabs(travel) < system_tolerance) return piece(start, end);
    ads_point p = {start[0], start[1], start[2]};
    for (int i = 0;; i = (i + 1) % count) {
        const double l = dashes[i] * scale;
        const bool gap = l < -system_tolerance;
        const double step = std::fabs(l);
        const ads_point q = {p[0] + d[0] * step, p[1] + d[1] * step, p[2] + d[2] * step};
        if ((q[k] - end[k]) * travel > 0) {
            if (gap) return 0;
            return piece(p, end) < 0 ? -1 : 0;
        }
        if (!gap && piece(p, q) < 0) return -1;
        p[0] = q[0];
        p[1] = q[1];
        p[2] = q[2];
    }
}

int GetDrawingScale(int* scale) {
    resbuf* rb = nullptr;
    if (acedGetSym(L"qxmer", &rb) == RTNORM && rb && (rb->restype == RTSHORT || rb->restype == RTLONG)) {
        *scale = rb->restype == RTSHORT ? rb->resval.rint : static_cast<short>(rb->resval.rlong);
        acutRelRb(rb);
        return 0;
    }
    acutRelRb(rb);
    short useri1 = 0;
    *scale = GetSysVar(L"useri1", RTSHORT, &useri1) == 0 && useri1 > 0 ? useri1 : 50;
    return 0;
}

int GetSysVar(const wchar_t* name, int type, void* value, std::size_t text_size) {
    if (type != RTREAL && type != RTSHORT && type != RTSTR) return -1;
    resbuf rb{};
    if (acedGetVar(name, &rb) != RTNORM) return -1;
    if (rb.restype != type) {
        if (rb.restype == RTSTR) std::free(rb.resval.rstring);
        return -1;
    }
    if (type == RTREAL) {
        *static_cast<double*>(value) = rb.resval.rreal;
    } else if (type == RTSHORT) {
        *static_cast<short*>(value) = rb.resval.rint;
    } else {
        if (text_size) {
            wchar_t* out = static_cast<wchar_t*>(value);
            std::wcsncpy(out, rb.resval.rstring, text_size - 1);
            out[text_size - 1] = L'\0';
        }
        std::free(rb.resval.rstring);
    }
    return 0;
}

int SetSysVar(const wchar_t* name, int type, const void* value) {
    resbuf rb{};
    rb.restype = static_cast<short>(type);
    if (type == RTREAL) {
        rb.resval.rreal = *static_cast<const double*>(value);
    } else if (type == RTSHORT) {
        rb.resval.rint = *static_cast<const short*>(value);
    } else if (type == RTSTR) {
        rb.resval.rstring = const_cast<wchar_t*>(static_cast<const wchar_t*>(value));
    } else {
        return -1;
    }
    return acedSetVar(name, &rb) == RTNORM ? 0 : -1;
}
