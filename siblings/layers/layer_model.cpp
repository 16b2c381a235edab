#include "layers/layer_model.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "text_conversion.h"

namespace qx::layers {
namespace {

// The default model, in the file format (data/layers/qclayers.txt holds the same).
constexpr std::wstring_view kDefaultModel =
    LR"(
construction S1 Building
group TK TK0 1 Outer walls
group NK NK0 5 Inner walls
group FN FN0 3 Foundations
group SY SY0 7 Symbols
group TA TA0 7 Site plan
group SC SC0 7 Sections
group SF SF0 7 Sheet formats
group IZ IZ0 4 Insulation
floor 01 0 2.6 3 Ground floor
floor 02 3 2.6 3 First floor
code M 1 CONTINUOUS
code 3 3 CONTINUOUS
code 2S 7 CONTINUOUS
code 2U 8 CONTINUOUS
code 2O 1 DIVIDE
code 2I 2 CONTINUOUS
code 2W 6 CONTINUOUS
code 2H 8 CONTINUOUS
code 2C 9 CONTINUOUS
code 24 4 CONTINUOUS
code 2P 3 DASHED
code 2A 6 CONTINUOUS
)";

template <class T>
const T* find_by_code(const std::vector<T>& items, std::wstring_view code) {
    for (const T& item : items)
        if (same_code(item.code, code)) return &item;
    return nullptr;
}

// Codes go into layer and UCS names: letters, digits, '_', '-' and '$' only.
bool is_code(const std::wstring& s, size_t min_len, size_t max_len) {
    if (s.size() < min_len || s.size() > max_len) return false;
    for (wchar_t c : s)
        if (!std::iswalnum(c) && c != L'_' && c != L'-' && c != L'$') return false;
    return true;
}

// A line's fields: blank-separated words, the last field taking the rest of the line.
struct Fields {
    std::vector<std::wstring> words;
    std::wstring rest;
};

Fields split(const std::wstring& line, size_t words) {
    Fields f;
    std::wistringstream in(line);
    std::wstring w;
    while (f.words.size() < words && in >> w) f.words.push_back(w);
    std::getline(in, f.rest);
    const size_t first = f.rest.find_first_not_of(L" \t");
    const size_t last = f.rest.find_last_not_of(L" \t\r");
    f.rest = first == std::wstring::npos ? L"" : f.rest.substr(first, last - first + 1);
    return f;
}

bool read_number(const std::wstring& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

bool read_colour(const std::wstring& s, int& out) {
    double d = 0;
    // The range is checked before the conversion: a number beyond int has no int value.
    if (!read_number(s, d) || d < 1 || d > 255 || d != std::floor(d)) return false;
    out = static_cast<int>(d);
    return true;
}

// Reads one record into the model; answers an error text, empty when the line is good.
std::wstring read_record(const std::wstring& kind, const std::wstring& line, LayerModel& m) {
    if (kind == L"construction") {
        Fields f = split(line, 2);
        if (f.words.size() < 2 || !is_code(f.words[1], 2, 2)) return L"a construction needs a 2-character code";
        if (find_construction(m, f.words[1])) return L"construction " + f.words[1] + L" given twice";
        m.constructions.push_back({f.words[1], f.rest});
    } else if (kind == L"group") {
        Fields f = split(line, 4);
        ElementGroup g;
        if (f.words.size() < 4 || !is_code(f.words[1], 1, 4) || !is_code(f.words[2], 3, 3) ||
            !read_colour(f.words[3], g.colour))
            return L"a group needs a code of 1-4 characters, a 3-character layer part and a colour 1-255";
        if (find_group(m, f.words[1])) return L"group " + f.words[1] + L" given twice";
        g.code = f.words[1];
        g.layer_part = f.words[2];
        g.name = f.rest;
        m.groups.push_back(g);
    } else if (kind == L"floor") {
        Fields f = split(line, 5);
        Floor fl;
        if (f.words.size() < 5 || !is_code(f.words[1], 2, 2) || !read_number(f.words[2], fl.level) ||
            !read_number(f.words[3], fl.clear_height) || !read_number(f.words[4], fl.storey_height) ||
            fl.clear_height <= 0 || fl.storey_height <= 0)
            return L"a floor needs a 2-character code, its level and two positive heights";
        if (find_floor(m, f.words[1])) return L"floor " + f.words[1] + L" given twice";
        fl.code = f.words[1];
        fl.name = f.rest;
        m.floors.push_back(fl);
    } else if (kind == L"code") {
        Fields f = split(line, 4);
        LayerCode c;
        if (f.words.size() < 4 || !is_code(f.words[1], 1, 2) || !read_colour(f.words[2], c.colour) ||
            !is_code(f.words[3], 1, 31) || !f.rest.empty())
            return L"a layer code needs a code of 1-2 characters, a colour 1-255 and a linetype";
        if (find_layer_code(m, f.words[1])) return L"layer code " + f.words[1] + L" given twice";
        c.code = f.words[1];
        c.linetype = f.words[3];
        m.codes.push_back(c);
    } else if (kind == L"current") {
        Fields f = split(line, 4);
        if (f.words.size() < 4 || !f.rest.empty()) return L"current needs a construction, a group and a floor";
        m.start_construction = f.words[1];
        m.start_group = f.words[2];
        m.start_floor = f.words[3];
    } else {
        return L"unknown record " + kind;
    }
    return L"";
}

}  // namespace

ModelLoad parse_layer_model(std::wstring_view text) {
    ModelLoad load;
    LayerModel& m = load.model;
    std::wistringstream in{std::wstring(text)};
    std::wstring line;
    int number = 0;
    std::wstring error;
    int current_line = 0;
    while (error.empty() && std::getline(in, line)) {
        ++number;
        std::wistringstream words(line);
        std::wstring kind;
        if (!(words >> kind) || kind[0] == L'#') continue;
        error = read_record(kind, line, m);
        if (kind == L"current") current_line = number;
    }
    if (!error.empty()) {
        load.error = L"line " + std::to_wstring(number) + L": " + error;
        return load;
    }
    if (m.constructions.empty() || m.groups.empty() || m.floors.empty()) {
        load.error = L"at least one construction, one group and one floor are needed";
        return load;
    }
    if (current_line == 0) {
        m.start_construction = m.constructions.front().code;
        m.start_group = m.groups.front().code;
        m.start_floor = m.floors.front().code;
    } else if (!find_construction(m, m.start_construction) || !find_group(m, m.start_group) ||
               !find_floor(m, m.start_floor)) {
        load.error =
            L"line " + std::to_wstring(current_line) + L": current names an unknown construction, group or floor";
        return load;
    }
    load.ok = true;
    return load;
}

ModelLoad load_layer_model(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ModelLoad load;
        load.error = L"cannot open the file";
        return load;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return parse_layer_model(DecodeText(bytes));
}

bool same_code(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && lstrcmpiW(std::wstring(a).c_str(), std::wstring(b).c_str()) == 0;
}

LayerModel default_layer_model() { return parse_layer_model(kDefaultModel).model; }

const Construction* find_construction(const LayerModel& m, std::wstring_view code) {
    return find_by_code(m.constructions, code);
}
const ElementGroup* find_group(const LayerModel& m, std::wstring_view code) { return find_by_code(m.groups, code); }
const Floor* find_floor(const LayerModel& m, std::wstring_view code) { return find_by_code(m.floors, code); }
const LayerCode* find_layer_code(const LayerModel& m, std::wstring_view code) { return find_by_code(m.codes, code); }

std::wstring layer_base(const Construction& c, const ElementGroup& g, const Floor& f) {
    return c.code + g.layer_part + f.code;
}

}  // namespace qx::layers
