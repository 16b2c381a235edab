// Input read as typed at the terminal, line by line, while the object lives: the host reports a refused answer or
// dialog value and reads on, as it does for a user, where a script would fail at it.
#pragma once

#include <optional>
#include <sstream>
#include <string>

#include "core/paths.h"
#include "editor/input_queue.h"

namespace qxtest {

class TypedInput {
public:
    // Takes over from the queued input's end; clear_input() drops it.
    explicit TypedInput(const std::wstring& text) : lines_(text) {
        qx::set_terminal_reader([this]() -> std::optional<std::string> {
            std::wstring line;
            if (!std::getline(lines_, line)) return std::nullopt;
            return qx::name_to_bytes(line);
        });
        qx::set_terminal_input(true);
    }
    ~TypedInput() {
        qx::set_terminal_input(false);
        qx::set_terminal_reader(nullptr);
    }
    TypedInput(const TypedInput&) = delete;
    TypedInput& operator=(const TypedInput&) = delete;

private:
    std::wistringstream lines_;
};

}  // namespace qxtest
