// The section settings dialogs and the dependent course values.
#include "foundations/basement_settings.h"

#include <cmath>
#include <cwchar>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "ads.h"
#include "foundations/basement_dialog.h"
#include "foundations/basement_profiles.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/value_helpers.h"
#include "toolkit/dialog_runner.h"
#include "walls/wall_params.h"

namespace {

// The least height or strip width the validators accept, in drawing units. A step may fall short
// of zero by the same amount, so rounding left over from the subtractions does not get a zero step
// refused.
constexpr double kTolerance = 0.0001;

basement_params& B() { return BasementDialogBlock; }
// Returns a reference into the live block, so a write through it changes the foundation parameters
// at once.
double& C(int i) { return BasementDialogBlock.courses[i]; }
bool Flag(int bit) { return B().flags & bit; }
bool LeftCalculated() { return Flag(BASE_CALC_LEFT); }

ads_hdlg settings_handle = nullptr;  // kept while the dialog is open, also across picks
std::int16_t type_before = -1;       // the type the popup came from; -1 from the settings button
help_ref settings_help{};

// Without a dialog handle the helpers do nothing, so the value code can run with no dialog open.
void Set(ads_hdlg h, const wchar_t* key, const wchar_t* value) {
    if (h) ads_set_tile(h, key, value);
}
void Mode(ads_hdlg h, const wchar_t* key, short mode) {
    if (h) ads_mode_tile(h, key, mode);
}
void Toggle(ads_hdlg h, const wchar_t* key, bool on) { Set(h, key, on ? L"1" : L"0"); }
void SetReal(ads_hdlg h, const wchar_t* key, double value) { Set(h, key, JRealToStr(value, GetLinPrec())); }

// Shows the message in the dialog and answers 1, the validators' result for a refused value; 0
// lets it through.
int Refused(ads_hdlg h, short message) {
    ShowFieldError(h, HGetMessage(2, message));
    return 1;
}

// The calculated height and distance of a side (course table positions).
int CalculatedHeight(const basement_params& b, bool left) {
    // Reads the block passed in and not the live one, because CheckCourseValue works on a copy.
    const auto flag = [&](int bit) { return (b.flags & bit) != 0; };
    // The middle bit is tested first on purpose. SetSettingsTiles can add it beside an upper bit
    // still set for type 1 or 3, and the middle course must then win. With no middle or upper bit
    // the lower course is taken.
    if (left)
        return flag(BASE_LEFT_MIDDLE_HEIGHT) ? COURSE_LH1 : flag(BASE_LEFT_UPPER_HEIGHT) ? COURSE_LH2 : COURSE_LH0;
    return flag(BASE_RIGHT_MIDDLE_HEIGHT) ? COURSE_RH1 : flag(BASE_RIGHT_UPPER_HEIGHT) ? COURSE_RH2 : COURSE_RH0;
}
int CalculatedDistance(const basement_params& b, bool left) {
    // Only type 2 has middle steps, so a middle bit left from it is ignored for the other types
    // and the lower step is used.
    const bool middle = (b.flags & (left ? BASE_LEFT_MIDDLE_DIST : BASE_RIGHT_MIDDLE_DIST)) && b.type_index == 2;
    return left ? (middle ? COURSE_LD1 : COURSE_LD0) : (middle ? COURSE_RD1 : COURSE_RD0);
}

// The value a record edits: a course table position, or kStrip for the upper strip width.
constexpr int kStrip = -1;
int FieldOf(const basement_params& b, const double* value) {
    // The position comes from pointer arithmetic, so value must point into this same b. The
    // records point into BasementDialogBlock; with a copy of the block the result would be
    // meaningless.
    return value == &b.upper_width ? kStrip : static_cast<int>(value - b.courses);
}
bool IsHeight(int field) {
    // Relies on the three heights of a side being numbered one after another in the course table.
    return (field >= COURSE_LH0 && field <= COURSE_LH2) || (field >= COURSE_RH0 && field <= COURSE_RH2);
}

// Sets the value and moves the calculated ones so that the section stays closed. A course height is taken up by the
// calculated height of its own side when the upper edge is constant or the side is the calculated one; otherwise
// the upper edge and the calculated side's height follow it. A step is taken off the upper strip, or with a constant
// strip off the calculated step of the calculated side; the strip is taken off the calculated steps. A symmetrical
// section then mirrors the side the flags keep, which takes a step off the strip a second time.
void MoveCalculatedValues(basement_params& b, int field, double x) {
    const bool left_calc = b.flags & BASE_CALC_LEFT;
    if (field == kStrip) {
        // With symmetry both sides give up half. On a base of 100 with steps of 30 and a strip of
        // 40, a strip of 50 lowers each step to 25, and the mirroring at the end works out 100 - 2
        // * 25 = 50 again.
        const double change = x - b.upper_width;
        if (b.flags & BASE_SYMMETRICAL) {
            for (bool left : {true, false}) b.courses[CalculatedDistance(b, left)] -= change / 2;
        } else {
            b.courses[CalculatedDistance(b, left_calc)] -= change;
        }
        b.upper_width = x;
    } else {
        // The difference must be taken before the new value is stored. If the field is itself the
        // calculated one, the subtraction further down cancels the entry and the old value
        // returns; UpdateCalcRows disables such height rows.
        const double change = x - b.courses[field];
        b.courses[field] = x;
        if (IsHeight(field)) {
            // Tells the sides apart by table position: the left heights must be numbered below
            // COURSE_RD0 and the right ones above it.
            const bool left = field < COURSE_RD0;
            if ((b.flags & BASE_CONST_UPPER_HEIGHT) || left == left_calc) {
                // The sum of the side's heights stays the same. With the middle height calculated,
                // raising the lower one from 30 to 35 brings a middle height of 40 down to 35, and
                // the upper edge does not move.
                b.courses[CalculatedHeight(b, left)] -= change;
            } else {
                // The edited side grows, so the upper edge and the other side must grow with it.
                // With the left side calculated, a right height going from 30 to 35 adds 5 to the
                // left calculated height and 5 to the upper edge, and both sides still end level.
                b.courses[CalculatedHeight(b, left_calc)] += change;
                b.upper_height += change;
            }
        } else if (b.flags & BASE_CONST_UPPER_WIDTH) {
            // Strip and base width both hold, so the calculated side pays whichever side was
            // edited. With the left side calculated, a right step going from 20 to 25 takes the
            // left calculated step from 20 to 15.
            b.courses[CalculatedDistance(b, left_calc)] -= change;
        } else {
            b.upper_width -= change;
        }
    }
    // No handle is passed, because b may be the validator's copy and must not reach the tiles. On
    // a base of 100 with steps of 30, strip 40 and the left side calculated, a right step of 35
    // first makes the strip 35, then the mirroring makes it 100 - 2 * 35 = 30.
    if (b.flags & BASE_SYMMETRICAL) SymmetriseCourses(&b, nullptr);
}

// Whether a stepped type's section has the course: the middle steps only with two steps, the upper courses not with
// one step.
bool HasCourse(int type, int course) {
    if (course == COURSE_LD1 || course == COURSE_RD1) return type == 2;
    if (course == COURSE_LH2 || course == COURSE_RH2) return type != 1;
    return true;
}
// The message that names each course.
const struct {
    // The order of the entries decides which course is named when a change would push several
    // below their limit.
    int course;
    short message;
} kCourseMessages[] = {{COURSE_LH0, 60}, {COURSE_LH1, 59}, {COURSE_LH2, 58}, {COURSE_RH0, 61}, {COURSE_RH1, 63},
                       {COURSE_RH2, 62}, {COURSE_LD0, 56}, {COURSE_LD1, 57}, {COURSE_RD0, 54}, {COURSE_RD1, 55}};

// Validator of every course value and the upper strip: a height must be above nothing and a step not negative; the
// values the change moves (worked out on a copy, as the change itself will move them) must not fall below nothing,
// the first that would is named. Values the change leaves alone or raises are not held against it.
int CheckCourseValue(ads_hdlg h, int field, double x) {
    // These two tests look at the typed value alone. The strip has no such test and is judged by
    // its result at the end.
    if (field != kStrip && IsHeight(field) && x < kTolerance) return Refused(h, 49);
    if (field != kStrip && !IsHeight(field) && x < -kTolerance) return Refused(h, 52);
    // The live block stays untouched until the value is accepted. Using the same function as the
    // real change keeps check and change in agreement, symmetry included.
    basement_params after = B();
    MoveCalculatedValues(after, field, x);
    for (const auto& [course, message] : kCourseMessages) {
        if (!HasCourse(B().type_index, course)) continue;
        const double least = IsHeight(course) ? kTolerance : -kTolerance;  // a step may come to nothing
        // Example with a constant upper edge and the left middle height calculated at 4: raising
        // the left lower height from 10 to 15 would make it -1, so message 59 is shown and nothing
        // changes.
        if (after.courses[course] < least && after.courses[course] < C(course)) return Refused(h, message);
    }
    if (after.upper_width < kTolerance && after.upper_width < B().upper_width) return Refused(h, 64);
    return 0;
}
// A record's validator receives just the handle and the number, so the field is fixed at compile
// time, giving one function for each field.
template <int Field>
int CheckCourse(ads_hdlg h, double x) {
    return CheckCourseValue(h, Field, x);
}

// In each record the validator's field must name the same value as the pointer, or the check would
// work out a different change from the one ChangeDependentValue makes. The number of records is
// repeated where InitBasementSettings attaches them.
const value_button_data kRecords[] = {
    {&BasementDialogBlock.upper_width, 14, L"width_upper_strip_edit", L"width_upper_strip_button", 1,
     CheckCourse<kStrip>, nullptr},
    {&BasementDialogBlock.courses[COURSE_LH2], 15, L"left_height_upper_tile_edit", L"left_height_upper_tile_button", 1,
     CheckCourse<COURSE_LH2>, nullptr},
    {&BasementDialogBlock.courses[COURSE_RH2], 15, L"right_height_upper_tile_edit", L"right_height_upper_tile_button",
     1, CheckCourse<COURSE_RH2>, nullptr},
    {&BasementDialogBlock.courses[COURSE_LH1], 16, L"left_height_middle_tile_edit", L"left_height_middle_tile_button",
     1, CheckCourse<COURSE_LH1>, nullptr},
    {&BasementDialogBlock.courses[COURSE_RH1], 16, L"right_height_middle_tile_edit", L"right_height_middle_tile_button",
     1, CheckCourse<COURSE_RH1>, nullptr},
    {&BasementDialogBlock.courses[COURSE_LH0], 17, L"left_height_lower_tile_edit", L"left_height_lower_tile_button", 1,
     CheckCourse<COURSE_LH0>, nullptr},
    {&BasementDialogBlock.courses[COURSE_RH0], 17, L"right_height_lower_tile_edit", L"right_height_lower_tile_button",
     1, CheckCourse<COURSE_RH0>, nullptr},
    {&BasementDialogBlock.courses[COURSE_LD1], 18, L"left_dist_middle_tile_edit", L"left_dist_middle_tile_button", 1,
     CheckCourse<COURSE_LD1>, nullptr},
    {&BasementDialogBlock.courses[COURSE_RD1], 18, L"right_dist_middle_tile_edit", L"right_dist_middle_tile_button", 1,
     CheckCourse<COURSE_RD1>, nullptr},
    {&BasementDialogBlock.courses[COURSE_LD0], 19, L"left_dist_lower_tile_edit", L"left_dist_lower_tile_button", 1,
     CheckCourse<COURSE_LD0>, nullptr},
    {&BasementDialogBlock.courses[COURSE_RD0], 19, L"right_dist_lower_tile_edit", L"right_dist_lower_tile_button", 1,
     CheckCourse<COURSE_RD0>, nullptr},
};

void SetSettingsTiles(ads_hdlg h);

// Enables the choices of calculated course that MoveCalculatedValues can use under the present
// flags and disables the others. The flags must be up to date before the call; the tiles are not
// read here.
void Boxes(ads_hdlg h) {
    const bool left = LeftCalculated();
    // With a constant strip, a step is always paid for by the calculated side, so the other side's
    // choice has no effect. The strip itself cannot be typed then.
    if (Flag(BASE_CONST_UPPER_WIDTH)) {
        Mode(h, left ? L"right_calc_widths_box" : L"left_calc_widths_box", MODE_DISABLE);
        Mode(h, left ? L"left_calc_widths_box" : L"right_calc_widths_box", MODE_ENABLE);
        Mode(h, L"width_upper_strip_edit", MODE_DISABLE);
        Mode(h, L"width_upper_strip_button", MODE_DISABLE);
    } else {
        Mode(h, L"left_calc_widths_box", MODE_ENABLE);
        Mode(h, L"right_calc_widths_box", MODE_ENABLE);
        Mode(h, L"width_upper_strip_edit", MODE_ENABLE);
        Mode(h, L"width_upper_strip_button", MODE_ENABLE);
    }
    // With a constant upper edge each side balances its own heights and needs a calculated course
    // of its own. Otherwise only the calculated side's choice counts.
    if (Flag(BASE_CONST_UPPER_HEIGHT)) {
        Mode(h, L"left_calc_heights_box", MODE_ENABLE);
        Mode(h, L"right_calc_heights_box", MODE_ENABLE);
    } else {
        Mode(h, left ? L"right_calc_heights_box" : L"left_calc_heights_box", MODE_DISABLE);
        Mode(h, left ? L"left_calc_heights_box" : L"right_calc_heights_box", MODE_ENABLE);
    }
}

bool TileOn(ads_hdlg h, const wchar_t* key) {
    // Starts out empty, so a tile that cannot be read counts as off.
    wchar_t value[8] = L"";
    return h && ads_get_tile(h, key, value, 8) == RTNORM && std::wcscmp(value, L"1") == 0;
}

// Rebuilds the calculated-course flags from the radio tiles and disables the rows whose values are
// worked out. The radios must show the wanted state before the call, since the old flags are
// discarded.
void UpdateCalcRows(ads_hdlg h) {
    // The sides come back with the rows: a side that symmetry mirrored takes values again once it is switched off.
    static const wchar_t* const kRows[] = {
        L"left_side_of_base",       L"right_side_of_base",     L"left_upper_height_row", L"left_middle_height_row",
        L"left_lower_height_row",   L"left_middle_dist_row",   L"left_lower_dist_row",   L"right_upper_height_row",
        L"right_middle_height_row", L"right_lower_height_row", L"right_middle_dist_row", L"right_lower_dist_row"};
    for (const wchar_t* row : kRows) Mode(h, row, MODE_ENABLE);
    // Keeps the low five bits and drops the rest, which are set again from the tiles. The side,
    // symmetry and constant upper edge bits are not read back below, so they have to lie within
    // the kept five.
    B().flags = static_cast<std::int16_t>(B().flags & 0x1F);
    static const struct {
        const wchar_t* radio;
        const wchar_t* row;
        int bit;
        bool left;
        bool height;
    } kRadios[] = {
        {L"left_calc_height_upper_tile_radio", L"left_upper_height_row", BASE_LEFT_UPPER_HEIGHT, true, true},
        {L"left_calc_height_middle_tile_radio", L"left_middle_height_row", BASE_LEFT_MIDDLE_HEIGHT, true, true},
        {L"left_calc_height_lower_tile_radio", L"left_lower_height_row", BASE_LEFT_LOWER_HEIGHT, true, true},
        {L"right_calc_height_upper_tile_radio", L"right_upper_height_row", BASE_RIGHT_UPPER_HEIGHT, false, true},
        {L"right_calc_height_middle_tile_radio", L"right_middle_height_row", BASE_RIGHT_MIDDLE_HEIGHT, false, true},
        {L"right_calc_height_lower_tile_radio", L"right_lower_height_row", BASE_RIGHT_LOWER_HEIGHT, false, true},
        {L"left_calc_dist_middle_tile_radio", L"left_middle_dist_row", BASE_LEFT_MIDDLE_DIST, true, false},
        {L"left_calc_dist_lower_tile_radio", L"left_lower_dist_row", BASE_LEFT_LOWER_DIST, true, false},
        {L"right_calc_dist_middle_tile_radio", L"right_middle_dist_row", BASE_RIGHT_MIDDLE_DIST, false, false},
        {L"right_calc_dist_lower_tile_radio", L"right_lower_dist_row", BASE_RIGHT_LOWER_DIST, false, false},
    };
    // Must come before the loop, which tests this bit to decide whether a step row is disabled.
    if (TileOn(h, L"const_width_upper_strip_toggle")) B().flags |= BASE_CONST_UPPER_WIDTH;
    for (const auto& r : kRadios) {
        if (!TileOn(h, r.radio)) continue;
        // The choice is recorded for both sides, even where the row stays open, so it is there
        // when the calculated side changes.
        B().flags = static_cast<std::int16_t>(B().flags | r.bit);
        const bool calculated_side = r.left == LeftCalculated();
        // The same condition under which MoveCalculatedValues balances a height within its own
        // side. On the other side, with a free upper edge, every height can be typed, so the row
        // stays open.
        if (r.height && (Flag(BASE_CONST_UPPER_HEIGHT) || calculated_side)) Mode(h, r.row, MODE_DISABLE);
        if (!r.height && Flag(BASE_CONST_UPPER_WIDTH) && calculated_side) Mode(h, r.row, MODE_DISABLE);
    }
    // Comes after the rows are enabled, or it would be undone. The calculated side is the one
    // SymmetriseCourses overwrites with the other side's heights, so typing there would be lost.
    if (Flag(BASE_SYMMETRICAL)) Mode(h, LeftCalculated() ? L"left_side_of_base" : L"right_side_of_base", MODE_DISABLE);
}

// Writes the live block to the tiles, and also completes its flags: a side with no usable choice
// of calculated course gets the middle one. The profile must be rebuilt beforehand, as the callers
// do, because the image is drawn at the end.
void SetSettingsTiles(ads_hdlg h) {
    // Types 1 to 3 take messages 5 to 7.
    Set(h, L"header", HGetMessage(2, static_cast<short>(4 + B().type_index)));
    SetReal(h, L"width_of_base", B().base_width);
    SetReal(h, L"height_of_base", B().base_height);
    SetReal(h, L"height_of_upper_edge", B().upper_height);
    for (const value_button_data& r : kRecords) SetReal(h, r.edit, *r.value);
    Toggle(h, L"depend_calc_left_radio", LeftCalculated());
    Toggle(h, L"depend_calc_right_radio", !LeftCalculated());
    Toggle(h, L"symmetrical_base_toggle", Flag(BASE_SYMMETRICAL));
    Mode(h, L"calc_left_right_box", Flag(BASE_SYMMETRICAL) ? MODE_DISABLE : MODE_ENABLE);
    Toggle(h, L"const_width_upper_strip_toggle", Flag(BASE_CONST_UPPER_WIDTH));
    Toggle(h, L"const_height_upper_edge_toggle", Flag(BASE_CONST_UPPER_HEIGHT));
    Boxes(h);
    const bool type2 = B().type_index == 2;
    // The upper course is accepted as the calculated one for type 2 only; an upper bit with
    // another type falls through to the middle course. That bit is not cleared here, but goes when
    // UpdateCalcRows rebuilds the flags.
    if (Flag(BASE_LEFT_LOWER_HEIGHT)) {
        Toggle(h, L"left_calc_height_lower_tile_radio", true);
    } else if (Flag(BASE_LEFT_UPPER_HEIGHT) && type2) {
        Toggle(h, L"left_calc_height_upper_tile_radio", true);
    } else {
        B().flags |= BASE_LEFT_MIDDLE_HEIGHT;
        Toggle(h, L"left_calc_height_middle_tile_radio", true);
    }
    if (Flag(BASE_RIGHT_LOWER_HEIGHT)) {
        Toggle(h, L"right_calc_height_lower_tile_radio", true);
    } else if (Flag(BASE_RIGHT_UPPER_HEIGHT) && type2) {
        Toggle(h, L"right_calc_height_upper_tile_radio", true);
    } else {
        B().flags |= BASE_RIGHT_MIDDLE_HEIGHT;
        Toggle(h, L"right_calc_height_middle_tile_radio", true);
    }
    // The other types have a single step on each side, so there is nothing to choose and their
    // distance bits are left alone.
    if (type2) {
        if (Flag(BASE_LEFT_LOWER_DIST)) {
            Toggle(h, L"left_calc_dist_lower_tile_radio", true);
        } else {
            B().flags |= BASE_LEFT_MIDDLE_DIST;
            Toggle(h, L"left_calc_dist_middle_tile_radio", true);
        }
        if (Flag(BASE_RIGHT_LOWER_DIST)) {
            Toggle(h, L"right_calc_dist_lower_tile_radio", true);
        } else {
            B().flags |= BASE_RIGHT_MIDDLE_DIST;
            Toggle(h, L"right_calc_dist_middle_tile_radio", true);
        }
    }
    DrawProfileImage(h, L"basement_setting_image");
}

void OnAccept(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGOK); }
void OnCancel(ads_callback_packet* p) { ads_done_dialog(p->dialog, DLGCANCEL); }
void OnHelp(ads_callback_packet*) { ShowHelp(&settings_help); }
void OnCalcRadio(ads_callback_packet* p) { UpdateCalcRows(p->dialog); }

void OnConstHeight(ads_callback_packet* p) {
    // The flag is flipped and not read from the tile, so the two agree only because
    // SetSettingsTiles set the tile from the flag. No course value changes here; only the way
    // later changes are balanced does.
    B().flags ^= BASE_CONST_UPPER_HEIGHT;
    Boxes(p->dialog);
    UpdateCalcRows(p->dialog);
}
void OnConstWidth(ads_callback_packet* p) {
    B().flags ^= BASE_CONST_UPPER_WIDTH;
    // The tile has to match the new flag before UpdateCalcRows runs, because that function takes
    // the bit from the tile.
    Toggle(p->dialog, L"const_width_upper_strip_toggle", Flag(BASE_CONST_UPPER_WIDTH));
    Boxes(p->dialog);
    UpdateCalcRows(p->dialog);
}
template <bool Left>
void OnSide(ads_callback_packet* p) {
    // A click on the radio that is already lit must not flip the side.
    if (LeftCalculated() == Left) return;
    B().flags ^= BASE_CALC_LEFT;
    Boxes(p->dialog);
    UpdateCalcRows(p->dialog);
}
void OnSymmetry(ads_callback_packet* p) {
    if (Flag(BASE_SYMMETRICAL)) {
        // The mirrored values stay as they are; nothing brings back the section from before
        // symmetry was switched on.
        B().flags = static_cast<std::int16_t>(B().flags & ~BASE_SYMMETRICAL);
        Mode(p->dialog, L"calc_left_right_box", MODE_ENABLE);
    } else {
        B().flags |= BASE_SYMMETRICAL;
        // The order matters: the courses are mirrored, the profile is built from them, and then
        // the tiles and the image are refreshed.
        SymmetriseCourses(&B(), p->dialog);
        BuildSteppedProfile(&B());
        SetSettingsTiles(p->dialog);
        Mode(p->dialog, L"calc_left_right_box", MODE_DISABLE);
    }
    Boxes(p->dialog);
    UpdateCalcRows(p->dialog);
}
void OnPredefined(ads_callback_packet* p) {
    // The defaults go straight into the live block. Cancel still undoes them, through the block
    // saved when the dialog was opened.
    DefaultCourses(&B());
    BuildSteppedProfile(&B());
    SetSettingsTiles(p->dialog);
}

// The callback is given only the dialog packet, so the record number is built into the function.
template <int N>
void OnRecordEdit(ads_callback_packet* p) {
    OnFieldEdit(p->dialog, &kRecords[N], p->value);
}
template <int N>
void OnRecordButton(ads_callback_packet* p) {
    OnFieldButton(p->dialog, &kRecords[N]);
}
// Expands to one pair of registrations for each index, tying a record's edit tile and button to
// the same record.
template <int... N>
void AttachRecords(ads_hdlg h, std::integer_sequence<int, N...>) {
    (ads_action_tile(h, kRecords[N].edit, OnRecordEdit<N>), ...);
    (ads_action_tile(h, kRecords[N].button, OnRecordButton<N>), ...);
}

int InitBasementSettings(ads_hdlg h, void*) {
    dlg_fallback_handle = h;
    // The profile comes first for the image, then the tiles, then the rows, because UpdateCalcRows
    // reads the radios that SetSettingsTiles has just lit.
    BuildSteppedProfile(&B());
    SetSettingsTiles(h);
    UpdateCalcRows(h);
    static const struct {
        const wchar_t* key;
        CLIENTFUNC action;
    } kActions[] = {
        {L"accept", OnAccept},
        {L"cancel", OnCancel},
        {L"help", OnHelp},
        {L"depend_calc_left_radio", OnSide<true>},
        {L"depend_calc_right_radio", OnSide<false>},
        {L"symmetrical_base_toggle", OnSymmetry},
        {L"const_height_upper_edge_toggle", OnConstHeight},
        {L"const_width_upper_strip_toggle", OnConstWidth},
        {L"type_basement_predef_button", OnPredefined},
        {L"left_calc_height_upper_tile_radio", OnCalcRadio},
        {L"left_calc_height_middle_tile_radio", OnCalcRadio},
        {L"left_calc_height_lower_tile_radio", OnCalcRadio},
        {L"left_calc_dist_middle_tile_radio", OnCalcRadio},
        {L"left_calc_dist_lower_tile_radio", OnCalcRadio},
        {L"right_calc_height_upper_tile_radio", OnCalcRadio},
        {L"right_calc_height_middle_tile_radio", OnCalcRadio},
        {L"right_calc_height_lower_tile_radio", OnCalcRadio},
        {L"right_calc_dist_middle_tile_radio", OnCalcRadio},
        {L"right_calc_dist_lower_tile_radio", OnCalcRadio},
    };
    for (const auto& a : kActions) ads_action_tile(h, a.key, a.action);
    // Must equal the number of entries in kRecords. A smaller number leaves records without
    // callbacks, a larger one reads past the table.
    AttachRecords(h, std::make_integer_sequence<int, 11>{});
    // Clears what an earlier run left in the other fields before the topic is filled in.
    settings_help = help_ref{};
    std::wcscpy(settings_help.topic, L"100200");
    return 0;
}

// The settings end: accepted, the saved block is dropped; otherwise it comes back, with the type the popup came
// from. The foundation dialog shows the block again.
int OnSettingsEnd(int status, void*) {
    if (status == 1) {
        SaveRestoreBasementParams(0, nullptr);
    } else {
        SaveRestoreBasementParams(4, nullptr);
        // Needed after the restore, because the block was saved with the newly chosen type already
        // in it and would bring that type back.
        if (type_before >= 0) B().type_index = type_before;
    }
    RefreshBasementDialog();
    return 0;
}

}  // namespace

void RunBasementSettings(std::int16_t previous_type) {
    static const wchar_t* const kNames[] = {L"basement_settings_dlg_1", L"basement_settings_dlg_2",
                                            L"basement_settings_dlg_3"};
    const int type = B().type_index;
    // Leaves before anything is saved, so a type without a dialog has no effect on the block.
    if (type < 1 || type > 3) return;
    type_before = previous_type;
    // The callbacks write directly into the live block, so it has to be saved before the dialog
    // starts for Cancel to have something to return to.
    SaveRestoreBasementParams(5, nullptr);
    DlgRun(wall_dcl_id, &settings_handle, kNames[type - 1], NULLCB, InitBasementSettings, nullptr, OnSettingsEnd,
           nullptr);
}

void SymmetriseCourses(basement_params* b, ads_hdlg h) {
    double* c = b->courses;
    const bool type2 = b->type_index == 2;
    if (b->flags & BASE_CONST_UPPER_WIDTH) {
        // Averaging keeps the sum of the steps, so the constant strip still fits the base: steps
        // of 10 and 20 become 15 and 15. The loop relies on the middle step following the lower
        // one in the table.
        for (int i : {0, 1}) c[COURSE_LD0 + i] = c[COURSE_RD0 + i] = (c[COURSE_LD0 + i] + c[COURSE_RD0 + i]) / 2;
    } else if (b->flags & BASE_CALC_LEFT) {
        // The strip is what the base width leaves over. For type 2 with a base of 100, a lower
        // step of 20 and a middle step of 10, it is 100 - 40 - 20 = 40. For other types the middle
        // step is left out of the sum but still copied.
        b->upper_width = b->base_width - 2 * c[COURSE_RD0] - (type2 ? 2 * c[COURSE_RD1] : 0);
        for (int i : {0, 1}) c[COURSE_LD0 + i] = c[COURSE_RD0 + i];
    } else {
        b->upper_width = b->base_width - 2 * c[COURSE_LD0] - (type2 ? 2 * c[COURSE_LD1] : 0);
        for (int i : {0, 1}) c[COURSE_RD0 + i] = c[COURSE_LD0 + i];
    }
    // Heights are copied and never averaged, from the side that is not calculated, also when the
    // strip is constant. The upper edge height is not adjusted here.
    for (int i : {0, 1, 2}) {
        if (b->flags & BASE_CALC_LEFT) {
            c[COURSE_LH0 + i] = c[COURSE_RH0 + i];
        } else {
            c[COURSE_RH0 + i] = c[COURSE_LH0 + i];
        }
    }
    if (!h) return;
    // The records show the live block and not b, so a handle may be passed only when b is that
    // block.
    for (const value_button_data& r : kRecords) SetReal(h, r.edit, *r.value);
}

void ChangeDependentValue(ads_hdlg h, const value_button_data* r, double x, basement_params* b) {
    // Finds the field from the record's pointer, so b must be the live block that the records
    // point into.
    MoveCalculatedValues(*b, FieldOf(*b, r->value), x);
    // One change can move courses on both sides and the strip, so all the record tiles are
    // rewritten. The base width and height tiles can stay, since the change does not alter those
    // values.
    for (const value_button_data& record : kRecords) SetReal(h, record.edit, *record.value);
    SetReal(h, L"height_of_upper_edge", b->upper_height);
    ShowFieldError(h, L"");
    // The profile has to follow the new courses before the image is drawn.
    BuildSteppedProfile(b);
    DrawProfileImage(h, L"basement_setting_image");
}
