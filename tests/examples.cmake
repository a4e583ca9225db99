# The example scripts under examples/ run as tests: each NAME.qn has beside it NAME.qnt,
# the transcript of what running it prints (see run_lang_test.py).
if(TARGET quarn-view)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  file(GLOB EXAMPLE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.qnt)
  foreach(t ${EXAMPLE_TESTS})
    get_filename_component(name ${t} NAME_WE)
    add_test(NAME example/${name}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/run_lang_test.py
                     $<TARGET_FILE:quarn-view> ${t})
    set_tests_properties(example/${name} PROPERTIES ENVIRONMENT "${QUARN_TEST_ENV}")
  endforeach()
endif()
