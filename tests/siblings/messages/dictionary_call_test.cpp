// A call of a dictionary function: the number as the host passes it, the text or an error.
#include "messages/dictionary_call.h"

#include <gtest/gtest.h>

using qx::messages::answer_dictionary_call;

namespace {

qx::messages::MessageCatalogue SmallCatalogue() {
    qx::messages::MessageCatalogue catalogue;
    std::vector<std::string> errors;
    catalogue.dictionaries[L"qxads02"] =
        qx::messages::parse_dictionary("3616\tMerging regions: %d%%\n0\tZero\n", "qxads02.txt", errors);
    return catalogue;
}

resbuf Item(short type) {
    resbuf rb{};
    rb.restype = type;
    return rb;
}

}  // namespace

TEST(DictionaryCall, AnswersTheTextOfAShortOrLongNumber) {
    const auto catalogue = SmallCatalogue();
    resbuf number = Item(RTSHORT);
    number.resval.rint = 3616;
    auto answer = answer_dictionary_call(catalogue, L"QXADS02", &number);  // names without regard to case
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.text, L"Merging regions: %d%%");

    resbuf zero = Item(RTLONG);
    zero.resval.rlong = 0;
    answer = answer_dictionary_call(catalogue, L"qxads02", &zero);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.text, L"Zero");
}

TEST(DictionaryCall, MissingNumbersAndBadArgumentsAnswerAnError) {
    const auto catalogue = SmallCatalogue();
    resbuf missing = Item(RTSHORT);
    missing.resval.rint = 3617;
    resbuf negative = Item(RTSHORT);
    negative.resval.rint = -1;
    resbuf too_big = Item(RTLONG);
    too_big.resval.rlong = 3616 + 65536;  // must not wrap round onto 3616
    resbuf real = Item(RTREAL);
    real.resval.rreal = 3616.0;
    wchar_t digits[] = L"3616";
    resbuf text = Item(RTSTR);
    text.resval.rstring = digits;
    resbuf first = Item(RTSHORT);
    first.resval.rint = 3616;
    resbuf second = Item(RTSHORT);
    second.resval.rint = 0;
    first.rbnext = &second;

    struct Case {
        const wchar_t* function;
        const resbuf* args;
        const wchar_t* error;
    };
    const Case cases[] = {
        {L"qxads02", &missing, L"qxads02: no message 3617"},
        {L"qxads02", &negative, L"qxads02: no message -1"},
        {L"qxads02", &too_big, L"qxads02: no message 69152"},
        {L"qxads02", &real, L"qxads02: the message number must be an integer"},
        {L"qxads02", &text, L"qxads02: the message number must be an integer"},
        {L"qxads02", nullptr, L"qxads02: expects one message number"},
        {L"qxads02", &first, L"qxads02: expects one message number"},
        {L"qxads03", &second, L"qxads03: no message 0"},  // a dictionary without that number
    };
    for (const auto& c : cases) {
        const auto answer = answer_dictionary_call(catalogue, c.function, c.args);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.error, c.error);
        EXPECT_EQ(answer.text, L"");
    }
}
