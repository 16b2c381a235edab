// Result buffers: acutBuildList, acutNewRb, acutRelRb and the host's helpers behind them.
#include "ads/ads_resbuf.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "ads.h"
#include "db/group.h"

namespace qx {

RbKind rb_kind(int type) {
    switch (type) {
        case RTREAL:
        case RTANG:
            return RbKind::Real;
        case RTPOINT:
        case RT3DPOINT:
            return RbKind::Point;
        case RTSHORT:
        case RTORINT:
            return RbKind::Short;
        case RTLONG:
            return RbKind::Long;
        case RTINT64:
            return RbKind::Int64;
        case RTSTR:
        case RTDXF0:
            return RbKind::String;
        case RTENAME:
        case RTPICKS:
            return RbKind::Name;
        case RTLB:
        case RTLE:
        case RTDOTE:
        case RTNIL:
        case RTT:
        case RTVOID:
        case RTNONE:
            return RbKind::None;
        default:
            break;
    }
    if (type == -1 || type == -2) return RbKind::Name;
    if (type == -3) return RbKind::None;
    if (type == -4 || type == -5) return RbKind::String;
    // Group codes: the value kinds of the database, with handles as strings where ADS gives them so.
    if ((type >= 320 && type <= 329) || type == 1005) return RbKind::String;
    switch (db::value_kind(type)) {
        case db::ValueKind::Int16:
        case db::ValueKind::Bool:
            return RbKind::Short;
        case db::ValueKind::Int32:
            return RbKind::Long;
        case db::ValueKind::Int64:
            return RbKind::Int64;
        case db::ValueKind::Real:
            return RbKind::Real;
        case db::ValueKind::String:
        case db::ValueKind::HandleString:
            return RbKind::String;
        case db::ValueKind::Point:
            return RbKind::Point;
        case db::ValueKind::Ref:
            return RbKind::Name;
        case db::ValueKind::Binary:
            return RbKind::Binary;
        case db::ValueKind::Unknown:
            // A group code the database has no type for holds the text the drawing file gave.
            if (type >= 0 && type < RTNONE) return RbKind::String;
            break;
    }
    return RbKind::None;
}

wchar_t* dup_string(const wchar_t* text) {
    if (!text) text = L"";
    const std::size_t n = std::wcslen(text) + 1;
    auto* copy = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
    if (copy) std::wmemcpy(copy, text, n);
    return copy;
}

resbuf* new_rb(int type) {
    auto* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    if (rb) rb->restype = static_cast<short>(type);
    return rb;
}

resbuf* rb_string(int type, const std::wstring& text) {
    resbuf* rb = new_rb(type);
    if (rb) rb->resval.rstring = dup_string(text.c_str());
    return rb;
}

resbuf* rb_short(int type, int value) {
    resbuf* rb = new_rb(type);
    if (rb) rb->resval.rint = static_cast<short>(value);
    return rb;
}

resbuf* rb_long(int type, long value) {
    resbuf* rb = new_rb(type);
    if (rb) rb->resval.rlong = static_cast<std::int32_t>(value);
    return rb;
}

resbuf* rb_real(int type, double value) {
    resbuf* rb = new_rb(type);
    if (rb) rb->resval.rreal = value;
    return rb;
}

resbuf* rb_point(int type, double x, double y, double z) {
    resbuf* rb = new_rb(type);
    if (rb) {
        rb->resval.rpoint[0] = x;
        rb->resval.rpoint[1] = y;
        rb->resval.rpoint[2] = z;
    }
    return rb;
}

resbuf* rb_point(int type, const double* point) { return rb_point(type, point[0], point[1], point[2]); }

resbuf* rb_name(int type, const std::int64_t* name) {
    resbuf* rb = new_rb(type);
    if (rb && name) {
        rb->resval.rlname[0] = name[0];
        rb->resval.rlname[1] = name[1];
    }
    return rb;
}

resbuf* rb_copy_item(const resbuf* item) {
    resbuf* rb = new_rb(item->restype);
    if (!rb) return nullptr;
    rb->resval = item->resval;
    switch (rb_kind(item->restype)) {
        case RbKind::String:
            rb->resval.rstring = item->resval.rstring ? dup_string(item->resval.rstring) : nullptr;
            break;
        case RbKind::Binary: {
            const short n = item->resval.rbinary.clen;
            rb->resval.rbinary.buf = nullptr;
            if (n > 0 && item->resval.rbinary.buf) {
                rb->resval.rbinary.buf = static_cast<char*>(std::malloc(static_cast<std::size_t>(n)));
                if (rb->resval.rbinary.buf) std::memcpy(rb->resval.rbinary.buf, item->resval.rbinary.buf, n);
            }
            break;
        }
        default:
            break;
    }
    return rb;
}

resbuf* rb_copy_chain(const resbuf* chain) {
    RbBuilder b;
    for (const resbuf* rb = chain; rb; rb = rb->rbnext) b.add(rb_copy_item(rb));
    return b.release();
}

RbBuilder& RbBuilder::add(resbuf* item) {
    if (!item) return *this;
    if (tail_)
        tail_->rbnext = item;
    else
        head_ = item;
    tail_ = item;
    while (tail_->rbnext) tail_ = tail_->rbnext;
    return *this;
}

resbuf* RbBuilder::release() {
    resbuf* chain = head_;
    head_ = tail_ = nullptr;
    return chain;
}

RbBuilder::~RbBuilder() { acutRelRb(head_); }

void RbDeleter::operator()(resbuf* rb) const { acutRelRb(rb); }

}  // namespace qx

resbuf* acutNewRb(int type) {
    resbuf* rb = qx::new_rb(type);
    if (rb && qx::rb_kind(type) == qx::RbKind::String) rb->resval.rstring = nullptr;
    return rb;
}

int acutRelRb(resbuf* chain) {
    while (chain) {
        resbuf* next = chain->rbnext;
        switch (qx::rb_kind(chain->restype)) {
            case qx::RbKind::String:
                std::free(chain->resval.rstring);
                break;
            case qx::RbKind::Binary:
                std::free(chain->resval.rbinary.buf);
                break;
            default:
                break;
        }
        std::free(chain);
        chain = next;
    }
    return RTNORM;
}

resbuf* acutBuildList(int type, ...) {
    va_list args;
    va_start(args, type);
    qx::RbBuilder b;
    bool ok = true;
    for (int t = type; t != 0 && ok; t = va_arg(args, int)) {
        resbuf* rb = nullptr;
        switch (qx::rb_kind(t)) {
            case qx::RbKind::Real:
                rb = qx::rb_real(t, va_arg(args, double));
                break;
            case qx::RbKind::Point:
                rb = qx::rb_point(t, va_arg(args, const double*));
                break;
            case qx::RbKind::Short:
                rb = qx::rb_short(t, va_arg(args, int));
                break;
            case qx::RbKind::Long:
                rb = qx::rb_long(t, va_arg(args, int));
                break;
            case qx::RbKind::Int64:
                rb = qx::new_rb(t);
                if (rb) rb->resval.mnInt64 = va_arg(args, long long);
                break;
            case qx::RbKind::String: {
                const wchar_t* text = va_arg(args, const wchar_t*);
                rb = qx::new_rb(t);
                if (rb) rb->resval.rstring = qx::dup_string(text);
                break;
            }
            case qx::RbKind::Name:
                rb = qx::rb_name(t, va_arg(args, const std::int64_t*));
                break;
            case qx::RbKind::Binary: {
                const ads_binary* bin = va_arg(args, const ads_binary*);
                resbuf tmp{};
                tmp.restype = static_cast<short>(t);
                if (bin) tmp.resval.rbinary = *bin;
                rb = qx::rb_copy_item(&tmp);
                break;
            }
            case qx::RbKind::None:
                rb = qx::new_rb(t);
                break;
        }
        ok = rb != nullptr;
        if (rb && t == RTDXF0) rb->restype = 0;  // group 0: a 0 would end the arguments
        b.add(rb);
    }
    va_end(args);
    return ok ? b.release() : nullptr;
}
