# Language tests: console transcripts under tests/lang/, and the example scripts under
# examples/ with the transcript of what each prints beside it (NAME.qn, NAME.qnt); each
# runs in a fresh process (see run_lang_test.py).
if(TARGET quarn-view)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  foreach(group lang example)
    if(group STREQUAL "lang")
      file(GLOB transcripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/lang/*.qnt)
    else()
      file(GLOB transcripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.qnt)
    endif()
    foreach(t ${transcripts})
      get_filename_component(name ${t} NAME_WE)
      add_test(NAME ${group}/${name}
               COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/run_lang_test.py
                       $<TARGET_FILE:quarn-view> ${t})
      set_tests_properties(${group}/${name} PROPERTIES ENVIRONMENT "${QUARN_TEST_ENV}")
      if(NOT QUARN_SANITIZE)
        # Again with the collector forced to run every few allocations, so a language
        # object held only where the collector cannot see it fails the transcript.
        add_test(NAME ${group}-gc-stress/${name}
                 COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/run_lang_test.py
                         $<TARGET_FILE:quarn-view> ${t})
        set_tests_properties(${group}-gc-stress/${name} PROPERTIES ENVIRONMENT "Q2_GC_STRESS=97")
      endif()
    endforeach()
  endforeach()
  # The console on a terminal, where the line editor serves the prompt.
  add_test(NAME console-terminal
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/console_terminal.py
                   $<TARGET_FILE:quarn-view>)
  set_tests_properties(console-terminal PROPERTIES ENVIRONMENT "${QUARN_TEST_ENV}" SKIP_RETURN_CODE 77)
  # Transcripts run again with every boot function's body forced to run in place of its
  # native twin (eval/twin.h): both ways must print the same.
  foreach(name append series_edit series_library)
    add_test(NAME lang-no-twins/${name}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/run_lang_test.py
                     $<TARGET_FILE:quarn-view> ${CMAKE_CURRENT_SOURCE_DIR}/lang/${name}.qnt)
    set_tests_properties(lang-no-twins/${name} PROPERTIES ENVIRONMENT "Q2_NO_TWINS=1;${QUARN_TEST_ENV}")
  endforeach()
  # The transcripts of expressions, calls, branches and objects run again with the
  # evaluator's shortcuts left out (Q2_PLAIN_EVAL, eval/function.h): the general way must
  # print what the shortcuts print.
  foreach(name append arith branches calls compare errors_raise int_fast_paths loops makers
               objects_layout remove_each robustness set_words)
    add_test(NAME lang-plain/${name}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/run_lang_test.py
                     $<TARGET_FILE:quarn-view> ${CMAKE_CURRENT_SOURCE_DIR}/lang/${name}.qnt)
    set_tests_properties(lang-plain/${name} PROPERTIES ENVIRONMENT "Q2_PLAIN_EVAL=1;${QUARN_TEST_ENV}")
  endforeach()
endif()
