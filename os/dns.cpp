/*
 * Resolves a host name to numeric address text through getaddrinfo and getnameinfo, or gives the
 * machine's own name for an empty host. An IPv4-only query runs first, and a query for any family
 * runs only when that finds nothing; only the first address returned is formatted.
 */
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "core/series.h"
#include "os/net.h"

namespace quarn {

namespace {

addrinfo* resolve(const std::string& host, int family) {
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return nullptr;
    return found;
}

}  // namespace

Value dns_lookup(std::string_view host) {
    if (host.empty()) {
        char name[512] = {};
        // The zeroed buffer with one byte held back keeps the name NUL-terminated even if it is
        // cut short.
        if (::gethostname(name, sizeof name - 1) != 0) return make_none();
        return make_string(name);
    }
    std::string h(host);
    if (h.find('\0') != std::string::npos) return make_none();
    addrinfo* found = resolve(h, AF_INET);
    if (!found) found = resolve(h, AF_UNSPEC);
    if (!found) return make_none();
    char text[128] = {};
    int rc = ::getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0,
                           NI_NUMERICHOST);
    ::freeaddrinfo(found);
    if (rc != 0) return make_none();
    return make_string(text);
}

}  // namespace quarn
