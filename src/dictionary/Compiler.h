#pragma once

// What the compiler and the processor offer, spelled once for every compiler.

// VYAZ_SSE2 is 1 where the SSE2 paths are built: on an x86 processor that has SSE2, unless the
// build turns them off (VYAZ_SIMD=OFF) to build and test the general code that other processors,
// and MSVC, which never defines __SSE2__, run.
#if defined(__SSE2__) && !defined(VYAZ_NO_SIMD)
#define VYAZ_SSE2 1
#else
#define VYAZ_SSE2 0
#endif

// Inlining requests: GCC and Clang take the gnu:: attributes, MSVC its own keywords; any other
// compiler decides alone.
#if defined(__GNUC__) || defined(__clang__)
#define VYAZ_ALWAYS_INLINE [[gnu::always_inline]] inline
#define VYAZ_NOINLINE [[gnu::noinline]]
#elif defined(_MSC_VER)
#define VYAZ_ALWAYS_INLINE __forceinline
#define VYAZ_NOINLINE __declspec(noinline)
#else
#define VYAZ_ALWAYS_INLINE inline
#define VYAZ_NOINLINE
#endif
