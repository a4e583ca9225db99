/*
 * Checks read_url against a loopback HTTP/1.0 server and against dns lookups: which bodies come
 * back intact as strings and which failures give none. LoopbackServer binds port 0, learns the
 * chosen port and starts serve on its own thread. Its destructor sets stop_, shuts the listener so
 * a blocked accept returns, then joins. The serving and test threads share only user_agent_, under
 * mutex_. The suite fixture sets no_proxy before any test, so loopback requests skip an
 * environment proxy.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "core/series.h"
#include "os/net.h"

using namespace quarn;

namespace {

// A small HTTP/1.0 server on 127.0.0.1 at a port the system picks, one connection at a
// time, on its own thread. It records the user agent of the last request.
class LoopbackServer {
public:
    LoopbackServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname below reads which one it chose.
        addr.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        // Converts from network to host byte order, for building URLs.
        port_ = ntohs(addr.sin_port);
        // listen runs before serve starts, so a connect from the test is queued even before the
        // first accept call.
        listen(listener_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        // shutdown makes the blocked accept fail; serve then skips that failure and sees stop_
        // already true, so join returns.
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::string user_agent() {
        std::lock_guard<std::mutex> lock(mutex_);
        return user_agent_;
    }

    static std::string binary_body() {
        std::string b;
        // 3000 bytes cycling through 0 to 255, so the body holds NUL bytes that any C-string copy
        // would cut short.
        for (int i = 0; i < 3000; ++i) b.push_back(char(i % 256));  // zero bytes included
        return b;
    }

private:
    void serve() {
        while (!stop_) {
            int conn = accept(listener_, nullptr, nullptr);
            // A failed accept, including the one shutdown causes, is skipped, and the loop
            // condition decides whether to stop.
            if (conn < 0) continue;
            std::string request;
            char buf[4096];
            // Reads until the blank line that ends the headers; a closed or failing connection
            // ends the read with whatever arrived.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(conn, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, size_t(n));
            }
            answer(conn, request);
            close(conn);
        }
    }

    void answer(int conn, const std::string& request) {
        size_t ua = request.find("User-Agent: ");
        if (ua != std::string::npos) {
            std::lock_guard<std::mutex> lock(mutex_);
            // 12 is the length of "User-Agent: "; the value runs up to the next CRLF after it.
            user_agent_ = request.substr(ua + 12, request.find("\r\n", ua) - ua - 12);
        }
        // Takes the request target from after the first four characters, as on a GET line, up to
        // the next space; a query string stays part of the path.
        std::string path = request.substr(4, request.find(' ', 4) - 4);
        std::string status = "200 OK", body, extra;
        // /redirect and /loop answer 302 with a Location header. /loop points at itself, so a
        // client following redirects never reaches a body. Any other path gets 404 with a body.
        if (path == "/text") body = "hello, world\n";
        else if (path == "/binary") body = binary_body();
        else if (path == "/empty") body = "";
        else if (path == "/query?a=1&b=2") body = "query seen";
        else if (path == "/redirect") status = "302 Found", extra = "Location: /text\r\n";
        else if (path == "/loop") status = "302 Found", extra = "Location: /loop\r\n";
        else status = "404 Not Found", body = "no such page";
        // Content-Length is always sent, so an empty body is a zero-length response rather than an
        // open-ended one.
        std::string response = "HTTP/1.0 " + status + "\r\n" + extra +
                               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        // MSG_NOSIGNAL keeps a client that already hung up from raising SIGPIPE in the test
        // process.
        send(conn, response.data(), response.size(), MSG_NOSIGNAL);
    }

    int listener_ = -1;
    int port_ = 0;
    // Written by the destructor and read by the serving thread, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::string user_agent_;
};

// A loopback port with nothing listening: bound, then released.
int closed_port() {
    // Binding port 0 and closing at once yields a port that was just free and now has no listener,
    // so a connect to it is refused unless another process takes it first.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

class OsNet : public testing::Test {
protected:
    // Loopback requests must never go through a proxy set in the environment.
    static void SetUpTestSuite() {
        // The third argument 1 overwrites any existing value; both spellings are set because HTTP
        // clients differ in which one they read.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    }
};

Value url(const std::string& text) { return make_string_typed(T_URL, text); }

TEST_F(OsNet, HttpBodiesArriveAsTheyWereSent) {
    LoopbackServer server;
    struct Case { const char* path; std::string body; };  // empty: none
    const Case cases[] = {
        {"/text", "hello, world\n"},
        {"/binary", LoopbackServer::binary_body()},
        {"/empty", ""},
        {"/missing", "no such page"},  // an error status still gives its body
        {"/redirect", "hello, world\n"},
        {"/query?a=1&b=2", "query seen"},
        {"/loop", ""},                 // endless redirects give up
    };
    for (const auto& c : cases) {
        Value r = read_url(url(server.url(c.path)));
        // An empty expected body means read_url must give none, so an empty page counts as no
        // data, just like the endless redirect.
        if (c.body.empty()) {
            EXPECT_EQ(r.type, T_NONE) << c.path;
            continue;
        }
        ASSERT_EQ(r.type, T_STRING) << c.path;
        EXPECT_EQ(std::string(value_text(r)), c.body) << c.path;
    }
    // The recorded agent is from the last request; every request read_url makes is expected to
    // send the same fixed agent.
    EXPECT_EQ(server.user_agent(), "QUARN2-clone/1.0");
}

TEST_F(OsNet, FailuresGiveNone) {
    // Cases that cannot yield a body: a refused connection, a non-HTTP scheme, a file scheme, an
    // empty host, unparsable text, and a host with an embedded NUL that the length-19 string
    // keeps.
    const std::string dead = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
    const std::string cases[] = {
        dead,
        "ftp://127.0.0.1:" + std::to_string(closed_port()) + "/",  // not an HTTP scheme
        "file:///etc/hostname",                                    // never read as a file
        "http://",
        "not a url",
        std::string("http://127.0.0.1\0/x", 19),
    };
    // Each is expected as a none result, not a raised error.
    for (const auto& c : cases) EXPECT_EQ(read_url(url(c)).type, T_NONE) << c;
}

TEST_F(OsNet, DnsLookups) {
    struct Case { std::string url; const char* answer; };
    // Scheme matching ignores letter case, and a numeric IPv4 or IPv6 host is returned as given.
    const Case cases[] = {
        {"dns://localhost", "127.0.0.1"},  // the IPv4 answer is preferred
        {"DNS://localhost", "127.0.0.1"},
        {"Dns://127.0.0.1", "127.0.0.1"},  // numeric hosts give back their own text
        {"dns://::1", "::1"},
        {std::string("dns://a\0b", 9), nullptr},  // a NUL cuts no name short
    };
    // A null answer marks a name that must give none.
    for (const auto& c : cases) {
        Value r = read_url(url(c.url));
        if (!c.answer) {
            EXPECT_EQ(r.type, T_NONE) << c.url;
            continue;
        }
        ASSERT_EQ(r.type, T_STRING) << c.url;
        EXPECT_EQ(std::string(value_text(r)), c.answer) << c.url;
    }
    // The buffer is zeroed and one byte held back, so the name stays NUL-terminated even if
    // gethostname fills every byte it is given.
    char host[512] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    // A dns URL with no host gives this machine's host name.
    Value self = read_url(url("dns://"));
    ASSERT_EQ(self.type, T_STRING);
    EXPECT_EQ(std::string(value_text(self)), host);
}

TEST_F(OsNet, UrlIsReadFromItsIndex) {
    Value u = url("xxdns://localhost");
    // Index 2 skips the leading xx, so the scheme is read from the index and the characters before
    // it are ignored.
    u.index = 2;
    Value r = read_url(u);
    ASSERT_EQ(r.type, T_STRING);
    EXPECT_EQ(std::string(value_text(r)), "127.0.0.1");
}

}  // namespace
