// The command line's transcript and the logs of what the host showed besides it: alerts, help calls, redraws and
// transient vectors. One command line serves the process, so these are process-wide; tests read and clear them.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ads_types.h"

namespace qx {

struct TransientVector {
    std::array<double, 3> from{};
    std::array<double, 3> to{};
    int colour = 0;
    int highlight = 0;
};

struct RedrawCall {
    std::array<std::int64_t, 2> name{};  // zeros for the whole drawing
    int mode = 0;
};

struct HelpCall {
    std::wstring file;
    std::wstring topic;
    int command = 0;
};

struct Transcript {
    std::wstring text;                     // everything printed, exactly as printed
    std::vector<std::wstring> alerts;      // acedAlert texts
    std::vector<HelpCall> help_calls;      // acedHelp and the help calls of other layers
    std::vector<RedrawCall> redraws;       // every acedRedraw call
    std::vector<TransientVector> vectors;  // acedGrDraw / acedGrVecs since the last full redraw
    std::set<std::array<std::int64_t, 2>> highlighted;
    std::vector<std::wstring>
        status_bar;     // "meter LABEL MIN-MAX", "pos N", "restore"  // by acedRedraw mode 3, not yet unhighlighted
    bool echo = false;  // copy printed text to standard output (qxcad turns it on)
    // The terminal's cursor stands at the start of a line (the user ended a typed line): the echo leaves out the line
    // end that the next text begins with, so that no empty line shows.
    bool echo_at_line_start = false;
    std::size_t answer_end = 0;  // where the echo of the last answer read ended: what follows is the next prompt
    // Notes held while a dialog shown at the terminal is about to be drawn again, so that they show below it.
    std::wstring held_notes;
    bool holding_notes = false;
};

Transcript& transcript();

// Appends text to the transcript as printed and echoes it when echo is on.
void print_to_transcript(const std::wstring& text);
void record_alert(const std::wstring& text);
void record_help_call(const std::wstring& file, const std::wstring& topic, int command);
// What the command line says of a help request: which topic of which file was asked for, and that no help file is
// installed here (no help viewer exists).
std::wstring help_note(const std::wstring& file, const std::wstring& topic);

// A message the user must see, such as a refused dialog event or a help request: printed at once, or, while notes
// are held, kept until release_notes (the next prompt), so that a dialog drawn again at the terminal does not push it
// out of sight.
void print_note(const std::wstring& text);
void hold_notes();
void release_notes();
// The transient vectors still on the screen: a vector drawn in colour 0 erases the same vector drawn before, and a
// vector drawn twice in XOR ink (colour -1) vanishes.
std::vector<TransientVector> visible_vectors();

// Empties the transcript and every log; echo stays as it was.
void clear_transcript();

}  // namespace qx
