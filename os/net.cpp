#include "core/series.h"
#include "os/net.h"

namespace quarn {

namespace {

bool starts_with_dns(std::string_view t) {
    static constexpr std::string_view scheme = "dns://";
    if (t.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        char c = t[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != scheme[i]) return false;
    }
    return true;
}

}  // namespace

Value read_url(const Value& url) {
    std::string_view t = value_text(url);
    if (starts_with_dns(t)) return dns_lookup(t.substr(6));
    return http_get(t);
}

}  // namespace quarn
