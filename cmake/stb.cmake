# stb_image: the decoder behind image values (the system library libstb; only its
# header is included, the implementation lives in libstb.so).
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
list(APPEND QUARN_EXTRA_LIBS PkgConfig::STB)
