# Inputs kept from fuzzing the decoder are replayed by the unit tests from the source tree.
target_compile_definitions(quarn-unit PRIVATE
  QUARN_DECOMPRESS_REGRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/fuzz/regressions/fuzz_decompress")
