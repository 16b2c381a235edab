// The composition library as the product keeps it: any bytes as QXWALL.TXT on disk, read as the product reads it, a
// composition added to it (in metres and in millimetres); the records that were there survive unchanged, the new one
// comes last, and the file keeps its encoding. A library that does not read to its end is left as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ads.h"
#include "sandwich/composition_library.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Library() {
    static const fs::path file = [] {
        const fs::path folder = fs::temp_directory_path() / ("qx-library-fuzz-" + std::to_string(getpid()));
        fs::create_directories(folder);
        return folder / "QXWALL.TXT";
    }();
    return file;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The records of a library's text; whole is set when it read to its end.
grow_array Records(const std::string& bytes, text_encoding* encoding, int* whole) {
    text_file file{DecodeText(bytes, encoding), 0};
    grow_array list{0, 0, 10, nullptr};
    *whole = LibraryReadText(&file, &list);
    return list;
}

const wall_composition& At(const grow_array& list, int i) { return static_cast<const wall_composition*>(list.data)[i]; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int millimetres = 0; millimetres < 2; ++millimetres) {
        resbuf* t = millimetres ? acutBuildList(RTT, 0) : nullptr;
        acedPutSym(L"QX_UNITS_M-MM", t);
        acutRelRb(t);
        std::ofstream(Library(), std::ios::binary | std::ios::trunc) << bytes;
        text_encoding encoding;
        int whole = 0;
        grow_array before = Records(bytes, &encoding, &whole);

        wall_composition added{};
        SetDefaultComposition(&added);
        std::wcscpy(added.name, L"FUZZ ADDED \u0160");  // a name the ANSI code page holds
        const int status = LibraryInsertRecord(Library().wstring().c_str(), &added);
        const std::string written = ReadBytes(Library());
        if (!whole && (status != -1 || written != bytes)) std::abort();  // a damaged library is left as it was

        if (status == 0) {
            text_encoding again;
            int whole_again = 0;
            grow_array after = Records(written, &again, &whole_again);
            // Every record survives, the new one is the last, and the file keeps its encoding (ANSI may become
            // UTF-8 only when it cannot hold a name, which this one it can) and its line ends.
            if (!whole_again || after.count != before.count + 1) std::abort();
            for (int i = 0; i < before.count; ++i)
                if (CompositionText(&At(before, i)) != CompositionText(&At(after, i))) std::abort();
            if (CompositionText(&At(after, after.count - 1)) != CompositionText(&added)) std::abort();
            if (!before.count && written.starts_with("\xEF\xBB\xBF") != encoding.byte_order_mark) std::abort();
            if (before.count && (again.code_page != encoding.code_page ||
                                 again.byte_order_mark != encoding.byte_order_mark || again.ends != encoding.ends))
                std::abort();
            FreeCompositionList(&after);
        }
        FreeCompositionLayers(&added);
        FreeCompositionList(&before);
    }
    return 0;
}
