// Small helpers the host's commands share: UCS to world, entity making, keyword prompts.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "ads.h"
#include "ads/ads_resbuf.h"
#include "db/database.h"
#include "editor/ucs.h"

namespace qx {

Vec3 to_world(const ads_point p);
Vec3 to_world_displacement(const Vec3& d);

// Says why a command failed; from a script that is an error of the session, as a refused answer is. RTERROR.
int command_failed(const std::wstring& message);

// Says that a command could not make what it makes ("entity", "group", ...), and that the drawing has no handle
// left when so; a command failure. RTERROR.
int not_made(const std::wstring& what);
// Makes an entity from a result-buffer chain (released here); the new entity's handle, or 0 when refused, which is
// said as not_made says it.
db::Handle make_entity(resbuf* list);

// Asks "Select objects: " and answers the selected main entities; status RTNORM, RTCAN, or RTERROR (none).
int select_objects(std::vector<db::Handle>& handles);

// Asks for a keyword of the list; Enter answers the default (empty: RTNONE). RTNORM with the keyword.
int ask_keyword(const wchar_t* prompt, const wchar_t* keywords, const std::wstring& fallback, std::wstring& answer);
// Asks for a text (spaces allowed); Enter answers the default.
int ask_text(const wchar_t* prompt, const std::wstring& fallback, std::wstring& answer);

// A file by name as acedFindFile finds it (current folder, drawing folder, support path); empty when not found.
std::wstring find_support_file(const std::wstring& name);

// An integer system variable, or the fallback.
int var_int(const wchar_t* name, int fallback);

}  // namespace qx
