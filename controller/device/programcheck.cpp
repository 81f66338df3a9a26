/*
 * Holds one replaceable compile callback and runs it on request, returning a default result while
 * none is set.
 */
#include "controller/device/programcheck.h"

namespace {
SilentCompiler& Compiler()
{
    // Built on first use, so registering during static start-up works too.
    static SilentCompiler c;
    return c;
}
} // namespace

SilentCompileResult CompileEditorTextSilently() { return Compiler() ? Compiler()() : SilentCompileResult{}; }

void SetSilentCompiler(SilentCompiler compiler) { Compiler() = std::move(compiler); }
