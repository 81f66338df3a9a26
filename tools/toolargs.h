#pragma once
// The command line a tool reads before anything else: --help (or -h) prints the usage and ends
// well; an unknown option, or fewer than `least` or more than `most` arguments (most < 0: no
// limit), prints it and ends with 2.
#include <cstdio>
#include <cstring>

// The exit code when the tool ends here, -1 when it goes on.
inline int ReadToolArguments(int argc, char** argv, const char* tool, const char* usage, int least, int most)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "%s: unknown option %s\n%s", tool, argv[i], usage);
            return 2;
        }
    }
    if (argc - 1 < least || (most >= 0 && argc - 1 > most)) {
        std::fputs(usage, stderr);
        return 2;
    }
    return -1;
}
