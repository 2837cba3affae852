#pragma once

// The checks of a fuzz target. A failed check prints what broke and aborts: libFuzzer keeps
// the input as a finding, and the corpus replay fails its test naming the file.

#include <cstdio>
#include <cstdlib>
#include <string>

// The file the corpus replay is feeding, for the failure message; libFuzzer names its own.
inline std::string fuzzInputName;

[[noreturn]] inline void fuzzFailure(const char* file, int line, const char* condition,
                                     const std::string& detail) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
    if (!fuzzInputName.empty()) std::fprintf(stderr, "  input: %s\n", fuzzInputName.c_str());
    std::fflush(stderr);
    std::abort();
}

// FUZZ_CHECK(condition, detail): detail is any expression giving a std::string, evaluated
// only on failure.
#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition)) fuzzFailure(__FILE__, __LINE__, #condition, (detail));                   \
    } while (false)
