# libedit: line editing and history at the interactive console. The library is opened with
# dlopen when a console starts on a terminal (host/console.cpp), not linked: loading it and
# the libraries it needs would cost every script's start-up more than the rest of it.
pkg_check_modules(LIBEDIT REQUIRED libedit)
list(APPEND QUARN_EXTRA_LIBS ${CMAKE_DL_LIBS})
