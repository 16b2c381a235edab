// The tables of qxadssa: one LISP function, no commands.
#include "generator/generator.h"
#include "support/entry_skeleton.h"

namespace {

const lisp_func_table kLispFuncs[] = {
    {L"qxadssa", qxadssa},
    {nullptr, DefaultAppCallback},
};

const arx_command_table kCommands[] = {
    {nullptr, nullptr, nullptr, 0, nullptr},
};

}  // namespace

const module_tables qx_module_tables = {
    L"qxadssa",
    kLispFuncs,
    kCommands,
    {DefaultAppCallback, DefaultAppCallback, DefaultAppCallback, DefaultAppCallback, DefaultAppCallback,
     DefaultAppCallback, DefaultAppCallback},
};
