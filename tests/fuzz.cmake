# libFuzzer harnesses: each tests/fuzz/fuzz_*.cpp defines LLVMFuzzerTestOneInput and is
# built only with -DQUARN_FUZZ=ON and clang:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUARN_FUZZ=ON
#   cmake --build build-fuzz && ./build-fuzz/tests/fuzz_scan -max_total_time=300
# Inputs that once crashed a harness live in tests/fuzz/regressions/<harness>/ and are
# replayed by the unit tests of the subsystem.
if(QUARN_FUZZ)
  file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_*.cpp)
  foreach(src ${FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE quarn)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  endforeach()
endif()
