// The transcript and logs, and the ADS output calls that write to them.
#include "editor/transcript.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "ads.h"
#include "ads/ads_format.h"
#include "core/paths.h"
#include "editor/selection_sets.h"

namespace qx {

Transcript& transcript() {
    static Transcript t;
    return t;
}

namespace {

// Copies text to standard output as the terminal shows it.
void echo(const std::wstring& text) {
    Transcript& t = transcript();
    if (!t.echo || text.empty()) return;
    const bool skip = t.echo_at_line_start && text[0] == L'\n';
    t.echo_at_line_start = false;
    const std::string bytes = name_to_bytes(std::wstring_view(text).substr(skip ? 1 : 0));
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

void print_to_transcript(const std::wstring& text) {
    transcript().text += text;
    echo(text);
}

void record_alert(const std::wstring& text) {
    transcript().alerts.push_back(text);
    echo(L"\n** " + text + L" **\n");
}

void record_help_call(const std::wstring& file, const std::wstring& topic, int command) {
    transcript().help_calls.push_back({file, topic, command});
}

std::wstring help_note(const std::wstring& file, const std::wstring& topic) {
    return L"\nHelp on topic \"" + topic + L"\" of " + (file.empty() ? L"the host" : file) +
           L" was asked for; no help file is installed.";
}

void print_note(const std::wstring& text) {
    Transcript& t = transcript();
    if (t.holding_notes) {
        t.held_notes += text;
    } else {
        print_to_transcript(text);
    }
}

void hold_notes() { transcript().holding_notes = true; }

void release_notes() {
    Transcript& t = transcript();
    t.holding_notes = false;
    if (!t.held_notes.empty()) print_to_transcript(std::exchange(t.held_notes, std::wstring()));
}

std::vector<TransientVector> visible_vectors() {
    std::vector<TransientVector> shown;
    auto same = [](const TransientVector& a, const TransientVector& b) {
        return (a.from == b.from && a.to == b.to) || (a.from == b.to && a.to == b.from);
    };
    for (const TransientVector& v : transcript().vectors) {
        auto it = std::find_if(shown.rbegin(), shown.rend(), [&](const TransientVector& s) {
            return same(s, v) && (v.colour == 0 || (v.colour == -1 && s.colour == -1));
        });
        if (it != shown.rend())
            shown.erase(std::next(it).base());
        else if (v.colour != 0)
            shown.push_back(v);
    }
    return shown;
}

void clear_transcript() {
    const bool echo = transcript().echo;
    transcript() = Transcript{};
    transcript().echo = echo;
}

}  // namespace qx

int acutPrintf(const ACHAR* format, ...) {
    if (!format) return RTERROR;
    va_list args;
    va_start(args, format);
    const std::wstring text = qx::format_wide(format, args);
    va_end(args);
    qx::print_to_transcript(text);
    return RTNORM;
}

int acutSPrintf(ACHAR* buffer, std::size_t size, const ACHAR* format, ...) {
    if (!buffer || size == 0 || !format) return -1;
    va_list args;
    va_start(args, format);
    const std::wstring text = qx::format_wide(format, args);
    va_end(args);
    const std::size_t n = text.size() < size ? text.size() : size - 1;
    text.copy(buffer, n);
    buffer[n] = L'\0';
    return n == text.size() ? static_cast<int>(n) : -1;
}

int acedPrompt(const ACHAR* text) {
    if (!text) return RTERROR;
    qx::print_to_transcript(text);
    return RTNORM;
}

int acedAlert(const ACHAR* text) {
    if (!text) return RTERROR;
    qx::record_alert(text);
    return RTNORM;
}

int acedHelp(const ACHAR* file, const ACHAR* topic, int command) {
    qx::record_help_call(file ? file : L"", topic ? topic : L"", command);
    qx::print_note(qx::help_note(file ? file : L"", topic ? topic : L""));
    return RTNORM;
}

int acedSetStatusBarProgressMeter(const ACHAR* label, int min_pos, int max_pos) {
    if (min_pos > max_pos) return -1;
    qx::transcript().status_bar.push_back(L"meter " + std::wstring(label ? label : L"") + L" " +
                                          std::to_wstring(min_pos) + L"-" + std::to_wstring(max_pos));
    return 0;
}

int acedSetStatusBarProgressMeterPos(int pos) {
    qx::transcript().status_bar.push_back(L"pos " + std::to_wstring(pos));
    return 0;
}

void acedRestoreStatusBar() { qx::transcript().status_bar.push_back(L"restore"); }

// An error a module reports: printed on the command line as given.
int acdbFail(const ACHAR* text) {
    if (!text) return RTERROR;
    qx::print_to_transcript(text);
    return RTNORM;
}

int acedGrText(int box, const ACHAR* text, int highlight) { return text ? RTNORM : RTERROR; }

int acedRedraw(const ads_name ent, int mode) {
    if (mode < 0 || mode > 4) return RTERROR;
    qx::Transcript& t = qx::transcript();
    qx::RedrawCall call;
    call.mode = mode;
    if (ent) call.name = {ent[0], ent[1]};
    t.redraws.push_back(call);
    if (!ent && mode == kRedrawFull) t.vectors.clear();
    if (ent && (mode == kRedrawHighlight || mode == kRedrawUnhighlight)) {
        // A selection set stands for its members.
        std::vector<std::array<std::int64_t, 2>> names = qx::selection_set_members(ent);
        if (!qx::is_selection_set_name(ent)) names = {call.name};
        for (const auto& n : names) {
            if (mode == kRedrawHighlight)
                t.highlighted.insert(n);
            else
                t.highlighted.erase(n);
        }
    }
    return RTNORM;
}

int acedGrDraw(const ads_point from, const ads_point to, int colour, int highlight) {
    if (!from || !to) return RTERROR;
    qx::TransientVector v;
    v.from = {from[0], from[1], from[2]};
    v.to = {to[0], to[1], to[2]};
    v.colour = colour;
    v.highlight = highlight;
    qx::transcript().vectors.push_back(v);
    return RTNORM;
}

// A list of (colour) and point pairs; a colour applies to the pairs after it, a negative one highlights them.
int acedGrVecs(const resbuf* vectors, ads_matrix matrix) {
    auto apply = [&](const resbuf* rb) {
        const double p[3] = {rb->resval.rpoint[0], rb->resval.rpoint[1],
                             rb->restype == RTPOINT ? 0.0 : rb->resval.rpoint[2]};
        std::array<double, 3> out{p[0], p[1], p[2]};
        if (matrix) {
            for (int r = 0; r < 3; ++r)
                out[r] = matrix[r][0] * p[0] + matrix[r][1] * p[1] + matrix[r][2] * p[2] + matrix[r][3];
        }
        return out;
    };
    int colour = 7;
    std::vector<qx::TransientVector> drawn;
    for (const resbuf* rb = vectors; rb; rb = rb->rbnext) {
        if (rb->restype == RTSHORT) {
            colour = rb->resval.rint;
            continue;
        }
        const resbuf* next = rb->rbnext;
        const bool is_point = rb->restype == RTPOINT || rb->restype == RT3DPOINT;
        if (!is_point || !next || (next->restype != RTPOINT && next->restype != RT3DPOINT)) return RTERROR;
        qx::TransientVector v;
        v.from = apply(rb);
        v.to = apply(next);
        v.colour = colour < 0 ? -colour : colour;
        v.highlight = colour < 0 ? 1 : 0;
        drawn.push_back(v);
        rb = next;
    }
    auto& log = qx::transcript().vectors;
    log.insert(log.end(), drawn.begin(), drawn.end());
    return RTNORM;
}
