#pragma once
#include <cstdint>
#include <functional>

// The checksum that the editor's current text compiles to, for comparison with the program
// that the controller reports as started. The compile must leave everything else as it was
// (program and position images, compiled file, statistics, console, line marks).
struct SilentCompileResult {
    bool haveProgram = false;  // false: there is no program to compare
    bool clean = false;        // compiled without errors; `crc` is its checksum
    uint16_t crc = 0;
};

SilentCompileResult CompileEditorTextSilently();

// The compiler plugs in here; until then there is no program to compare.
using SilentCompiler = std::function<SilentCompileResult()>;
void SetSilentCompiler(SilentCompiler compiler);
