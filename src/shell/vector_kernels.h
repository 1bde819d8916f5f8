// What the kernels chosen at run time share: whether this build has x86 vector kernels at all, their
// intrinsics, and a region where GCC's warnings about the AVX-512 intrinsics are quiet.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>
#define VELDRIN_X86_KERNELS 1
#endif

// GCC 12's AVX-512 intrinsics start from deliberately undefined vectors, which its flow analysis then
// reports as (maybe) uninitialised: kernels that use them sit between these two.
#if defined(__GNUC__) && !defined(__clang__)
#define VELDRIN_BEGIN_AVX512_KERNELS                                                           \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"") \
        _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")
#define VELDRIN_END_AVX512_KERNELS _Pragma("GCC diagnostic pop")
#else
#define VELDRIN_BEGIN_AVX512_KERNELS
#define VELDRIN_END_AVX512_KERNELS
#endif
