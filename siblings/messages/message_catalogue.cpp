// Reading the message catalogue files.
#include "messages/message_catalogue.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "text_conversion.h"

namespace qx::messages {
namespace {

// Resolves \n, \r, \t and \\; nullopt on any other escape or a trailing backslash.
std::optional<std::wstring> unescape(std::wstring_view in) {
    std::wstring out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != L'\\') {
            out.push_back(in[i]);
            continue;
        }
        if (++i == in.size()) return std::nullopt;
        switch (in[i]) {
            case L'n':
                out.push_back(L'\n');
                break;
            case L'r':
                out.push_back(L'\r');
                break;
            case L't':
                out.push_back(L'\t');
                break;
            case L'\\':
                out.push_back(L'\\');
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::optional<int> parse_number(std::wstring_view digits) {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int value = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    if (value > kMaxMessageNumber) return std::nullopt;
    return value;
}

}  // namespace

std::wstring dictionary_key(std::wstring_view function) {
    std::wstring key(function);
    for (auto& c : key) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return key;
}

std::map<int, MessageEntry> parse_dictionary(std::string_view bytes, const std::string& file_name,
                                             std::vector<std::string>& errors) {
    std::map<int, MessageEntry> entries;
    const std::wstring file_text = DecodeText(bytes);
    const std::wstring_view all = file_text;
    int line_number = 0;
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t end = all.find(L'\n', pos);
        if (end == std::wstring_view::npos) end = all.size();
        std::wstring_view line = all.substr(pos, end - pos);
        pos = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        if (line.empty() || line.front() == L'#') continue;

        const auto refuse = [&](const std::string& why) {
            errors.push_back(file_name + ":" + std::to_string(line_number) + ": " + why);
        };
        const std::size_t tab = line.find(L'\t');
        if (tab == std::wstring_view::npos) {
            refuse("no tab between number and text");
            continue;
        }
        const auto number = parse_number(line.substr(0, tab));
        if (!number) {
            refuse("bad message number");
            continue;
        }
        std::wstring_view rest = line.substr(tab + 1);
        std::wstring_view uses_field;
        if (const std::size_t tab2 = rest.find(L'\t'); tab2 != std::wstring_view::npos) {
            uses_field = rest.substr(tab2 + 1);
            rest = rest.substr(0, tab2);
        }
        auto text = unescape(rest);
        if (!text) {
            refuse("bad escape (only \\n, \\r, \\t and \\\\ are known)");
            continue;
        }
        if (entries.count(*number)) {
            refuse("message " + std::to_string(*number) + " given twice");
            continue;
        }
        entries[*number] = MessageEntry{std::move(*text), std::wstring(uses_field)};
    }
    return entries;
}

CatalogueLoad load_message_catalogue(const std::filesystem::path& folder) {
    CatalogueLoad load;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        load.errors.push_back(folder.string() + ": cannot read the folder");
        return load;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : it) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            load.errors.push_back(file.string() + ": cannot open");
            continue;
        }
        std::ostringstream contents;
        contents << in.rdbuf();
        // The name's bytes, one character each: a name that is not ASCII matches no dictionary function.
        const std::string stem = file.stem().string();
        std::wstring stem_chars;
        for (char c : stem) stem_chars.push_back(wchar_t(static_cast<unsigned char>(c)));
        const auto name = dictionary_key(stem_chars);
        auto entries = parse_dictionary(contents.str(), file.filename().string(), load.errors);
        auto& dictionary = load.catalogue.dictionaries[name];
        for (auto& [number, entry] : entries) {
            if (!dictionary.emplace(number, std::move(entry)).second) {
                load.errors.push_back(file.filename().string() + ": message " + std::to_string(number) +
                                      " already given by another file of the same function");
            }
        }
    }
    return load;
}

std::optional<MessageEntry> find_message(const MessageCatalogue& catalogue, std::wstring_view function, int number) {
    const auto dictionary = catalogue.dictionaries.find(dictionary_key(function));
    if (dictionary == catalogue.dictionaries.end()) return std::nullopt;
    const auto entry = dictionary->second.find(number);
    if (entry == dictionary->second.end()) return std::nullopt;
    return entry->second;
}

}  // namespace qx::messages
