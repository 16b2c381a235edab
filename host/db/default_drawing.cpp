// What a new drawing holds before anything is drawn: the tables with their standard records, model and paper space
// with their layouts, the named-object dictionary and the header variables.
#include <algorithm>
#include <tuple>

#include "db/database.h"

namespace qx::db {

namespace {

Object make_table(const wchar_t* type) {
    Object table;
    table.type = L"TABLE";
    table.data = {Group(2, type), Group(100, L"AcDbSymbolTable"), Group(70, 0)};
    if (std::wstring(type) == L"DIMSTYLE") {
        table.data.emplace_back(100, L"AcDbDimStyleTable");
        table.data.emplace_back(71, 0);
    }
    return table;
}

Groups layout_data(const wchar_t* name, int tab_order, Handle block_record) {
    return {Group(100, L"AcDbPlotSettings"),
            Group(1, L""),
            Group(2, L"none_device"),
            Group(4, L""),
            Group(6, L""),
            Group(40, Value(0.0)),
            Group(41, Value(0.0)),
            Group(42, Value(0.0)),
            Group(43, Value(0.0)),
            Group(44, Value(0.0)),
            Group(45, Value(0.0)),
            Group(46, Value(0.0)),
            Group(47, Value(0.0)),
            Group(48, Value(0.0)),
            Group(49, Value(0.0)),
            Group(140, Value(0.0)),
            Group(141, Value(0.0)),
            Group(142, Value(1.0)),
            Group(143, Value(1.0)),
            Group(70, tab_order == 0 ? 1024 : 0),
            Group(72, 1),
            Group(73, 0),
            Group(74, 5),
            Group(7, L""),
            Group(75, 16),
            Group(76, 0),
            Group(77, 2),
            Group(78, 300),
            Group(147, Value(1.0)),
            Group(148, Value(0.0)),
            Group(149, Value(0.0)),
            Group(100, L"AcDbLayout"),
            Group(1, name),
            Group(70, 1),
            Group(71, tab_order),
            Group(10, Point{0, 0, 0, false}),
            Group(11, Point{420, 297, 0, false}),
            Group(12, Point{0, 0, 0}),
            Group(14, Point{1e20, 1e20, 1e20}),
            Group(15, Point{-1e20, -1e20, -1e20}),
            Group(146, Value(0.0)),
            Group(13, Point{0, 0, 0}),
            Group(16, Point{1, 0, 0}),
            Group(17, Point{0, 1, 0}),
            Group(76, 0),
            Group(330, Ref{block_record})};
}

}  // namespace

void Database::make_default_drawing() {
    complete();
    clear_journal();
}

bool Database::complete() {
    for (const wchar_t* type : kTableTypes)
        if (!table(type) && !add(make_table(type))) return false;
    if (!named_objects_) {
        Object nod;
        nod.type = L"DICTIONARY";
        nod.data = {Group(100, L"AcDbDictionary"), Group(281, 1)};
        if (!add(std::move(nod))) return false;
    }

    const std::pair<const wchar_t*, Groups> records[] = {
        {L"VPORT",
         {Group(2, L"*Active"),
          Group(70, 0),
          Group(10, Point{0, 0, 0, false}),
          Group(11, Point{1, 1, 0, false}),
          Group(12, Point{0, 0, 0, false}),
          Group(13, Point{0, 0, 0, false}),
          Group(14, Point{10, 10, 0, false}),
          Group(15, Point{10, 10, 0, false}),
          Group(16, Point{0, 0, 1}),
          Group(17, Point{0, 0, 0}),
          Group(40, Value(1000.0)),
          Group(41, Value(1.34)),
          Group(42, Value(50.0)),
          Group(43, Value(0.0)),
          Group(44, Value(0.0)),
          Group(50, Value(0.0)),
          Group(51, Value(0.0)),
          Group(71, 0),
          Group(72, 1000),
          Group(73, 1),
          Group(74, 3),
          Group(75, 0),
          Group(76, 0),
          Group(77, 0),
          Group(78, 0)}},
        {L"LTYPE",
         {Group(2, L"ByBlock"), Group(70, 0), Group(3, L""), Group(72, 65), Group(73, 0), Group(40, Value(0.0))}},
        {L"LTYPE",
         {Group(2, L"ByLayer"), Group(70, 0), Group(3, L""), Group(72, 65), Group(73, 0), Group(40, Value(0.0))}},
        {L"LTYPE",
         {Group(2, L"Continuous"), Group(70, 0), Group(3, L"Solid line"), Group(72, 65), Group(73, 0),
          Group(40, Value(0.0))}},
        {L"LAYER", {Group(2, L"0"), Group(70, 0), Group(62, 7), Group(6, L"Continuous"), Group(370, -3)}},
        {L"STYLE",
         {Group(2, L"Standard"), Group(70, 0), Group(40, Value(0.0)), Group(41, Value(1.0)), Group(50, Value(0.0)),
          Group(71, 0), Group(42, Value(2.5)), Group(3, L"txt"), Group(4, L"")}},
        {L"APPID", {Group(2, L"ACAD"), Group(70, 0)}},
        {L"DIMSTYLE", {Group(2, L"Standard"), Group(70, 0)}},
    };
    for (const auto& [type, data] : records)
        if (!find_record(type, group_string(data, 2)) && !add_record(type, data)) return false;

    Handle model = find_block(L"*Model_Space");
    if (!model && !(model = add_block(L"*Model_Space", Point{}))) return false;
    Handle paper = find_block(L"*Paper_Space");
    if (!paper) {
        if (!(paper = add_block(L"*Paper_Space", Point{}))) return false;
        for (Handle part : {find(paper)->block_begin, find(paper)->block_end})
            find(part)->data.insert(find(part)->data.begin() + 1, Group(67, 1));
    }

    if (!dict_get(named_objects_, L"ACAD_GROUP") && !add_dictionary(named_objects_, L"ACAD_GROUP")) return false;
    if (!dict_get(named_objects_, L"ACAD_LAYOUT")) {
        const Handle layouts = add_dictionary(named_objects_, L"ACAD_LAYOUT");
        if (!layouts) return false;
        for (auto [name, record, order] : {std::tuple{L"Model", model, 0}, std::tuple{L"Layout1", paper, 1}}) {
            Object layout;
            layout.type = L"LAYOUT";
            layout.owner = layouts;
            layout.data = layout_data(name, order, record);
            layout.reactors = {layouts};
            const Handle h = add(std::move(layout), false);
            if (!h) return false;
            dict_set(layouts, name, h);
            if (Group* g = find_group(find(record)->data, 340))
                g->value = Ref{h};
            else
                find(record)->data.emplace_back(340, Ref{h});
        }
    }
    // A plot-style dictionary always holds "Normal", the style layers without one of their own are plotted with: a
    // placeholder (an entry naming another object is replaced).
    const Handle plot_styles = dict_get(named_objects_, L"ACAD_PLOTSTYLENAME");
    const Object* plot_styles_obj = find(plot_styles);
    const Object* normal_obj = find(dict_get(plot_styles, L"Normal"));
    if (plot_styles_obj &&
        (plot_styles_obj->type == L"DICTIONARY" || plot_styles_obj->type == L"ACDBDICTIONARYWDFLT") &&
        (!normal_obj || normal_obj->type != L"ACDBPLACEHOLDER")) {
        Object normal;
        normal.type = L"ACDBPLACEHOLDER";
        normal.owner = plot_styles;
        normal.reactors = {plot_styles};
        const Handle h = add(std::move(normal), false);
        if (!h) return false;
        dict_set(plot_styles, L"Normal", h);
    }
    const bool has_layout_class = std::any_of(extras.classes.begin(), extras.classes.end(),
                                              [](const Groups& c) { return group_string(c, 1) == L"LAYOUT"; });
    if (!has_layout_class)
        extras.classes.push_back({Group(1, L"LAYOUT"), Group(2, L"AcDbLayout"), Group(3, L"ObjectDBX Classes"),
                                  Group(90, 0), Group(91, 2), Group(280, 0), Group(281, 0)});

    auto point = [](double x, double y, double z) { return Groups{Group(10, Point{x, y, z})}; };
    auto point2 = [](double x, double y) { return Groups{Group(10, Point{x, y, 0, false})}; };
    const HeaderVariable defaults[] = {
        {L"$ACADVER", {Group(1, L"AC1021")}},
        {L"$DWGCODEPAGE", {Group(3, L"ANSI_1250")}},
        {L"$INSBASE", point(0, 0, 0)},
        {L"$EXTMIN", point(1e20, 1e20, 1e20)},
        {L"$EXTMAX", point(-1e20, -1e20, -1e20)},
        {L"$LIMMIN", point2(0, 0)},
        {L"$LIMMAX", point2(420, 297)},
        {L"$LTSCALE", {Group(40, Value(1.0))}},
        {L"$TEXTSTYLE", {Group(7, L"Standard")}},
        {L"$CLAYER", {Group(8, L"0")}},
        {L"$CELTYPE", {Group(6, L"ByLayer")}},
        {L"$CECOLOR", {Group(62, 256)}},
        {L"$DIMSTYLE", {Group(2, L"Standard")}},
        {L"$MEASUREMENT", {Group(70, 1)}},
        {L"$INSUNITS", {Group(70, 6)}},
    };
    for (const HeaderVariable& v : defaults)
        if (!header(v.name)) header_.push_back(v);
    return true;
}

}  // namespace qx::db
