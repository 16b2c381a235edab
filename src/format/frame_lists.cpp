#include "format/frame_lists.h"

#include <cstdlib>
#include <cwchar>

own_list::~own_list() {
    for (wchar_t* t : texts_) std::free(t);
    while (head_) {
        resbuf* next = head_->rbnext;
        std::free(head_);
        head_ = next;
    }
}

resbuf* own_list::add(short code) {
    if (failed_) return nullptr;
    auto* item = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    if (!item) {
        failed_ = true;
        return nullptr;
    }
    item->restype = code;
    (tail_ ? tail_->rbnext : head_) = item;
    tail_ = item;
    return item;
}

own_list& own_list::text(short code, const std::wstring& value) {
    if (resbuf* item = add(code)) {
        item->resval.rstring = static_cast<wchar_t*>(std::malloc((value.size() + 1) * sizeof(wchar_t)));
        if (item->resval.rstring) {
            std::wmemcpy(item->resval.rstring, value.c_str(), value.size() + 1);
            texts_.push_back(item->resval.rstring);
        } else {
            failed_ = true;
        }
    }
    return *this;
}

own_list& own_list::real(short code, double value) {
    if (resbuf* item = add(code)) item->resval.rreal = value;
    return *this;
}

own_list& own_list::integer(short code, short value) {
    if (resbuf* item = add(code)) item->resval.rint = value;
    return *this;
}

own_list& own_list::point(short code, const point3& p) {
    if (resbuf* item = add(code)) {
        item->resval.rpoint[0] = p.x;
        item->resval.rpoint[1] = p.y;
        item->resval.rpoint[2] = code == RTPOINT ? 0.0 : p.z;
    }
    return *this;
}

own_list& own_list::frame_xdata() {
    add(-3);
    return text(1001, L"QX_LT_ELEM").text(1000, L"FORMAT");
}

bool QueueFrameLine(CQuavexFunc& quavex, const std::wstring& layer, short colour, const point3& start,
                    const point3& end, const std::wstring& linetype, bool into_block) {
    own_list line;
    line.text(0, L"LINE").text(100, L"AcDbEntity").text(8, layer);
    line.text(6, linetype.empty() ? L"CONTINUOUS" : linetype).integer(62, colour);
    line.text(100, L"AcDbLine").point(10, start).point(11, end).frame_xdata();
    if (!line.ok()) return false;
    if (into_block) {
        quavex.alt_blkmake(1, line.get());
    } else {
        quavex.alt_entmake_txt(line.get(), 0);
    }
    return true;
}

bool QueueFrameInsert(CQuavexFunc& quavex, const std::wstring& layer, const std::wstring& block, const point3& at) {
    own_list insert;
    insert.text(0, L"INSERT").text(100, L"AcDbEntity").text(8, layer);
    insert.text(100, L"AcDbBlockReference").text(2, block).point(10, at).frame_xdata();
    if (!insert.ok()) return false;
    quavex.alt_entmake_txt(insert.get(), 0);
    return true;
}

bool QueueRectangle(CQuavexFunc& quavex, const point3& start, double angle, double a, double b,
                    const std::wstring& layer, short colour, const std::wstring& linetype, bool into_block) {
    const point3 p1 = PolarPoint(start, angle, a);
    const point3 p2 = PolarPoint(p1, angle + 90, b);
    const point3 p3 = PolarPoint(p2, angle + 180, a);
    return QueueFrameLine(quavex, layer, colour, start, p1, linetype, into_block) &&
           QueueFrameLine(quavex, layer, colour, p1, p2, linetype, into_block) &&
           QueueFrameLine(quavex, layer, colour, p2, p3, linetype, into_block) &&
           QueueFrameLine(quavex, layer, colour, p3, start, linetype, into_block);
}
