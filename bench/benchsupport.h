// What every benchmark shares: its command line and how it gives up.
//
// A benchmark that measured prints one line "<name>: <ratio> of <baseline>
// …" on standard output, the ratio against a bare baseline measured in the
// same run, and exits with 0. One that cannot measure says why on standard
// error ("<name>: cannot measure: …") and exits with 1.
//
// "--short" asks for a run of a second or two with the same work in smaller
// amounts: scripts/bench runs every benchmark so in CI, where a benchmark
// that breaks must fail the run (the figures are printed, not judged).
#ifndef MILVOR2_BENCH_BENCHSUPPORT_H
#define MILVOR2_BENCH_BENCHSUPPORT_H

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// The short run's flag.
inline bool isShortRun(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--short") == 0)
            return true;
    return false;
}

// The number after the option name, or fallback when the option is not
// given or its value is no number.
inline double option(int argc, char **argv, const char *name, double fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) != 0)
            continue;
        char *end = nullptr;
        const double value = std::strtod(argv[i + 1], &end);
        return end != argv[i + 1] && *end == '\0' ? value : fallback;
    }
    return fallback;
}

// Says why the benchmark named name cannot measure; returns the exit code.
inline int cannotMeasure(const char *name, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

inline int cannotMeasure(const char *name, const char *format, ...)
{
    std::fprintf(stderr, "%s: cannot measure: ", name);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    return 1;
}

}

#endif
