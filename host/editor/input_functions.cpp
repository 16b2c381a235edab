// The input functions of the command line: each prints its prompt, reads the next input and asks again while the
// answer is refused (by an acedInitGet flag or because it is no value of the kind asked for).
#include "editor/input_functions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "ads.h"
#include "ads/ads_hooks.h"
#include "editor/transcript.h"
#include "refused_answers.h"

namespace qx {

namespace {

bool g_quiet = false;
InitGet g_init_get;
Point3 g_last_point_fallback;

double var_real(const wchar_t* name, double fallback) {
    resbuf rb{};
    if (acedGetVar(name, &rb) != RTNORM) return fallback;
    if (rb.restype == RTREAL || rb.restype == RTANG) return rb.resval.rreal;
    if (rb.restype == RTSHORT) return rb.resval.rint;
    if (rb.restype == RTSTR) std::free(rb.resval.rstring);
    return fallback;
}

}  // namespace

void refuse_answer(const wchar_t* message) {
    if (!g_quiet) acutPrintf(L"\n%ls", message);
    note_script_error(message);
}

// Printed whatever the echo of the host's prompts, as the module's own messages are.
bool report_refused_answer(const std::wstring& reason) {
    acutPrintf(L"\n%ls", reason.c_str());
    note_script_error(reason);
    return last_input_from_script();
}

namespace {

// Whether a number lies within the input bound (nan and infinities never do).
bool within_limit(double value) { return std::abs(value) <= kInputLimit; }

// Checks a number against the input bound and the flags; prints the host's message and answers false when refused.
bool number_allowed(double value, int flags) {
    if (!within_limit(value)) {
        refuse_answer(L"Value must be between -1e10 and 1e10.");
        return false;
    }
    if ((flags & kInitNoZero) && value == 0 && (flags & kInitNoNegative)) {
        refuse_answer(L"Value must be positive and nonzero.");
        return false;
    }
    if ((flags & kInitNoZero) && value == 0) {
        refuse_answer(L"Value must be nonzero.");
        return false;
    }
    if ((flags & kInitNoNegative) && value < 0) {
        refuse_answer(L"Value must be positive.");
        return false;
    }
    return true;
}

// Enter: RTNONE unless the flags refuse it, in which case the caller asks again (answers 0).
int enter_status(int flags) { return (flags & kInitNoNull) ? 0 : RTNONE; }

// A keyword or arbitrary text answer; answers 0 when the text is neither.
int text_status(const InitGet& ig, const std::wstring& text) {
    if (auto kw = match_keyword(ig.keywords, text)) {
        last_input_text() = *kw;
        return RTKWORD;
    }
    if (ig.flags & kInitOther) {
        last_input_text() = trim(text);  // blanks around are no part of it, as with numbers and keywords
        return RTKWORD;
    }
    return 0;
}

void copy_point(const Point3& p, ads_point out) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

Point3 to_point3(const ads_point p) { return {p[0], p[1], p[2]}; }

double plan_or_space_distance(const Point3& a, const Point3& b, int flags) {
    const double dz = (flags & kInitFlat) ? 0 : b.z - a.z;
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + dz * dz);
}

std::optional<double> answer_number(const Answer& a) {
    if (a.item.kind == InputItem::Kind::Real) return a.item.real;
    if (a.item.kind == InputItem::Kind::Int) return a.item.integer;
    if (a.item.kind == InputItem::Kind::Line) return parse_number(a.item.text);
    return std::nullopt;
}

const std::wstring* answer_text(const Answer& a) {
    return a.item.kind == InputItem::Kind::Line ? &a.item.text : nullptr;
}

// What a value reader answers when it refused the answer and has said why.
constexpr int kAskAgain = 0;

}  // namespace

std::optional<int> read_point(const Answer& a, Point3& p) {
    const std::optional<Point3> typed = answer_point(a);
    if (!typed) return std::nullopt;
    if (!within_limit(typed->x) || !within_limit(typed->y) || !within_limit(typed->z)) {
        refuse_answer(L"Coordinates must be between -1e10 and 1e10.");
        return kAskAgain;
    }
    p = *typed;
    return RTNORM;
}

Answer RepeatedPrompt::read() {
    const Answer a = read_answer(again_.empty() ? prompt_ : again_.c_str());
    if (again_.empty()) again_ = L"\n" + a.prompt_line;
    return a;
}

namespace {

// Reads a second point for a distance or an angle given without a base point.
int second_point(Point3& second) {
    for (;;) {
        Answer a = read_answer(L"\nSpecify second point: ");
        if (a.kind == Answer::Kind::Cancel) return RTCAN;
        if (a.kind == Answer::Kind::Enter) return RTNONE;
        const std::optional<int> s = read_point(a, second);
        if (s == RTNORM) {
            set_last_point(second);
            return RTNORM;
        }
        if (!s) refuse_answer(L"Invalid point.");
    }
}

// The two points of a distance or an angle answered with a point: the base point when given, else the point and a
// second one read now.
int point_pair(const ads_point base, const Point3& p, Point3& from, Point3& to) {
    from = base ? to_point3(base) : p;
    to = p;
    if (base) return RTNORM;
    set_last_point(p);
    return second_point(to);
}

// Asks until an answer is taken. Escape cancels; Enter answers RTNONE unless the flags refuse it. Any other answer goes
// to `read_value`, which answers a status, kAskAgain, or nothing when the answer is no value of the kind asked for; a
// keyword (or with kInitOther any text) then answers RTKWORD, and anything else is refused with `message`.
template <typename ReadValue>
int ask(const InitGet& ig, const ACHAR* prompt, const wchar_t* message, ReadValue read_value) {
    RepeatedPrompt asking(prompt);
    for (;;) {
        const Answer a = asking.read();
        if (a.kind == Answer::Kind::Cancel) return RTCAN;
        if (a.kind == Answer::Kind::Enter) {
            if (int s = enter_status(ig.flags)) return s;
            continue;
        }
        if (std::optional<int> s = read_value(a)) {
            if (*s != kAskAgain) return *s;
            continue;
        }
        if (const std::wstring* text = answer_text(a)) {
            if (int s = text_status(ig, *text)) return s;
        }
        refuse_answer(message);
    }
}

// Stores a number the flags allow.
template <typename T>
int take_number(T value, int flags, T* result) {
    if (!number_allowed(value, flags)) return kAskAgain;
    *result = value;
    return RTNORM;
}

const wchar_t* point_message(const InitGet& ig) {
    return ig.keywords.local.empty() ? L"Invalid point." : L"Point or option keyword required.";
}

enum class AngleKind { Relative, Absolute };

int get_angle(const ads_point base, const ACHAR* prompt, ads_real* result, AngleKind kind) {
    const InitGet ig = take_init_get();
    const AngleUnits units = angle_units();
    const double offset = kind == AngleKind::Relative ? units.base : 0;
    auto read_angle = [&](const Answer& a) -> std::optional<int> {
        // A number passed by acedCommand reads as typed: in degrees (RTANG values come converted).
        if (auto degrees = answer_number(a)) {
            if (!number_allowed(*degrees, 0)) return kAskAgain;
            *result = normalize_angle(angle_from_degrees(*degrees, units) - offset);
            return RTNORM;
        }
        Point3 p, from, to;
        if (auto s = read_point(a, p); s != RTNORM) return s;
        if (int s = point_pair(base, p, from, to); s != RTNORM) return s;
        *result = normalize_angle(std::atan2(to.y - from.y, to.x - from.x) - offset);
        return RTNORM;
    };
    return ask(ig, prompt, L"Requires valid numeric angle or second point.", read_angle);
}

int get_point(const ads_point base, const ACHAR* prompt, ads_point result) {
    const InitGet ig = take_init_get();
    return ask(ig, prompt, point_message(ig), [&](const Answer& a) -> std::optional<int> {
        Point3 p;
        if (auto s = read_point(a, p); s != RTNORM) return s;
        copy_point(p, result);
        set_last_point(p);
        return RTNORM;
    });
}

void copy_text(const std::wstring& text, ACHAR* out, std::size_t size) {
    const std::size_t n = std::min(text.size(), size - 1);
    std::wmemcpy(out, text.c_str(), n);
    out[n] = 0;
}

// The last line of what was printed since the last answer: the prompt line as the user sees it, whether the prompt
// was given to the input function or printed before it.
std::wstring printed_since_last_answer() {
    const std::wstring& text = transcript().text;
    const std::size_t line_break = text.find_last_of(L'\n');
    const std::size_t answered = transcript().answer_end;
    return text.substr(line_break == std::wstring::npos ? answered : std::max(answered, line_break + 1));
}

}  // namespace

void set_prompts_quiet(bool quiet) { g_quiet = quiet; }
bool prompts_quiet() { return g_quiet; }

Answer read_answer(const wchar_t* prompt) {
    release_notes();
    if (prompt && !g_quiet) acedPrompt(prompt);
    Answer answer;
    answer.prompt_line = printed_since_last_answer();
    auto item = next_input_item();
    if (!item) return answer;  // the end of all input: Cancel
    if (!g_quiet) {
        // Script input and values passed by acedCommand show on the command line as if typed.
        if (item->kind == InputItem::Kind::Line && !item->from_terminal) acutPrintf(L"%ls", item->text.c_str());
        if (item->kind == InputItem::Kind::Point)
            acutPrintf(L"%g,%g,%g", item->point[0], item->point[1], item->point[2]);
        if (item->kind == InputItem::Kind::Real) acutPrintf(L"%g", item->real);
        if (item->kind == InputItem::Kind::Int) acutPrintf(L"%d", item->integer);
    }
    transcript().answer_end = transcript().text.size();
    if (item->kind == InputItem::Kind::Line) {
        if (item->text == L"<esc>" || item->text == L"<break>") {
            if (!g_quiet) acutPrintf(L"\n*Cancel*");
            return answer;
        }
        if (trim(item->text).empty()) {
            answer.kind = Answer::Kind::Enter;
            return answer;
        }
    }
    answer.kind = Answer::Kind::Item;
    answer.item = std::move(*item);
    return answer;
}

Point3 last_point() {
    resbuf rb{};
    if (acedGetVar(L"LASTPOINT", &rb) == RTNORM && (rb.restype == RTPOINT || rb.restype == RT3DPOINT)) {
        return to_point3(rb.resval.rpoint);
    }
    return g_last_point_fallback;
}

void set_last_point(const Point3& p) {
    g_last_point_fallback = p;
    resbuf rb{};
    rb.restype = RT3DPOINT;
    copy_point(p, rb.resval.rpoint);
    acedSetVar(L"LASTPOINT", &rb);
}

AngleUnits angle_units() { return {var_real(L"ANGBASE", 0), var_real(L"ANGDIR", 0) == 1}; }

std::optional<Point3> answer_point(const Answer& a) {
    if (a.kind != Answer::Kind::Item) return std::nullopt;
    if (a.item.kind == InputItem::Kind::Point) return Point3{a.item.point[0], a.item.point[1], a.item.point[2]};
    if (a.item.kind != InputItem::Kind::Line) return std::nullopt;
    if (auto p = parse_point(a.item.text, last_point(), angle_units())) return p->point;
    return std::nullopt;
}

InitGet take_init_get() {
    InitGet ig = std::move(g_init_get);
    g_init_get = InitGet{};
    return ig;
}

}  // namespace qx

using namespace qx;

int acedInitGet(int flags, const ACHAR* keywords) {
    g_init_get.flags = flags;
    g_init_get.keywords = parse_keyword_list(keywords ? keywords : L"");
    return RTNORM;
}

int acedGetPoint(const ads_point base, const ACHAR* prompt, ads_point result) {
    if (!result) return RTERROR;
    return get_point(base, prompt, result);
}

int acedGetCorner(const ads_point base, const ACHAR* prompt, ads_point result) {
    if (!result) return RTERROR;
    return get_point(base, prompt, result);
}

int acedGetDist(const ads_point base, const ACHAR* prompt, ads_real* result) {
    if (!result) return RTERROR;
    const InitGet ig = take_init_get();
    return ask(ig, prompt, L"Requires numeric distance or two points.", [&](const Answer& a) -> std::optional<int> {
        if (auto v = answer_number(a)) return take_number(*v, ig.flags, result);
        Point3 p, from, to;
        if (auto s = read_point(a, p); s != RTNORM) return s;
        if (int s = point_pair(base, p, from, to); s != RTNORM) return s;
        return take_number(plan_or_space_distance(from, to, ig.flags), ig.flags, result);
    });
}

int acedGetAngle(const ads_point base, const ACHAR* prompt, ads_real* result) {
    if (!result) return RTERROR;
    return get_angle(base, prompt, result, AngleKind::Relative);
}

int acedGetOrient(const ads_point base, const ACHAR* prompt, ads_real* result) {
    if (!result) return RTERROR;
    return get_angle(base, prompt, result, AngleKind::Absolute);
}

int acedGetReal(const ACHAR* prompt, ads_real* result) {
    if (!result) return RTERROR;
    const InitGet ig = take_init_get();
    return ask(ig, prompt, L"Requires numeric value.", [&](const Answer& a) -> std::optional<int> {
        if (auto v = answer_number(a)) return take_number(*v, ig.flags, result);
        return std::nullopt;
    });
}

int acedGetInt(const ACHAR* prompt, int* result) {
    if (!result) return RTERROR;
    const InitGet ig = take_init_get();
    return ask(ig, prompt, L"Requires an integer value.", [&](const Answer& a) -> std::optional<int> {
        std::optional<int> v;
        if (a.item.kind == InputItem::Kind::Int) v = a.item.integer;
        if (const std::wstring* text = answer_text(a)) v = parse_integer(*text);
        if (v) return take_number(*v, ig.flags, result);
        return std::nullopt;
    });
}

int acedGetString(int spaces, const ACHAR* prompt, ACHAR* result, std::size_t size) {
    if (!result) return RTERROR;
    take_init_get();
    Answer a = read_answer(prompt);
    if (a.kind == Answer::Kind::Cancel) return RTCAN;
    std::wstring text;
    if (a.kind == Answer::Kind::Item) {
        if (a.item.kind == InputItem::Kind::Line)
            text = a.item.text;
        else if (a.item.kind == InputItem::Kind::Real)
            text = std::to_wstring(a.item.real);
        else if (a.item.kind == InputItem::Kind::Int)
            text = std::to_wstring(a.item.integer);
    }
    // Without spaces allowed a blank ends the input, as it does at the host's prompt.
    if (!spaces) text = text.substr(0, text.find(L' '));
    if (size == 0) return RTERROR;
    copy_text(text, result, size);
    return text.size() >= size ? RTINPUTTRUNCATED : RTNORM;
}

int acedGetString(int spaces, const ACHAR* prompt, ACHAR* result) {
    // The unsized form: the host's command line takes no more than the buffer holds.
    const int status = acedGetString(spaces, prompt, result, kInputTextMax);
    return status == RTINPUTTRUNCATED ? RTNORM : status;
}

int acedGetKword(const ACHAR* prompt, ACHAR* result) {
    const InitGet ig = take_init_get();
    // Only a keyword (or with kInitOther any text) answers; it comes back as RTNORM with the text in result.
    const int status = ask(ig, prompt, L"Invalid option keyword.", [](const Answer&) { return std::optional<int>(); });
    if (status == RTKWORD) {
        if (result) copy_text(last_input_text(), result, kInputTextMax);
        return RTNORM;
    }
    if (status == RTNONE && result) result[0] = 0;
    return status;
}

int acedGetInput(ACHAR* text) {
    if (!text) return RTERROR;
    copy_text(last_input_text(), text, kInputTextMax);
    return RTNORM;
}

int acedUsrBrk() { return take_user_break() ? 1 : 0; }

int acedDragGen(const ads_name ss, const ACHAR* prompt, int cursor, int (*sampler)(ads_point, ads_matrix),
                ads_point result) {
    const InitGet ig = take_init_get();
    return ask(ig, prompt, point_message(ig), [&](const Answer& a) -> std::optional<int> {
        Point3 p;
        if (auto s = read_point(a, p); s != RTNORM) return s;
        // A point is where the user clicks: the sampler sees the cursor there, and the point is the answer. Each point
        // line ends one drag, whether the lines come from a script file or from standard input.
        ads_point at;
        copy_point(p, at);
        ads_matrix m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        if (sampler) sampler(at, m);
        copy_point(p, result);
        set_last_point(p);
        return RTNORM;
    });
}

int acedGetFileD(const ACHAR* title, const ACHAR* initial, const ACHAR* ext, int flags, resbuf* result) {
    if (!result) return RTERROR;
    take_init_get();
    std::wstring prompt = L"\n";
    prompt += title ? title : L"Enter file name";
    if (initial && *initial) prompt += std::wstring(L" <") + initial + L">";
    prompt += L": ";
    Answer a = read_answer(prompt.c_str());
    if (a.kind == Answer::Kind::Cancel) return RTCAN;
    std::wstring name;
    if (a.kind == Answer::Kind::Item && a.item.kind == InputItem::Kind::Line) name = trim(a.item.text);
    if (name.empty() && initial) name = initial;
    if (name.empty()) return RTNONE;
    // A name without an extension gets the one asked for.
    const auto slash = name.find_last_of(L"/\\");
    const auto dot = name.find_last_of(L'.');
    if (ext && *ext && (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))) {
        name += L".";
        name += ext;
    }
    result->restype = RTSTR;
    result->resval.rstring = wcsdup(name.c_str());
    result->rbnext = nullptr;
    return RTNORM;
}

// A session has no pointer: the host answers at once that the pointer is at the last point (type 5, a move), so a
// drag callback that reads the device never waits.
int acedGrRead(int track, int* type, resbuf* result) {
    if (!type || !result) return RTERROR;
    const Point3 p = last_point();
    *type = 5;
    result->restype = RT3DPOINT;
    copy_point(p, result->resval.rpoint);
    result->rbnext = nullptr;
    return RTNORM;
}
