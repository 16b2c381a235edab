// The message file QX243.MSG and its printer.
#include "generator/message_file.h"

#include <algorithm>
#include <optional>

#include "ads.h"
#include "generator/gen_messages.h"
#include "generator/generator_state.h"
#include "generator/text_files.h"

namespace {

void Write(std::FILE* stream, const std::wstring& text) {
    const std::string bytes = EncodeText(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

}  // namespace

void FillMessageTable(const std::vector<std::wstring>* lines, message_table& table) {
    std::int32_t count = kMessageFileCount;
    if (lines && !lines->empty() && (!ParseInt(lines->front(), &count) || count < 0)) count = kMessageFileCount;
    count = std::min(count, kMessageFileMaxCount);
    table.formats.assign(static_cast<std::size_t>(count), kMessageFileDefault);
    for (std::size_t i = 0; lines && i < table.formats.size() && i + 1 < lines->size(); ++i)
        table.formats[i] = (*lines)[i + 1];
}

int LoadMessageFile() {
    const std::optional<std::wstring> path = FindInCurrentFolder(L"QX243.MSG");
    std::vector<std::wstring> lines;
    if (path) lines = ReadTextLines(*path);
    FillMessageTable(path ? &lines : nullptr, gen.file_messages);
    gen.file_messages.errors = stderr;
    return path ? 1 : 0;
}

void PrintFileMessage(int mode, int n, const wchar_t* text) {
    const message_table& table = gen.file_messages;
    const std::wstring given = text ? text : L"";
    const bool known = n >= 0 && static_cast<std::size_t>(n) < table.formats.size();
    const std::wstring line =
        known ? FillTextArguments(table.formats[n], {n > 5 ? L"\n\n" : L"", given.c_str()}) + L"\n" : given;
    if (mode == 1) {
        if (table.log) Write(table.log, line);
        return;
    }
    if (mode == 2 && table.errors) Write(table.errors, line);
    acutPrintf(L"%s", line.c_str());
}
