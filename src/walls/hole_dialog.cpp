// The hole dialog "wall_edit_hole" of qx254.
#include "walls/hole_dialog.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <initializer_list>
#include <numbers>
#include <string>

#include "ads.h"
#include "support/alerts.h"
#include "support/colours.h"
#include "support/coordinates.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "support/value_helpers.h"
#include "support/wall_pieces.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/shared_services.h"
#include "walls/construction_panel.h"
#include "walls/cut_engine.h"
#include "walls/wall_dialog.h"
#include "walls/wall_holes.h"
#include "walls/wall_params.h"
#include "walls/wall_picking.h"
#include "walls/wall_points.h"

namespace {

// Runs the dialog for one wall hole until it is accepted, deleted or cancelled. RunHoleDialog
// takes a working copy of the hole, and the tile actions and drawing picks change that copy, the
// hole's measures through TryField, which undoes a refused value. Since a pick needs the drawing,
// its button closes the dialog with a status; the loop then does the pick and opens the dialog
// again from the copy. The caller's hole is written only after AcceptRefusal finds nothing against
// it. The wall, its state and the scale are shared through hole_run, which must be filled before
// the dialog runs.
constexpr double kTolerance = 0.0001;
constexpr double kPi = std::numbers::pi;
constexpr int kDimTextSize = 200;

// What closes the dialog besides OK (1) and Cancel (0).
enum : int {
    kDelete = -1,
    // The five picks stay consecutive and in the order of hole_field, because PickField gets the
    // field as status minus kPickOffset: kPickLower gives 6 - 3 = 3, which is LOWER.
    kPickOffset = 3,
    kPickWidth = 4,
    kPickDepth = 5,
    kPickLower = 6,
    kPickHeight = 7,
    kPreview = 8,
    kCopy = 9,
};

// The values index kFieldKeys here and kPrompts in PickField, and InitHoleDialog loops from OFFSET
// to HEIGHT, so a new field needs an entry at the same place in each.
enum hole_field : int { OFFSET, WIDTH, DEPTH, LOWER, HEIGHT };

// Outlives the single openings of the dialog, so the copy keeps its values while a pick is made in
// the drawing; ResetHoleDialog clears it.
struct hole_dialog_state {
    wall_hole work{};
    wall_hole own_work{};  // the copy as it stood before the hole went onto another wall
    const_floor_data panel{};
    help_ref help{};
    ads_hdlg handle = nullptr;
};
hole_dialog_state dialog{};

wall_hole& W() { return dialog.work; }
// Read afresh on each call, since CopyOntoWall and BackToOwnWall replace the wall while the dialog
// is in use; a kept pointer could outlast its wall.
const seg_data* Wall() { return hole_run.wall.segment; }

// Indexed by hole_field. The last tile holds the hole's height, upper minus lower, and not the
// level of its upper edge.
const wchar_t* const kFieldKeys[] = {L"qxf6", L"width_hole_edit", L"depth_hole_edit", L"lower_edge_edit",
                                     L"upper_edge_edit"};
// The tiles that follow the text toggle alone; ShowTextTiles then narrows rate_key further.
const wchar_t* const kTextTiles[] = {L"dimension_text",    L"rate_toggle",     L"rate_key",
                                     L"height_text_key",   L"dimension_units", L"dimension_unit_mm",
                                     L"dimension_unit_cm", L"dimension_unit_m"};

void Mode(ads_hdlg h, const wchar_t* key, short mode) { ads_mode_tile(h, key, mode); }
void Enable(ads_hdlg h, const wchar_t* key, bool on) { Mode(h, key, on ? MODE_ENABLE : MODE_DISABLE); }
bool IsOn(const ads_callback_packet* p) { return p->value && std::wcscmp(p->value, L"1") == 0; }

double FieldValue(int field) {
    switch (field) {
        case OFFSET:
            return W().offset;
        case WIDTH:
            return W().width;
        case DEPTH:
            return W().depth;
        case LOWER:
            return W().lower;
        default:
            // HEIGHT is not stored in the hole but derived from its two edges, so a change of
            // either edge changes it.
            return W().upper - W().lower;
    }
}

void ShowField(ads_hdlg h, int field) {
    ads_set_tile(h, kFieldKeys[field], JRealToStr(FieldValue(field), GetLinPrec()));
}

// The ends of the wall's member piece with P0 the one nearer the base (the piece's ends are swapped when needed).
void MemberEnds(ads_point p0, ads_point p1) {
    wall_piece& piece = hole_run.wall.piece;
    // The swap is made in the shared piece itself. At equal distances the order stays as it is.
    if (PlanDistance(piece.p[1], W().base) < PlanDistance(piece.p[0], W().base)) {
        ads_point keep;
        CopyPoint(piece.p[0], keep);
        CopyPoint(piece.p[1], piece.p[0]);
        CopyPoint(keep, piece.p[1]);
    }
    CopyPoint(piece.p[0], p0);
    CopyPoint(piece.p[1], p1);
    // Only the copies handed out lose their height, so that the callers work in plan; the piece
    // keeps its own.
    p0[2] = p1[2] = 0;
}

bool FitsWall(const wall_hole& h) { return HoleFitsHeight(&h, Wall(), nullptr, nullptr) && !ValidateHole(Wall(), &h); }

// The message of dictionary 2 for a hole that would touch another opening of the wall.
constexpr short kTouchesOpening = 3681;

// The hole's start or end lies on an end of the member that is not the wall's end: the member ends there at another
// opening of the wall, which the hole would touch with a pier of no width between them.
bool TouchesOpening(const wall_hole& h, const ads_point p0, const ads_point p1) {
    ads_point start, end;
    // The start is brought to height 0, like the member ends it is compared with.
    CopyPoint(h.base, start);
    start[2] = 0;
    PolarPoint(start, JAngleOf(p0, p1), h.width, end);
    auto wall_end = [](const ads_point p) {
        return PlanDistance(p, Wall()->start) < kTolerance || PlanDistance(p, Wall()->end) < kTolerance;
    };
    for (const double* q : {p0, p1}) {
        // With a wall from 0 to 5000 and a member ending at 3000, a hole at 2000 with width 1000
        // ends on 3000 and is refused. At 1990 it leaves a pier of 10 and passes. At a true wall
        // end no pier is needed, so touching it is allowed.
        if (!wall_end(q) && (PlanDistance(start, q) < kTolerance || PlanDistance(end, q) < kTolerance)) return true;
    }
    return false;
}

// Tries the value on the working copy: 0 when it is taken, else the message that refuses it (-1 for none) with the
// copy as it was.
short TryField(int field, double value) {
    wall_hole& h = W();
    // The value is written before it is tested, because the checks read a whole hole; this copy is
    // what a refusal goes back to.
    const wall_hole old = h;
    short message = 0;
    ads_point p0, p1;
    // Taken before the base moves, so the offset counts from the member end nearer the present
    // base.
    MemberEnds(p0, p1);
    switch (field) {
        case OFFSET: {
            h.along = JAngleOf(p0, p1);
            PolarPoint(p0, h.along, value, h.base);
            h.offset = value;
            ads_point end;
            PolarPoint(p0, h.along, value + h.width, end);
            // The start must lie on the member as well as the end: a negative offset puts it off the wall.
            if (!(JPointSegFlags(p0, p1, h.base, 0) & 1) || !(JPointSegFlags(p0, p1, end, 0) & 1) || !FitsWall(h))
                message = 2056;
            else if (TouchesOpening(h, p0, p1))
                message = kTouchesOpening;
            break;
        }
        // The tolerance lets a hole end exactly on the member's end: on a member of 4000 with
        // offset 3000, a width of 1000 passes and 1001 is refused. Zero and negative widths are
        // sorted out first, with their own message.
        case WIDTH:
            h.width = value;
            if (value <= 0)
                message = kTypedNotAboveZero;
            else if (value + h.offset - PlanDistance(p0, p1) > kTolerance || !FitsWall(h))
                message = 2056;
            else if (TouchesOpening(h, p0, p1))
                message = kTouchesOpening;
            break;
        // ValidateHole alone decides; the value only picks the message. In a wall 240 thick, a
        // refused 0 gives 2067 and a refused 300 gives 2068, while a refusal in between gives -1,
        // which has no text.
        case DEPTH:
            h.depth = value;
            if (ValidateHole(Wall(), &h))
                message = value < kTolerance ? 2067 : value - Wall()->thickness > kTolerance ? 2068 : -1;
            break;
        case LOWER:
            // Moves the hole with its height unchanged, so upper must be set while lower still
            // holds the old value: from 0 to 2000, a new lower edge of 300 gives 300 to 2300. In
            // the reverse order upper would stay at 2000.
            h.upper = value + (h.upper - h.lower);
            h.lower = value;
            if (Wall()->corner[0][2] > value + kTolerance || !HoleFitsHeight(&h, Wall(), nullptr, nullptr))
                message = 2056;
            break;
        case HEIGHT:
            // The lower edge stays and the upper one moves. The fit is tested first, so 2066
            // appears only for a hole that passed it.
            h.upper = h.lower + value;
            if (!HoleFitsHeight(&h, Wall(), nullptr, nullptr))
                message = 2056;
            else if (h.lower >= h.upper)
                message = 2066;
            break;
    }
    // A refused value leaves the whole copy as it was, the base of a refused offset too.
    if (message) h = old;
    return message;
}

// Rebuilds the text from the hole's measures and stores it in the copy as well as the tile. What
// stands before the first space of the old text is kept and the rest is replaced, so it must run
// after each change of a measure or unit.
void ShowDimText(ads_hdlg h) {
    acutSPrintf(
        W().text, kHoleTextSize, L"%ls",
        BuildHoleDimText(W().width, W().depth, W().lower, W().upper, W().offset, W().text, W().text_flags, Wall()));
    ads_set_tile(h, L"dimension_text", W().text);
}

void ShowHoleColour(ads_hdlg h, std::int16_t colour) {
    // Without the size of the image tile nothing is painted, but the colour's name is still shown.
    short w = 0, v = 0;
    if (ads_dimensions_tile(h, L"hole_color_img", &w, &v) == RTNORM) {
        ads_start_image(h, L"hole_color_img");
        ads_fill_image(0, 0, w, v, colour);
        ads_end_image();
    }
    ads_set_tile(h, L"hole_color_name", JColorName(colour));
}

// The text height as plotted at the drawing scale. With a units factor of 1000 and a scale of 100,
// a height of 250 gives 1000 / 1000 * 250 / 100 = 2.5.
double RateOf(double height) { return 1000 / GetUnitsFactor() * height / hole_run.scale; }

// Both tiles are derived from the one stored height, so they cannot disagree after a change of
// either.
void ShowTextHeight(ads_hdlg h) {
    ads_set_tile(h, L"dimension_height", JRealToStr(W().text_height, GetLinPrec()));
    ads_set_tile(h, L"dimension_height_rate", JRealToStr(RateOf(W().text_height), 1));
    wchar_t rate[16];
    std::swprintf(rate, 16, L"1:%d", hole_run.scale);
    ads_set_tile(h, L"rate_key", rate);
}

void ShowTextTiles(ads_hdlg h) {
    const bool text = W().text_flags & HOLE_TEXT;
    const bool by_scale = W().text_flags & HOLE_TEXT_BY_SCALE;
    ads_set_tile(h, L"dimension_toggle", text ? L"1" : L"0");
    ads_set_tile(h, L"rate_toggle", by_scale ? L"1" : L"0");
    // This loop must come first: rate_key is among these tiles, and the lines below turn it off
    // again when the height is not given by scale. With the text on, just one of the two height
    // tiles is open for typing.
    for (const wchar_t* key : kTextTiles) Enable(h, key, text);
    Enable(h, L"dimension_height_rate", text && by_scale);
    Enable(h, L"rate_key", text && by_scale);
    Enable(h, L"dimension_height", text && !by_scale);
}

// Metres win over centimetres if both flags are set, and millimetres stand for neither;
// BuildHoleDimText tests in the same order, so the button and the text agree.
const wchar_t* UnitKey(std::int16_t flags) {
    if (flags & HOLE_UNIT_M) return L"dimension_unit_m";
    if (flags & HOLE_UNIT_CM) return L"dimension_unit_cm";
    return L"dimension_unit_mm";
}

void ShowHeader(ads_hdlg h) {
    wchar_t header[2 * 81 + 1];
    std::swprintf(header, sizeof header / sizeof header[0], L"%ls", HGetMessage(2, 2060));
    // A new hole gets the plain title. For an existing one a second message is appended, which
    // changes when the hole goes onto another wall and back.
    if (hole_run.state != HOLE_NEW) {
        const std::size_t n = std::wcslen(header);
        std::swprintf(header + n, sizeof header / sizeof header[0] - n, L"%ls",
                      HGetMessage(2, hole_run.state == HOLE_EDIT ? 2046 : 2047));
    }
    ads_set_tile(h, L"header", header);
}

// --- Tile actions ---------------------------------------------------------------------------------------------------

void Refuse(ads_hdlg h, const wchar_t* key, short message) {
    Mode(h, key, MODE_SETFOCUS);
    Mode(h, key, MODE_SETSEL);
    // Accept stays disabled until OnField or OnTextHeight takes a value, so a refusal has to be
    // answered by a valid entry or a reopened dialog. A message of -1 only clears the error line.
    Mode(h, L"accept", MODE_DISABLE);
    ShowDialogError(h, message > 0 ? HGetMessage(2, message) : L"");
}

// The value of an edit tile: false when it is empty, or (with the reason shown) when it is not a number that can be
// taken.
bool TileNumber(ads_callback_packet* p, const wchar_t* key, double* value) {
    const wchar_t* text = p->value ? p->value : L"";
    // An emptied tile is passed over without a message, and the copy keeps its last value.
    if (!*text) return false;
    if (const short why = JReadTypedNumber(text, value)) {
        Mode(p->dialog, key, MODE_SETFOCUS);
        Mode(p->dialog, key, MODE_SETSEL);
        ShowDialogError(p->dialog, HGetMessage(2, why));
        return false;
    }
    return true;
}

// The field is a template argument because the callback receives only its packet; each edit tile
// is bound to its own instance.
template <int Field>
void OnField(ads_callback_packet* p) {
    double value = 0;
    if (!TileNumber(p, kFieldKeys[Field], &value)) return;
    const short message = TryField(Field, value);
    // Shown from the copy and not from the typed text, so after a refusal the tile goes back to
    // the last value taken.
    ShowField(p->dialog, Field);
    if (message) {
        Refuse(p->dialog, kFieldKeys[Field], message);
        return;
    }
    ShowDimText(p->dialog);
    ShowDialogError(p->dialog, L"");
    Mode(p->dialog, L"accept", MODE_ENABLE);
}

template <bool Rate>
void OnTextHeight(ads_callback_packet* p) {
    const wchar_t* key = Rate ? L"dimension_height_rate" : L"dimension_height";
    double value = 0;
    if (!TileNumber(p, key, &value)) return;
    // A height of 0 is taken; only a negative one is refused, after the tiles have been set back
    // to the stored height.
    if (value < 0) {
        ShowTextHeight(p->dialog);
        Refuse(p->dialog, key, 2065);
        return;
    }
    // The reverse of RateOf: 2.5 at scale 100 with a units factor of 1000 gives 2.5 * 100 * 1000 /
    // 1000 = 250.
    W().text_height = Rate ? value * hole_run.scale * GetUnitsFactor() / 1000 : value;
    ShowTextHeight(p->dialog);
    ShowDialogError(p->dialog, L"");
    Mode(p->dialog, L"accept", MODE_ENABLE);
}

// Only ends the dialog; RunHoleDialog acts on the status once the drawing can be reached again.
template <int Status>
void OnClose(ads_callback_packet* p) {
    ads_done_dialog(p->dialog, Status);
}

void OnHelp(ads_callback_packet*) { ShowHelp(&dialog.help); }

void OnColour(ads_callback_packet* p) {
    const short colour = JGetACADColorAndName(256);
    // A negative answer means no colour was chosen, and the present one stays.
    if (colour >= 0) W().colour = colour;
    ShowHoleColour(p->dialog, W().colour);
}

void OnTextToggle(ads_callback_packet* p) {
    W().text_flags = static_cast<std::int16_t>(IsOn(p) ? W().text_flags | HOLE_TEXT : W().text_flags & ~HOLE_TEXT);
    ShowTextTiles(p->dialog);
}

void OnRateToggle(ads_callback_packet* p) {
    W().text_flags =
        static_cast<std::int16_t>(IsOn(p) ? W().text_flags | HOLE_TEXT_BY_SCALE : W().text_flags & ~HOLE_TEXT_BY_SCALE);
    ShowTextTiles(p->dialog);
}

void OnText(ads_callback_packet* p) {
    // Copied into a buffer of its own first, so the trimming does not work on the dialog's text
    // and a null value becomes an empty one. Texts go through %ls so that a typed percent sign is
    // not read as a format.
    wchar_t text[kHoleTextSize];
    acutSPrintf(text, kHoleTextSize, L"%ls", p->value ? p->value : L"");
    std::swprintf(W().text, kHoleTextSize, L"%ls", JTrimSpaces(text));
}

template <std::int16_t Unit>
void OnUnit(ads_callback_packet* p) {
    // All three unit bits are cleared before one is set, so a single unit remains; the dimension
    // text is then written anew in that unit.
    W().text_flags = static_cast<std::int16_t>((W().text_flags & ~(HOLE_UNIT_MM | HOLE_UNIT_CM | HOLE_UNIT_M)) | Unit);
    ShowDimText(p->dialog);
}

// The hole's own wall again, with the copy as it stood before it went onto another wall.
void BackToOwnWall() {
    // A filled own_wall is the sign that the hole now stands on another wall; without it there is
    // nothing to go back to.
    if (!hole_run.own_wall.segment) return;
    // The borrowed wall is freed before its place is overwritten. own_wall is emptied after the
    // handover, so that one wall does not have two owners and a second call does nothing.
    FreeWall(&hole_run.wall);
    hole_run.wall = hole_run.own_wall;
    hole_run.own_wall = hole_wall{};
    W() = dialog.own_work;
}

void OnCopyToggle(ads_callback_packet* p) {
    // Switching on needs a pick, so the dialog closes. If the pick is given up, the state is
    // unchanged and InitHoleDialog shows the toggle off again. Switching off needs no drawing and
    // is done in place, with the tiles filled anew.
    if (IsOn(p)) {
        ads_done_dialog(p->dialog, kCopy);
        return;
    }
    hole_run.state = HOLE_EDIT;
    BackToOwnWall();
    InitHoleDialog(p->dialog);
}

void OnDelete(ads_callback_packet* p) {
    wchar_t yes[kAnswerSize];
    // The word for yes comes from the message dictionary, so the comparison follows the language
    // of the messages.
    JGetMessageBuf(1, 1, 6, yes);
    const wchar_t* answer = AskYesNo(kAskYesNo, HGetMessage(2, 2055), nullptr, HGetMessage(2, 2060));
    // The answer comes upper-cased.
    for (wchar_t* c = yes; *c; ++c) *c = static_cast<wchar_t>(std::towupper(*c));
    if (std::wcscmp(answer, yes) == 0) ads_done_dialog(p->dialog, kDelete);
}

// --- The dialog -----------------------------------------------------------------------------------------------------

void BindActions(ads_hdlg h) {
    // Bound at each opening, since the actions belong to the one dialog handle. Buttons that need
    // the drawing or end the dialog use OnClose with their status; the others work on the open
    // dialog.
    static const struct {
        const wchar_t* key;
        CLIENTFUNC action;
    } kActions[] = {
        {L"accept", OnClose<1>},
        {L"cancel", OnClose<0>},
        {L"help", OnHelp},
        {L"qx_draw", OnClose<kPreview>},
        {L"hole_color_img", OnColour},
        {L"pt_qxf6", OnClose<kPickOffset>},
        {L"qxf6", OnField<OFFSET>},
        {L"width_hole_button", OnClose<kPickWidth>},
        {L"width_hole_edit", OnField<WIDTH>},
        {L"depth_hole_button", OnClose<kPickDepth>},
        {L"depth_hole_edit", OnField<DEPTH>},
        {L"lower_edge_button", OnClose<kPickLower>},
        {L"lower_edge_edit", OnField<LOWER>},
        {L"upper_edge_button", OnClose<kPickHeight>},
        {L"upper_edge_edit", OnField<HEIGHT>},
        {L"dimension_toggle", OnTextToggle},
        {L"dimension_text", OnText},
        {L"dimension_height", OnTextHeight<false>},
        {L"dimension_height_rate", OnTextHeight<true>},
        {L"rate_toggle", OnRateToggle},
        {L"dimension_unit_mm", OnUnit<HOLE_UNIT_MM>},
        {L"dimension_unit_cm", OnUnit<HOLE_UNIT_CM>},
        {L"dimension_unit_m", OnUnit<HOLE_UNIT_M>},
        {L"edit_hole_toggle", OnCopyToggle},
        {L"delete_hole_button", OnDelete},
    };
    for (const auto& a : kActions) ads_action_tile(h, a.key, a.action);
}

// Runs at each opening, after a pick too, so it fills the tiles from the working copy and not from
// the caller's hole. A failed panel setup is passed on as -1.
int HoleDlgInit(ads_hdlg h, void*) {
    ShowHeader(h);
    BindActions(h);
    InitHoleDialog(h);
    dialog.help = help_ref{};
    std::swprintf(dialog.help.topic, kHelpTopicSize, L"%lu", 120600lu);
    return ConstPanelSetup(h, &dialog.panel, wall_params.element_name, L"03") < 0 ? -1 : 0;
}

int HoleDlgEnd(int status, void*) {
    const_floor_data& f = dialog.panel;
    // The chosen element is taken over only on OK and only when the selection is a row of the
    // list; an empty list or no selection leaves the name as it was.
    if (status == 1 && f.selected >= 0 && f.selected < f.entity_types.count) {
        // The list is one block of fixed-size rows, and the cast makes names[i] its row i. It must
        // be read before the list is freed below, which happens for every status because each
        // opening sets the panel up again.
        const auto* names = static_cast<const wchar_t(*)[kEntityTypeSize]>(f.entity_types.data);
        std::swprintf(wall_params.element_name, kElementNameSize, L"%ls", names[f.selected]);
    }
    ArrayFree(&f.entity_types);
    return 0;
}

// --- Statuses after the dialog closed -------------------------------------------------------------------------------

// The accept check: the hole's end still meets the member, and the hole fits the wall without touching another
// opening. 0, or the message that refuses the hole.
short AcceptRefusal() {
    ads_point p0, p1, end, far, x;
    MemberEnds(p0, p1);
    CopyPoint(W().base, end);
    end[2] = 0;
    PolarPoint(end, JAngleOf(p0, p1), W().width, end);
    // The second point lies square to the member from the hole's end. The line through both gives
    // the end's foot on the member, and that foot is tested in place of the end itself.
    PolarPoint(end, JAngleOf(p0, p1) + kPi / 2, 10, far);
    double t = 0, u = 0;
    const bool meets = LineInters2D(end, far, p0, p1, x, t, u) == 3 && (JPointSegFlags(p0, p1, x, 0) & 1);
    if (!meets || !FitsWall(W())) return 2056;
    return TouchesOpening(W(), p0, p1) ? kTouchesOpening : 0;
}

// Asks for a value in the drawing until it is taken; Escape keeps the value.
void PickField(int status) {
    static const short kPrompts[] = {2722, 2061, 2062, 2063, 2064};
    // For example kPickDepth gives 5 - 3 = 2, which is DEPTH, with the prompt 2062.
    const int field = status - kPickOffset;
    ads_point p0, p1, base;
    MemberEnds(p0, p1);
    // Base and direction can be taken once before the loop, because a refused value restores the
    // copy and an accepted one ends the loop.
    CopyPoint(W().base, base);
    base[2] = 0;
    const double along = JAngleOf(p0, p1);
    for (;;) {
        double value = 0;
        int answer = RTNONE;
        // These three can be measured in plan from a point: the offset from the member's end,
        // width and depth from the hole's base. The two heights have no such point and are asked
        // with the present value as default.
        if (field == OFFSET || field == WIDTH || field == DEPTH) {
            const double* from = field == OFFSET ? p0 : base;
            const double arrow = field == DEPTH ? W().across : along;
            DrawArrowMark(from, arrow, 1);
            const std::wstring prompt = L"\n" + std::wstring(HGetMessage(2, kPrompts[field])) + L": ";
            answer = acedGetDist(from, prompt.c_str(), &value);
            // Called with the same point and direction as before the question, and before any
            // return, so that the mark does not stay behind.
            DrawArrowMark(from, arrow, 0);
        } else {
            answer = GetDistDef(nullptr, HGetMessage(2, kPrompts[field]), FieldValue(field), &value);
        }
        // Anything but a number ends the pick, Enter without a value included.
        if (answer != RTNORM) return;
        const short message = TryField(field, value);
        if (!message) return;
        // A refusal without a message of its own (-1) shows 2068 here, since the user must see why
        // the question comes again.
        RefuseAnswer(HGetMessage(2, message > 0 ? message : 2068), nullptr);
    }
}

void Preview() {
    wchar_t prompt[kPromptSize];
    std::swprintf(prompt, kPromptSize, L"\n%ls", HGetMessage(2, 3629));
    // The copy must not change between this call and the one with 0 below, as both compute the
    // same lines from it.
    PreviewHole(1);
    wchar_t answer[kInputTextMax];
    // Escape ends the look as Enter does: the host answers nothing else once its input has ended.
    int status = RTERROR;
    do status = acedGetString(0, prompt, answer);
    while (status != RTNORM && status != RTCAN);
    PreviewHole(0);
}

// Status 9: the hole's parameters go onto another wall picked in the drawing. False when the picked wall's sets
// cannot be made (the dialog then ends as cancelled).
bool CopyOntoWall() {
    wchar_t types[kTypeListSize] = L"0001";
    ads_name ent;
    ads_point pick, base;
    std::int16_t kind = -2;
    if (PickWall(types, nullptr, nullptr, HGetMessage(2, 2054), nullptr, ent, pick, &kind, hole_run.floor, nullptr) !=
        RTNORM)
        return true;
    hole_wall other{};
    // Zeroed memory, held by other until the handover below. Up to there hole_run.wall is
    // untouched, so a failure frees only the new wall.
    other.segment = static_cast<seg_data*>(std::calloc(1, sizeof(seg_data)));
    if (!other.segment || OpenWall(&other, ent, pick, kind, base) != RTNORM) {
        FreeWall(&other);
        return false;
    }
    // Only the first copy sets the hole's own wall and values aside. When going on to a third
    // wall, the one in between is freed and the own wall stays kept.
    if (!hole_run.own_wall.segment) {
        hole_run.own_wall = hole_run.wall;
        dialog.own_work = W();
    } else {
        FreeWall(&hole_run.wall);
    }
    // The new wall's segment and sets now belong to hole_run, so other must not be freed after
    // this.
    hole_run.wall = other;
    hole_run.state = HOLE_COPY;
    wall_hole& h = W();
    CopyPoint(base, h.base);
    PlaceNewHole(&hole_run.wall, &h);
    seg_data* s = hole_run.wall.segment;
    ReadWallSegment(other.sets.set[TILE_PLAN], other.sets.set[TILE_FACE], other.sets.set[TILE_AXIS], s, base, nullptr);
    const double length = PlanDistance(s->start, s->end);
    // The width is cut to what is left of the wall: length 3000 with offset 2500 turns a width of
    // 1000 into 500.
    if (h.width > length - h.offset) h.width = length - h.offset;
    // Unlike the plain checks elsewhere, this call is handed the hole's own edges to fill.
    HoleFitsHeight(&h, s, &h.upper, &h.lower);
    h.across = AcrossDirection(s, h.base);
    // From here on the wall's start and end are the corners of the side line the base lies on, 0
    // and 1 or 2 and 3. This comes last because the length above is measured between the former
    // start and end.
    const bool on_left = JPointSegFlags(s->corner[0], s->corner[1], h.base, 0) & 1;
    CopyPoint(s->corner[on_left ? 0 : 2], s->start);
    CopyPoint(s->corner[on_left ? 1 : 3], s->end);
    return true;
}

}  // namespace

// Brings all tiles in line with the copy and the state; used at each opening and when the hole
// goes back to its own wall in the open dialog.
void InitHoleDialog(ads_hdlg h) {
    for (int field = OFFSET; field <= HEIGHT; ++field) ShowField(h, field);
    ShowTextHeight(h);
    ads_set_tile(h, UnitKey(W().text_flags), L"1");
    ShowTextTiles(h);
    ShowHoleColour(h, W().colour);
    ShowDimText(h);
    const bool editing = hole_run.state != HOLE_NEW;
    Enable(h, L"edit_hole_toggle", editing);
    // Deleting is offered only while the hole stands on its own wall; RunHoleDialog demands the
    // same state before it answers -1.
    Enable(h, L"delete_hole_button", hole_run.state == HOLE_EDIT);
    ads_set_tile(h, L"edit_hole_toggle", hole_run.state == HOLE_COPY ? L"1" : L"0");
    ShowHeader(h);
}

void ResetHoleDialog() {
    // Freed before the state is overwritten, as the reset would lose the list's pointer.
    ArrayFree(&dialog.panel.entity_types);
    dialog = hole_dialog_state{};
}

int RunHoleDialog() {
    // Everything is tried on this copy, so Cancel leaves the caller's hole as it was.
    W() = *hole_run.hole;
    for (;;) {
        DlgStackReset();
        const int status =
            DlgRun(wall_dcl_id, &dialog.handle, L"wall_edit_hole", NULLCB, HoleDlgInit, nullptr, HoleDlgEnd, nullptr);
        switch (status) {
            case 1:
                // A refused hole does not end the loop: the dialog opens again with the values as
                // entered.
                if (const short why = AcceptRefusal()) {
                    ShowError(HGetMessage(2, why), nullptr);
                    break;
                }
                *hole_run.hole = W();
                return RTNORM;
            case kDelete:
                // The runner answers -1 for a dialog that could not be run too: only the delete button deletes.
                return DlgLastError() || hole_run.state != HOLE_EDIT ? RTERROR : -1;
            case kPickOffset:
            case kPickWidth:
            case kPickDepth:
            case kPickLower:
            case kPickHeight:
                PickField(status);
                break;
            case kPreview:
                Preview();
                break;
            case kCopy:
                CopyOntoWall();
                break;
            default:
                return status < 0 && DlgLastError() ? RTERROR : RTCAN;
        }
    }
}

// Puts the smaller of height and width first, then the depth, then the larger one if needed, and
// the lower edge in brackets. In millimetres with a units factor of 1000, a hole 200 wide, 240
// deep and 2500 high, starting at 300 in a wall that starts at 0, gives 200x240x2500(300).
const wchar_t* BuildHoleDimText(double width, double depth, double lower, double upper, double offset,
                                const wchar_t* text, std::int16_t text_flags, const seg_data* wall) {
    // The result lives in this one buffer, so it must be copied before the next call. That also
    // lets the caller pass its own text and write the result over it.
    static wchar_t result[kDimTextSize];
    result[0] = L'\0';
    const wchar_t* space = text ? std::wcschr(text, L' ') : nullptr;
    // Keeps the words up to and including the first space: a text starting "D1 " keeps those three
    // characters. A text without a space is replaced whole.
    if (space) acutSPrintf(result, kDimTextSize, L"%.*ls", static_cast<int>(space - text + 1), text);
    const double factor = GetUnitsFactor();
    // Turns drawing units into the unit shown. With a factor of 1000, a value of 240 becomes 240
    // in millimetres, 24 in centimetres and 0.24 in metres.
    double k = 1000 / factor;
    short decimals = 0;
    if (text_flags & HOLE_UNIT_M) {
        k = 1 / factor;
        decimals = 3;
    } else if (text_flags & HOLE_UNIT_CM) {
        k = 100 / factor;
        decimals = 1;
    }
    auto add = [&](const wchar_t* before, double value) {
        // Each part is appended at the present end, with the room left in the buffer as its limit.
        const std::size_t n = std::wcslen(result);
        acutSPrintf(result + n, kDimTextSize - n, L"%ls%ls", before, JRealToStr(value * k, decimals));
    };
    const double height = upper - lower;
    const double start_z = wall->start[2];
    if (height <= width) {
        add(L"", height);
        add(L"x", depth);
        // The width is left out when the hole starts at offset 0 and the wall is no longer than
        // the hole, so that it takes up the whole length.
        if (offset != 0 || PlanDistance(wall->start, wall->end) > width) add(L"x", width);
    } else {
        add(L"", width);
        add(L"x", depth);
        if (lower != start_z || upper != wall->corner[0][2]) add(L"x", height);
    }
    if (lower != start_z) {
        add(L"(", lower);
        const std::size_t n = std::wcslen(result);
        acutSPrintf(result + n, kDimTextSize - n, L")");
    }
    return result;
}

void PreviewHole(std::int16_t colour) {
    const wall_hole& h = W();
    // The four corners at the base side, b and e at the lower edge, b2 and e2 at the upper, and
    // the same four moved by the depth.
    ads_point b, e, b2, e2, bb, eb, b2b, e2b;
    CopyPoint(h.base, b);
    b[2] = h.lower;
    PolarPoint(b, h.along, h.width, e);
    CopyPoint(b, b2);
    b2[2] = h.upper;
    CopyPoint(e, e2);
    e2[2] = h.upper;
    PolarPoint(b, h.across, h.depth, bb);
    PolarPoint(e, h.across, h.depth, eb);
    PolarPoint(b2, h.across, h.depth, b2b);
    PolarPoint(e2, h.across, h.depth, e2b);
    auto draw = [colour](const double* from, const double* to) { acedGrDraw(from, to, colour, 1); };
    // In this mode only a flat outline at height 0 is drawn: the two sides and the back, without
    // the line between b and e.
    if (wall_params.wall_mode == -3) {
        for (double* p : {b, bb, eb, e}) p[2] = 0;
        draw(b, bb);
        draw(bb, eb);
        draw(eb, e);
        return;
    }
    // The box has twelve edges: four at the base side, four at the depth and four joining them.
    draw(b, b2);
    draw(b2, e2);
    draw(e2, e);
    draw(e, b);
    draw(bb, b2b);
    draw(b2b, e2b);
    draw(e2b, eb);
    draw(eb, bb);
    draw(b2, b2b);
    draw(e2, e2b);
    draw(e, eb);
    draw(b, bb);
}
