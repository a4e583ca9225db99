#include <curl/curl.h>
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "os/net.h"

namespace quarn {

namespace {

size_t collect_body(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t n = size * count;
    if (body->size() + n >= size_t(0x7FFFFFF0)) return 0;  // too large for a string: abort
    body->append(data, n);
    return n;
}

// The few entry points of libcurl used here. The library (and the score of libraries it
// pulls in) is opened on the first URL read instead of at every start of the interpreter,
// where loading and relocating them cost more than the rest of start-up.
struct CurlApi {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...);
    CURLcode (*easy_perform)(CURL* curl);
    void (*easy_cleanup)(CURL* curl);
};

// The entry points, or null when libcurl cannot be opened.
const CurlApi* curl_api() {
    static CurlApi api;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return;
        api.global_init = reinterpret_cast<decltype(api.global_init)>(dlsym(lib, "curl_global_init"));
        api.easy_init = reinterpret_cast<decltype(api.easy_init)>(dlsym(lib, "curl_easy_init"));
        api.easy_setopt = reinterpret_cast<decltype(api.easy_setopt)>(dlsym(lib, "curl_easy_setopt"));
        api.easy_perform = reinterpret_cast<decltype(api.easy_perform)>(dlsym(lib, "curl_easy_perform"));
        api.easy_cleanup = reinterpret_cast<decltype(api.easy_cleanup)>(dlsym(lib, "curl_easy_cleanup"));
        loaded = api.global_init && api.easy_init && api.easy_setopt && api.easy_perform && api.easy_cleanup &&
                 api.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
    return loaded ? &api : nullptr;
}

}  // namespace

Value http_get(std::string_view url) {
    const CurlApi* api = curl_api();
    if (!api) return make_none();
    std::string target(url);
    if (target.find('\0') != std::string::npos) return make_none();
    CURL* curl = api->easy_init();
    if (!curl) return make_none();
    std::string body;
    api->easy_setopt(curl, CURLOPT_URL, target.c_str());
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_USERAGENT, "QUARN2-clone/1.0");
    api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api->easy_setopt(curl, CURLOPT_MAXREDIRS, HTTP_MAX_REDIRECTS);
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, HTTP_CONNECT_TIMEOUT);
    api->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    api->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, HTTP_STALL_TIMEOUT);
    api->easy_setopt(curl, CURLOPT_TIMEOUT, HTTP_TOTAL_TIMEOUT);
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_body);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    CURLcode rc = api->easy_perform(curl);
    api->easy_cleanup(curl);
    // A transfer cut short gives none rather than a partial body presented as whole.
    if (rc != CURLE_OK || body.empty()) return make_none();
    return make_string(body);
}

}  // namespace quarn
