# libcurl: the HTTP and HTTPS client behind `read` of URLs.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
list(APPEND QUARN_EXTRA_LIBS PkgConfig::CURL)
