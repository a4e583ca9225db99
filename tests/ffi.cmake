# A small shared library for the foreign-function tests: the cases libc cannot show
# (struct arguments and results, sixteen arguments, text the callee changes, a null text).
add_library(quarnffitest SHARED ${CMAKE_CURRENT_SOURCE_DIR}/ffi_testlib.c)
set_target_properties(quarnffitest PROPERTIES C_VISIBILITY_PRESET default)
add_dependencies(quarn-unit quarnffitest)
target_compile_definitions(quarn-unit PRIVATE
  QUARN_FFI_TESTLIB="$<TARGET_FILE:quarnffitest>"
  QUARN_FFI_TESTLIB_DIR="$<TARGET_FILE_DIR:quarnffitest>")
