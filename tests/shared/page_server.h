// A web server on the loopback interface for the journeys and the browser conformance
// suite: linked pages (slow.html answered after four seconds and linked from to-slow.html,
// status.html writing window.status, field.html a text field in its top-left corner that
// tells the server what it holds at each change, held.html answered after a second and a
// half and holding no link, long.html writing 2 MB to window.status and then to its
// address, remember.html setting two cookies, one for the session and one for a day, and
// telling the server what its local storage held before it wrote there), served from
// memory and never cached, with a count of the requests for each and the headers of the
// last one.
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
  // How many times a page was asked for ("typed": how many reports of field.html and
  // remember.html came).
  int Hits(const std::string& page) const;
  // What field.html's text field held at its last change, or what remember.html found
  // in its local storage ("none" when nothing).
  std::string Typed() const;
  // The value of a header (its name as sent, any case) in the last request for a page;
  // empty when there was none or it lacked the header.
  std::string Header(const std::string& page, const std::string& name) const;

 private:
  void Serve();
  void Answer(int client);

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, int> hits_;
  std::map<std::string, std::string> last_request_;  // a page's last request, whole
  std::string typed_;
  std::thread thread_;
  std::vector<std::thread> connections_;  // joined when the server goes
};

}  // namespace jorv::testing
