// What the loader knows of a loaded module, for the other parts of the Windows layer.
#pragma once

#include "module_loading.h"
#include "resource_file.h"

namespace qxwin {

// The resources of a resource library; null for a shared library or an unknown handle.
const ResourceFile* resources_of(HMODULE module);
// The reason the last resource library could not be loaded ("" after a successful load).
const std::wstring& last_resource_error();

}  // namespace qxwin
