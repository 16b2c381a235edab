// A normalised text of a whole drawing, to compare databases: every live object by handle with its owner, type,
// groups, xdata, extension dictionary, reactors and order, and the header variables ($HANDSEED left out).
#pragma once

#include <sstream>
#include <string>

#include "db/database.h"

namespace qx::test {

inline std::wstring describe(const db::Group& g) {
    std::wostringstream out;
    out << g.code << '=';
    switch (g.value.index()) {
        case 0:
            out << g.as_int();
            break;
        case 1:
            out << g.as_real();
            break;
        case 2:
        case 6:
            out << '"' << g.as_string() << '"';
            break;
        case 3: {
            const db::Point& p = g.as_point();
            out << '(' << p.x << ',' << p.y;
            if (p.has_z) out << ',' << p.z;
            out << ')';
            break;
        }
        case 4:
            out << '#' << std::hex << g.as_handle() << std::dec;
            break;
        case 5:
            out << "bin" << g.as_binary().size();
            break;
    }
    return out.str();
}

inline std::wstring summary(const db::Database& db) {
    std::wostringstream out;
    out.precision(17);
    for (const db::HeaderVariable& v : db.header_variables()) {
        if (v.name == L"$HANDSEED") continue;
        out << v.name;
        for (const db::Group& g : v.value) out << ' ' << describe(g);
        out << '\n';
    }
    for (const auto& [h, obj] : db.objects()) {
        if (obj->erased) continue;
        out << std::hex << h << std::dec << ' ' << obj->type.str() << " owner " << std::hex << obj->owner << std::dec;
        for (const db::Group& g : obj->data) {
            // A table's record count is worked out when the file is written.
            if (obj->type == L"TABLE" && g.code == 70) continue;
            out << ' ' << describe(g);
        }
        for (const db::Group& g : obj->xdata) out << " x" << describe(g);
        if (obj->extension_dictionary) out << " xdict " << std::hex << obj->extension_dictionary << std::dec;
        for (db::Handle r : obj->reactors) out << " reactor " << std::hex << r << std::dec;
        for (db::Handle c : obj->children) {
            const db::Object* child = db.find(c);
            if (child && !child->erased) out << " child " << std::hex << c << std::dec;
        }
        if (obj->block_begin) out << " begin " << std::hex << obj->block_begin << " end " << obj->block_end << std::dec;
        out << '\n';
    }
    return out.str();
}

}  // namespace qx::test
