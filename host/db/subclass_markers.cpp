// Subclass markers (group 100) of the entity and record kinds the host makes itself. Data read from a file keeps its
// markers where they stood; data made through the database or ADS has none, and gets them here.
#include <algorithm>
#include <initializer_list>

#include "core/entity_kinds.h"
#include "db/database.h"

namespace qx::db {

namespace {

Group marker(const wchar_t* name) { return Group(100, name); }

// Index of the first group at or after `from` whose code is one of `codes`, or the end.
std::size_t first_of(const Groups& data, std::size_t from, std::initializer_list<int> codes) {
    for (std::size_t i = from; i < data.size(); ++i)
        if (std::find(codes.begin(), codes.end(), data[i].code) != codes.end()) return i;
    return data.size();
}

void insert_at(Groups& data, std::size_t at, const wchar_t* name) {
    data.insert(data.begin() + std::ptrdiff_t(std::min(at, data.size())), marker(name));
}

const wchar_t* record_marker(const std::wstring& type) {
    if (type == L"LAYER") return L"AcDbLayerTableRecord";
    if (type == L"LTYPE") return L"AcDbLinetypeTableRecord";
    if (type == L"STYLE") return L"AcDbTextStyleTableRecord";
    if (type == L"VIEW") return L"AcDbViewTableRecord";
    if (type == L"UCS") return L"AcDbUCSTableRecord";
    if (type == L"APPID") return L"AcDbRegAppTableRecord";
    if (type == L"DIMSTYLE") return L"AcDbDimStyleTableRecord";
    if (type == L"VPORT") return L"AcDbViewportTableRecord";
    if (type == L"BLOCK_RECORD") return L"AcDbBlockTableRecord";
    return nullptr;
}

const wchar_t* polyline_marker(std::int64_t flags) {
    if (flags & 64) return L"AcDbPolyFaceMesh";
    if (flags & 16) return L"AcDbPolygonMesh";
    if (flags & 8) return L"AcDb3dPolyline";
    return L"AcDb2dPolyline";
}

const wchar_t* vertex_marker(std::int64_t flags) {
    if ((flags & 128) && (flags & 64)) return L"AcDbPolyFaceMeshVertex";
    if (flags & 128) return L"AcDbFaceRecord";
    if (flags & 64) return L"AcDbPolygonMeshVertex";
    if (flags & 32) return L"AcDb3dPolylineVertex";
    return L"AcDb2dVertex";
}

const wchar_t* dimension_marker(std::int64_t flags) {
    switch (flags & 15) {
        case 0:
        case 1:
            return L"AcDbAlignedDimension";
        case 2:
            return L"AcDb2LineAngularDimension";
        case 3:
            return L"AcDbDiametricDimension";
        case 4:
            return L"AcDbRadialDimension";
        case 5:
            return L"AcDb3PointAngularDimension";
        case 6:
            return L"AcDbOrdinateDimension";
        default:
            return L"AcDbAlignedDimension";
    }
}

// Entity kinds: "AcDbEntity" first, the kind's markers where its own groups begin.
bool add_entity_markers(const std::wstring& type, Groups& data) {
    const EntityKind* kind = find_entity_kind(type);
    if (!kind) return false;

    std::stable_partition(data.begin(), data.end(), [](const Group& g) { return is_movable_entity_code(g.code); });
    data.insert(data.begin(), marker(L"AcDbEntity"));
    std::size_t own = 1;
    while (own < data.size() && is_common_entity_code(data[own].code)) ++own;

    if (kind->marker) {
        insert_at(data, own, kind->marker);
        if (kind->second_marker) {
            // The second part's groups, in their order, after its marker at the end.
            const auto own_part = [&](const Group& g) { return std::ranges::count(kind->second_at, g.code) == 0; };
            const auto second = std::stable_partition(data.begin() + std::ptrdiff_t(own) + 1, data.end(), own_part);
            data.insert(second, marker(kind->second_marker));
        }
    } else if (type == L"POLYLINE") {
        insert_at(data, own, polyline_marker(group_int(data, 70)));
    } else if (type == L"VERTEX") {
        insert_at(data, own, vertex_marker(group_int(data, 70)));
        insert_at(data, own, L"AcDbVertex");
    } else if (type == L"DIMENSION") {
        std::int64_t flags = group_int(data, 70);
        insert_at(data, own, L"AcDbDimension");
        insert_at(data, first_of(data, own + 1, {13, 14, 15, 16, 40, 50}), dimension_marker(flags));
        if ((flags & 15) == 0) data.push_back(marker(L"AcDbRotatedDimension"));
    }
    return true;
}

}  // namespace

bool has_subclass_markers(const std::wstring& type, std::int64_t flags, const std::vector<std::wstring>& markers) {
    std::vector<const wchar_t*> wanted;
    if (const wchar_t* rec = record_marker(type)) {
        wanted = {L"AcDbSymbolTableRecord", rec};
    } else if (const EntityKind* kind = find_entity_kind(type)) {
        wanted = {L"AcDbEntity"};
        if (kind->marker) wanted.push_back(kind->marker);
        if (kind->second_marker) wanted.push_back(kind->second_marker);
        if (type == L"POLYLINE") wanted.push_back(polyline_marker(flags));
        if (type == L"VERTEX") wanted.insert(wanted.end(), {L"AcDbVertex", vertex_marker(flags)});
        if (type == L"DIMENSION") wanted.insert(wanted.end(), {L"AcDbDimension", dimension_marker(flags)});
    }
    std::size_t found = 0;
    for (const std::wstring& m : markers) {
        // An INSERT of rows and columns has its own marker in place of the block reference's.
        const bool minsert = type == L"INSERT" && found == 1 && m == L"AcDbMInsertBlock";
        if (found < wanted.size() && (m == wanted[found] || minsert)) ++found;
    }
    return found == wanted.size();
}

void add_subclass_markers(const std::wstring& type, Groups& data) {
    if (const wchar_t* rec = record_marker(type)) {
        // A record with the common marker but without its own (some writers leave it out) gets it after the common.
        auto is_marker = [](const wchar_t* name) {
            return [name](const Group& g) { return g.code == 100 && g.is_string() && g.as_string() == name; };
        };
        auto common = std::find_if(data.begin(), data.end(), is_marker(L"AcDbSymbolTableRecord"));
        if (common != data.end() && std::none_of(data.begin(), data.end(), is_marker(rec)))
            data.insert(common + 1, marker(rec));
    }
    if (find_group(data, 100)) return;
    if (add_entity_markers(type, data)) return;
    if (const wchar_t* rec = record_marker(type)) {
        data.insert(data.begin(), {marker(L"AcDbSymbolTableRecord"), marker(rec)});
    } else if (type == L"DICTIONARY") {
        data.insert(data.begin(), marker(L"AcDbDictionary"));
    } else if (type == L"XRECORD") {
        data.insert(data.begin(), marker(L"AcDbXrecord"));
    } else if (type == L"MLINESTYLE") {
        data.insert(data.begin(), marker(L"AcDbMlineStyle"));
    } else if (type == L"VISUALSTYLE") {
        data.insert(data.begin(), marker(L"AcDbVisualStyle"));
    } else if (type == L"TABLE") {
        std::size_t at = first_of(data, 0, {70});
        insert_at(data, at, L"AcDbSymbolTable");
    }
}

void put_group(Groups& data, Group g) {
    if (Group* old = find_group(data, g.code)) {
        *old = std::move(g);
        return;
    }
    if (is_movable_entity_code(g.code)) {
        auto at = data.begin();
        if (!data.empty() && data.front().code == 100 && data.front().is_string() &&
            data.front().as_string() == L"AcDbEntity")
            ++at;
        data.insert(at, std::move(g));
        return;
    }
    data.push_back(std::move(g));
}

}  // namespace qx::db
