#pragma once

#include <string>

namespace kiln::detail {

/// Compiles and links a GL program from vertex and fragment source (the
/// current context, main thread). Returns the program, or 0 with the
/// compiler's or linker's log in `error`; nothing is left allocated on failure.
unsigned BuildGlProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace kiln::detail
