// Measuring the sheet rectangle, inserting standard sheets and drawing custom frames, all through the host's
// interface.
#include "format/sheet_frame.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <optional>

#include "format/format_app.h"
#include "format/frame_lists.h"
#include "user_services.h"

namespace {

using GetVar_entry = int (*)(const wchar_t* name, resbuf* value);
using RunCommand_entry = int (*)(const resbuf* list);
// The edition hosts' settings as text: non-zero when `name` was filled into `value` of `size` characters.
using GetAcadEnvStr_entry = int (*)(const wchar_t* name, wchar_t* value, int size);

constexpr double kPlaneTolerance = 1e-12;
constexpr short kColourByLayer = 256;

const resbuf* Group(const resbuf* list, short code) {
    for (; list; list = list->rbnext)
        if (list->restype == code) return list;
    return nullptr;
}

// A host setting as text, for the hosts that offer GetAcadEnvStr.
std::optional<std::wstring> HostText(CQuavexFunc& quavex, const wchar_t* name) {
    GetAcadEnvStr_entry get = nullptr;
    wchar_t value[260] = L"";
    if (!quavex.GetFunc(get, "GetAcadEnvStr") || !get(name, value, 260)) return std::nullopt;
    return std::wstring(value);
}

std::optional<short> ShortVariable(CQuavexFunc& quavex, bool standalone, const wchar_t* name, const wchar_t* text) {
    if (!standalone) {
        const auto value = HostText(quavex, text);
        if (!value) return std::nullopt;
        return static_cast<short>(std::wcstol(value->c_str(), nullptr, 10));
    }
    GetVar_entry get = nullptr;
    resbuf value{};
    if (!quavex.GetFunc(get, "GetVar") || get(name, &value) != RTNORM || value.restype != RTSHORT) return std::nullopt;
    return value.resval.rint;
}

// "x,y,z": three numbers separated by commas, blanks and tabs allowed around the commas, nothing after the third.
std::optional<point3> ParsePointText(const std::wstring& text) {
    double v[3];
    const wchar_t* at = text.c_str();
    for (int i = 0; i < 3; ++i) {
        wchar_t* end = nullptr;
        v[i] = std::wcstod(at, &end);
        if (end == at) return std::nullopt;
        at = end;
        while (*at == L' ' || *at == L'\t') ++at;
        if (i < 2) {
            if (*at != L',') return std::nullopt;
            ++at;
        }
    }
    if (*at) return std::nullopt;
    return point3{v[0], v[1], v[2]};
}

std::optional<point3> PointVariable(CQuavexFunc& quavex, bool standalone, const wchar_t* name, const wchar_t* text) {
    if (!standalone) {
        const auto value = HostText(quavex, text);
        return value ? ParsePointText(*value) : std::nullopt;
    }
    GetVar_entry get = nullptr;
    resbuf value{};
    if (!quavex.GetFunc(get, "GetVar") || get(name, &value) != RTNORM) return std::nullopt;
    return point3{value.resval.rpoint[0], value.resval.rpoint[1], value.resval.rpoint[2]};
}

point3 Normalized(const point3& p) {
    const double length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return length > 0 ? point3{p.x / length, p.y / length, p.z / length} : p;
}

int RunCommand(CQuavexFunc& quavex, const own_list& list) {
    RunCommand_entry run = nullptr;
    if (!list.ok() || !quavex.GetFunc(run, "RunCommand")) return RTERROR;
    return run(list.get());
}

std::wstring Number(double value) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.*f", 10, value);
    return text;
}

void Send(CQuavexFunc& quavex, const std::wstring& text) { quavex.alt_send(text.c_str()); }

int InsertSheetByCommands(CQuavexFunc& quavex, const std::wstring& path, const frame_record& frame, int units,
                          double scale, const std::wstring& layer) {
    const double factor = 210.0 / DrawingToPaper(21.0, units, scale, frame.paper_space);
    const point3 at = ToUcsPoint(frame.matrix, frame.corners[0]);
    own_list insert;
    insert.text(RTSTR, L"_-INSERT").text(RTSTR, path).text(RTSTR, L"_scale").real(RTREAL, factor);
    insert.text(RTSTR, L"_rotate").real(RTREAL, 0.0).point(RT3DPOINT, at);
    if (RunCommand(quavex, insert) != RTNORM) return 0;
    own_list change;
    change.text(RTSTR, L"_change").text(RTSTR, L"_last").text(RTSTR, L"").text(RTSTR, L"_properties");
    change.text(RTSTR, L"_layer").text(RTSTR, layer).text(RTSTR, L"");
    if (RunCommand(quavex, change) != RTNORM) return 0;
    own_list move;
    move.text(RTSTR, L"_move").text(RTSTR, L"_last").text(RTSTR, L"").point(RTPOINT, at);
    return RunCommand(quavex, move) == RTNORM ? 1 : 0;
}

int SendSheetCommands(CQuavexFunc& quavex, const std::wstring& path, const frame_record& frame, int units, double scale,
                      const std::wstring& layer) {
    const double factor = 210.0 / DrawingToPaper(21.0, units, scale, frame.paper_space);
    const point3 at = ToUcsPoint(frame.matrix, frame.corners[0]);
    Send(quavex, L"_-insert \"" + path + L"\"\n");
    Send(quavex, L"_Scale ");
    Send(quavex, Number(factor) + L" ");
    Send(quavex, L"_Rotate ");
    Send(quavex, Number(0.0) + L" \n");
    Send(quavex, Number(at.x) + L"," + Number(at.y) + L"," + Number(at.z) + L" ");
    Send(quavex, L"_change _last \n_properties _layer " + layer + L"\n\n_move _last \n");
    Send(quavex, Number(at.x) + L"," + Number(at.y) + L" ");
    return 1;
}

}  // namespace

int ReadFrameAndView(CQuavexFunc& quavex, CWnd* dialog, frame_record& frame, int units, double scale, bool standalone) {
    const auto tilemode = ShortVariable(quavex, standalone, L"TILEMODE", L"FRM_TILEMODE");
    const auto cvport = ShortVariable(quavex, standalone, L"CVPORT", L"FRM_CVPORT");
    frame.paper_space = tilemode && cvport && *tilemode == 0 && *cvport == 1 ? 1 : 0;

    const resbuf* entity = quavex.alt_entnext(1);
    if (!entity) return 0;
    const resbuf* type = Group(entity->rbnext, 0);
    const resbuf* flags = Group(entity, 70);
    const resbuf* count = Group(entity, 90);
    const bool polyline = type && type->resval.rstring && std::wcscmp(type->resval.rstring, L"LWPOLYLINE") == 0;
    const long vertices = count ? count->resval.rlong : 0;
    if (!polyline || !flags || !(flags->resval.rint & 1) || vertices != 4) {
        ShowFormatMessage(dialog, 2);
        return 0;
    }
    point3 corners[4];
    const resbuf* vertex = entity;
    for (point3& c : corners) {
        vertex = Group(vertex ? vertex->rbnext : nullptr, 10);
        if (!vertex) {
            ShowFormatMessage(dialog, 2);
            return 0;
        }
        c = {vertex->resval.rpoint[0], vertex->resval.rpoint[1], vertex->resval.rpoint[2]};
    }
    const auto same_place = [&](const point3& c) { return c.x == corners[0].x && c.y == corners[0].y; };
    if (same_place(corners[1]) && same_place(corners[3])) {
        ShowFormatMessage(dialog, 10);
        return 0;
    }

    const auto origin = PointVariable(quavex, standalone, L"UCSORG", L"FRM_UCSORG");
    const auto x_dir = PointVariable(quavex, standalone, L"UCSXDIR", L"FRM_UCSXDIR");
    const auto y_dir = PointVariable(quavex, standalone, L"UCSYDIR", L"FRM_UCSYDIR");
    if (!origin || !x_dir || !y_dir) {
        ShowFormatMessage(dialog, 8);
        return 0;
    }
    const point3 x = Normalized(*x_dir), y = Normalized(*y_dir), z{0, 0, 1};
    if (std::abs(x.z) >= kPlaneTolerance || std::abs(y.z) >= kPlaneTolerance) {
        ShowFormatMessage(dialog, 9);
        return 0;
    }
    WorldToUcsMatrix(*origin, x, y, z, frame.matrix);

    // In UCS co-ordinates: counter-clockwise, then from the lower-left corner, so that width and height and the
    // corner the sheet is placed by do not depend on the corner the user drew first.
    point3 in_ucs[4];
    for (int i = 0; i < 4; ++i) in_ucs[i] = ToUcsPoint(frame.matrix, corners[i]);
    const double turn = (in_ucs[1].x - in_ucs[0].x) * (in_ucs[2].y - in_ucs[0].y) -
                        (in_ucs[1].y - in_ucs[0].y) * (in_ucs[2].x - in_ucs[0].x);
    if (turn <= 0) {
        std::swap(corners[1], corners[3]);
        std::swap(in_ucs[1], in_ucs[3]);
    }
    int lower_left = 0;
    for (int i = 1; i < 4; ++i)
        if (in_ucs[i].x + in_ucs[i].y < in_ucs[lower_left].x + in_ucs[lower_left].y) lower_left = i;
    for (int i = 0; i < 4; ++i) frame.corners[i] = corners[(lower_left + i) % 4];
    const point3& c0 = in_ucs[lower_left];
    const point3& c1 = in_ucs[(lower_left + 1) % 4];
    const point3& c2 = in_ucs[(lower_left + 2) % 4];
    frame.width = DrawingToPaper(std::hypot(c1.x - c0.x, c1.y - c0.y), units, scale, frame.paper_space);
    frame.height = DrawingToPaper(std::hypot(c2.x - c1.x, c2.y - c1.y), units, scale, frame.paper_space);
    return 1;
}

int InsertStandardSheet(CQuavexFunc& quavex, const std::wstring& path, const frame_record& frame, int units,
                        double scale, const std::wstring& layer, bool standalone) {
    if (standalone) return InsertSheetByCommands(quavex, path, frame, units, scale, layer);
    return SendSheetCommands(quavex, path, frame, units, scale, layer);
}

int MakeCustomFrame(CQuavexFunc& quavex, double width, double height, bool inner_box, const frame_record& frame,
                    int units, double scale, const std::wstring& layer, bool standalone) {
    const bool paper = frame.paper_space != 0;
    const double u = PaperToDrawing(5, units, scale, paper);
    const double m = standalone ? u * 3 : u;
    const double angle = FrameAngle(frame.corners);
    const point3 A{0, 0, 0};
    const point3 B = PolarPoint(A, angle, width);
    const point3 C = PolarPoint(B, angle + 90, height);

    quavex.DXF_HEADER();
    // The block's base point is the frame's first corner, A: inserted at the rectangle's first corner, the frame lies
    // over the rectangle, as a standard sheet does.
    quavex.alt_blkmake(0, L"*FOLDED_FORM", 1, A.x, A.y, A.z);
    const std::wstring linetype = GetLayerLineType(quavex, layer.c_str());
    const auto line = [&](const point3& from, double direction, double length) {
        return QueueFrameLine(quavex, layer, kColourByLayer, from, PolarPoint(from, direction, length), linetype, true);
    };
    bool built = QueueRectangle(quavex, A, angle, width, height, layer, kColourByLayer, linetype, true);
    if (built && inner_box) {
        const point3 start = PolarPoint(PolarPoint(A, angle, u), angle + 90, u);
        built =
            QueueRectangle(quavex, start, angle, width - 2 * u, height - 2 * u, layer, kColourByLayer, linetype, true);
    }
    for (int k = 1; built; ++k) {
        const double d = PaperToDrawing(210.0 * k, units, scale, paper);
        if (d >= width) break;
        built =
            line(PolarPoint(B, angle + 180, d), angle + 90, m) && line(PolarPoint(C, angle + 180, d), angle + 270, m);
    }
    for (int k = 1; built; ++k) {
        const double d = PaperToDrawing(297.0 * k, units, scale, paper);
        if (d >= height) break;
        built = line(PolarPoint(B, angle + 90, d), angle + 180, m) && line(PolarPoint(A, angle + 90, d), angle, m);
    }
    wchar_t block[133] = L"";
    quavex.alt_blkmake(2, block);
    if (!built || !QueueFrameInsert(quavex, layer, block, frame.corners[0])) {
        quavex.DXF_HEADER();
        return 0;
    }
    quavex.DXF_EOF(1);

    const point3 at = ToUcsPoint(frame.matrix, frame.corners[0]);
    if (!standalone) {
        Send(quavex, L"_move ");
        Send(quavex, L"_last \n");
        Send(quavex, Number(at.x) + L"," + Number(at.y) + L" ");
        return 1;
    }
    own_list move;
    move.text(RTSTR, L"_move").text(RTSTR, L"_last").text(RTSTR, L"").point(RTPOINT, at);
    return RunCommand(quavex, move) == RTNORM ? 1 : 0;
}
