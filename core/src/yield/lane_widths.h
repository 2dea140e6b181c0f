// SPDX-License-Identifier: MIT
// Which widths the yield's loops are built in: two boards at a time
// everywhere, and four where GCC builds for x86-64 outside Windows (whose
// compilers do not align the stack for AVX), compiled for AVX2 and taken
// when the processor has it. The four-wide loops flatten the model's
// templates into themselves, which pass four boards by value in the AVX
// calling convention: so only where GCC inlines (not at -O0 or with
// -fno-inline, where a template compiled for plain x86-64 would take its
// arguments by another convention). Included before any header whose
// templates those loops instantiate.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(_WIN32) && !defined(__NO_INLINE__)
#define VELTRANE_YIELD_QUADS 1
// The templates the AVX2 loops instantiate take four boards by value, and
// are only ever inlined there: their calling convention does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"
#else
#define VELTRANE_YIELD_QUADS 0
#endif
