// Numbered messages of the generator: texts fetched from the message dictionary function "QXADS02".
#pragma once

#include <cstddef>

constexpr std::size_t kGenMessageSize = 154;

enum : int {
    MSG_FINISHED = 3150,     // the run has finished
    MSG_MEMORY = 3151,       // memory, or a transformation failed
    MSG_CANNOT_OPEN = 3152,  // a file cannot be opened (its name)
    MSG_BAD_DATA = 3153,     // bad parameter file, arguments or record read (what)
    MSG_NO_DIRECTION = 3156,
    MSG_CANNOT_WRITE = 3157,  // a record or an entity cannot be written
};

// Prints message n with the argument in place of its "%s"; 1 (also when the text could not be had: "-?-").
int GenMessage(int n, const wchar_t* argument);
// The text of message n of a dictionary function into out (kGenMessageSize); 0 with "-?-" when it cannot be had.
int GenFetchMessage(const wchar_t* function, int n, wchar_t* out);
