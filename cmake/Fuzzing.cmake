# Fuzzing build (GLYPH_FUZZ, clang). Every engine library is compiled for coverage and checked by
# the sanitizers, so the fuzzer is guided by the branches of all our code a harness reaches, not
# only by the readers. Qt's decoders are prebuilt system libraries and stay uninstrumented.
set(GLYPH_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
    -fsanitize=fuzzer-no-link -fno-omit-frame-pointer -g)

function(glyph_fuzz_instrument)
  foreach(lib ${ARGN})
    target_compile_options(${lib} PRIVATE ${GLYPH_FUZZ_FLAGS})
    target_link_options(${lib} INTERFACE -fsanitize=address,undefined)
  endforeach()
endfunction()
