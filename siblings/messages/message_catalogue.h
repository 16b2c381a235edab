// The message catalogue: the numbered texts that the message-dictionary functions (qcads01-03, qxads01-03,
// qvads01-02) answer. One file per function (UTF-8, or the host's ANSI code page when it is not valid UTF-8) in a folder, named after the function ("qxads02.txt"); each
// line is NUMBER<TAB>TEXT, optionally followed by <TAB>USES (what callers rely on in the text). Lines that are
// empty or start with '#' are comments. Texts write a line break as \n, a carriage
// return as \r, a tab as \t and a backslash as \\.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::messages {

// Message numbers travel as 16-bit shorts.
constexpr int kMaxMessageNumber = 32767;

struct MessageEntry {
    std::wstring text;
    std::wstring uses;  // the caller's constraints on the text, as annotated; empty when none
};

// One dictionary per function, keyed by the lower-case function name.
struct MessageCatalogue {
    std::map<std::wstring, std::map<int, MessageEntry>> dictionaries;
};

struct CatalogueLoad {
    MessageCatalogue catalogue;
    std::vector<std::string> errors;  // "file:line: what", one per refused line or unreadable file
};

// Reads every *.txt file of the folder. Bad lines are refused (reported and skipped); the rest still load.
CatalogueLoad load_message_catalogue(const std::filesystem::path& folder);

// Reads one dictionary's text (the contents of one file); errors are reported with the given file name.
std::map<int, MessageEntry> parse_dictionary(std::string_view bytes, const std::string& file_name,
                                             std::vector<std::string>& errors);

// The entry of a message, looking the function name up without regard to case; nullopt when the
// dictionary or the number is missing.
std::optional<MessageEntry> find_message(const MessageCatalogue& catalogue, std::wstring_view function, int number);

// Function names compare without regard to case: the catalogue's key of a name.
std::wstring dictionary_key(std::wstring_view function);

}  // namespace qx::messages
