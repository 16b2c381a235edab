// Selections of the drawing by entity type and by the extended data of an application ("QX_DD" texts tell the kind of
// a tagged entity by their first character). A set that is not made is left as {0, 0}.
#pragma once

#include "ads.h"

// Every entity of the type that passes the further filter (may be null) into *ss; *count its size, 0 when it cannot
// be measured; 1.
int SelectAllOfType(const wchar_t* type, const resbuf* filter, ads_name ss, long* count);
// For each type taken (LINE, 3DFACE, POLYLINE), every entity of it with extended data of the application; with a
// filter text each set is then narrowed to the entities whose "QX_DD" text holds it. 1, or 0 when a narrowing fails.
int SelectTaggedEntities(const wchar_t* app, const wchar_t* filter_text, ads_name lines, ads_name faces,
                         ads_name polylines, bool take_lines, bool take_faces, bool take_polylines);
// The set replaced by a new one of the entities whose text of the application holds the filter text; *count its size.
// 0 when a member cannot be read or added.
int NarrowByXdataText(const wchar_t* filter_text, const wchar_t* app, ads_name ss, long* count);
// Three new sets of the source's entities whose "QX_DD" text begins with 3, 4 or 5; 0 when the source cannot be
// measured or a member cannot be read or added.
int SplitByXdataKind(const ads_name source, ads_name kind3, ads_name kind4, ads_name kind5);
