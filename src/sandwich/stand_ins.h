// Stand-ins for the functions of Qx058 that are not part of this build: a LISP handler or a command's worker that
// says so and fails, so that a command frame around it undoes nothing but its own group.
#pragma once

#include <cstddef>
#include <cstdint>

// Prints "\n<name> is not available in this build of Qx058." and answers RTERROR.
std::int32_t ReportNotAvailable(const wchar_t* name);

// The name of a stand-in, given as a literal: NotAvailable<L"JoinWallPieces"> stands in for that function.
template <std::size_t N>
struct StandInName {
    wchar_t text[N];
    constexpr StandInName(const wchar_t (&name)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = name[i];
    }
};
template <StandInName Name>
std::int32_t NotAvailable() {
    return ReportNotAvailable(Name.text);
}
