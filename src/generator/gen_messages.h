// Numbered messages of the generator: texts fetched from the message dictionary function "QXADS02".
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

constexpr std::size_t kGenMessageSize = 154;

enum : int {
    MSG_FINISHED = 3150,     // the run has finished
    MSG_MEMORY = 3151,       // memory, or a transformation failed
    MSG_CANNOT_OPEN = 3152,  // a file cannot be opened (its name)
    MSG_BAD_DATA = 3153,     // bad parameter file, arguments or record read (what)
    MSG_NO_DIRECTION = 3156,
    MSG_CANNOT_WRITE = 3157,  // a record or an entity cannot be written
    // Messages of the ADS utilities.
    MSG_ARG_MISSING = 2366,
    MSG_ARG_TYPE = 2367,    // the expected type's name
    MSG_CANNOT_REG = 2368,  // the application name
    MSG_NO_MEMORY = 2371,
    MSG_CANNOT_READ = 2381,  // an entity or a selection
    MSG_CANNOT_ADD = 2386,   // an entity to a selection set
};

// Prints message n on a line of its own, with the argument in place of its "%s"; 1 (also when the text could not
// be had: "-?-").
int GenMessage(int n, const wchar_t* argument);
// GenMessage, then -n as the LISP result of the running function; 0.
int GenMessageFail(int n, const wchar_t* argument);
// The text of message n of a dictionary function into out (kGenMessageSize); 0 with "-?-" when it cannot be had.
int GenFetchMessage(const wchar_t* function, int n, wchar_t* out);
// A message text used as the format of a print: its "%s" take the arguments in turn, everything else is literal
// (outside texts are never handed to a formatter).
std::wstring FillTextArguments(const std::wstring& format, std::initializer_list<const wchar_t*> arguments);
