// The shipped catalogue against what the product asks of it: a text for every message number the product uses,
// and texts that callers use as keyword lists, formats, answers or pieces of longer texts fit that use.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "messages/message_catalogue.h"

using qx::messages::find_message;
using qx::messages::MessageCatalogue;

namespace {

const MessageCatalogue& Catalogue() {
    static const MessageCatalogue catalogue = [] {
        auto load = qx::messages::load_message_catalogue(std::string(QX_SOURCE_DIR) + "/data/messages");
        for (const auto& error : load.errors) ADD_FAILURE() << error;
        return std::move(load.catalogue);
    }();
    return catalogue;
}

struct MessageRef {
    const wchar_t* function;
    int number;
};

std::wstring Text(MessageRef ref) {
    const auto entry = find_message(Catalogue(), ref.function, ref.number);
    if (!entry) {
        ADD_FAILURE() << "no text for " << std::string(ref.function, ref.function + wcslen(ref.function)) << " "
                      << ref.number;
        return L"";
    }
    return entry->text;
}

std::string Narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) s.push_back(c < 128 ? static_cast<char>(c) : '?');
    return s;
}

std::vector<std::wstring> Words(const std::wstring& text) {
    std::wistringstream in(text);
    std::vector<std::wstring> words;
    for (std::wstring word; in >> word;) words.push_back(word);
    return words;
}

std::wstring Upper(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(std::towupper(c));
    return s;
}

// The keywords the host gets from a keyword text: blank-separated, with every underscore removed.
std::vector<std::wstring> Keywords(const std::wstring& text) {
    auto words = Words(text);
    for (auto& w : words) std::erase(w, L'_');
    return words;
}

// The printf conversions of a format, in order ("%d%s"); "%%" is a literal percent sign and takes nothing.
std::string Conversions(const std::wstring& format) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%') continue;
        ++i;
        while (i < format.size() && std::wcschr(L"-+ #0123456789.*hlLqjzt", format[i])) ++i;
        if (i == format.size()) return out + "%<cut>";
        if (format[i] == L'%') continue;
        out += '%';
        out += static_cast<char>(format[i] == L'g' || format[i] == L'e' ? L'f' : format[i]);
    }
    return out;
}

std::vector<MessageRef> ReadNumberList() {
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/tests/siblings/messages/message_numbers.txt");
    EXPECT_TRUE(in) << "message_numbers.txt is missing";
    static std::vector<std::wstring> names;  // keeps the function names alive for the refs
    names.reserve(64);
    std::vector<MessageRef> refs;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        EXPECT_NE(tab, std::string::npos) << line;
        if (tab == std::string::npos) continue;
        const std::wstring name(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(tab));
        auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end()) it = names.insert(names.end(), name);
        refs.push_back({it->c_str(), std::stoi(line.substr(tab + 1))});
    }
    return refs;
}

}  // namespace

// Every message the product asks for has a text, and the catalogue holds no number nobody asks for (a typo).
TEST(MessageTexts, EveryNumberTheProductUsesHasAText) {
    const auto refs = ReadNumberList();
    ASSERT_GT(refs.size(), 400u);
    std::set<std::pair<std::wstring, int>> asked;
    for (const auto& ref : refs) {
        asked.insert({qx::messages::dictionary_key(ref.function), ref.number});
        EXPECT_TRUE(find_message(Catalogue(), ref.function, ref.number))
            << Narrow(ref.function) << " " << ref.number << " has no text";
    }
    for (const auto& [function, dictionary] : Catalogue().dictionaries) {
        for (const auto& [number, entry] : dictionary) {
            EXPECT_TRUE(asked.count({function, number})) << Narrow(function) << " " << number << " is asked by nobody";
        }
    }
}

// The family's eight functions each have a file, so each can be registered; a fetcher keeps 80 characters.
TEST(MessageTexts, EveryDictionaryExistsAndTextsFitTheShortFetcher) {
    for (const wchar_t* function :
         {L"qcads01", L"qcads02", L"qcads03", L"qxads01", L"qxads02", L"qxads03", L"qvads01", L"qvads02"}) {
        EXPECT_TRUE(Catalogue().dictionaries.count(function)) << Narrow(function);
    }
    for (const auto& [function, dictionary] : Catalogue().dictionaries) {
        for (const auto& [number, entry] : dictionary) {
            EXPECT_LE(entry.text.size(), 80u) << Narrow(function) << " " << number;
        }
    }
}

// Texts printed as formats take exactly the arguments their callers pass.
TEST(MessageTexts, FormatsTakeTheCallersArguments) {
    struct Row {
        MessageRef ref;
        std::vector<std::string> allowed;  // conversion sequences the caller's arguments fit
    };
    const std::vector<std::string> text_or_nothing = {"", "%s"};  // one text argument, which may go unused
    const Row rows[] = {
        {{L"qxads02", 3616}, {"%d"}},          {{L"qxads02", 3617}, {"%d"}},
        {{L"qxads02", 3602}, {"%d%s%s"}},      {{L"qxads02", 3519}, {"%d"}},
        {{L"qxads02", 3599}, {"%d"}},          {{L"qxads02", 3600}, {"%d"}},
        {{L"qxads02", 3517}, {"%s"}},          {{L"qxads02", 3601}, {"%s"}},
        {{L"qxads02", 3613}, {"%s"}},          {{L"qxads02", 3615}, {"%s"}},
        {{L"qxads02", 3553}, {"%s"}},          {{L"qxads02", 3594}, {"%s"}},
        {{L"qxads02", 3595}, {"%s"}},          {{L"qxads02", 3571}, {"%c"}},
        {{L"qxads02", 3608}, {"%f"}},          {{L"qxads02", 3152}, {"%s"}},
        {{L"qxads02", 3153}, {"%s"}},          {{L"qxads02", 3157}, text_or_nothing},
        {{L"qxads02", 3150}, text_or_nothing}, {{L"qxads02", 3151}, text_or_nothing},
        {{L"qxads02", 3154}, text_or_nothing}, {{L"qxads02", 3155}, text_or_nothing},
        {{L"qxads02", 3156}, text_or_nothing}, {{L"qxads02", 2366}, text_or_nothing},
        {{L"qxads02", 2367}, {"%s"}},          {{L"qxads02", 2368}, {"%s"}},
        {{L"qxads02", 2371}, text_or_nothing}, {{L"qxads02", 2381}, text_or_nothing},
        {{L"qxads02", 2386}, text_or_nothing}, {{L"qxads02", 3619}, {"%d"}},
    };
    for (const auto& row : rows) {
        const auto conversions = Conversions(Text(row.ref));
        EXPECT_NE(std::find(row.allowed.begin(), row.allowed.end(), conversions), row.allowed.end())
            << Narrow(row.ref.function) << " " << row.ref.number << " takes \"" << conversions << "\"";
    }
}

// The uses column states the same conversions as the text carries, so the annotations can be trusted.
TEST(MessageTexts, FormatAnnotationsMatchTheirTexts) {
    for (const auto& [function, dictionary] : Catalogue().dictionaries) {
        for (const auto& [number, entry] : dictionary) {
            const auto at = entry.uses.find(L"format ");
            if (at == std::wstring::npos) continue;
            std::wstring declared = entry.uses.substr(at + 7, entry.uses.find(L';', at) - at - 7);
            const bool optional = !declared.empty() && declared.back() == L'?';
            if (optional) declared.pop_back();
            std::erase(declared, L' ');
            const auto actual = Conversions(entry.text);
            EXPECT_TRUE(actual == Narrow(declared) || (optional && actual.empty()))
                << Narrow(function) << " " << number << ": declared " << Narrow(declared) << ", text takes " << actual;
        }
    }
}

// Keyword lists whose words callers pick by position hold exactly those words; abbreviations stay unambiguous.
TEST(MessageTexts, PositionalKeywordListsHoldTheirWords) {
    struct Row {
        MessageRef ref;
        std::size_t count;  // the caller's positions 0 .. count-1
    };
    const Row rows[] = {
        {{L"qxads02", 3536}, 4}, {{L"qxads02", 3538}, 4}, {{L"qxads02", 3540}, 7},
        {{L"qxads02", 3542}, 7}, {{L"qxads02", 3548}, 2}, {{L"qxads02", 3555}, 1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Keywords(Text(row.ref)).size(), row.count) << row.ref.number;
    }
    EXPECT_EQ(Text({L"qxads02", 3536}), Text({L"qxads02", 3538}));
    EXPECT_EQ(Text({L"qxads02", 3540}), Text({L"qxads02", 3542}));
}

// Lists the host is given must let every keyword be typed by its capitals: no two share them and none is
// the start of another's.
TEST(MessageTexts, KeywordListsHaveDistinctAbbreviations) {
    const int lists[] = {41,   42,   43,   44,   45,   46,   81,   2415, 2531, 2532, 2533,
                         2534, 2535, 2536, 2537, 2539, 3536, 3538, 3540, 3542, 3548, 3555};
    for (int number : lists) {
        std::vector<std::wstring> abbreviations;
        for (const auto& word : Keywords(Text({L"qxads02", number}))) {
            std::wstring caps;
            for (wchar_t c : word) {
                if (!std::iswupper(c)) break;
                caps.push_back(c);
            }
            abbreviations.push_back(caps.empty() ? Upper(word.substr(0, 1)) : caps);
        }
        for (std::size_t i = 0; i < abbreviations.size(); ++i) {
            for (std::size_t j = 0; j < abbreviations.size(); ++j) {
                if (i != j) {
                    EXPECT_NE(abbreviations[j].rfind(abbreviations[i], 0), 0u)
                        << number << ": " << Narrow(abbreviations[i]) << " and " << Narrow(abbreviations[j]);
                }
            }
        }
    }
}

// A keyword that callers compare with the answer must be among the keywords the host was given.
TEST(MessageTexts, ComparedKeywordsAreInTheirLists) {
    struct Row {
        MessageRef list;
        std::vector<MessageRef> members;
    };
    const MessageRef arc{L"qxads02", 2515}, close{L"qxads02", 2516}, attach{L"qxads02", 2517}, finish{L"qxads02", 2518},
        undo{L"qxads02", 2519}, foundation_attach{L"qxads02", 13};
    const MessageRef yes{L"qcads01", 4}, no{L"qcads01", 5};
    const Row rows[] = {
        // wall drawing loop, by segment index; the polar lists get the previous direction appended
        {{L"qxads02", 2533}, {attach, finish}},
        {{L"qxads02", 2534}, {arc, attach, undo, finish}},
        {{L"qxads02", 2535}, {arc, attach, undo, finish}},
        {{L"qxads02", 2536}, {arc, close, attach, undo, finish}},
        {{L"qxads02", 2537}, {arc, attach, undo, finish}},
        {{L"qxads02", 2539}, {arc, close, attach, undo, finish}},
        // foundation drawing loop
        {{L"qxads02", 41}, {foundation_attach, finish}},
        {{L"qxads02", 42}, {arc, foundation_attach, undo, finish}},
        {{L"qxads02", 43}, {arc, foundation_attach, undo, finish}},
        {{L"qxads02", 44}, {arc, close, foundation_attach, undo, finish}},
        {{L"qxads02", 45}, {arc, foundation_attach, undo, finish}},
        {{L"qxads02", 46}, {arc, close, foundation_attach, undo, finish}},
        // yes/no questions and their defaults
        {{L"qxads02", 2531}, {yes, no}},
        {{L"qxads02", 2532}, {yes}},
        // step at a corner, corner of two foundations, cross-section turn
        {{L"qxads02", 2415}, {{L"qxads02", 2417}, {L"qxads02", 2418}}},
        {{L"qxads02", 81}, {{L"qxads02", 82}, {L"qxads02", 83}}},
        {{L"qxads02", 1541}, {{L"qxads02", 1541}}},
        {{L"qxads02", 4}, {{L"qxads02", 1541}}},
    };
    for (const auto& row : rows) {
        const auto list = Keywords(Text(row.list));
        for (const auto& member : row.members) {
            const auto word = Keywords(Text(member));
            ASSERT_EQ(word.size(), 1u) << Narrow(member.function) << " " << member.number << " is not one keyword";
            EXPECT_NE(std::find(list.begin(), list.end(), word[0]), list.end())
                << Narrow(Text(member)) << " missing from " << row.list.number;
        }
    }
    // The attach keywords are compared both as they stand and with underscores removed: both must agree.
    EXPECT_EQ(Text(attach).find(L'_'), std::wstring::npos);
    EXPECT_EQ(Text(foundation_attach).find(L'_'), std::wstring::npos);
    for (int polar : {2537, 2539}) EXPECT_EQ(Text({L"qxads02", polar}).back(), L' ') << polar;
    for (int polar : {45, 46}) EXPECT_EQ(Text({L"qxads02", polar}).back(), L' ') << polar;
}

// Answers compared by their first letter tell yes from no.
TEST(MessageTexts, YesAndNoDifferInTheirFirstLetter) {
    const auto first = [](MessageRef ref) { return Upper(Text(ref).substr(0, 1)); };
    const MessageRef yes_button{L"qcads01", 6}, no_button{L"qcads01", 7};
    EXPECT_NE(first(yes_button), first(no_button));
    EXPECT_EQ(first({L"qcads01", 4}), first(yes_button));  // the erase keyword and default answer "yes"
    EXPECT_EQ(first({L"qcads01", 5}), first(no_button));
    EXPECT_EQ(first({L"qxads02", 2411}), first(yes_button));  // the joint question's "yes"
    // the joint question's keywords offer its yes and the plain no
    const auto joint = Keywords(Text({L"qxads02", 2532}));
    for (const auto& letter : {first({L"qxads02", 2411}), first(no_button)}) {
        EXPECT_TRUE(std::any_of(joint.begin(), joint.end(), [&](const auto& w) {
            return Upper(w.substr(0, 1)) == letter;
        })) << Narrow(letter);
    }
    // the arc-size keywords are told apart ignoring case, and the erase keywords are joined by one blank
    EXPECT_NE(Upper(Text({L"qxads02", 2488})), Upper(Text({L"qxads02", 2489})));
    EXPECT_EQ(Keywords(Text({L"qcads01", 4}) + L" " + Text({L"qcads01", 5})).size(), 2u);
    EXPECT_EQ(Text({L"qcads03", 509}), L"A");
}

// Texts shown in fixed places fit them; texts joined to other text carry the blank at the joint.
TEST(MessageTexts, LengthsAndJoints) {
    struct Limit {
        MessageRef ref;
        std::size_t max;
    };
    const Limit limits[] = {
        {{L"qcads02", 664}, 12},  {{L"qxads02", 3610}, 32}, {{L"qxads02", 3619}, 32},  {{L"qxads02", 3620}, 32},
        {{L"qxads02", 3622}, 32}, {{L"qxads02", 3624}, 32}, {{L"qxads02", 3621}, 50},  {{L"qxads02", 3623}, 50},
        {{L"qxads02", 3641}, 50}, {{L"qxads02", 3645}, 35}, {{L"qxads02", 3638}, 100},
    };
    for (const auto& limit : limits) EXPECT_LE(Text(limit.ref).size(), limit.max) << limit.ref.number;
    for (int colour = 1; colour <= 7; ++colour) EXPECT_LT(Text({L"qcads02", colour}).size(), 20u);
    EXPECT_LT(Text({L"qcads03", 16}).size(), 20u);
    EXPECT_LT(Text({L"qcads03", 17}).size(), 20u);
    EXPECT_LE((Text({L"qxads02", 3591}) + L" " + Text({L"qxads02", 3592})).size(), 50u);
    EXPECT_NE(Text({L"qxads02", 3591}), Text({L"qxads02", 3592}));

    struct Joint {
        MessageRef ref;
        bool blank_first, blank_last;
    };
    const Joint joints[] = {
        {{L"qxads01", 0}, true, true},                                         // prompt, this, keywords
        {{L"qxads02", 90}, false, true},                                       // this, a file name, 91
        {{L"qxads02", 91}, true, false},   {{L"qxads02", 1389}, false, true},  // this, a count, 1390
        {{L"qxads02", 1390}, true, false}, {{L"qxads02", 1392}, false, true},  // this, a count, 1391
        {{L"qxads02", 1391}, true, false}, {{L"qxads02", 2497}, false, true},  // this, "50"
        {{L"qxads02", 3526}, false, true},                                     // this, a file name
        {{L"qxads02", 3527}, false, true},                                     // this, a file name
        {{L"qxads02", 1463}, true, false},                                     // a title, " -", this
        {{L"qcads01", 23}, true, false},                                       // 15, this
        {{L"qcads03", 599}, true, false},                                      // a count, this
    };
    for (const auto& joint : joints) {
        const auto text = Text(joint.ref);
        ASSERT_FALSE(text.empty()) << joint.ref.number;
        EXPECT_EQ(text.front() == L' ', joint.blank_first) << joint.ref.number;
        EXPECT_EQ(text.back() == L' ', joint.blank_last) << joint.ref.number;
    }
    EXPECT_EQ(Text({L"qxads02", 1947}).front(), L'\n');  // also shown without its first character
    for (wchar_t c : Text({L"qcads02", 775})) EXPECT_TRUE(std::iswalnum(c)) << "file-name stem";
    EXPECT_EQ(Text({L"qxads02", 100}).find(L' '), std::wstring::npos);  // names split at "," as they stand
}
