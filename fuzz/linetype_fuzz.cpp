// Linetype definition files (.lin) as the LINETYPE command loads them: any bytes as a .lin file, each of its first
// linetypes loaded by name into a drawing, which is then saved and read again; the linetype keeps its dashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/session.h"
#include "commands/command_line.h"
#include "core/document.h"
#include "core/paths.h"
#include "core/text.h"
#include "db/database.h"
#include "dxf/dxf.h"
#include "editor/input_queue.h"

namespace {

namespace fs = std::filesystem;

// The dash lengths (group 49) of a drawing's linetype; empty when it has none of that name.
std::vector<double> Dashes(const qx::db::Database& d, const std::wstring& name) {
    std::vector<double> dashes;
    if (const qx::db::Object* lt = d.find(d.find_record(L"LTYPE", name))) {
        for (const qx::db::Group& g : lt->data)
            if (g.code == 49) dashes.push_back(g.as_real());
    }
    return dashes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path file = [] {
        const fs::path folder = fs::temp_directory_path() / ("qx-linetype-fuzz-" + std::to_string(getpid()));
        fs::create_directories(folder);
        qx::start_session();
        return folder / "fuzz.lin";
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    // The names of the file's first linetypes, as a user would type them.
    std::vector<std::wstring> names;
    for (const std::wstring& line : [&] {
             std::vector<std::wstring> lines;
             const std::wstring text = qx::decode_text(bytes);
             for (std::size_t at = 0; at < text.size() && lines.size() < 8;) {
                 const std::size_t end = std::min(text.find(L'\n', at), text.size());
                 lines.push_back(text.substr(at, end - at));
                 at = end + 1;
             }
             return lines;
         }()) {
        const std::wstring name = line.substr(0, line.find_first_of(L",\r"));
        if (name.size() > 1 && name[0] == L'*' && name.find(L'<') == std::wstring::npos)
            names.push_back(name.substr(1));
    }
    for (const std::wstring& name : names) {
        qx::Document* previous = &qx::current_document();
        auto owned = std::make_unique<qx::Document>();
        qx::Document* doc = owned.get();
        qx::open_documents().push_back(std::move(owned));
        qx::make_current(doc);
        qx::clear_input();
        qx::reset_command_line();
        qx::queue_script_text(L"LINETYPE\nLoad\n" + name + L"\n" + qx::from_path(file) + L"\n\n");
        qx::run_command_line();
        const qx::db::Database& drawing = qx::db::current_database();
        std::string error;
        const auto again = qx::dxf::read_dxf(qx::dxf::write_dxf(drawing), &error);
        if (!again || Dashes(*again, name) != Dashes(drawing, name)) std::abort();
        qx::clear_input();
        qx::make_current(previous);
        std::erase_if(qx::open_documents(), [&](const auto& d) { return d.get() == doc; });
    }
    return 0;
}
