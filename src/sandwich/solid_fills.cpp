// SOLID fills of wall strips made directly in the drawing database.
#include "sandwich/solid_fills.h"

#include <cmath>
#include <cwchar>
#include <numbers>
#include <vector>

#include "ads.h"
#include "object_api.h"
#include "support/colours.h"
#include "support/entity_data.h"
#include "support/part_recording.h"
#include "toolkit/shared_services.h"
#include "walls/segment_record.h"
#include "walls/wall_layers.h"

namespace {

// Turns closed strip contours into solid hatches in model space and can erase such hatches again.
// SolidFillContours converts each contour to a chain of vertex_node, one per straight or arc
// segment, and SolidHatch makes a polyline loop of it with bulges and hands the entity to
// AppendToModelSpace. The fill colour is not passed along but read from the LISP symbol when each
// hatch is made, so SetSolidColor has to come before the fill.
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kTolerance = 0.0001;

double Angle(const double* centre, const double* p) { return acutAngle(centre, p); }

// The bulge of the arc from start through middle to end about the centre.
double Bulge(const vertex_node& n) {
    const double a0 = Angle(n.centre, n.start);
    double b = Angle(n.centre, n.middle) - a0;
    double a = Angle(n.centre, n.end) - a0;
    if (b < kTolerance) b += kTwoPi;
    if (a < kTolerance) a += kTwoPi;
    return a > b ? std::tan(a / 4) : std::tan((a - kTwoPi) / 4);
}

void Copy(const contour_vertex& v, double* p) {
    p[0] = v.x;
    p[1] = v.y;
    p[2] = v.z;
}

}  // namespace

short SolidColor() {
    resbuf* value = nullptr;
    // Stays 0, the ByBlock index, when the symbol is unset or not a short.
    short colour = 0;
    if (acedGetSym(L"QX_SOLID_COLOR", &value) == RTNORM && value && value->restype == RTSHORT)
        colour = value->resval.rint;
    acutRelRb(value);
    return colour;
}

void SetSolidColor(short colour) {
    if (colour < 0) colour = JGetACADColorAndName(SolidColor());
    resbuf value{nullptr, RTSHORT, {}};
    value.resval.rint = colour;
    acedPutSym(L"QX_SOLID_COLOR", &value);
}

int AppendToModelSpace(AcDbEntity* entity) {
    AcDbBlockTable* table = nullptr;
    Acad::ErrorStatus es = acdbHostApplicationServices()->workingDatabase()->getBlockTable(table, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    AcDbBlockTableRecord* record = nullptr;
    es = table->getAt(L"*Model_Space", record, AcDb::kForWrite);
    // The table is needed only to find the record, and is closed before the result is checked so
    // that no path leaves it open.
    table->close();
    if (es != Acad::eOk) return es;
    es = record->appendAcDbEntity(entity);
    record->close();
    if (es != Acad::eOk) return es;
    // Appending leaves the entity open, so it is closed here and the caller must not use the
    // pointer after a 0. On failure it is still the caller's to delete.
    entity->close();
    return 0;
}

void SolidHatch(const vertex_node* first, int count, const wchar_t* group_app, const wchar_t* layer) {
    auto* hatch = new AcDbHatch();
    hatch->setNormal(AcGeVector3d(0, 0, 1));
    // The whole hatch lies at the height of the first node, which must therefore exist.
    hatch->setElevation(first->start[2]);
    hatch->setAssociative(false);
    hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    hatch->setHatchStyle(AcDbHatch::kNormal);
    hatch->setColorIndex(static_cast<std::uint16_t>(SolidColor()));
    hatch->setLayer(layer);
    AcGePoint2dArray vertices;
    AcGeDoubleArray bulges;
    const vertex_node* n = first;
    for (int i = 0; i < count && n; ++i, n = n->next) {
        vertices.append(AcGePoint2d(n->start[0], n->start[1]));
        bulges.append(n->bulge);
    }
    // The loop is closed by repeating the first vertex together with its bulge.
    vertices.append(AcGePoint2d(first->start[0], first->start[1]));
    bulges.append(first->bulge);
    hatch->appendLoop(AcDbHatch::kExternal, vertices, bulges);
    resbuf* xdata = acutBuildList(1001, group_app, 1000, L"QXSOLID", 0);
    // setXData needs group_app to be a registered application name; it copies the list, which is
    // then released here.
    hatch->setXData(xdata);
    acutRelRb(xdata);
    if (AppendToModelSpace(hatch) != 0) delete hatch;
}

int SolidFillContours(const contour_list* contours, const wchar_t* layer, const wchar_t* group_app, int straight,
                      const double* centre) {
    ads_name marker_set{0, 0}, marker{0, 0};
    const ads_point origin{0, 0, 0};
    // The marker is made before the hatches, so they all follow it in the database and
    // AddNewEntsToPart can be given it as the starting point.
    MakeEntForDragg(marker_set, origin);
    acdbEntLast(marker);
    wchar_t name[kWallLayerSize > 34 ? kWallLayerSize : 34];
    MakeWallLayer(nullptr, 0, name);
    std::wcsncpy(name, layer, 33);
    // wcsncpy leaves a name of 33 or more characters unterminated.
    name[33] = L'\0';
    MakeWallLayer(nullptr, -3, name);
    for (int c = 0; c < contours->count; ++c) {
        const contour& strip = ContourListItems(*contours)[c];
        const contour_vertex* v = ContourVertices(strip);
        const int n = strip.count;
        std::vector<vertex_node> nodes;
        for (int i = 0; i < n; ++i) {
            vertex_node node{};
            Copy(v[i], node.start);
            const int next = (i + 1) % n;
            // An arc uses up three vertices for one node, and the extra ++i skips its middle.
            // Vertices v0, v1 (middle), v2, v3 give the nodes v0-v2, v2-v3 and v3-v0. A contour
            // must not begin with an arc's middle; with straight set, middles become plain corners
            // and centre is not read.
            if (straight || v[next].type != kContourArcMiddle) {
                Copy(v[next], node.end);
            } else {
                Copy(v[next], node.middle);
                Copy(v[(i + 2) % n], node.end);
                for (int k = 0; k < 3; ++k) node.centre[k] = centre[k];
                node.bulge = Bulge(node);
                ++i;
            }
            nodes.push_back(node);
        }
        // Linked only once the vector is complete, because push_back may move the nodes and leave
        // earlier pointers dangling.
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i].next = &nodes[i + 1];
        if (nodes.size() > 2) SolidHatch(nodes.data(), static_cast<int>(nodes.size()), group_app, name);
    }
    AddNewEntsToPart(group_app, marker);
    return EraseSelSet(marker_set);
}

void EraseSolidFills(ads_name ss) {
    long n = 0;
    if (acedSSLength(ss, &n) != RTNORM) return;
    ads_name ent;
    // Runs backwards because acedSSDel closes the gap, which would make a forward loop skip the
    // next member.
    for (long i = n - 1; i >= 0; --i) {
        if (acedSSName(ss, i, ent) != RTNORM) return;
        resbuf* data = acdbEntGet(ent);
        // A member that cannot be read, such as an erased one, ends the run and leaves the members
        // before it untouched.
        if (!data) return;
        const bool hatch = std::wcscmp(JGetEntString(ent, nullptr, RTDXF0), L"HATCH") == 0;
        acutRelRb(data);
        if (!hatch) continue;
        acedSSDel(ent, ss);
        acdbEntDel(ent);
    }
}
