// The module as the product meets it: loaded by the host, its functions called through acedInvoke in any drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads.h"
#include "apps/document.h"
#include "apps/modules.h"
#include "lisp/functions.h"
#include "messages/message_catalogue.h"
#include "support/messages.h"

namespace {

// (function number) through acedInvoke: the status and the text when the first answer item is one.
struct InvokeAnswer {
    int status;
    bool is_text;
    std::wstring text;
};

InvokeAnswer Invoke(const wchar_t* function, int number) {
    resbuf* args = acutBuildList(RTSTR, function, RTSHORT, number, 0);
    resbuf* result = nullptr;
    InvokeAnswer answer{acedInvoke(args, &result), false, L""};
    if (result && result->restype == RTSTR) {
        answer.is_text = true;
        answer.text = result->resval.rstring;
    }
    acutRelRb(args);
    acutRelRb(result);
    return answer;
}

class MessageModule : public ::testing::Test {
protected:
    void SetUp() override {
        qx::current_document();
        ASSERT_EQ(qx::load_module(L"qxmsgdict"), L"");
    }
    void TearDown() override { EXPECT_EQ(qx::unload_module(L"qxmsgdict"), L""); }
};

}  // namespace

// Every number the product asks for comes back through acedInvoke as the catalogue's text, under the name the
// caller spells (the fetchers build "qxads0" + digit, one caller says "QCADS02").
TEST_F(MessageModule, AnswersEveryNumberTheProductUses) {
    const auto load = qx::messages::load_message_catalogue(std::string(QX_OUT_DIR) + "/data/messages");
    ASSERT_TRUE(load.errors.empty());
    std::ifstream list(std::string(QX_SOURCE_DIR) + "/tests/siblings/messages/message_numbers.txt");
    int checked = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::wstring function(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(line.find('\t')));
        const int number = std::stoi(line.substr(line.find('\t') + 1));
        const auto answer = Invoke(function.c_str(), number);
        ASSERT_EQ(answer.status, RTNORM) << line;
        ASSERT_TRUE(answer.is_text) << line;
        EXPECT_EQ(answer.text, qx::messages::find_message(load.catalogue, function, number)->text) << line;
        ++checked;
    }
    EXPECT_GT(checked, 400);
    EXPECT_EQ(Invoke(L"QCADS02", 805).text, Invoke(L"qcads02", 805).text);
    EXPECT_EQ(Invoke(L"qcads03", 509).text, L"A");
}

TEST_F(MessageModule, MissingNumbersAndBadCallsAreErrors) {
    EXPECT_EQ(Invoke(L"qxads02", 9999).status, RTERROR);
    EXPECT_EQ(Invoke(L"qvads01", 1).status, RTERROR);  // a dictionary nothing is asked of yet
    resbuf* no_number = acutBuildList(RTSTR, L"qxads02", 0);
    resbuf* result = nullptr;
    EXPECT_EQ(acedInvoke(no_number, &result), RTERROR);
    EXPECT_EQ(result, nullptr);
    acutRelRb(no_number);
}

// The functions exist in every drawing: those open when the module loads and those opened later.
TEST_F(MessageModule, DefinesTheFunctionsPerDrawing) {
    qx::Document& first = qx::current_document();
    qx::Document& second = qx::new_document();
    for (qx::Document* doc : {&first, &second}) {
        qx::set_current_document(*doc);
        for (const wchar_t* function :
             {L"qcads01", L"qcads02", L"qcads03", L"qxads01", L"qxads02", L"qxads03", L"qvads01", L"qvads02"}) {
            EXPECT_TRUE(qx::is_lisp_function_defined(function)) << std::filesystem::path(function).string();
        }
        EXPECT_EQ(Invoke(L"qxads02", 3616).text, L"Merging regions: %d%%");
    }
    qx::set_current_document(first);
    qx::close_document(second);
}

// The product's own fetchers get the catalogue's texts through the module, and its failure texts for the rest.
TEST_F(MessageModule, TheProductsFetchersReadTheCatalogue) {
    EXPECT_STREQ(HGetMessage(2, 2531), L"Yes No");
    EXPECT_STREQ(HGetMessage(1, 0), L" or ");
    EXPECT_STREQ(JGetMessage(1, 1, 6), L"yes");
    EXPECT_STREQ(JGetMessage(1, 3, 509), L"A");
    wchar_t text[kJMessageSize];
    EXPECT_EQ(JGetMessageBuf(2, 2, 3616, text), RTNORM);
    EXPECT_STREQ(text, L"Merging regions: %d%%");

    EXPECT_STREQ(HGetMessage(2, 9999), L"Cannot get message from dictionary");
    EXPECT_STREQ(JGetMessage(2, 3, 9999), L"_?_");
    EXPECT_EQ(JGetMessageBuf(3, 1, 1, text), RTERROR);
    EXPECT_STREQ(text, L"_?_");
}
