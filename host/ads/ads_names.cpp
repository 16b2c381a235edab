// Entity names, handles and group <-> result-buffer conversion.
#include "ads/ads_names.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <numbers>

#include "ads/ads_resbuf.h"
#include "ads/ads_services.h"
#include "core/entity_kinds.h"
#include "core/text.h"

namespace qx {

// The handle's 64 bits stand in the name's first word as they are: a handle of 16 digits from 8000000000000000 on
// reads as a negative number there and is a name all the same.
void name_of(db::Handle handle, ads_name result) {
    result[0] = static_cast<std::int64_t>(handle);
    result[1] = kEntityNameTag;
}

db::Object* object_of(const ads_name name) {
    if (!name || name[1] != kEntityNameTag || name[0] == 0) return nullptr;
    return db::current_database().find(static_cast<db::Handle>(name[0]));
}

db::Handle handle_of(const ads_name name) {
    const db::Object* obj = object_of(name);
    return obj ? obj->handle : 0;
}

std::wstring handle_text(db::Handle handle) {
    wchar_t buf[24];
    std::swprintf(buf, 24, L"%llX", static_cast<unsigned long long>(handle));
    return buf;
}

db::Handle parse_handle(const std::wstring& text) {
    if (text.empty() || text.size() > 16) return 0;
    db::Handle h = 0;
    for (wchar_t c : text) {
        int d;
        if (c >= L'0' && c <= L'9')
            d = c - L'0';
        else if (c >= L'a' && c <= L'f')
            d = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            d = c - L'A' + 10;
        else
            return 0;
        h = h * 16 + static_cast<db::Handle>(d);
    }
    return h;
}

namespace {

bool is_handle_string_code(int code) {
    return (code >= 320 && code <= 329) || code == 1005 || code == 5 || code == 105;
}

}  // namespace

resbuf* group_to_rb(const db::Group& g) {
    const int code = g.code;
    if (g.is_string()) return rb_string(code, g.as_string());
    if (g.is_real()) return rb_real(code, g.as_real());
    if (g.is_point()) {
        const db::Point& p = g.as_point();
        return rb_point(code, p.x, p.y, p.z);
    }
    if (g.is_ref()) {
        if (is_handle_string_code(code)) return rb_string(code, handle_text(g.as_handle()));
        ads_name n;
        name_of(g.as_handle(), n);
        // A reference to an object the drawing no longer holds (one erased before the drawing was saved) reads as a
        // null name, as the host nulls such pointers when it loads a drawing.
        if (!g.as_handle() || !db::current_database().find(g.as_handle())) n[0] = n[1] = 0;
        return rb_name(code, n);
    }
    if (g.is_binary()) {
        resbuf* rb = new_rb(code);
        if (!rb) return nullptr;
        const db::Binary& b = g.as_binary();
        const std::size_t n = b.size() > 32767 ? 32767 : b.size();
        rb->resval.rbinary.clen = static_cast<short>(n);
        if (n) {
            rb->resval.rbinary.buf = static_cast<char*>(std::malloc(n));
            if (rb->resval.rbinary.buf) std::memcpy(rb->resval.rbinary.buf, b.data(), n);
        }
        return rb;
    }
    const std::int64_t v = g.as_int();
    switch (rb_kind(code)) {
        case RbKind::Long:
            return rb_long(code, static_cast<long>(v));
        case RbKind::Int64: {
            resbuf* rb = new_rb(code);
            if (rb) rb->resval.mnInt64 = v;
            return rb;
        }
        case RbKind::Real:
            return rb_real(code, static_cast<double>(v));
        default:
            return rb_short(code, static_cast<int>(v));
    }
}

bool rb_to_group(const resbuf& rb, db::Group& g) {
    const int code = rb.restype;
    g.code = code;
    const db::ValueKind kind = db::value_kind(code);
    switch (kind) {
        case db::ValueKind::Int16:
        case db::ValueKind::Bool:
            g.value = std::int64_t{rb.resval.rint};
            return true;
        case db::ValueKind::Int32:
            g.value = std::int64_t{rb.resval.rlong};
            return true;
        case db::ValueKind::Int64:
            g.value = std::int64_t{rb.resval.mnInt64};
            return true;
        case db::ValueKind::Real:
            g.value = rb.resval.rreal;
            return true;
        case db::ValueKind::Point:
            g.value = db::Point{rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]};
            return true;
        case db::ValueKind::String:
            if (!rb.resval.rstring) return false;
            g.value = std::wstring(rb.resval.rstring);
            return true;
        case db::ValueKind::HandleString:
        case db::ValueKind::Ref:
            if (is_handle_string_code(code)) {
                if (!rb.resval.rstring) return false;
                const db::Handle h = parse_handle(rb.resval.rstring);
                if (!h && std::wcscmp(rb.resval.rstring, L"0") != 0) return false;
                g.value = db::Ref{h};
                return true;
            }
            if (rb.resval.rlname[0] == 0 && rb.resval.rlname[1] == 0) {
                g.value = db::Ref{0};
                return true;
            }
            if (!object_of(rb.resval.rlname)) return false;
            g.value = db::Ref{static_cast<db::Handle>(rb.resval.rlname[0])};
            return true;
        case db::ValueKind::Binary: {
            const short n = rb.resval.rbinary.clen;
            if (n < 0 || (n > 0 && !rb.resval.rbinary.buf)) return false;
            const auto* p = reinterpret_cast<const unsigned char*>(rb.resval.rbinary.buf);
            g.value = db::Binary(p, p + n);
            return true;
        }
        default:
            return false;
    }
}

void angles_to_radians(const std::wstring& type, resbuf* list) {
    for (resbuf* rb = list; rb; rb = rb->rbnext)
        if (is_degree_angle(type, rb->restype)) rb->resval.rreal = rb->resval.rreal * std::numbers::pi / 180.0;
}

void angles_to_degrees(const std::wstring& type, db::Groups& groups) {
    for (db::Group& g : groups)
        if (is_degree_angle(type, g.code) && g.is_real()) g.value = g.as_real() * 180.0 / std::numbers::pi;
}

resbuf* object_list(const db::Object& obj, const resbuf* apps) {
    RbBuilder b;
    ads_name self;
    name_of(obj.handle, self);
    b.add(rb_name(-1, self));
    b.add(rb_string(0, obj.type));
    if (obj.owner) {
        ads_name owner;
        name_of(obj.owner, owner);
        b.add(rb_name(330, owner));
    }
    b.add(rb_string(5, handle_text(obj.handle)));
    for (const db::Group& g : obj.data) {
        if (g.code == 100) continue;
        if (g.code == 62 && g.is_int() && g.as_int() == 256) continue;  // BYLAYER is not listed
        if (g.code == 6 && g.is_string() && same_name(g.as_string(), L"BYLAYER")) continue;
        resbuf* item = group_to_rb(g);
        if (item && is_degree_angle(obj.type, g.code) && g.is_real())
            item->resval.rreal = g.as_real() * std::numbers::pi / 180.0;
        b.add(item);
    }
    if (apps) {
        bool any = false;
        bool take = false;
        for (const db::Group& g : obj.xdata) {
            if (g.code == 1001) {
                take = false;
                for (const resbuf* a = apps; a; a = a->rbnext)
                    if (a->restype == RTSTR && a->resval.rstring && g.is_string() &&
                        wc_match(g.as_string(), a->resval.rstring, true))
                        take = true;
                if (take && !any) {
                    b.add(new_rb(-3));
                    any = true;
                }
            }
            if (take) b.add(group_to_rb(g));
        }
    }
    return b.release();
}

}  // namespace qx
