# zlib: the compressor behind `compress` and the PNG writer.
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
list(APPEND QUARN_EXTRA_LIBS PkgConfig::ZLIB)
