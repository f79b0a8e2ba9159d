// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

#include "console_script.hpp"

#include <stdexcept>

#include "console.hpp"

ConsoleScript::ConsoleScript(const std::string& typed)
    : input_(std::tmpfile()), output_(std::tmpfile()) {
    if (input_ == nullptr || output_ == nullptr) {
        throw std::runtime_error("cannot make a temporary file");
    }
    std::fwrite(typed.data(), 1, typed.size(), input_);
    std::rewind(input_);
    console_use_streams(input_, output_);
}

ConsoleScript::~ConsoleScript() {
    console_use_streams(nullptr, nullptr);
    std::fclose(input_);
    std::fclose(output_);
}

std::string ConsoleScript::written() const {
    std::fflush(output_);
    std::string text;
    std::rewind(output_);
    for (int c = std::getc(output_); c != EOF; c = std::getc(output_)) {
        text += static_cast<char>(c);
    }
    std::fseek(output_, 0, SEEK_END);  // later writes go after what was read
    return text;
}
