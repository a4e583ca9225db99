# libedit: line editing and history at the interactive console.
pkg_check_modules(LIBEDIT REQUIRED IMPORTED_TARGET libedit)
list(APPEND QUARN_EXTRA_LIBS PkgConfig::LIBEDIT)
