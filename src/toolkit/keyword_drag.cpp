// Keyword input, the rubber-band drag over a dummy selection and angle input.
#include "toolkit/keyword_drag.h"

#include <cmath>
#include <cwchar>

#include "ads.h"
#include "support/coordinates.h"
#include "support/err.h"
#include "support/vector_math.h"

drag_state_t drag_state{};

namespace {

constexpr int kInitAnyText = 128;
constexpr int kInitNoZero = 2;
constexpr double kTwoPi = 2 * M_PI;

void Copy(const ads_point from, ads_point to) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// Called by the host for every cursor position: the previous preview is erased and the new one drawn. RTNONE tells
// the host to move nothing.
int DragSampler(ads_point point, ads_matrix) {
    if (drag_state.sampled) drag_state.callback(drag_state.last);
    Copy(point, drag_state.last);
    drag_state.sampled = true;
    drag_state.callback(point);
    return RTNONE;
}

// The host drags a selection: a LINE of no length at the view's centre stands in for it.
bool MakeDummySelection(ads_name line, ads_name selection) {
    resbuf centre{};
    ads_point at{0, 0, 0};
    if (acedGetVar(L"VIEWCTR", &centre) == RTNORM) UcsToWcs(centre.resval.rpoint, at);
    resbuf* data = acutBuildList(RTDXF0, L"LINE", 10, at, 11, at, 0);
    const int made = acdbEntMake(data);
    acutRelRb(data);
    if (made != RTNORM || acdbEntLast(line) != RTNORM) {
        ERR_AT(ERR_NORMAL, L"ads_entmake() doesn't return RTNORM");
        return false;
    }
    if (acedSSGet(L"_L", nullptr, nullptr, nullptr, selection) != RTNORM) {
        ERR_AT(ERR_NORMAL, L"acedSSGet() doesn't return RTNORM");
        acdbEntDel(line);
        return false;
    }
    return true;
}

}  // namespace

void ResetDragState() { drag_state = drag_state_t{}; }

int PointWithKeywords(const wchar_t* keywords, const wchar_t* prompt, ads_point point) {
    ads_point base;
    Copy(point, base);
    acedInitGet(0, keywords);
    const int status = acedGetPoint(base, prompt, point);
    return status == RTKWORD ? KeywordIndex(keywords, nullptr) : status;
}

int DragWithKeywords(int flags, const wchar_t* keywords, const wchar_t* prompt, rubber_band_fn callback,
                     ads_point point, wchar_t* text) {
    ads_name line, selection;
    if (!MakeDummySelection(line, selection)) return RTERROR;
    acedInitGet(flags, keywords);
    drag_state.callback = callback;
    drag_state.sampled = false;
    int status = acedDragGen(selection, prompt, 0, DragSampler, point);
    if (status == RTKWORD || status == RTSTR) status = KeywordIndex(keywords, text);
    if (drag_state.sampled) callback(drag_state.last);
    drag_state.sampled = false;
    acdbEntDel(line);
    acedSSFree(selection);
    return status;
}

int KeywordIndex(const wchar_t* keywords, wchar_t* text) {
    wchar_t input[kInputTextMax];
    if (acedGetInput(input) != RTNORM) return kNoKeyword;
    if (text) {
        std::wcscpy(text, input);
        return kTypedText;
    }
    const std::size_t n = std::wcslen(input);
    int position = 0;
    for (const wchar_t* word = keywords ? keywords : L""; *word;) {
        while (*word == L' ') ++word;
        if (!*word) break;
        const wchar_t* end = word;
        while (*end && *end != L' ') ++end;
        if (static_cast<std::size_t>(end - word) >= n && std::wcsncmp(word, input, n) == 0) return position;
        ++position;
        word = end;
    }
    return kNoKeyword;
}

int AngleInput(const ads_point base, const wchar_t* prompt, double* angle) {
    acedInitGet(kInitAnyText | kInitNoZero, nullptr);
    ads_point picked;
    const int status = acedGetPoint(base, prompt, picked);
    if (status == RTKWORD) {
        wchar_t text[kInputTextMax];
        double typed = 0;
        acedGetInput(text);
        const int read = acdbAngToF(text, -1, &typed);
        if (read != RTNORM) return read;
        // The host answers 0 to 2 pi; a text starting with "-" meant a negative angle.
        if (text[0] == L'-' && typed > 0) typed -= kTwoPi;
        *angle = typed;
        return RTNORM;
    }
    if (status != RTNORM) return status;
    *angle = JDistance(base, picked, 0) < system_tolerance ? 0 : JAngleOf(base, picked);
    return RTNORM;
}

void ViewPixelSize() {
    resbuf size{}, screen{};
    if (acedGetVar(L"VIEWSIZE", &size) != RTNORM || acedGetVar(L"SCREENSIZE", &screen) != RTNORM) return;
    if (screen.resval.rpoint[1] > 0) drag_state.pixel_size = size.resval.rreal / screen.resval.rpoint[1];
}
