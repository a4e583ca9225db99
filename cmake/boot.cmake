# The boot scripts (host/boot/*.qn) are compiled into the interpreter as text.
file(GLOB BOOT_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/boot/*.qn)
set(BOOT_CPP ${CMAKE_BINARY_DIR}/generated/boot_scripts.cpp)
add_custom_command(
  OUTPUT ${BOOT_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${BOOT_CPP} -DDIR=${CMAKE_SOURCE_DIR}/host/boot
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_boot.cmake.in
  VERBATIM
  DEPENDS ${BOOT_SCRIPTS} ${CMAKE_SOURCE_DIR}/cmake/embed_boot.cmake.in
  COMMENT "Embedding the boot scripts")
list(APPEND QUARN_EXTRA_SOURCES ${BOOT_CPP})
