#include "core/entity_kinds.h"

#include <algorithm>

namespace qx {

namespace {

const EntityKind kKinds[] = {
    {L"LINE", L"AcDbLine", nullptr, {}, {10, 11}, true},
    {L"ARC", L"AcDbCircle", L"AcDbArc", {50, 51}, {10, 40, 50, 51}, true},
    {L"CIRCLE", L"AcDbCircle", nullptr, {}, {10, 40}, true},
    {L"POINT", L"AcDbPoint", nullptr, {}, {10}, true},
    {L"3DFACE", L"AcDbFace", nullptr, {}, {10, 11, 12}, false},
    {L"SOLID", L"AcDbTrace", nullptr, {}, {10, 11, 12}, true},
    {L"TRACE", L"AcDbTrace", nullptr, {}, {}, true},
    {L"TEXT", L"AcDbText", L"AcDbText", {73}, {10, 40, 1}, true},
    {L"POLYLINE", nullptr, nullptr, {}, {}, true},
    {L"VERTEX", nullptr, nullptr, {}, {10}, false},
    {L"SEQEND", nullptr, nullptr, {}, {}, false},
    {L"LWPOLYLINE", L"AcDbPolyline", nullptr, {}, {}, true},
    {L"INSERT", L"AcDbBlockReference", nullptr, {}, {2, 10}, true},
    {L"ATTRIB", L"AcDbText", L"AcDbAttribute", {2, 70, 73, 74, 280}, {10, 40, 1, 2}, true},
    {L"HATCH", L"AcDbHatch", nullptr, {}, {}, true},
    {L"DIMENSION", nullptr, nullptr, {}, {}, true},
    {L"BLOCK", L"AcDbBlockBegin", nullptr, {}, {}, false, false},
    {L"ENDBLK", L"AcDbBlockEnd", nullptr, {}, {}, false, false},
    // Kinds that drawing files bring, older ones without their markers.
    {L"ATTDEF", L"AcDbText", L"AcDbAttributeDefinition", {3, 2, 70, 73, 74, 280}, {}, true, false},
    {L"SHAPE", L"AcDbShape", nullptr, {}, {}, true, false},
    {L"VIEWPORT", L"AcDbViewport", nullptr, {}, {}, false, false},
    {L"ELLIPSE", L"AcDbEllipse", nullptr, {}, {}, true, false},
    {L"SPLINE", L"AcDbSpline", nullptr, {}, {}, true, false},
    {L"MTEXT", L"AcDbMText", nullptr, {}, {}, true, false},
    {L"XLINE", L"AcDbXline", nullptr, {}, {}, false, false},
    {L"RAY", L"AcDbRay", nullptr, {}, {}, false, false},
    {L"LEADER", L"AcDbLeader", nullptr, {}, {}, true, false},
    {L"TOLERANCE", L"AcDbFcf", nullptr, {}, {}, true, false},
    {L"MLINE", L"AcDbMline", nullptr, {}, {}, true, false},
    {L"IMAGE", L"AcDbRasterImage", nullptr, {}, {}, false, false},
    {L"WIPEOUT", L"AcDbWipeout", nullptr, {}, {}, false, false},
    {L"REGION", L"AcDbModelerGeometry", nullptr, {}, {}, false, false},
    {L"BODY", L"AcDbModelerGeometry", nullptr, {}, {}, false, false},
    {L"3DSOLID", L"AcDbModelerGeometry", nullptr, {}, {}, false, false},
};

}  // namespace

const EntityKind* find_entity_kind(std::wstring_view type) {
    const auto it =
        std::find_if(std::begin(kKinds), std::end(kKinds), [&](const EntityKind& k) { return k.type == type; });
    return it == std::end(kKinds) ? nullptr : &*it;
}

bool is_common_entity_code(int code) {
    switch (code) {
        case 6:
        case 8:
        case 48:
        case 60:
        case 62:
        case 67:
        case 92:
        case 160:
        case 284:
        case 310:
        case 347:
        case 348:
        case 370:
        case 390:
        case 410:
        case 420:
        case 430:
        case 440:
            return true;
        default:
            return false;
    }
}

bool is_movable_entity_code(int code) {
    return is_common_entity_code(code) && code != 92 && code != 160 && code != 310;
}

bool is_degree_angle(std::wstring_view type, int code) {
    if (code < 50 || code > 58) return false;
    // Kinds whose groups 50-58 are not angles in degrees.
    return type != L"XRECORD" && type != L"DICTIONARY" && type != L"MTEXT" && type != L"LAYOUT" && type != L"TABLE" &&
           type != L"APPID" && type != L"BLOCK_RECORD";
}

}  // namespace qx
