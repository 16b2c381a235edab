// Handle arithmetic in 32-bit chunks with carry, and zero padding.
#include "support/handles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "editor/transcript.h"

namespace {

struct HandleCase {
    const wchar_t* handle;
    std::uint32_t n;
    const wchar_t* sum;
};

const HandleCase kHandleCases[] = {
    {L"FFFFFFFF", 1, L"100000000"},  // the carry opens a new chunk
    {L"1A", 1, L"1b"},               // written in lower case
    {L"2F", 0, L"2f"},
    {L"0", 0xFFFFFFFFu, L"ffffffff"},
    {L"1FFFFFFFF", 1, L"200000000"},
    {L"100000000", 5, L"100000005"},                 // the low chunk keeps its leading zeros
    {L"FFFFFFFFFFFFFFFF", 1, L"10000000000000000"},  // carry through two chunks into a third
    {L"abcdef", 0x10, L"abcdff"},
    {L"FFFFFFFF", 0xFFFFFFFFu, L"1fffffffe"},
    {L"FFFFFFFFFFFFFFFFFFFFFFFF", 1, L"1000000000000000000000000"},  // a fourth chunk
    {L"123456789ABCDEF0123456789ABCDEF0", 0x10, L"123456789abcdef0123456789abcdf00"},
};

TEST(HandleAdd, Table) {
    for (const HandleCase& c : kHandleCases) EXPECT_STREQ(JHandleAdd(c.handle, c.n), c.sum) << c.handle << " + " << c.n;
}

// Four chunks are all it holds: a carry out of the fourth is reported and dropped.
TEST(HandleAdd, CarryOutOfTheFourthChunkIsDropped) {
    qx::clear_transcript();
    EXPECT_STREQ(JHandleAdd(std::wstring(32, L'F').c_str(), 2), L"0000000000000000000000001");
    EXPECT_NE(qx::transcript().text.find(L"NORMAL on line"), std::wstring::npos);
    EXPECT_NE(qx::transcript().text.find(L"  'Handle is longer then 32 chars - was truncate!'"), std::wstring::npos);
}

TEST(HandleAdd, RefusesTextsItCannotRead) {
    for (const wchar_t* bad : {L"", L"12G4", L"1 2", L"123456789012345678901234567890123"}) {
        qx::clear_transcript();
        EXPECT_STREQ(JHandleAdd(bad, 1), L"") << bad;
        EXPECT_NE(qx::transcript().text.find(L"NORMAL on line"), std::wstring::npos) << bad;
    }
}

TEST(PadZeros, PadsToTheWidthAndCutsToTheBuffer) {
    EXPECT_STREQ(JPadZeros(L"1f", 8), L"0000001f");
    EXPECT_STREQ(JPadZeros(L"123456789", 8), L"123456789");
    EXPECT_STREQ(JPadZeros(L"", 3), L"000");
    EXPECT_STREQ(JPadZeros(L"7", 40), L"00000000000000007");
    EXPECT_EQ(std::wstring(JPadZeros(L"123456789012345678901", 0)), L"12345678901234567");
}

}  // namespace
