// The editor's prompting helpers shared by the input functions, picking, selection and the host's commands.
#pragma once

#include <optional>
#include <string>

#include "editor/input_queue.h"
#include "editor/typed_input.h"

namespace qx {

// acedInitGet flags as the host numbers them.
enum : int {
    kInitNoNull = 1,
    kInitNoZero = 2,
    kInitNoNegative = 4,
    kInitNoLimits = 8,
    kInitUseZ = 16,
    kInitDashed = 32,
    kInitFlat = 64,  // distances in plan
    kInitOther = 128,
};

// What a prompt got: a value (line or item), Enter, or Escape / the end of input.
struct Answer {
    enum class Kind { Item, Enter, Cancel };
    Kind kind = Kind::Cancel;
    InputItem item;
    std::wstring prompt_line;  // the prompt's line as it stood before the answer's echo
};

// Prints the prompt (unless prompts are quiet), reads the next input and echoes script input to the transcript.
Answer read_answer(const wchar_t* prompt);
// Says on a line of its own why an answer was refused; from a script, the refusal is the script's error.
void refuse_answer(const wchar_t* message);

// While quiet, prompts and echoes are not printed (commands run by acedCommand with CMDECHO 0).
void set_prompts_quiet(bool quiet);
bool prompts_quiet();

// The host's last point (LASTPOINT) in the current UCS, and how angles are typed (ANGBASE, ANGDIR).
Point3 last_point();
void set_last_point(const Point3& p);
AngleUnits angle_units();

// A point answer read as a point in the current UCS: a typed point, or a point item passed by acedCommand.
std::optional<Point3> answer_point(const Answer& answer);

// Reads a point answer into `p`: RTNORM; 0 when a coordinate lies beyond the input bound (refused here with the
// reason, to be asked again); nothing when the answer is no point.
std::optional<int> read_point(const Answer& answer, Point3& p);

// The answers to one prompt: asked again, its line shows as it first did (also when the caller printed it), on a line
// of its own.
class RepeatedPrompt {
public:
    explicit RepeatedPrompt(const wchar_t* prompt) : prompt_(prompt) {}
    Answer read();

private:
    const wchar_t* prompt_;
    std::wstring again_;
};

// Takes the flags and keywords of the last acedInitGet; each input call takes them once.
struct InitGet {
    int flags = 0;
    Keywords keywords;
};
InitGet take_init_get();

}  // namespace qx
