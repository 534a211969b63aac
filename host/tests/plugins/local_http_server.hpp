/*
 * Serves canned HTTP answers from one background thread. The constructor opens a loopback listener
 * and a wake-up pipe, then starts the thread, which polls both and handles one connection after
 * another. The test thread sets answers and reads the request log while the server runs, so both
 * are kept under one mutex. The destructor ends the loop through the pipe.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for the updater's tests: fixed answers by
// path, one request per connection, and a record of what was asked.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.hpp"

namespace pelbrook::testing {

class LocalHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
  };

  LocalHttpServer() {
    listener_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays zero, so the system picks a free one; getsockname below reads back which.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_.get(), 16) != 0 ||
        ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("the test server cannot listen");
    }
    port_ = ntohs(address.sin_port);
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
    wake_read_.reset(pipe_ends[0]);
    wake_write_.reset(pipe_ends[1]);
    // Started last: the loop uses the descriptors set above, and a throw before this point leaves
    // no running thread behind.
    thread_ = std::thread([this] { serve(); });
  }
  // The byte makes the pipe readable, which wakes a poll that has no timeout. The join must come
  // before the members the thread uses are destroyed.
  ~LocalHttpServer() {
    (void)::write(wake_write_.get(), "x", 1);
    thread_.join();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void answer(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
  }
  std::vector<std::string> requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
  }

 private:
  void serve() {
    for (;;) {
      pollfd watched[2] = {{listener_.get(), POLLIN, 0}, {wake_read_.get(), POLLIN, 0}};
      // The pipe is looked at before the listener, so shutdown wins over a connection that is
      // waiting.
      if (::poll(watched, 2, -1) < 0 || watched[1].revents) return;
      UniqueFd peer(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (peer) respond(peer.get());
    }
  }

  // Reads up to the blank line that ends the headers; a request body is not waited for.
  void respond(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      request.append(buffer, static_cast<std::size_t>(got));
    }
    // For "GET /a.json HTTP/1.1" start is 4 and the next space is at 11, so the path is the 7
    // characters "/a.json".
    const auto start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    Answer answer{404, "not here"};
    {
      // The path is logged before the reply goes out, so a client that has its answer finds its
      // request in the log. The answer is copied, and sending needs no lock.
      std::lock_guard lock(mutex_);
      requested_.push_back(path);
      if (auto found = answers_.find(path); found != answers_.end()) answer = found->second;
    }
    const std::string reply = "HTTP/1.1 " + std::to_string(answer.status) +
                              " X\r\nContent-Length: " + std::to_string(answer.body.size()) +
                              "\r\nConnection: close\r\n\r\n" + answer.body;
    std::string_view rest = reply;
    while (!rest.empty()) {
      // MSG_NOSIGNAL turns a client that hung up into an error return instead of a SIGPIPE that
      // would end the test program. One send may take just part of the reply, hence the loop.
      const ssize_t sent = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
      if (sent <= 0) return;
      rest.remove_prefix(static_cast<std::size_t>(sent));
    }
  }

  UniqueFd listener_, wake_read_, wake_write_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requested_;
  std::thread thread_;
};

}  // namespace pelbrook::testing
