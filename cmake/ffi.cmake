# libffi and the dynamic loader: the calls of routine! values into shared libraries.
pkg_check_modules(LIBFFI REQUIRED IMPORTED_TARGET libffi)
list(APPEND QUARN_EXTRA_LIBS PkgConfig::LIBFFI ${CMAKE_DL_LIBS})
