/*
 * Lets a device test wait for work on other threads and gives it servers on the loopback address.
 * waitUntil polls a condition against a deadline, and drainUntil does the same while running a
 * MainThreadQueue on the calling thread. The plain HTTP server answers from a thread of its own,
 * the TLS server from a child process that reads files in a temporary directory. Both pick a free
 * port while being constructed and take down what they started in their destructors.
 */
#pragma once
// Helpers for the device tests: waiting on work that finishes on other threads, and
// a tiny HTTP server on 127.0.0.1 for the page fetcher.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThreadQueue.h"

namespace devicetest {

using namespace std::chrono_literals;

// Polls `done` until it holds or `timeout` passes.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5000ms) {
    auto end = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // zero timeout.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Drains `queue` on this thread, as the main loop would, until `done` holds.
inline bool drainUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done,
                       std::chrono::milliseconds timeout = 5000ms) {
    // Each poll drains first and tests after, so a callback that sets the awaited state is seen in
    // the same round. Both run on the calling thread, so state shared by just the two needs no
    // lock.
    return waitUntil(
        [&] {
            queue.drain();
            return done();
        },
        timeout);
}

// Serves fixed responses by request path on 127.0.0.1 (404 for other paths); a
// silent server accepts connections and never answers.
class LoopbackHttpServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        std::vector<std::string> headers;  // "Name: value"
    };

    explicit LoopbackHttpServer(std::map<std::string, Response> routes, bool silent = false)
        : routes_(std::move(routes)), silent_(silent) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 makes the kernel choose a free port; getsockname reads the choice back for url().
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // The thread starts last, when the socket already listens, since serve() uses the members
        // set up above without a lock.
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackHttpServer() {
        // The order matters: the flag makes serve() return, the join ends its use of held_ and
        // listener_, and after that both can be closed here without a lock.
        stop_ = true;
        thread_.join();
        for (int fd : held_) ::close(fd);
        ::close(listener_);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int requests() const { return requests_.load(); }

private:
    void serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            std::string request = readRequest(client);
            // Counted once the request has been read and before an answer goes out, so a test can
            // take the count as a sign that its request is in progress, on a silent server too.
            ++requests_;
            if (silent_) {
                held_.push_back(client);  // keep it open and say nothing
                continue;
            }
            // The request line is cut down to its path: "GET /plain HTTP/1.1" becomes "/plain
            // HTTP/1.1" and then "/plain". A query string would stay part of the key.
            std::string path = request.substr(0, request.find("\r\n"));
            if (auto a = path.find(' '); a != std::string::npos) path = path.substr(a + 1);
            path = path.substr(0, path.find(' '));
            auto it = routes_.find(path);
            Response r = it != routes_.end() ? it->second : Response{404, "not here", {}};
            std::string out = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Length: " + std::to_string(r.body.size()) +
                              "\r\nConnection: close\r\n";
            for (const auto& h : r.headers) out += h + "\r\n";
            out += "\r\n" + r.body;
            size_t sent = 0;
            while (sent < out.size()) {
                // send may take part of the data, so the loop continues from `sent`. MSG_NOSIGNAL
                // turns a client that has gone away into an error return instead of a SIGPIPE,
                // which would end the test process.
                ssize_t n = ::send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += size_t(n);
            }
            ::shutdown(client, SHUT_WR);
            ::close(client);
        }
    }

    std::string readRequest(int client) {
        std::string request;
        char buffer[1024];
        // Reading stops at the blank line that ends the headers; a request body is not waited for.
        // If the client closes or the server is stopping, the part read so far is returned.
        while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, size_t(n));
        }
        return request;
    }

    std::map<std::string, Response> routes_;
    bool silent_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::vector<int> held_;
    std::thread thread_;
};

// An https server on 127.0.0.1 with a certificate of its own (trust certificateFile()):
// `openssl s_server` answering each path with the whole response stored for it. It
// needs the openssl program; ready() is false without it.
class LoopbackTlsServer {
public:
    // path (without the leading "/") -> the full HTTP response, headers and all
    explicit LoopbackTlsServer(const std::map<std::string, std::string>& responses) {
        dir_ = std::filesystem::temp_directory_path() /
               ("tr-tls-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
        // Each response becomes a file that s_server -HTTP sends as it stands, status line
        // included. The names must be flat, as no subdirectories are made.
        for (const auto& [path, response] : responses) std::ofstream(dir_ / path, std::ios::binary) << response;
        std::string make = "cd '" + dir_.string() +
                           "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                           "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout key.pem -out cert.pem "
                           ">/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) return;
        port_ = freePort();
        pid_ = ::fork();
        if (pid_ == 0) {
            // The child moves here so that cert.pem and the response files resolve by their bare
            // names. On failure it leaves by _exit, which skips the exit handlers and buffers
            // copied from the test program.
            if (::chdir(dir_.c_str()) != 0) ::_exit(127);
            std::string accept = "127.0.0.1:" + std::to_string(port_);
            ::execlp("openssl", "openssl", "s_server", "-quiet", "-HTTP", "-accept", accept.c_str(), "-cert", "cert.pem", "-key",
                     "key.pem", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // An accepted connection is the sign that the server is up. If the exec failed, the wait
        // runs its 5 s and ready_ stays false.
        ready_ = pid_ > 0 && waitUntil([this] { return listening(); }, std::chrono::milliseconds(5000));
    }
    ~LoopbackTlsServer() {
        // The check matters because kill with -1 would signal every process the user may reach.
        // Waiting for the child reaps it and has it gone before its files are removed.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    bool ready() const { return ready_; }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
    std::string certificateFile() const { return (dir_ / "cert.pem").string(); }

private:
    static int freePort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        ::close(fd);
        return ntohs(a.sin_port);
    }
    bool listening() const {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port_));
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        return ok;
    }

    std::filesystem::path dir_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool ready_ = false;
};

}  // namespace devicetest
