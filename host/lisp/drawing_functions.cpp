// Built-in LISP functions of the drawing and the user's input: entities (entlast, entnext, entsel, entget, entmod,
// entmake, entdel, handent), selection sets (ssget, ssname, sslength, ssadd, ssdel, ssmemb), tables, system
// variables, the get functions, command, geometry (distance, angle, polar, trans), number formatting (rtos, angtos)
// and LISP files (load, findfile). Each answers as the host's LISP does: nil where the ADS call fails, an error for
// an argument of the wrong type, "Function cancelled" when the user pressed Escape at a prompt.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "ads.h"
#include "ads/ads_resbuf.h"
#include "core/document.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"
#include "lisp/builtins.h"
#include "lisp/evaluator.h"
#include "lisp/symbols.h"

namespace qx::lisp {

namespace {

using K = Value::Kind;

// Selection sets made by LISP in a document: freed when no symbol holds them any more (the host's LISP frees a set
// nothing refers to), so that scripts do not use up the sets a drawing may have open.
struct LispSets {
    // The names of the sets new_set recorded and release_unheld_selection_sets has not freed yet.
    // They are kept as std::array because ads_name is a plain C array, which a vector cannot hold.
    std::vector<std::array<std::int64_t, 2>> made;
};

// Takes a set that has just been created and records it for freeing. Call it once for a set: each
// record leads to one acedSSFree, and a set that is not recorded is not freed by LISP.
Value new_set(const ads_name ss) {
    current_document().state<LispSets>().made.push_back({ss[0], ss[1]});
    return Value::named(K::SelectionSet, ss);
}

const std::int64_t* entity_arg(const Value& v) {
    if (v.kind != K::Entity) bad_type(L"lentityp", v);
    return v.name;
}

const std::int64_t* set_arg(const Value& v) {
    if (v.kind != K::SelectionSet) bad_type(L"lselsetp", v);
    return v.name;
}

// Thrown, not answered as nil, so that Escape ends the evaluation around the prompt as well as the
// function that asked.
[[noreturn]] void cancelled() { throw LispError{L"Function cancelled"}; }

// Callers write entity_or_nil(call(e), e) with an unset `e`. That works because only the address
// of the array is passed: the name is read in here, after the call has filled it, and only when
// the status is RTNORM.
Value entity_or_nil(int status, const ads_name e) { return status == RTNORM ? Value::named(K::Entity, e) : Value{}; }

// Takes over the chain and frees it once it is converted. A null chain, the answer of a failed
// call, becomes nil.
Value chain_value(resbuf* chain) {
    RbPtr owned(chain);
    return from_resbuf_chain(owned.get());
}

Value entlast(const Args&, std::wstring_view) {
    ads_name e;
    return entity_or_nil(acdbEntLast(e), e);
}

Value entnext(const Args& a, std::wstring_view) {
    ads_name e;
    // Without an argument, or with nil, the null name asks for the first entity of the drawing, so
    // a loop can start from nil.
    const bool from = !a.empty() && !a[0].is_nil();
    return entity_or_nil(acdbEntNext(from ? entity_arg(a[0]) : nullptr, e), e);
}

Value entsel(const Args& a, std::wstring_view) {
    const wchar_t* prompt = a.empty() || a[0].is_nil() ? nullptr : string_arg(a[0]).c_str();
    ads_name e;
    ads_point p;
    const int status = acedEntSel(prompt, e, p);
    if (status == RTCAN) cancelled();
    // A keyword allowed by an earlier initget was typed instead of a pick: the answer is its text,
    // not the list of entity and point.
    if (status == RTKWORD) {
        ACHAR kw[kInputTextMax];
        acedGetInput(kw);
        return Value::string(kw);
    }
    // Enter and a pick that hits nothing both end here as nil; `e` and `p` are not read then.
    if (status != RTNORM) return Value{};
    return Value::list({Value::named(K::Entity, e), point_value(p)});
}

Value entget(const Args& a, std::wstring_view) {
    const std::int64_t* e = entity_arg(a[0]);
    // Without application names the plain call is used, which leaves extended data out.
    if (a.size() < 2 || a[1].is_nil()) return chain_value(acdbEntGet(e));
    // The application names become a chain of RTSTR items; a name that is not a text throws before
    // the entity is read.
    RbBuilder apps;
    for (const Value& app : list_arg(a[1])) apps.add(rb_string(RTSTR, string_arg(app)));
    RbPtr names(apps.release());
    return chain_value(acdbEntGetX(e, names.get()));
}

Value entmod(const Args& a, std::wstring_view) {
    // A malformed group throws while the chain is built, so the entity is not touched. On success
    // the answer is the caller's own list, not the entity read again.
    RbPtr chain(to_group_chain(a[0]));
    return acdbEntMod(chain.get()) == RTNORM ? a[0] : Value{};
}

Value entmake(const Args& a, std::wstring_view) {
    // A missing or nil list is answered with nil and makes nothing; it is not an error.
    if (a.empty() || a[0].is_nil()) return Value{};
    RbPtr chain(to_group_chain(a[0]));
    return acdbEntMake(chain.get()) == RTNORM ? a[0] : Value{};
}

Value entdel(const Args& a, std::wstring_view) { return acdbEntDel(entity_arg(a[0])) == RTNORM ? a[0] : Value{}; }

Value entupd(const Args& a, std::wstring_view) { return acdbEntUpd(entity_arg(a[0])) == RTNORM ? a[0] : Value{}; }

Value handent(const Args& a, std::wstring_view) {
    ads_name e;
    return entity_or_nil(acdbHandEnt(string_arg(a[0]).c_str(), e), e);
}

bool is_point_value(const Value& v) {
    return v.kind == K::List && !v.dotted && (v.items.size() == 2 || v.items.size() == 3) &&
           std::all_of(v.items.begin(), v.items.end(), [](const Value& i) { return i.is_number(); });
}

// (ssget [mode] [point [point]] [filter]): a mode text ("X", "W", "C", "L", "P", ...), the points a mode or a pick
// needs, and a filter list of groups.
Value ssget(const Args& a, std::wstring_view) {
    // The arguments are told apart by their kind, in a fixed order. For (ssget "W" '(0 0) '(5 5)
    // '((0 . "LINE"))) the text becomes the mode, the two number lists become the points and the
    // last list the filter. A filter is not mistaken for a point because its items are lists, not
    // numbers.
    size_t i = 0;
    const wchar_t* mode = nullptr;
    if (i < a.size() && a[i].kind == K::String) mode = a[i++].text.c_str();
    double pts[2][3] = {};
    int npts = 0;
    while (i < a.size() && npts < 2 && is_point_value(a[i])) point_arg(a[i++], pts[npts++]);
    // Whatever follows the mode and the points is taken as the filter; a value that is no list of
    // groups throws in to_group_chain.
    RbPtr filter;
    if (i < a.size()) filter.reset(to_group_chain(a[i++]));
    if (i < a.size()) throw LispError{L"too many arguments"};
    ads_name ss;
    // Points that were not given are passed as null, not as the zeros in `pts`, because 0,0 is a
    // valid point.
    if (acedSSGet(mode, npts > 0 ? pts[0] : nullptr, npts > 1 ? pts[1] : nullptr, filter.get(), ss) != RTNORM)
        return Value{};
    return new_set(ss);
}

Value ssname(const Args& a, std::wstring_view) {
    const std::int64_t* ss = set_arg(a[0]);
    // The index counts from 0 and may be a real, whose fraction is cut off: 1.9 gives the second
    // entity. A negative index answers nil without asking the host.
    const double index = number_arg(a[1]);
    ads_name e;
    if (index < 0 || acedSSName(ss, static_cast<long>(index), e) != RTNORM) return Value{};
    return Value::named(K::Entity, e);
}

Value sslength(const Args& a, std::wstring_view) {
    long n = 0;
    if (acedSSLength(set_arg(a[0]), &n) != RTNORM) return Value{};
    return Value::integer_value(n);
}

Value ssadd(const Args& a, std::wstring_view) {
    // Three uses: without arguments a new empty set, with an entity a new set holding it, with an
    // entity and a set that set enlarged.
    const std::int64_t* e = a.empty() ? nullptr : entity_arg(a[0]);
    const std::int64_t* ss = a.size() > 1 ? set_arg(a[1]) : nullptr;
    ads_name result;
    if (acedSSAdd(e, ss, result) != RTNORM) return Value{};
    // A set that was passed in is answered as it came and not recorded again; a second record
    // would free it twice.
    return ss ? a[1] : new_set(result);
}

Value ssdel(const Args& a, std::wstring_view) {
    return acedSSDel(entity_arg(a[0]), set_arg(a[1])) == RTNORM ? a[1] : Value{};
}

Value ssmemb(const Args& a, std::wstring_view) {
    // The answer is the entity itself, so the call can serve both as a test and as a value.
    return acedSSMemb(entity_arg(a[0]), set_arg(a[1])) == RTNORM ? a[0] : Value{};
}

Value tblsearch(const Args& a, std::wstring_view) {
    // A true third argument makes the next tblnext go on after the entry found here.
    const bool setnext = a.size() > 2 && !a[2].is_nil();
    return chain_value(acdbTblSearch(string_arg(a[0]).c_str(), string_arg(a[1]).c_str(), setnext ? 1 : 0));
}

Value tblnext(const Args& a, std::wstring_view) {
    // A true second argument starts again at the first entry of the table. After the last entry
    // the chain is null and the answer nil, which ends a loop.
    const bool rewind = a.size() > 1 && !a[1].is_nil();
    return chain_value(acdbTblNext(string_arg(a[0]).c_str(), rewind ? 1 : 0));
}

Value getvar(const Args& a, std::wstring_view) {
    // The item lies on the stack, so it must not go into an RbPtr; only a text it carries is on
    // the heap and is freed by hand.
    resbuf rb{};
    if (acedGetVar(string_arg(a[0]).c_str(), &rb) != RTNORM) return Value{};
    // Ends the chain at this item, so that the conversion gives a single value and not a list.
    rb.rbnext = nullptr;
    Value v = from_resbuf_chain(&rb);
    // Freed only after the conversion, which has copied the text into `v`.
    if (rb.restype == RTSTR) std::free(rb.resval.rstring);
    return v;
}

Value setvar(const Args& a, std::wstring_view) {
    const std::wstring& name = string_arg(a[0]);
    RbPtr value(to_resbuf_chain(a[1]));
    // A refused setting is an error, unlike most failures here, which answer nil. On success the
    // value is answered as the caller gave it.
    if (acedSetVar(name.c_str(), value.get()) != RTNORM) throw LispError{L"variable setting rejected: " + name};
    return a[1];
}

Value command(const Args& a, std::wstring_view) {
    // All arguments go to the host in one chain, in their order. The status of the call is not
    // passed on: the answer is nil either way.
    RbPtr chain(to_argument_chain(a));
    acedCmd(chain.get());
    return Value{};
}

Value initget(const Args& a, std::wstring_view) {
    size_t i = 0;
    // The flags may be left out: (initget "Yes No") gives flags 0 and the text as keywords,
    // (initget 1 "Yes No") gives both.
    const int flags = i < a.size() && a[i].kind == K::Integer ? static_cast<int>(a[i++].integer) : 0;
    const wchar_t* keywords = i < a.size() ? string_arg(a[i]).c_str() : nullptr;
    acedInitGet(flags, keywords);
    return Value{};
}

// The optional arguments of the get functions: a base point, then a prompt.
struct GetArgs {
    // Meaningful only when `has_base` is true; the zeros alone do not say that a base was given.
    double base[3] = {0, 0, 0};
    bool has_base = false;
    // Points into the text of an argument, so a GetArgs must not outlive the arguments it was read
    // from.
    const wchar_t* prompt = nullptr;
};

GetArgs get_args(const Args& a, bool takes_base) {
    GetArgs g;
    size_t i = 0;
    // A text in first place is the prompt, so (getpoint "Start: ") has no base. A nil there is
    // skipped and counts as no base. With `takes_base` false, anything but a text in first place
    // fails as a wrong prompt.
    if (takes_base && i < a.size() && a[i].kind != K::String) {
        if (!a[i].is_nil()) {
            point_arg(a[i], g.base);
            g.has_base = true;
        }
        ++i;
    }
    if (i < a.size()) g.prompt = string_arg(a[i++]).c_str();
    if (i < a.size()) throw LispError{L"too many arguments"};
    return g;
}

// The answer of a get function: its value, nil for Enter, the keyword typed, or the error of Escape.
Value answer(int status, Value value) {
    // Only here is `value` used; on the other ways out it is dropped, so callers may pass a
    // placeholder.
    if (status == RTNORM) return value;
    if (status == RTCAN) cancelled();
    if (status == RTKWORD) {
        ACHAR kw[kInputTextMax];
        acedGetInput(kw);
        return Value::string(kw);
    }
    return Value{};
}

Value getpoint(const Args& a, std::wstring_view name) {
    const GetArgs g = get_args(a, true);
    // A corner needs a base point to stretch from. The table asks for one argument, but that could
    // be nil or a prompt, so it is checked here before the user is asked.
    if (name == L"GETCORNER" && !g.has_base) bad_type(L"2D/3D point:", Value{});
    ads_point p;
    const int s = name == L"GETCORNER" ? acedGetCorner(g.base, g.prompt, p)
                                       : acedGetPoint(g.has_base ? g.base : nullptr, g.prompt, p);
    // `p` is set only on RTNORM, so the point is built only then. getdist needs no such test
    // because its number starts at 0.
    return answer(s, s == RTNORM ? point_value(p) : Value{});
}

Value getdist(const Args& a, std::wstring_view name) {
    const GetArgs g = get_args(a, true);
    const double* base = g.has_base ? g.base : nullptr;
    ads_real r = 0;
    // Serves GETDIST and GETANGLE, which differ only in the host function asked.
    const int s = name == L"GETDIST" ? acedGetDist(base, g.prompt, &r) : acedGetAngle(base, g.prompt, &r);
    return answer(s, Value::real_value(r));
}

Value getreal(const Args& a, std::wstring_view) {
    const GetArgs g = get_args(a, false);
    ads_real r = 0;
    const int s = acedGetReal(g.prompt, &r);
    return answer(s, Value::real_value(r));
}

Value getint(const Args& a, std::wstring_view) {
    const GetArgs g = get_args(a, false);
    int i = 0;
    const int s = acedGetInt(g.prompt, &i);
    return answer(s, Value::integer_value(i));
}

// (getstring [cr] [prompt]): a non-nil cr lets the text hold blanks.
Value getstring(const Args& a, std::wstring_view) {
    size_t i = 0;
    bool spaces = false;
    // (getstring T "Name: ") allows blanks, (getstring "Name: ") does not: a first argument that
    // is a text is already the prompt.
    if (i < a.size() && a[i].kind != K::String) spaces = !a[i++].is_nil();
    const wchar_t* prompt = i < a.size() ? string_arg(a[i++]).c_str() : nullptr;
    if (i < a.size()) throw LispError{L"too many arguments"};
    ACHAR text[kInputTextMax];
    const int s = acedGetString(spaces ? 1 : 0, prompt, text);
    if (s == RTCAN) cancelled();
    // Without a normal answer the result is an empty text, not nil as with the other get
    // functions, so `answer` is not used here.
    return Value::string(s == RTNORM ? text : L"");
}

Value getkword(const Args& a, std::wstring_view) {
    const GetArgs g = get_args(a, false);
    ACHAR text[kInputTextMax];
    const int s = acedGetKword(g.prompt, text);
    return answer(s, Value::string(s == RTNORM ? text : L""));
}

Value distance(const Args& a, std::wstring_view) {
    double p[3], q[3];
    const bool p_3d = point_arg(a[0], p);
    // point_arg stands before && so that `q` is filled even when the first point is 2D; the other
    // way round it would be skipped and `q` read unset.
    const bool both_3d = point_arg(a[1], q) && p_3d;
    // Heights count only when both points have one: from (0 0) to (3 4 12) the distance is 5, from
    // (0 0 0) it is 13.
    const double dz = both_3d ? q[2] - p[2] : 0;
    return Value::real_value(std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + dz * dz));
}

Value angle(const Args& a, std::wstring_view) {
    double p[3], q[3];
    point_arg(a[0], p);
    point_arg(a[1], q);
    // Measured in the XY plane; any z is ignored.
    double r = std::atan2(q[1] - p[1], q[0] - p[0]);
    // atan2 answers from -pi to pi, and negative angles are moved up one turn: straight down is
    // -pi/2 and becomes 3*pi/2.
    if (r < 0) r += 2 * std::numbers::pi;
    return Value::real_value(r);
}

Value polar(const Args& a, std::wstring_view) {
    double p[3];
    const bool three_d = point_arg(a[0], p);
    const double ang = number_arg(a[1]), dist = number_arg(a[2]);
    // The angle is in radians from the X axis, and z is carried over: from (1 2 7), angle 0 and
    // distance 5 lead to (6 2 7). A 2D start gives a 2D answer.
    const double q[3] = {p[0] + dist * std::cos(ang), p[1] + dist * std::sin(ang), p[2]};
    return point_value(q, three_d);
}

// A coordinate system of trans: 0 world, 1 UCS, 2 display, an entity, or an extrusion vector.
resbuf* system_item(const Value& v) {
    // The caller owns the item made here; trans puts it into an RbPtr. A value that is neither an
    // integer nor an entity must be a point, or point_arg throws.
    if (v.kind == K::Integer) return rb_short(RTSHORT, static_cast<int>(v.integer));
    if (v.kind == K::Entity) return rb_name(RTENAME, v.name);
    double p[3];
    point_arg(v, p);
    return rb_point(RT3DPOINT, p);
}

Value trans(const Args& a, std::wstring_view) {
    double p[3], r[3];
    const bool three_d = point_arg(a[0], p);
    RbPtr from(system_item(a[1])), to(system_item(a[2]));
    // A true fourth argument marks the first as a displacement, which is turned but not moved by
    // the origins of the systems.
    const bool displacement = a.size() > 3 && !a[3].is_nil();
    if (acedTrans(p, from.get(), to.get(), displacement ? 1 : 0, r) != RTNORM) return Value{};
    return point_value(r, three_d);
}

Value rtos(const Args& a, std::wstring_view name) {
    const double value = number_arg(a[0]);
    // -1 stands for an argument left out and leaves the choice to the drawing's own units and
    // precision settings.
    const int unit = a.size() > 1 ? static_cast<int>(integer_arg(a[1])) : -1;
    const int precision = a.size() > 2 ? static_cast<int>(integer_arg(a[2])) : -1;
    ACHAR text[kNumberTextMax];
    const int s = name == L"RTOS" ? acdbRToS(value, unit, precision, text) : acdbAngToS(value, unit, precision, text);
    // The message names the unit when one was given, otherwise the number itself.
    if (s != RTNORM) throw LispError{L"bad argument value: " + print_value(a.size() > 1 ? a[1] : a[0])};
    return Value::string(text);
}

Value alert(const Args& a, std::wstring_view) {
    acedAlert(string_arg(a[0]).c_str());
    return Value{};
}

Value findfile(const Args& a, std::wstring_view) {
    ACHAR path[kPathTextMax];
    if (acedFindFile(string_arg(a[0]).c_str(), path) != RTNORM) return Value{};
    return Value::string(path);
}

// (load "name" [onfailure]): the LISP file found as acedFindFile finds files (".lsp" added to a name without an
// extension), evaluated expression by expression; answers the last value.
Value load(const Args& a, std::wstring_view) {
    const std::wstring& name = string_arg(a[0]);
    ACHAR path[kPathTextMax];
    // (load "tools") looks for tools.lsp first and then for tools; (load "tools.lsp") looks for
    // that name only. `path` holds the file of the search that succeeded.
    const bool has_extension = to_path(name).has_extension();
    const bool found = (!has_extension && acedFindFile((name + L".lsp").c_str(), path) == RTNORM) ||
                       acedFindFile(name.c_str(), path) == RTNORM;
    const auto bytes = found ? read_file_bytes(to_path(path)) : std::nullopt;
    if (!bytes) {
        // The second argument answers for a file not found or not readable. Errors inside the file
        // are not covered by it and still throw.
        if (a.size() > 1) return a[1];
        throw LispError{L"LOAD failed: \"" + name + L"\""};
    }
    ReadResult read = read_lisp(decode_text(*bytes));
    // The whole file is read before its first expression runs, so a syntax error anywhere in it
    // leaves nothing half done. An error during evaluation keeps what earlier expressions did.
    if (!read.error.empty()) throw LispError{read.error};
    Value last;
    for (const Value& e : read.expressions) last = evaluate(e);
    return last;
}

// Each row gives the name, the least and the greatest number of arguments, and the function. The
// functions index their arguments relying on the least number, so lower it only together with the
// code. Names are upper case because they are looked up that way; getpoint, getdist and rtos serve
// two names each and tell them apart by the name passed in.
const Builtin kBuiltins[] = {
    {L"ENTLAST", 0, 0, entlast},     {L"ENTNEXT", 0, 1, entnext},    {L"ENTSEL", 0, 1, entsel},
    {L"ENTGET", 1, 2, entget},       {L"ENTMOD", 1, 1, entmod},      {L"ENTMAKE", 0, 1, entmake},
    {L"ENTDEL", 1, 1, entdel},       {L"ENTUPD", 1, 1, entupd},      {L"HANDENT", 1, 1, handent},
    {L"SSGET", 0, 4, ssget},         {L"SSNAME", 2, 2, ssname},      {L"SSLENGTH", 1, 1, sslength},
    {L"SSADD", 0, 2, ssadd},         {L"SSDEL", 2, 2, ssdel},        {L"SSMEMB", 2, 2, ssmemb},
    {L"TBLSEARCH", 2, 3, tblsearch}, {L"TBLNEXT", 1, 2, tblnext},    {L"GETVAR", 1, 1, getvar},
    {L"SETVAR", 2, 2, setvar},       {L"COMMAND", 0, -1, command},   {L"INITGET", 0, 2, initget},
    {L"GETPOINT", 0, 2, getpoint},   {L"GETCORNER", 1, 2, getpoint}, {L"GETDIST", 0, 2, getdist},
    {L"GETANGLE", 0, 2, getdist},    {L"GETREAL", 0, 1, getreal},    {L"GETINT", 0, 1, getint},
    {L"GETSTRING", 0, 2, getstring}, {L"GETKWORD", 0, 1, getkword},  {L"DISTANCE", 2, 2, distance},
    {L"ANGLE", 2, 2, angle},         {L"POLAR", 3, 3, polar},        {L"TRANS", 3, 4, trans},
    {L"RTOS", 1, 3, rtos},           {L"ANGTOS", 1, 3, rtos},        {L"ALERT", 1, 1, alert},
    {L"FINDFILE", 1, 1, findfile},   {L"LOAD", 1, 2, load},
};

// Looks into lists at any depth, and into the parameters and body of a function value, so a set
// kept inside a list still counts as held.
bool holds_set(const Value& v, const std::array<std::int64_t, 2>& ss) {
    if (v.kind == K::SelectionSet) return v.name[0] == ss[0] && v.name[1] == ss[1];
    return std::any_of(v.items.begin(), v.items.end(), [&](const Value& item) { return holds_set(item, ss); });
}

}  // namespace

std::span<const Builtin> drawing_builtins() { return kBuiltins; }

// Only values held by symbols are looked at, so this must not run in the middle of an evaluation:
// a set that is so far only an argument or a result would be freed. Works on the current
// document's sets alone.
void release_unheld_selection_sets() {
    auto& made = current_document().state<LispSets>().made;
    const std::vector<const Value*> values = symbol_values();
    std::erase_if(made, [&](const std::array<std::int64_t, 2>& ss) {
        // Answering false keeps the record; a freed set answers true and loses its record, so it
        // is not freed again next time.
        if (std::any_of(values.begin(), values.end(), [&](const Value* v) { return holds_set(*v, ss); })) return false;
        const ads_name name{ss[0], ss[1]};
        acedSSFree(name);
        return true;
    });
}

}  // namespace qx::lisp
