// The roof-window library and its file.
#include "rwin/roof_window_library.h"

#include <algorithm>
#include <charconv>
#include <cwctype>
#include <numeric>

#include "text_conversion.h"

namespace qx::rwin {

namespace {

std::wstring trim(std::wstring_view text) {
    const size_t first = text.find_first_not_of(L" \t\r");
    if (first == std::wstring_view::npos) return L"";
    return std::wstring(text.substr(first, text.find_last_not_of(L" \t\r") - first + 1));
}

bool same(std::wstring_view a, std::wstring_view b) {
    return lstrcmpiW(std::wstring(a).c_str(), std::wstring(b).c_str()) == 0;
}

bool is_length(const std::wstring& text) {
    std::string ascii;
    for (wchar_t c : text) {
        if (c > 127) return false;
        ascii += static_cast<char>(c);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return !ascii.empty() && error == std::errc() && end == ascii.data() + ascii.size() && value >= 0 && value < 1e6;
}

template <class T>
std::vector<size_t> order(const std::vector<T>& items, int sort) {
    std::vector<size_t> positions(items.size());
    std::iota(positions.begin(), positions.end(), size_t{0});
    if (sort == 1 || sort == 2) {
        std::stable_sort(positions.begin(), positions.end(), [&](size_t a, size_t b) {
            const int c = lstrcmpiW(items[a].name.c_str(), items[b].name.c_str());
            return sort == 1 ? c < 0 : c > 0;
        });
    }
    return positions;
}

}  // namespace

std::optional<RoofWindowProduct> parse_product(std::wstring_view record, std::wstring* error) {
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (size_t at; (at = record.find(L';', start)) != std::wstring_view::npos; start = at + 1)
        fields.push_back(trim(record.substr(start, at - start)));
    fields.push_back(trim(record.substr(start)));
    const auto fail = [&](const std::wstring& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    if (fields.size() != 6)
        return fail(L"a product has six fields separated by \";\", not " + std::to_wstring(fields.size()));
    if (fields[0].empty()) return fail(L"a product without a name");
    RoofWindowProduct product;
    product.name = fields[0];
    for (int i = 0; i < 4; ++i) {
        if (!is_length(fields[1 + i])) return fail(L"\"" + fields[1 + i] + L"\" is no length in metres");
        product.sizes[i] = fields[1 + i];
    }
    product.code = fields[5];
    return product;
}

LibraryRead parse_library(std::wstring_view text) {
    LibraryRead read;
    RoofWindowMaker* maker = nullptr;
    int number = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring_view::npos) end = text.size();
        const std::wstring line = trim(text.substr(start, end - start));
        start = end + 1;
        ++number;
        const auto report = [&](const std::wstring& why) {
            read.errors.push_back(L"line " + std::to_wstring(number) + L": " + why);
        };
        if (line.empty() || line[0] == L';') continue;
        if (line[0] == L'[') {
            const size_t close = line.rfind(L']');
            const std::wstring name = close == std::wstring::npos ? L"" : trim(line.substr(1, close - 1));
            const std::wstring rest = close == std::wstring::npos ? L"" : trim(line.substr(close + 1));
            maker = nullptr;
            if (close == std::wstring::npos || name.empty()) {
                report(L"a manufacturer is \"[NAME]\", optionally followed by \"readonly\"");
            } else if (!rest.empty() && !same(rest, L"readonly")) {
                report(L"\"" + rest + L"\" after a manufacturer, where only \"readonly\" may stand");
            } else if (find_maker(read.library, name)) {
                report(L"the manufacturer \"" + name + L"\" is there already");
            } else {
                read.library.makers.push_back({name, !rest.empty(), {}});
                maker = &read.library.makers.back();
            }
            continue;
        }
        std::wstring why;
        auto product = parse_product(line, &why);
        if (!maker) {
            report(L"a product before its manufacturer (or under one left out)");
        } else if (!product) {
            report(why);
        } else if (find_product(*maker, product->name)) {
            report(L"the product \"" + product->name + L"\" is there already");
        } else {
            maker->products.push_back(std::move(*product));
        }
    }
    return read;
}

std::wstring format_library(const RoofWindowLibrary& library) {
    std::wstring text =
        L"; The roof-window library: \"[MANUFACTURER]\" (\"readonly\" after it: one the user cannot change),\r\n"
        L"; then its products: NAME ; WIDTH ; HEIGHT ; DIMENSION 3 ; DIMENSION 4 ; OPENING TYPE (metres).\r\n";
    for (const RoofWindowMaker& maker : library.makers) {
        text += L"[" + maker.name + L"]" + (maker.read_only ? L" readonly" : L"") + L"\r\n";
        for (const RoofWindowProduct& p : maker.products) {
            text += p.name;
            for (const std::wstring& size : p.sizes) text += L" ; " + size;
            text += L" ; " + p.code + L"\r\n";
        }
    }
    return text;
}

std::vector<size_t> maker_order(const RoofWindowLibrary& library, int sort) { return order(library.makers, sort); }
std::vector<size_t> product_order(const RoofWindowMaker& maker, int sort) { return order(maker.products, sort); }

RoofWindowMaker* find_maker(RoofWindowLibrary& library, std::wstring_view name) {
    for (RoofWindowMaker& m : library.makers)
        if (same(m.name, name)) return &m;
    return nullptr;
}

RoofWindowProduct* find_product(RoofWindowMaker& maker, std::wstring_view name) {
    for (RoofWindowProduct& p : maker.products)
        if (same(p.name, name)) return &p;
    return nullptr;
}

}  // namespace qx::rwin
