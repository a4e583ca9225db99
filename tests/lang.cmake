# Language tests: console transcripts under tests/lang/, each run in a fresh process.
if(TARGET quarn-view)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  file(GLOB LANG_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/lang/*.qnt)
  foreach(t ${LANG_TESTS})
    get_filename_component(name ${t} NAME_WE)
    add_test(NAME lang/${name}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/run_lang_test.py
                     $<TARGET_FILE:quarn-view> ${t})
    set_tests_properties(lang/${name} PROPERTIES ENVIRONMENT "${QUARN_TEST_ENV}")
  endforeach()
endif()
