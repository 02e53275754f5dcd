#pragma once
// VT_WIDE_CLONES before a function builds it twice, for AVX2 and for the baseline, the one the
// processor runs picked when the program is loaded. AVX2 alone brings no fused multiply-add, so
// both builds round every product and sum alike. Not in sanitizer builds: the picking function
// runs before the sanitizer's runtime is set up and crashes the program at start.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define VT_WIDE_SINGLE_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define VT_WIDE_SINGLE_BUILD 1
#endif
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && ! defined(VT_WIDE_SINGLE_BUILD)
#define VT_WIDE_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
#define VT_WIDE_CLONES
#endif
