// Entity lists a plug-in passes to the module host's buffer: any sequence of lists, well formed or not (POLYLINE
// without vertices, VERTEX lists without a POLYLINE, 102 sections left open, xdata without its marker), is taken,
// made in a drawing of its own and released without a fault.
#include <cstddef>
#include <cstdint>

#include "ads.h"
#include "fuzz/entity_input.h"
#include "modulehost/entity_lists.h"

namespace {

const wchar_t* const kTypes[] = {L"POLYLINE",  L"VERTEX", L"SEQEND", L"LINE",
                                 L"DIMENSION", L"TEXT",   L"INSERT", L"ATTRIB"};
const wchar_t* const kTexts[] = {L"", L"0", L"{ACAD_REACTORS", L"}", L"QXAPP", L"BYLAYER", L"*D1", L"NOSUCH"};
const int kCodes[] = {8, 6, 62, 10, 11, 40, 42, 70, 102, -3, 1001, 1000, 1004, 330, 2, 1, 90, 39, 48, 60, 92, 310, 66};

// One group of the code with a value from the bytes.
resbuf* Group(int code, Bytes& in) {
    const std::uint8_t v = in.next();
    const ads_point p = {v * 0.5, (v % 7) * 1.0, 0};
    static char chunk[4] = {1, 2, 3, 4};
    ads_binary binary{static_cast<short>(v % 5), chunk};
    const ads_name name = {0, 0};
    switch (code) {
        case 10:
        case 11:
            return acutBuildList(code, p, 0);
        case 40:
        case 42:
        case 39:
        case 48:
            return acutBuildList(code, v % 3 == 0 ? 0.0 : v * 0.25, 0);
        case 62:
        case 70:
        case 60:
        case 66:
            return acutBuildList(code, static_cast<int>(v), 0);
        case 90:
        case 92:
            return acutBuildList(code, static_cast<int>(v), 0);
        case -3:
            return acutBuildList(-3, 0);
        case 330:
            return acutBuildList(330, name, 0);
        case 310:
        case 1004:
            return acutBuildList(code, &binary, 0);
        default:
            return acutBuildList(code, kTexts[v % std::size(kTexts)], 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputDocument document;
    acdbRegApp(L"QXAPP");

    Bytes in{data, size};
    ent_buffer buffer;
    while (in.size) {
        resbuf* list = acutBuildList(RTDXF0, kTypes[in.next() % std::size(kTypes)], 0);
        resbuf* tail = list;
        for (int n = in.next() % 8; n > 0 && tail; --n) {
            tail->rbnext = Group(kCodes[in.next() % std::size(kCodes)], in);
            while (tail->rbnext) tail = tail->rbnext;
        }
        buffer.Append(list);
        acutRelRb(list);  // the buffer holds its own copy
        if (in.next() % 5 == 0) buffer.Flush();
    }
    buffer.Flush();
    return 0;
}
