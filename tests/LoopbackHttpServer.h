#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kw::test {

// A small HTTP/1.1 server on 127.0.0.1 with a port of its own, for tests of the page fetches.
// Each connection gets one answer and is closed. Paths that were not given a page answer 404
// with a short HTML page.
class LoopbackHttpServer {
public:
    struct Page {
        int Status = 200;
        std::string Body;
        std::string Location;  // sent as a Location header when not empty
        bool Stall = false;    // read the request, then never answer
    };

    LoopbackHttpServer() {
        BypassProxies();
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        wake_ = ::eventfd(0, EFD_CLOEXEC);
        sockaddr_in address = LoopbackAddress(0);
        socklen_t length = sizeof address;
        if (listener_ < 0 || wake_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot start the loopback HTTP server");
        }
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~LoopbackHttpServer() {
        const uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);  // wakes every waiting thread: never read
        acceptor_.join();
        for (std::thread& connection : connections_) {
            connection.join();
        }
        ::close(listener_);
        ::close(wake_);
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Serve(const std::string& path, Page page) {
        const std::lock_guard lock(mutex_);
        pages_[path] = std::move(page);
    }
    std::string Url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The same server under another host name, for redirects that leave the site's host.
    std::string UrlAsLocalhost(const std::string& path = "") const {
        return "http://localhost:" + std::to_string(port_) + path;
    }
    // Paths requested so far, in order of arrival.
    std::vector<std::string> Requests() const {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

    // An address on loopback where nothing listens: connecting to it is refused.
    static std::string RefusedUrl(const std::string& path = "") {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = LoopbackAddress(0);
        socklen_t length = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + path;
    }

private:
    // The fetches honour the environment's proxy settings; a proxy must not see these.
    static void BypassProxies() {
        for (const char* name : {"no_proxy", "NO_PROXY"}) {
            const char* current = std::getenv(name);
            const std::string list = current != nullptr && *current != '\0'
                                         ? std::string(current) + ",127.0.0.1"
                                         : std::string("127.0.0.1");
            ::setenv(name, list.c_str(), 1);
        }
    }

    static sockaddr_in LoopbackAddress(uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // Waits until fd is readable; false once the server is stopping.
    bool WaitReadable(int fd) const {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_, POLLIN, 0}};
        while (::poll(fds, 2, -1) < 0) {
        }
        return (fds[1].revents & POLLIN) == 0;
    }

    void AcceptLoop() {
        while (WaitReadable(listener_)) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                connections_.emplace_back([this, client] {
                    Answer(client);
                    ::close(client);
                });
            }
        }
    }

    void Answer(int client) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            if (!WaitReadable(client)) {
                return;
            }
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return;
            }
            request.append(buffer, static_cast<size_t>(n));
        }
        const size_t pathStart = request.find(' ') + 1;
        const std::string path =
            request.substr(pathStart, request.find(' ', pathStart) - pathStart);
        Page page;
        {
            const std::lock_guard lock(mutex_);
            requests_.push_back(path);
            const auto it = pages_.find(path);
            page = it != pages_.end()
                       ? it->second
                       : Page{404,
                              "<html>\r\n<head><title>404 Not Found</title></head>\r\n</html>\r\n"};
        }
        if (page.Stall) {
            WaitReadable(-1);
            return;
        }
        std::string answer = "HTTP/1.1 " + std::to_string(page.Status) + " Answer\r\n" +
                             "Content-Type: text/html\r\nConnection: close\r\n" +
                             "Content-Length: " + std::to_string(page.Body.size()) + "\r\n";
        if (!page.Location.empty()) {
            answer += "Location: " + page.Location + "\r\n";
        }
        answer += "\r\n" + page.Body;
        // The client may hang up early (it reads only the head of a page): no SIGPIPE.
        size_t sent = 0;
        while (sent < answer.size()) {
            const ssize_t n =
                ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            sent += static_cast<size_t>(n);
        }
    }

    int listener_ = -1;
    int wake_ = -1;
    uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Page> pages_;
    std::vector<std::string> requests_;
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // only the acceptor adds to it
};

}  // namespace kw::test
