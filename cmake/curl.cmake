# libcurl: the HTTP and HTTPS client behind `read` of URLs. Only its header is used at build
# time: the library itself is opened with dlopen on the first URL read (os/http.cpp), so
# its many dependencies are not loaded at every start.
pkg_check_modules(CURL REQUIRED libcurl)
list(APPEND QUARN_EXTRA_INCLUDES ${CURL_INCLUDE_DIRS})
list(APPEND QUARN_EXTRA_LIBS ${CMAKE_DL_LIBS})
