// A web server on the loopback interface for the journeys and the browser conformance
// suite: linked pages (slow.html answered after four seconds and linked from to-slow.html,
// status.html writing window.status, field.html a text field in its top-left corner that
// tells the server what it holds at each change, held.html answered after a second and a
// half and holding no link, long.html writing 2 MB to window.status and then to its
// address), served from memory and never cached, with a count of the
// requests for each.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace jorv::testing {

class PageServer {
 public:
  PageServer();  // listens on 127.0.0.1, a free port
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  bool Listening() const { return fd_ >= 0; }
  // "http://127.0.0.1:<port>/one.html" for "one.html".
  std::string Url(const std::string& page) const;
  // How many times a page was asked for.
  int Hits(const std::string& page) const;
  // What field.html's text field held at its last change.
  std::string Typed() const;

 private:
  void Serve();
  void Answer(int client);

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, int> hits_;
  std::string typed_;
  std::thread thread_;
  std::vector<std::thread> connections_;  // joined when the server goes
};

}  // namespace jorv::testing
