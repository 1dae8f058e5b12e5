#pragma once

// Vector types for row kernels that work on sixteen ARGB32 pixels at a time, and the marker that
// makes such a kernel a second and third time for wider vector units, chosen when the processor
// has them.

#include <cstdint>

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define GLYPH_ROW_KERNEL __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define GLYPH_ROW_KERNEL
#endif

// Sixteen pixels, and the same bytes seen as 16-bit lanes (one channel each, two per pixel).
typedef uint32_t Pixels16 __attribute__((vector_size(64)));
typedef uint16_t Lanes32 __attribute__((vector_size(64)));
