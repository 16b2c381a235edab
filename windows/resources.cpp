// Strings, icons and bitmaps of resource libraries.
#include "resources.h"

#include <algorithm>

#include "loaded_modules.h"

namespace {

const PictureResource* find_picture(const std::map<int, PictureResource>& table, LPCWSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    const auto it = table.find(static_cast<int>(reinterpret_cast<std::uintptr_t>(name)));
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
    if (!buffer || size < 1) return 0;
    buffer[0] = L'\0';
    const qxwin::ResourceFile* file = qxwin::resources_of(module);
    if (!file) return 0;
    const auto it = file->strings.find(static_cast<int>(id));
    if (it == file->strings.end()) return 0;
    const int n = std::min(static_cast<int>(it->second.size()), size - 1);
    std::copy_n(it->second.begin(), n, buffer);
    buffer[n] = L'\0';
    return n;
}

HICON LoadIconW(HINSTANCE module, LPCWSTR name) {
    const qxwin::ResourceFile* file = qxwin::resources_of(module);
    return file ? find_picture(file->icons, name) : nullptr;
}

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
    const qxwin::ResourceFile* file = qxwin::resources_of(module);
    return file ? find_picture(file->bitmaps, name) : nullptr;
}
