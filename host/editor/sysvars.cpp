// System variables with their types, defaults and allowed values. Drawing settings are kept per document; the
// settings of the program (CMDECHO, FILEDIA, OSMODE ...) once for the process.
#include "editor/sysvars.h"

#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "ads.h"
#include "ads/ads_resbuf.h"
#include "ads/ads_services.h"
#include "core/document.h"
#include "core/text.h"
#include "db/database.h"
#include "editor/ucs.h"

namespace qx {

namespace {

// Reads and writes system variables through a fixed table of definitions that gives each its type,
// scope, range and default. A read tries live values first, then the drawing header, then the
// program's or the document's store, and last the default. A write is converted and range-checked
// by accept, checked against the drawing's tables by exists_in_drawing, and only then put in the
// header or a store. Value carries the data between these steps, and its type tells which member
// counts. The program's store and the clock override are shared by the whole process and can be
// saved and restored together.
struct Value {
    short type = RTSHORT;
    int integer = 0;
    double real = 0;
    std::array<double, 3> point{};
    std::wstring text;
};

enum class Scope { Drawing, Program };

struct Definition {
    // Upper-case spelling, which also serves as the key in the stores and in the header table.
    const wchar_t* name;
    short type;
    Scope scope;
    // Enforced by acedSetVar only; set_sysvar_internal writes such variables too.
    bool read_only;
    double min = 0, max = 0;  // allowed range of a short or real; min > max: any value
    int short_default = 0;
    double real_default = 0;
    const wchar_t* text_default = L"";
};

Definition short_var(const wchar_t* name, Scope scope, int def, double min, double max, bool ro = false) {
    return {name, RTSHORT, scope, ro, min, max, def, 0, L""};
}
// The default range of 1 to 0 is the "any value" form, so a real variable is unlimited unless it
// is given bounds.
Definition real_var(const wchar_t* name, Scope scope, double def, double min = 1, double max = 0, bool ro = false) {
    return {name, RTREAL, scope, ro, min, max, 0, def, L""};
}
Definition text_var(const wchar_t* name, Scope scope, const wchar_t* def, bool ro = false) {
    return {name, RTSTR, scope, ro, 1, 0, 0, 0, def};
}
Definition point_var(const wchar_t* name, short type, Scope scope, bool ro) {
    return {name, type, scope, ro, 1, 0, 0, 0, L""};
}

const std::vector<Definition>& definitions() {
    using enum Scope;
    // Built once and never changed, so pointers from find_definition stay valid. The USERI entries
    // pass 1 and 0 and thus have no range of their own, though accept still holds them to 16 bits.
    // LTSCALE's lower bound of 1e-300 rules out zero and negative scales.
    static const std::vector<Definition> defs = {
        short_var(L"ANGDIR", Drawing, 0, 0, 1),
        real_var(L"ANGBASE", Drawing, 0.0),
        short_var(L"APERTURE", Program, 10, 1, 50),
        short_var(L"AUNITS", Drawing, 0, 0, 4),
        short_var(L"AUPREC", Drawing, 0, 0, 8),
        text_var(L"CECOLOR", Drawing, L"BYLAYER"),
        text_var(L"CELTYPE", Drawing, L"BYLAYER"),
        text_var(L"CLAYER", Drawing, L"0"),
        short_var(L"CMDECHO", Program, 1, 0, 1),
        short_var(L"CVPORT", Drawing, 2, 1, 32767),
        real_var(L"DATE", Program, 0.0, 1, 0, true),
        text_var(L"DIMSTYLE", Drawing, L"Standard", true),
        short_var(L"DIMZIN", Drawing, 0, 0, 15),
        text_var(L"DWGNAME", Drawing, L"", true),
        text_var(L"DWGPREFIX", Drawing, L"", true),
        short_var(L"DWGTITLED", Drawing, 0, 0, 1, true),
        real_var(L"ELEVATION", Drawing, 0.0),
        short_var(L"ERRNO", Program, 0, 0, 32767),
        short_var(L"FILEDIA", Program, 1, 0, 1),
        short_var(L"HANDLES", Drawing, 1, 0, 1, true),
        point_var(L"LASTPOINT", RT3DPOINT, Drawing, false),
        real_var(L"LTSCALE", Drawing, 1.0, 1e-300, 1e300),
        short_var(L"LUNITS", Drawing, 2, 1, 5),
        short_var(L"LUPREC", Drawing, 4, 0, 8),
        short_var(L"MEASUREMENT", Drawing, 0, 0, 1),
        short_var(L"ORTHOMODE", Drawing, 0, 0, 1),
        short_var(L"OSMODE", Program, 0, 0, 32767),
        short_var(L"PICKBOX", Program, 3, 0, 50),
        short_var(L"PLINETYPE", Program, 2, 0, 2),
        short_var(L"REGENMODE", Drawing, 1, 0, 1),
        point_var(L"SCREENSIZE", RTPOINT, Program, true),
        short_var(L"SURFTAB1", Drawing, 6, 2, 32766),
        real_var(L"TDUPDATE", Drawing, 0.0, 1, 0, true),
        real_var(L"TDUSRTIMER", Drawing, 0.0, 1, 0, true),
        text_var(L"TEXTSTYLE", Drawing, L"Standard"),
        real_var(L"THICKNESS", Drawing, 0.0),
        short_var(L"TILEMODE", Drawing, 1, 0, 1),
        point_var(L"UCSORG", RT3DPOINT, Drawing, true),
        point_var(L"UCSXDIR", RT3DPOINT, Drawing, true),
        point_var(L"UCSYDIR", RT3DPOINT, Drawing, true),
        text_var(L"UCSNAME", Drawing, L"", true),
        short_var(L"USERI1", Drawing, 0, 1, 0),
        short_var(L"USERI2", Drawing, 0, 1, 0),
        short_var(L"USERI3", Drawing, 0, 1, 0),
        short_var(L"USERI4", Drawing, 0, 1, 0),
        short_var(L"USERI5", Drawing, 0, 1, 0),
        real_var(L"USERR1", Drawing, 0.0),
        real_var(L"USERR2", Drawing, 0.0),
        real_var(L"USERR3", Drawing, 0.0),
        real_var(L"USERR4", Drawing, 0.0),
        real_var(L"USERR5", Drawing, 0.0),
        point_var(L"VIEWCTR", RT3DPOINT, Drawing, true),
        point_var(L"VIEWDIR", RT3DPOINT, Drawing, true),
        real_var(L"VIEWSIZE", Drawing, 10.0, 1, 0, true),
    };
    return defs;
}

// Callers go on with the definition's own name and not the one they were given, so however a name
// was typed it leads to the same stored value.
const Definition* find_definition(const std::wstring& name) {
    for (const Definition& d : definitions())
        if (same_name(d.name, name)) return &d;
    return nullptr;
}

Value default_value(const Definition& d) {
    Value v;
    v.type = d.type;
    v.integer = d.short_default;
    v.real = d.real_default;
    v.text = d.text_default;
    const std::wstring n = d.name;
    // Definition has no field for a default point, so the points that do not start at 0,0,0 are
    // set here by name.
    if (n == L"SCREENSIZE") v.point = {1000, 600, 0};
    if (n == L"VIEWCTR") v.point = {5, 5, 0};
    if (n == L"VIEWDIR") v.point = {0, 0, 1};
    return v;
}

// Drawing settings the drawing file keeps in its header: the variable's header name and group code.
struct HeaderSlot {
    const wchar_t* name;
    int code;
};

// Decides where a drawing setting lives. A variable listed here is kept in the header; one that is
// not, such as LASTPOINT or CVPORT, goes to the document's store.
std::optional<HeaderSlot> header_slot(const std::wstring& var) {
    static const std::map<std::wstring, int> codes = {
        {L"ANGBASE", 50},   {L"ANGDIR", 70},   {L"AUNITS", 70},   {L"AUPREC", 70},      {L"CECOLOR", 62},
        {L"CELTYPE", 6},    {L"CLAYER", 8},    {L"DIMSTYLE", 2},  {L"DIMZIN", 70},      {L"ELEVATION", 40},
        {L"LTSCALE", 40},   {L"LUNITS", 70},   {L"LUPREC", 70},   {L"MEASUREMENT", 70}, {L"ORTHOMODE", 70},
        {L"REGENMODE", 70}, {L"SURFTAB1", 70}, {L"TEXTSTYLE", 7}, {L"THICKNESS", 40},   {L"TILEMODE", 70},
        {L"USERI1", 70},    {L"USERI2", 70},   {L"USERI3", 70},   {L"USERI4", 70},      {L"USERI5", 70},
        {L"USERR1", 40},    {L"USERR2", 40},   {L"USERR3", 40},   {L"USERR4", 40},      {L"USERR5", 40},
    };
    auto it = codes.find(var);
    if (it == codes.end()) return std::nullopt;
    // The pointer is to the static map's own key, so it stays valid after the caller's string is
    // gone.
    return HeaderSlot{it->first.c_str(), it->second};
}

// The value a header holds for the variable; nullopt when the header does not have it.
std::optional<Value> from_header(const Definition& d) {
    const auto slot = header_slot(d.name);
    if (!slot) return std::nullopt;
    const db::Groups* groups = db::current_database().header(L"$" + std::wstring(slot->name));
    if (!groups || groups->empty()) return std::nullopt;
    const db::Group& g = groups->front();
    Value v;
    v.type = d.type;
    // The group must have the type the variable expects. Otherwise nullopt is returned and
    // acedGetVar falls back to the store or the default.
    if (d.type == RTSHORT && g.is_int()) {
        v.integer = static_cast<int>(g.as_int());
    } else if (d.type == RTREAL && g.is_real()) {
        v.real = g.as_real();
    } else if (d.type == RTSTR && g.is_int() && slot->code == 62) {
        const auto c = g.as_int();
        // CECOLOR is text to the caller but a number in the header: 256 reads as BYLAYER, 0 as
        // BYBLOCK and 3 as "3". to_header does the reverse.
        v.text = c == 256 ? L"BYLAYER" : c == 0 ? L"BYBLOCK" : std::to_wstring(c);
    } else if (d.type == RTSTR && g.is_string()) {
        v.text = g.as_string();
        // The two keywords get one spelling, as in accept, because exists_in_drawing compares them
        // exactly.
        if (upper(v.text) == L"BYLAYER" || upper(v.text) == L"BYBLOCK") v.text = upper(v.text);
    } else {
        return std::nullopt;
    }
    return v;
}

// Keeps a drawing setting in the header (journaled, so "U" takes it back); false for variables kept elsewhere.
bool to_header(const Definition& d, const Value& v) {
    const auto slot = header_slot(d.name);
    if (!slot) return false;
    db::Group g;
    g.code = slot->code;
    if (d.type == RTSHORT)
        g.value = std::int64_t{v.integer};
    else if (d.type == RTREAL)
        g.value = v.real;
    else if (slot->code == 62)
        g.value = std::int64_t{upper(v.text) == L"BYLAYER" ? 256 : upper(v.text) == L"BYBLOCK" ? 0 : std::stoi(v.text)};
    else
        g.value = v.text;
    db::current_database().set_header(L"$" + std::wstring(slot->name), {g});
    return true;
}

struct Store {
    std::map<std::wstring, Value> values;  // by upper-case name; a variable not set yet has its default
};

Store& program_store() {
    static Store s;
    return s;
}

// Program settings share one store; each document has its own for the drawing settings that have
// no header slot.
Store& store_for(const Definition& d) {
    return d.scope == Scope::Program ? program_store() : current_document().state<Store>();
}

// When set, this fixed time replaces the system clock for DATE.
std::optional<std::time_t> g_clock;

double julian_now() {
    const std::time_t t = g_clock ? *g_clock : std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // The day number of the Julian calendar and the fraction of the day since midnight, as the host counts it.
    return 2440588.0 + static_cast<double>(t) / 86400.0;
}

// Values the host keeps elsewhere and reports live.
std::optional<Value> derived_value(const Definition& d) {
    const std::wstring n = d.name;
    Value v;
    v.type = d.type;
    if (n == L"DATE") {
        v.real = julian_now();
        return v;
    }
    if (n == L"DWGNAME" || n == L"DWGPREFIX" || n == L"DWGTITLED") {
        const std::wstring& path = current_document().path();
        // Either separator counts, whichever comes last. "C:/dwg/plan.dwg" splits into the prefix
        // "C:/dwg/", with its separator kept, and the name "plan.dwg". A path without a separator
        // is all name and has an empty prefix.
        const auto slash = path.find_last_of(L"/\\");
        if (n == L"DWGTITLED") {
            v.integer = path.empty() ? 0 : 1;
        } else if (n == L"DWGNAME") {
            v.text = path.empty() ? L"Drawing1.dwg" : (slash == std::wstring::npos ? path : path.substr(slash + 1));
        } else {
            v.text = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
        }
        return v;
    }
    if (n == L"UCSORG" || n == L"UCSXDIR" || n == L"UCSYDIR" || n == L"UCSNAME") {
        const Ucs& ucs = current_ucs();
        if (n == L"UCSORG") v.point = ucs.origin;
        if (n == L"UCSXDIR") v.point = ucs.x_axis;
        if (n == L"UCSYDIR") v.point = ucs.y_axis;
        if (n == L"UCSNAME") v.text = current_ucs_name();
        return v;
    }
    return std::nullopt;
}

bool valid_colour_text(const std::wstring& text) {
    const std::wstring u = upper(text);
    if (u == L"BYLAYER" || u == L"BYBLOCK") return true;
    // Limiting the text to three digits before std::stoi keeps it from throwing on letters or
    // overflow.
    if (u.empty() || u.size() > 3 || u.find_first_not_of(L"0123456789") != std::wstring::npos) return false;
    const int n = std::stoi(u);
    // "0" and "256" are refused as numbers; those two colours are set by keyword. "007" passes and
    // reads back as "7", since the header keeps the number.
    return n >= 1 && n <= 255;
}

// Converts and checks a value for the variable; nullopt when refused.
std::optional<Value> accept(const Definition& d, const resbuf& rb) {
    Value v;
    v.type = d.type;
    // False for the min > max form, which switches off the range tests below.
    const bool range = d.min <= d.max;
    switch (d.type) {
        case RTSHORT: {
            long n;
            if (rb.restype == RTSHORT)
                n = rb.resval.rint;
            else if (rb.restype == RTLONG)
                n = rb.resval.rlong;
            else
                return std::nullopt;
            // Applies even to variables without a range, so the cast to short in acedGetVar loses
            // nothing: 40000 for USERI1 is refused here.
            if (n < -32768 || n > 32767) return std::nullopt;
            // Both bounds are allowed values: AUNITS takes 0 to 4 and refuses 5.
            if (range && (n < d.min || n > d.max)) return std::nullopt;
            v.integer = static_cast<int>(n);
            return v;
        }
        case RTREAL: {
            double r;
            // Integers are accepted for a real variable, so LTSCALE can be set with a short 2. The
            // reverse does not hold: a short variable refuses a real.
            if (rb.restype == RTREAL || rb.restype == RTANG)
                r = rb.resval.rreal;
            else if (rb.restype == RTSHORT)
                r = rb.resval.rint;
            else if (rb.restype == RTLONG)
                r = rb.resval.rlong;
            else
                return std::nullopt;
            // Infinity and NaN have to be refused separately, because NaN passes both range
            // comparisons and variables without a range would take either.
            if (!std::isfinite(r) || (range && (r < d.min || r > d.max))) return std::nullopt;
            v.real = r;
            return v;
        }
        case RTSTR: {
            if (rb.restype != RTSTR || !rb.resval.rstring) return std::nullopt;
            v.text = rb.resval.rstring;
            const std::wstring n = d.name;
            if (n == L"CECOLOR") {
                if (!valid_colour_text(v.text)) return std::nullopt;
                // Upper case here is what lets later steps recognise the keyword; other text keeps
                // its spelling.
                if (upper(v.text) == L"BYLAYER" || upper(v.text) == L"BYBLOCK") v.text = upper(v.text);
            }
            if ((n == L"CLAYER" || n == L"CELTYPE" || n == L"TEXTSTYLE") && v.text.empty()) return std::nullopt;
            if (n == L"CELTYPE" && (upper(v.text) == L"BYLAYER" || upper(v.text) == L"BYBLOCK")) v.text = upper(v.text);
            return v;
        }
        case RTPOINT:
        case RT3DPOINT:
            if (rb.restype != RTPOINT && rb.restype != RT3DPOINT) return std::nullopt;
            // A 2D point gets z = 0, and its third coordinate is not read.
            v.point = {rb.resval.rpoint[0], rb.resval.rpoint[1], rb.restype == RTPOINT ? 0.0 : rb.resval.rpoint[2]};
            return v;
        default:
            return std::nullopt;
    }
}

// Names that must exist in the drawing: the current layer, linetype and text style. The record's own spelling is
// kept.
bool exists_in_drawing(const Definition& d, Value& v) {
    const std::wstring n = d.name;
    const wchar_t* table = n == L"CLAYER"      ? L"LAYER"
                           : n == L"CELTYPE"   ? L"LTYPE"
                           : n == L"TEXTSTYLE" ? L"STYLE"
                                               : nullptr;
    if (!table) return true;
    // BYLAYER and BYBLOCK are accepted without a linetype record. The exact comparison works
    // because accept has already put them in upper case.
    if (n == L"CELTYPE" && (v.text == L"BYLAYER" || v.text == L"BYBLOCK")) return true;
    db::Database& database = db::current_database();
    const db::Object* rec = database.find(database.find_record(table, v.text));
    if (!rec) return false;
    v.text = rec->name();
    return true;
}

// Both checks come before either write, so a refused value leaves the old one in place. accept has
// to run first, since exists_in_drawing needs converted text.
int store_value(const Definition& d, const resbuf& value) {
    auto v = accept(d, value);
    if (!v || !exists_in_drawing(d, *v)) return RTERROR;
    // A setting with a header slot is written there and not to the store, so no second copy can
    // disagree with the header.
    if (d.scope == Scope::Drawing && to_header(d, *v)) return RTNORM;
    store_for(d).values[d.name] = *v;
    return RTNORM;
}

}  // namespace

// For the host's own updates: it skips the read-only check of acedSetVar, but type, range and
// record checks still apply.
int set_sysvar_internal(const std::wstring& name, const resbuf& value) {
    const Definition* d = find_definition(name);
    if (!d) return RTERROR;
    return store_value(*d, value);
}

// Copies the time, so the caller's variable need not outlive the call. Null goes back to the
// system clock.
void set_sysvar_clock(const std::time_t* fixed) {
    if (fixed)
        g_clock = *fixed;
    else
        g_clock.reset();
}

// A snapshot of everything kept per process here. Drawing settings are not in it, since they
// belong to the document.
struct ProgramSettings {
    Store store;
    std::optional<std::time_t> clock;
};

// The store is copied, so later changes do not reach the snapshot.
std::shared_ptr<const ProgramSettings> save_program_settings() {
    return std::make_shared<const ProgramSettings>(ProgramSettings{program_store(), g_clock});
}

// Replaces the whole store, so a variable first set after the snapshot returns to its default. The
// snapshot is not changed and can be restored again.
void restore_program_settings(const ProgramSettings& saved) {
    program_store() = saved.store;
    g_clock = saved.clock;
}

}  // namespace qx

int acedGetVar(const ACHAR* name, resbuf* result) {
    if (!name || !result) return RTERROR;
    const qx::Definition* d = qx::find_definition(name);
    if (!d) return RTERROR;
    qx::Value v;
    // The order matters: live values win over the header, and the header wins over the stores.
    if (auto derived = qx::derived_value(*d)) {
        v = *derived;
    } else if (auto stored = qx::from_header(*d)) {
        v = *stored;
    } else {
        auto& values = qx::store_for(*d).values;
        auto it = values.find(d->name);
        // Looked up without inserting, so reading a variable does not create an entry for it.
        v = it != values.end() ? it->second : qx::default_value(*d);
    }
    // The answer is always a single item; a list that hung from result is cut off.
    result->rbnext = nullptr;
    result->restype = d->type;
    switch (d->type) {
        case RTSHORT:
            result->resval.rint = static_cast<short>(v.integer);
            break;
        case RTREAL:
            result->resval.rreal = v.real;
            break;
        case RTSTR:
            result->resval.rstring = qx::dup_string(v.text.c_str());
            // dup_string gave no copy, so the call fails instead of reporting a null string as a
            // value.
            if (!result->resval.rstring) return RTERROR;
            break;
        default:
            // Serves both point types. A 2D variable such as SCREENSIZE also gets its third
            // coordinate written, as 0.
            for (int k = 0; k < 3; ++k) result->resval.rpoint[k] = v.point[k];
    }
    return RTNORM;
}

int acedSetVar(const ACHAR* name, const resbuf* value) {
    if (!name || !value) return RTERROR;
    const qx::Definition* d = qx::find_definition(name);
    // Unknown and read-only names give the same RTERROR, before the value is looked at.
    if (!d || d->read_only) return RTERROR;
    return qx::store_value(*d, *value);
}
