# The scanner's unit tests replay every input that once crashed the scan fuzzer.
target_compile_definitions(quarn-unit PRIVATE
  QUARN_SCAN_REGRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/fuzz/regressions/fuzz_scan")
