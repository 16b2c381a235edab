// Result-buffer helpers of the host: value kinds of result and group codes, items, copies, and an owning handle.
// Every item, string and binary chunk is malloc'd so that acutRelRb (free) releases chains from either side.
#pragma once

#include <memory>
#include <string>

#include "ads_types.h"

namespace qx {

enum class RbKind { None, Real, Point, Short, Long, Int64, String, Name, Binary };

// The kind of value an item of this result type or group code carries.
RbKind rb_kind(int type);

resbuf* new_rb(int type);  // zeroed; null when out of memory
resbuf* rb_string(int type, const std::wstring& text);
resbuf* rb_short(int type, int value);
resbuf* rb_long(int type, long value);
resbuf* rb_real(int type, double value);
resbuf* rb_point(int type, const double* point);
resbuf* rb_point(int type, double x, double y, double z);
resbuf* rb_name(int type, const std::int64_t* name);
resbuf* rb_copy_item(const resbuf* item);    // the item alone, its payload copied
resbuf* rb_copy_chain(const resbuf* chain);  // the whole chain
wchar_t* dup_string(const wchar_t* text);    // malloc'd copy

// Appends items at a tail pointer while building a chain.
class RbBuilder {
public:
    RbBuilder& add(resbuf* item);
    resbuf* release();  // the chain; the builder is empty afterwards
    ~RbBuilder();

private:
    resbuf* head_ = nullptr;
    resbuf* tail_ = nullptr;
};

struct RbDeleter {
    void operator()(resbuf* rb) const;
};
using RbPtr = std::unique_ptr<resbuf, RbDeleter>;

}  // namespace qx
