// The hatch settings of a sandwich-wall layer or band and the dialog "srafy" that edits them: a named pattern of the
// host's pattern file with a scale and an angle, or user-defined parallel lines with a spacing, an angle and an
// optional second set at right angles; plus whether the hatch is exploded. The settings can be copied from a hatch
// picked in the drawing, and the pattern chosen from pages of previews (dialog "select_hatch").
#pragma once

#include <cstddef>
#include <cstdint>

#include "ads_types.h"

constexpr std::size_t kHatchNameSize = 52;  // a pattern name; the dialog takes at most 50 characters

// A plain record, copied whole.
struct hatch_data {
    std::int32_t is_pattern;    // 1 a named pattern, 0 user-defined lines
    std::int32_t exploded;      // 0 or 1
    double angle;               // radians
    std::int32_t double_hatch;  // user-defined lines: a second set at 90 degrees
    double spacing;             // user-defined lines, drawing units
    wchar_t name[kHatchNameSize];
    std::int32_t scale_scaled;  // 1 once the scale was multiplied by the units factor (kept as it is here)
    double scale;               // named patterns
};

// Called after OK with the caller's record.
typedef void (*hatch_ok_fn)(hatch_data* record);

// Runs "srafy" of the DCL file through the dialog runner; on OK the record takes the edited settings and ok (none
// allowed) is called. 0, or -1 when the dialog cannot run.
int RunHatchDialog(int dcl_id, hatch_data* record, hatch_ok_fn ok);
// The settings of an entity's data with its ACAD xdata: the system's own hatch record, else a HATCH entity's groups.
// 0, or -1 (out untouched) when it carries no hatch settings.
int HatchFromEntity(const resbuf* data, hatch_data* out);
// 1 when the hatch pattern file has a section of that name, else 0 (a missing or unreadable file is announced).
int HatchPatternExists(const wchar_t* name);
// Radians to the units of AUNITS and back: decimal degrees, grads, radians, quarter turns (AUNITS 4). 0, or -1 with
// the value unchanged for an AUNITS without a rule (1: such angles are shown and read as radians).
int AngleToDialog(double* angle);
int AngleFromDialog(double* angle);
