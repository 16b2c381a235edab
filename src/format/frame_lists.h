// The plug-in's own result-buffer lists in the host's layout (entity lists by group code, command lists by result
// type), built with its own allocations and freed when the list goes; the host copies what it keeps.
#pragma once

#include <string>
#include <vector>

#include "format/frame_geometry.h"
#include "format/quavex_interface.h"

class own_list {
public:
    own_list() = default;
    ~own_list();
    own_list(const own_list&) = delete;
    own_list& operator=(const own_list&) = delete;

    // An item carrying a copy of the text (group codes of texts, and RTSTR).
    own_list& text(short code, const std::wstring& value);
    own_list& real(short code, double value);
    own_list& integer(short code, short value);
    // An entity list's point (group codes 10-39) or a command list's RT3DPOINT; RTPOINT keeps x and y.
    own_list& point(short code, const point3& p);
    // The frame entities' extended data: (-3)(1001 "QX_LT_ELEM")(1000 "FORMAT").
    own_list& frame_xdata();

    const resbuf* get() const { return head_; }
    // False once an allocation failed.
    bool ok() const { return !failed_; }

private:
    resbuf* add(short code);

    resbuf* head_ = nullptr;
    resbuf* tail_ = nullptr;
    std::vector<wchar_t*> texts_;
    bool failed_ = false;
};

// A LINE of the frame, into the open block definition or into the host's buffer; false only when the list could not
// be built (what the host answers is not looked at).
bool QueueFrameLine(CQuavexFunc& quavex, const std::wstring& layer, short colour, const point3& start,
                    const point3& end, const std::wstring& linetype, bool into_block);
// The INSERT of the frame's block, into the host's buffer.
bool QueueFrameInsert(CQuavexFunc& quavex, const std::wstring& layer, const std::wstring& block, const point3& at);
// Four frame lines from `start`: side a in the direction `angle`, side b at angle + 90.
bool QueueRectangle(CQuavexFunc& quavex, const point3& start, double angle, double a, double b,
                    const std::wstring& layer, short colour, const std::wstring& linetype, bool into_block);
