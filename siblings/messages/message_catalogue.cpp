// Reading the message catalogue files.
#include "siblings/messages/message_catalogue.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace qx::messages {
namespace {

// Decodes UTF-8 into wide characters; nullopt on a malformed sequence.
std::optional<std::wstring> decode_utf8(std::string_view in) {
    std::wstring out;
    std::size_t i = 0;
    while (i < in.size()) {
        const auto lead = static_cast<unsigned char>(in[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (in.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;  // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(in[i + k]);
            if ((c & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past the Unicode range are not UTF-8.
        static constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinForLength[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return std::nullopt;
        out.push_back(static_cast<wchar_t>(cp));
        i += 1 + extra;
    }
    return out;
}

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

std::optional<int> parse_number(std::string_view digits) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || value > kMaxMessageNumber) return std::nullopt;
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

std::map<int, MessageEntry> parse_dictionary(std::string_view utf8, const std::string& file_name,
                                             std::vector<std::string>& errors) {
    std::map<int, MessageEntry> entries;
    int line_number = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t end = utf8.find('\n', pos);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view line = utf8.substr(pos, end - pos);
        pos = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        const auto refuse = [&](const std::string& why) {
            errors.push_back(file_name + ":" + std::to_string(line_number) + ": " + why);
        };
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            refuse("no tab between number and text");
            continue;
        }
        const auto number = parse_number(line.substr(0, tab));
        if (!number) {
            refuse("bad message number");
            continue;
        }
        std::string_view rest = line.substr(tab + 1);
        std::string_view uses_field;
        if (const std::size_t tab2 = rest.find('\t'); tab2 != std::string_view::npos) {
            uses_field = rest.substr(tab2 + 1);
            rest = rest.substr(0, tab2);
        }
        const auto wide_text = decode_utf8(rest);
        const auto wide_uses = decode_utf8(uses_field);
        if (!wide_text || !wide_uses) {
            refuse("not UTF-8");
            continue;
        }
        auto text = unescape(*wide_text);
        if (!text) {
            refuse("bad escape (only \\n, \\r, \\t and \\\\ are known)");
            continue;
        }
        if (entries.count(*number)) {
            refuse("message " + std::to_string(*number) + " given twice");
            continue;
        }
        entries[*number] = MessageEntry{std::move(*text), *wide_uses};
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
