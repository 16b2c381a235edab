// The arc-approximation setting: read from and written to its xrecord and LISP symbols, lengths scaled by USERR5.
#include "support/arc_approximation.h"

#include <string>

#include "ads.h"
#include "support/db_support.h"
#include "support/err.h"
#include "support/result_buffers.h"
#include "text_conversion.h"

aprox_params AproxParams = kAproxParamsAtLoad;

namespace {

constexpr const wchar_t* kParamsDictionary = L"QXHK_PARAMS";
constexpr const wchar_t* kRecordName = L"QXHK_DEF_GLPR13";
constexpr const wchar_t* kTypeName = L"QX_APROX_TYPE";
constexpr const wchar_t* kCountName = L"QX_APROX_NR_SEG";
constexpr const wchar_t* kDeviationName = L"QX_APROX_MAX_DIF";
constexpr const wchar_t* kLengthName = L"QX_APROX_LEN_SEG";
constexpr std::int16_t kCountForZero = 10;

void Failed(const wchar_t* call, Acad::ErrorStatus es) {
    acutPrintf(L"Failed: %s(%s).\n", call, acadErrorStatusText(es));
}

// USERR5, the scale of the stored lengths. A scale that is not above 0 would divide by zero or make every length 0:
// it counts as 1.
double LengthScale() {
    resbuf value{};
    if (acedGetVar(L"USERR5", &value) != RTNORM || value.restype != RTREAL || !(value.resval.rreal > 0)) return 1.0;
    return value.resval.rreal;
}

// A count of 0 would leave an arc without segments.
std::int16_t UsableCount(std::int16_t count) { return count == 0 ? kCountForZero : count; }

bool IntegerOf(const resbuf* rb, std::int16_t& out) {
    if (rb->restype == RTSHORT || (rb->restype >= 60 && rb->restype <= 79) ||
        (rb->restype >= 170 && rb->restype <= 179)) {
        out = rb->resval.rint;
        return true;
    }
    if (rb->restype == RTLONG && rb->resval.rlong >= -32768 && rb->resval.rlong <= 32767) {
        out = static_cast<std::int16_t>(rb->resval.rlong);
        return true;
    }
    return false;
}

bool RealOf(const resbuf* rb, double& out) {
    if (rb->restype == RTREAL || (rb->restype >= 38 && rb->restype <= 59)) {
        out = rb->resval.rreal;
        return true;
    }
    std::int16_t n = 0;
    if (!IntegerOf(rb, n)) return false;
    out = n;
    return true;
}

// The value of entry `index` of the defaults list ((name value) ...) when its name is `name`; null otherwise.
const resbuf* DefaultEntry(const resbuf* list, int index, const wchar_t* name) {
    if (!list || list->restype != RTLB) return nullptr;
    int depth = 0;
    int entry = -1;
    for (const resbuf* rb = list->rbnext; rb; rb = rb->rbnext) {
        if (rb->restype == RTLE && depth == 0) return nullptr;
        if (rb->restype == RTLB) {
            if (depth++ == 0 && ++entry == index) {
                const resbuf* key = rb->rbnext;
                if (!key || key->restype != RTSTR || lstrcmpiW(key->resval.rstring, name) != 0) return nullptr;
                const resbuf* value = key->rbnext;
                return value && value->restype != RTLE && value->restype != RTLB ? value : nullptr;
            }
        } else if (rb->restype == RTLE) {
            --depth;
        }
    }
    return nullptr;
}

std::int16_t ReadShort(const wchar_t* name, const resbuf* defaults, int index, std::int16_t fallback) {
    short value = 0;
    if (GetSymTyped(name, RTSHORT, &value) == 0) return value;
    const resbuf* entry = DefaultEntry(defaults, index, name);
    std::int16_t n = 0;
    return entry && IntegerOf(entry, n) ? n : fallback;
}

double ReadReal(const wchar_t* name, const resbuf* defaults, int index, double fallback) {
    double value = 0;
    if (GetSymTyped(name, RTREAL, &value) == 0) return value;
    const resbuf* entry = DefaultEntry(defaults, index, name);
    return entry && RealOf(entry, value) ? value : fallback;
}

// Opens the named object of a dictionary in the mode.
template <class T>
Acad::ErrorStatus OpenEntry(AcDbDictionary* dict, const wchar_t* key, AcDb::OpenMode mode, T*& out) {
    out = nullptr;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus es = dict->getAt(key, object, mode);
    if (es != Acad::eOk) return es;
    out = T::cast(object);
    if (out) return Acad::eOk;
    object->close();
    return Acad::eNotThatKindOfClass;
}

resbuf* RecordChain(const wchar_t* name, double scale) {
    const std::wstring opening = std::wstring(L"{") + name;
    resbuf* tail = nullptr;
    return adsx_buildlist(&tail, 102, opening.c_str(), 300, kTypeName, 70, static_cast<int>(AproxParams.type), 300,
                          kCountName, 70, static_cast<int>(AproxParams.nr_seg), 300, kDeviationName, 40,
                          AproxParams.max_dif / scale, 300, kLengthName, 40, AproxParams.len_seg / scale, 102, L"}",
                          kBuildListEnd);
}

int WriteRecord(AcDbDatabase* database, const wchar_t* name) {
    AcDbDictionary* nod = nullptr;
    Acad::ErrorStatus es = database->getNamedObjectsDictionary(nod, AcDb::kForWrite);
    if (es != Acad::eOk) {
        Failed(L"AcDbDictionary::getNamedObjectsDictionary", es);
        return 0;
    }
    AcDbObjectId id;
    if (nod->getAt(kParamsDictionary, id) == Acad::eKeyNotFound) {
        auto* made = new AcDbDictionary;
        nod->setAt(kParamsDictionary, made, id);
        made->close();
    }
    AcDbDictionary* params = nullptr;
    es = OpenEntry(nod, kParamsDictionary, AcDb::kForWrite, params);
    nod->close();
    if (es != Acad::eOk) {
        Failed(L"AcDbDictionary::getAt", es);
        return 0;
    }
    AcDbXrecord* record = nullptr;
    const bool is_new = OpenEntry(params, name, AcDb::kForWrite, record) != Acad::eOk;
    if (is_new) record = new AcDbXrecord;
    resbuf* chain = RecordChain(name, LengthScale());
    es = chain ? record->setFromRbChain(*chain) : Acad::eOutOfMemory;
    acutRelRb(chain);
    if (es != Acad::eOk) {
        Failed(L"AcDbXrecord::setFromRbChain", es);
        record->close();  // a new record is not added
        params->close();
        return 0;
    }
    if (is_new) es = params->setAt(name, record, id);
    record->close();
    params->close();
    return es == Acad::eOk;
}

}  // namespace

int ReadAproxXrecord(AcDbDatabase* database, const wchar_t* name) {
    if (!database) return 0;
    AcDbDictionary* nod = nullptr;
    Acad::ErrorStatus es = database->getNamedObjectsDictionary(nod, AcDb::kForRead);
    if (es != Acad::eOk) {
        Failed(L"AcDbDictionary::getNamedObjectsDictionary", es);
        return 0;
    }
    AcDbDictionary* params = nullptr;
    es = OpenEntry(nod, kParamsDictionary, AcDb::kForRead, params);
    nod->close();
    if (es != Acad::eOk) return 0;
    AcDbXrecord* record = nullptr;
    es = OpenEntry(params, name, AcDb::kForRead, record);
    params->close();
    if (es != Acad::eOk) return 0;
    resbuf* chain = nullptr;
    es = record->rbChain(&chain);
    record->close();
    if (es != Acad::eOk) return 0;

    const std::wstring opening = std::wstring(L"{") + name;
    const double scale = LengthScale();
    const resbuf* rb = chain;
    while (rb && !(rb->restype == 102 && rb->resval.rstring && lstrcmpiW(rb->resval.rstring, opening.c_str()) == 0))
        rb = rb->rbnext;
    for (; rb && rb->rbnext; rb = rb->rbnext) {
        const resbuf* value = rb->rbnext;
        if (value->restype == 102 && value->resval.rstring && lstrcmpiW(value->resval.rstring, L"}") == 0) break;
        if (rb->restype != 300 || !rb->resval.rstring) continue;
        const wchar_t* key = rb->resval.rstring;
        std::int16_t n = 0;
        double x = 0;
        if (lstrcmpiW(key, kTypeName) == 0 && IntegerOf(value, n)) {
            AproxParams.type = n;
            PutSymTyped(kTypeName, RTSHORT, &n);
        } else if (lstrcmpiW(key, kCountName) == 0 && IntegerOf(value, n)) {
            PutSymTyped(kCountName, RTSHORT, &n);
            AproxParams.nr_seg = UsableCount(n);
        } else if (lstrcmpiW(key, kDeviationName) == 0 && RealOf(value, x)) {
            PutSymTyped(kDeviationName, RTREAL, &x);
            AproxParams.max_dif = x * scale;
        } else if (lstrcmpiW(key, kLengthName) == 0 && RealOf(value, x)) {
            PutSymTyped(kLengthName, RTREAL, &x);
            AproxParams.len_seg = x * scale;
        }
    }
    acutRelRb(chain);
    return 1;
}

int ReadAproxParams() {
    if (ReadAproxXrecord(acdbHostApplicationServices()->workingDatabase(), kRecordName)) return 1;
    resbuf* defaults = nullptr;
    if (acedGetSym(kRecordName, &defaults) != RTNORM || !defaults || defaults->restype == RTNIL) {
        acutRelRb(defaults);
        ERR_AT(ERR_NORMAL, L"Unable find symbol 'QXHK_DEF_GLPR13'.\n");
        return 0;
    }
    const double scale = LengthScale();
    AproxParams.type = ReadShort(kTypeName, defaults, 0, 0);
    AproxParams.nr_seg = UsableCount(ReadShort(kCountName, defaults, 1, 0));
    AproxParams.max_dif = ReadReal(kDeviationName, defaults, 2, 0.1) * scale;
    AproxParams.len_seg = ReadReal(kLengthName, defaults, 3, 0.5) * scale;
    acutRelRb(defaults);
    return 1;
}

int WriteAproxParams() {
    const double scale = LengthScale();
    const short type = AproxParams.type, count = AproxParams.nr_seg;
    const double deviation = AproxParams.max_dif / scale, length = AproxParams.len_seg / scale;
    PutSymTyped(kTypeName, RTSHORT, &type);
    PutSymTyped(kCountName, RTSHORT, &count);
    PutSymTyped(kDeviationName, RTREAL, &deviation);
    PutSymTyped(kLengthName, RTREAL, &length);
    WriteAproxXrecord(acdbHostApplicationServices()->workingDatabase(), kRecordName);
    return 1;
}

int WriteAproxXrecord(AcDbDatabase* database, const wchar_t* name) {
    if (!database) return 0;
    database->disableUndoRecording(true);
    const int result = WriteRecord(database, name);
    database->disableUndoRecording(false);
    return result;
}
