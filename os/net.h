// Network reads: `read` of a url!.
//
// `http_get` performs one GET of the whole URL over libcurl (HTTP, or HTTPS with the
// certificate verified), with the user agent "QUARN2-clone/1.0", following redirects and
// honouring the environment's proxy variables. Status codes are not looked at: the body
// of whatever response arrives is the result, byte for byte. A dead host cannot hang a
// script: connecting gives up after HTTP_CONNECT_TIMEOUT seconds, a transfer that stalls
// below one byte a second for HTTP_STALL_TIMEOUT seconds is dropped, and no transfer
// runs longer than HTTP_TOTAL_TIMEOUT seconds.
//
// `dns_lookup` turns a host name into numeric address text, IPv4 preferred; an empty
// name gives the local machine's name.
//
// Every failure gives none; nothing is raised or printed.
#pragma once

#include <string_view>

#include "core/value.h"

namespace quarn {

constexpr long HTTP_CONNECT_TIMEOUT = 30;
constexpr long HTTP_STALL_TIMEOUT = 60;
constexpr long HTTP_TOTAL_TIMEOUT = 600;
constexpr long HTTP_MAX_REDIRECTS = 20;

// The body as a string! (binary-safe), or none on failure or an empty body.
Value http_get(std::string_view url);

// Numeric address text of `host` as a string!, or none.
Value dns_lookup(std::string_view host);

// `read` of a url!: `dns://` (any letter case) goes to `dns_lookup` with the rest of the
// text, everything else to `http_get` with the whole text.
Value read_url(const Value& url);

}  // namespace quarn
