// The ADS services of the generator: LISP arguments, application registration, handles, stamp names, values of
// entities, deletion, and selections by type and extended data.
#include "generator/ads_utilities.h"

#include <cstdlib>
#include <cwctype>

#include "generator/entity_makers.h"
#include "generator/xdata_selection.h"
#include "generator_fixture.h"

namespace gentest {
namespace {

using AdsUtilitiesTest = GeneratorTest;

// The value of a LISP expression as text: a number, a string, T, or nil.
std::wstring Eval(const std::wstring& expression) {
    // The result is fetched through a LISP symbol: the script line stores it in qx-result, and the
    // symbol is read back once the command line has run.
    qx::queue_script_text(L"(setq qx-result " + expression + L")\n");
    qx::run_command_line();
    resbuf* value = nullptr;
    acedGetSym(L"qx-result", &value);
    std::wstring text = L"nil";
    // Only a short integer becomes digits. A real, a list or an entity name falls through all
    // three tests and reads as nil.
    if (value && value->restype == RTSHORT) text = std::to_wstring(value->resval.rint);
    if (value && value->restype == RTSTR) text = value->resval.rstring;
    if (value && value->restype == RTT) text = L"T";
    acutRelRb(value);
    return text;
}

const double kOrigin[3] = {0, 0, 0}, kRight[3] = {1, 0, 0};

// Adds a line on layer L1 whose extended data is the application name QX_DD (1001) followed by the
// text (1000). The tests register QX_DD before they call this.
void TaggedLine(const wchar_t* text) {
    const int types[] = {1001, 1000};
    wchar_t texts[2][kXdataTextSlot] = {L"QX_DD", L""};
    // wcsncpy writes no terminator when the text fills the whole count. The initializer has zeroed
    // the array, so stopping one short keeps the last character null.
    std::wcsncpy(texts[1], text, kXdataTextSlot - 1);
    EntMakeLineXdata(L"L1", L"", -1, kOrigin, kRight, xdata_items{2, types, texts});
}

// Gives -1 for a name with no set behind it (ss[0] is 0), which a test can tell from the 0 of an
// existing but empty set.
long Length(const ads_name ss) {
    long length = -1;
    if (ss[0] != 0) acedSSLength(ss, &length);
    return length;
}

// Arguments: a text, then an entity name, plain or in a list. A failure gives LISP the negative message number.
TEST_F(AdsUtilitiesTest, LispArguments) {
    // The && chain stops at the first argument that fails, and the function then returns no value
    // of its own. The -2366 or -2367 expected below therefore comes from the Arg function that
    // failed.
    qx::define_host_function(L"qxargs", [] {
        resbuf *cursor, *list;
        std::wstring text;
        ads_name ent, last;
        if (ArgsBegin(&cursor, &list, 0) && ArgTakeString(&cursor, text) && ArgTakeEname(&cursor, ent)) {
            acdbEntLast(last);
            acedRetStr((text + (ent[0] == last[0] ? L" last" : L" other")).c_str());
        }
        return qx::kFunctionResult;
    });
    // The 1 asks for arguments inside a list. Both takes write to the same text, so the answer b
    // shows that the cursor moved on to the second element.
    qx::define_host_function(L"qxlistargs", [] {
        resbuf *cursor, *list;
        std::wstring text;
        if (ArgsBegin(&cursor, &list, 1) && ArgTakeString(&cursor, text) && ArgTakeString(&cursor, text))
            acedRetStr(text.c_str());
        return qx::kFunctionResult;
    });
    // The point gives acdbEntLast an entity to name; the name goes into qx-last so that the calls
    // below can pass it as an argument.
    EntMakePointPlain(L"L1", -1, kOrigin);
    resbuf* last = acutNewRb(RTENAME);
    acdbEntLast(last->resval.rlname);
    ASSERT_EQ(acedPutSym(L"qx-last", last), RTNORM);
    acutRelRb(last);
    struct Case {
        const wchar_t* call;
        const wchar_t* answer;
        const wchar_t* said;
    };
    const Case cases[] = {
        {L"(qxargs \"a\" qx-last)", L"a last", L""},
        {L"(qxargs)", L"-2366", L"An argument is missing."},
        {L"(qxargs 1 qx-last)", L"-2367", L"An argument has the wrong type, RTSTR expected."},
        {L"(qxargs \"a\")", L"-2366", L"An argument is missing."},
        {L"(qxargs \"a\" \"b\")", L"-2367", L"An argument has the wrong type, RTENAME expected."},
        {L"(qxlistargs '(\"a\" \"b\"))", L"b", L""},
        {L"(qxlistargs \"a\" \"b\")", L"-2367", L"An argument has the wrong type, RTLB expected."},
        {L"(qxlistargs '(\"a\") \"b\")", L"-2366", L"An argument is missing."},  // the list ends first
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a message left by an earlier call cannot satisfy the check on
        // this one.
        qx::clear_transcript();
        EXPECT_EQ(Eval(c.call), c.answer) << c.call;
        EXPECT_NE(Transcript().find(c.said), std::wstring::npos) << Transcript();
    }
}

TEST_F(AdsUtilitiesTest, ApplicationsHandlesAndStamps) {
    EXPECT_EQ(EnsureAppId(L"QX_TEST"), 1);
    EXPECT_EQ(EnsureAppId(L"QX_TEST"), 1);  // already there
    resbuf* entry = acdbTblSearch(L"APPID", L"QX_TEST", 0);
    EXPECT_NE(entry, nullptr);
    acutRelRb(entry);
    EXPECT_EQ(Transcript(), L"");
    // The character < is not allowed in a symbol table name, so the registration fails and the
    // message names the application.
    EXPECT_EQ(EnsureAppId(L"NO<NAME"), 0);
    EXPECT_EQ(Transcript(), L"\nCannot register the application NO<NAME.");
    EXPECT_EQ(EnsureHandles(), 1);  // this host always has handles

    std::wstring first, second;
    EXPECT_EQ(MakeStampName(first), 1);
    MakeStampName(second);
    EXPECT_NE(first, second);
    for (const std::wstring& name : {first, second}) {
        ASSERT_GE(name.size(), 2u);
        EXPECT_EQ(name[0], L'$');
        for (wchar_t c : name.substr(1)) EXPECT_TRUE(std::iswdigit(c) || (c >= L'A' && c <= L'Z')) << name;
    }
}

TEST_F(AdsUtilitiesTest, PointsValuesAndTexts) {
    const double points[6] = {1, 2, 3, 4, 5, 6};
    // Starts as a non-null dummy, so the null expected after zero points shows that the function
    // resets the pointer itself.
    resbuf* chain = reinterpret_cast<resbuf*>(1);
    EXPECT_EQ(PointsToResbufs(0, points, &chain), 0);
    EXPECT_EQ(chain, nullptr);
    ASSERT_EQ(PointsToResbufs(2, points, &chain), 1);
    ASSERT_TRUE(chain && chain->rbnext && !chain->rbnext->rbnext);
    EXPECT_EQ(chain->restype, RT3DPOINT);
    // The second point is 4, 5, 6: its z of 6 shows that the flat array is read in steps of three.
    EXPECT_EQ(chain->rbnext->resval.rpoint[2], 6);
    acutRelRb(chain);

    ASSERT_EQ(acdbRegApp(L"QX_DD"), RTNORM);
    TaggedLine(L"3 wall");
    ads_name line;
    acdbEntLast(line);
    ads_u_val value;
    // Group 11 is the line's end point, here kRight, hence the x of 1.
    EXPECT_EQ(GetEntityValue(line, 11, &value), 1);
    EXPECT_EQ(value.rpoint[0], 1);
    EXPECT_EQ(GetEntityValue(line, 8, &value), 1);
    EXPECT_STREQ(value.rstring, L"L1");
    // A text value is allocated for the caller, who releases it with free; the point above lies in
    // the union itself and needs no release.
    std::free(value.rstring);
    EXPECT_EQ(GetEntityValue(line, 40, &value), 0);
    std::wstring text;
    EXPECT_EQ(GetXdataText(line, L"QX_DD", text), 1);
    EXPECT_EQ(text, L"3 wall");
    EXPECT_EQ(GetXdataText(line, L"OTHER", text), 0);
    EXPECT_EQ(GetEntityText(line, 0, text), 1);
    EXPECT_EQ(text, L"LINE");
    EXPECT_EQ(GetEntityText(line, 10, text), 0);  // a point, no text

    int positions[2] = {-1, -1};
    // The commas stand at 1, 3 and 4. All three are counted, but only the first two positions are
    // stored because the array has room for two.
    EXPECT_EQ(FindCharPositions(L"a,b,,c", L',', positions, 2), 3);
    EXPECT_EQ(positions[0], 1);
    EXPECT_EQ(positions[1], 3);
    EXPECT_EQ(FindCharPositions(L"", L',', positions, 2), 0);
}

TEST_F(AdsUtilitiesTest, Deleting) {
    EntMakePointPlain(L"L1", -1, kOrigin);
    ads_name one, two, three;
    // Each name is taken right after its point is made, since acdbEntLast gives only the newest
    // entity.
    acdbEntLast(one);
    EntMakePointPlain(L"L1", -1, kRight);
    acdbEntLast(two);
    EntMakePointPlain(L"L1", -1, kRight);
    acdbEntLast(three);
    EXPECT_EQ(DeleteEntity(one), 1);
    EXPECT_EQ(acdbEntGet(one), nullptr);
    EXPECT_EQ(DeleteEntity(one), 1);  // gone already: nothing to do
    ads_name ss;
    // A null source set makes acedSSAdd create a new set holding the entity; the next call adds to
    // that same set.
    ASSERT_EQ(acedSSAdd(two, nullptr, ss), RTNORM);
    ASSERT_EQ(acedSSAdd(three, ss, ss), RTNORM);
    // Erases the members and frees the set as well, so the caller must not use or free ss
    // afterwards. A second call on the same name returns 0 with a message.
    EXPECT_EQ(DeleteSelection(ss), 1);
    EXPECT_EQ(acdbEntGet(two), nullptr);
    EXPECT_EQ(acdbEntGet(three), nullptr);
    long length;
    EXPECT_NE(acedSSLength(ss, &length), RTNORM);  // freed
    EXPECT_EQ(Transcript(), L"");
    EXPECT_EQ(DeleteSelection(ss), 0);
    EXPECT_EQ(Transcript(), L"\nAn entity or a selection cannot be read.");
}

TEST_F(AdsUtilitiesTest, SelectionsByXdata) {
    ASSERT_EQ(acdbRegApp(L"QX_DD"), RTNORM);
    // The leading digit decides the split tested below: 3, 4 and 5 each have a set, 7 has none.
    for (const wchar_t* text : {L"3 wall", L"4 slab", L"5 roof", L"3 column", L"7 other"}) TaggedLine(text);
    EntMakeLine(L"L1", L"", -1, kOrigin, kRight);  // without extended data
    const int types[] = {1001, 1000};
    const wchar_t texts[2][kXdataTextSlot] = {L"QX_DD", L"4 face"};
    const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    EntMake3DFaceXdata(L"L1", -1, 0, corners, xdata_items{2, types, texts});

    ads_name all;
    long count;
    EXPECT_EQ(SelectAllOfType(L"LINE", nullptr, all, &count), 1);
    // Five tagged lines and the plain one; the face is left out by its type.
    EXPECT_EQ(count, 6);
    resbuf* on_other = acutBuildList(8, L"OTHER", 0);
    ads_name none;
    // Finding nothing counts as success: the result is 1, the count 0 and the set name is zeroed.
    EXPECT_EQ(SelectAllOfType(L"LINE", on_other, none, &count), 1);
    acutRelRb(on_other);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(none[0], 0);

    ads_name lines, faces, polylines;
    EXPECT_EQ(SelectTaggedEntities(L"QX_DD", nullptr, lines, faces, polylines, true, true, true), 1);
    // The plain line carries no QX_DD data, so five of the six lines remain.
    EXPECT_EQ(Length(lines), 5);
    EXPECT_EQ(Length(faces), 1);
    EXPECT_EQ(Length(polylines), -1);  // none: no set
    ads_name split[3];
    // Two texts start with 3, one with 4 and one with 5, while "7 other" goes into no set. The
    // source set stays usable and is narrowed next.
    EXPECT_EQ(SplitByXdataKind(lines, split[0], split[1], split[2]), 1);
    EXPECT_EQ(Length(split[0]), 2);
    EXPECT_EQ(Length(split[1]), 1);
    EXPECT_EQ(Length(split[2]), 1);
    for (const ads_name& ss : split) acedSSFree(ss);

    // Narrows the set in place: of the five lines only "3 wall" contains the word, and lines
    // itself then holds that one.
    EXPECT_EQ(NarrowByXdataText(L"wall", L"QX_DD", lines, &count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Length(lines), 1);
    acedSSFree(lines);
    acedSSFree(faces);
    // Here the text picks by its beginning: "3 wall" and "3 column" match. Faces are switched off,
    // so that name must come back zeroed.
    EXPECT_EQ(SelectTaggedEntities(L"QX_DD", L"3 ", lines, faces, polylines, true, false, false), 1);
    EXPECT_EQ(Length(lines), 2);
    EXPECT_EQ(faces[0], 0);
    // After this the name lines refers to no set, which the last split relies on to get its
    // unreadable source.
    acedSSFree(lines);
    acedSSFree(all);
    EXPECT_EQ(Transcript(), L"");

    // A source that cannot be read leaves no sets.
    EXPECT_EQ(SplitByXdataKind(lines, split[0], split[1], split[2]), 0);
    // These names were filled by the successful split above, so the zeros show that a failing call
    // clears its outputs.
    for (const ads_name& ss : split) EXPECT_EQ(ss[0], 0);
}

}  // namespace
}  // namespace gentest
