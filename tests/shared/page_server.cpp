#include "page_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace jorv::testing {

namespace {

// Each page's first link fills the upper half of the window, so the middle of the upper
// half lies on it.
const std::map<std::string, std::string>& Pages() {
  static const std::map<std::string, std::string> pages = {
      {"one.html", "Page one"},       {"two.html", "Page two"},
      {"three.html", "Page three"},   {"slow.html", "Slow page"},
      {"status.html", "Status page"}, {"to-slow.html", "Slow link"},
      {"field.html", "Text field"},   {"held.html", "Held page"},
      {"long.html", "Long texts"},    {"remember.html", "Remembering page"}};
  return pages;
}

std::string PageHtml(const std::string& name) {
  const std::string& title = Pages().at(name);
  if (name == "field.html")
    return "<!doctype html><html><head><title>" + title +
           "</title></head><body style=\"margin:0\"><input style=\"width:50vw;height:20vh;"
           "font-size:40px\" oninput=\"fetch('typed?' + encodeURIComponent(this.value))\">"
           "</body></html>";
  if (name == "remember.html")
    return "<!doctype html><html><head><title>" + title + "</title></head><body><p>" + title +
           "</p><script>const had = localStorage.getItem('kept');"
           "localStorage.setItem('kept', 'stored');"
           "fetch('typed?' + encodeURIComponent(had === null ? 'none' : had));</script>"
           "</body></html>";
  const std::string next = name == "one.html"       ? "two.html"
                           : name == "to-slow.html" ? "slow.html"
                                                    : "three.html";
  if (name == "held.html")
    return "<!doctype html><html><head><title>" + title + "</title></head><body><p>" + title +
           ": no links here</p></body></html>";
  return "<!doctype html><html><head><title>" + title +
         "</title><style>body{margin:0}a{display:block;height:50vh;background:#cde}</style>"
         "</head><body><a href=\"" +
         next + "\">" + title + ": on to " + next + "</a>" +
         (name == "status.html" ? "<script>window.status = 'Read me first';</script>" : "") +
         // 2 MB of status at once, then 2 MB of address a moment later.
         (name == "long.html" ? "<script>window.status = 'H'.repeat(2000000);"
                                "setTimeout(() => { location.hash = 'A'.repeat(2000000); }, 1500);"
                                "</script>"
                              : "") +
         "</body></html>";
}

// "%20" and the like as the characters they stand for.
std::string Unescape(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      plain += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

}  // namespace

PageServer::PageServer() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd_, 16) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd_);
    fd_ = -1;
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

PageServer::~PageServer() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  for (std::thread& connection : connections_)
    connection.join();
  if (fd_ >= 0) close(fd_);
}

std::string PageServer::Url(const std::string& page) const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + page;
}

std::string PageServer::Typed() const {
  std::lock_guard lock(mutex_);
  return typed_;
}

std::string PageServer::Header(const std::string& page, const std::string& name) const {
  std::lock_guard lock(mutex_);
  const auto it = last_request_.find(page);
  if (it == last_request_.end()) return {};
  const auto lower = [](std::string text) {
    for (char& c : text)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  const std::string request = lower(it->second);
  const std::string key = "\r\n" + lower(name) + ":";
  const std::size_t at = request.find(key);
  if (at == std::string::npos) return {};
  std::size_t from = at + key.size();
  while (from < request.size() && request[from] == ' ')
    ++from;
  // The value as sent, not lowered.
  return it->second.substr(from, request.find("\r\n", from) - from);
}

int PageServer::Hits(const std::string& page) const {
  std::lock_guard lock(mutex_);
  const auto it = hits_.find(page);
  return it == hits_.end() ? 0 : it->second;
}

void PageServer::Serve() {
  while (!stopping_) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Each connection on its own: the browser opens some ahead of time and sends nothing
    // on them for a while, which must not hold up the one that asks for a page.
    connections_.emplace_back([this, client] {
      Answer(client);
      close(client);
    });
  }
}

void PageServer::Answer(int client) {
  std::string request;
  char buffer[2048];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
    pollfd p{client, POLLIN, 0};
    int waited = 0;
    while (!stopping_ && waited < 10000 && poll(&p, 1, 50) == 0)
      waited += 50;
    if (stopping_ || !(p.revents & POLLIN)) return;
    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<std::size_t>(got));
  }
  // "GET /one.html HTTP/1.1"
  std::string path;
  if (request.starts_with("GET /")) path = request.substr(5, request.find(' ', 5) - 5);
  std::string status = "404 Not Found";
  std::string body = "<!doctype html><title>Not found</title>";
  std::string set_cookies;
  if (path == "slow.html" || path == "held.html") {
    // A page that takes its time: answered after four seconds (a second and a half for
    // the held page), or never if the browser stops asking.
    const int slices = path == "slow.html" ? 80 : 30;
    for (int i = 0; i < slices && !stopping_; ++i) {
      pollfd p{client, POLLIN, 0};
      if (poll(&p, 1, 50) > 0 && recv(client, buffer, sizeof buffer, MSG_PEEK) <= 0) return;
    }
  }
  if (path.starts_with("typed?")) {
    std::lock_guard lock(mutex_);
    typed_ = Unescape(path.substr(6));
    ++hits_["typed"];
    status = "204 No Content";
    body.clear();
  } else if (Pages().count(path)) {
    status = "200 OK";
    body = PageHtml(path);
    if (path == "remember.html")
      set_cookies =
          "Set-Cookie: session=signed-in; Path=/\r\n"
          "Set-Cookie: day=kept; Path=/; Max-Age=86400\r\n";
    std::lock_guard lock(mutex_);
    ++hits_[path];
    last_request_[path] = request.substr(0, request.find("\r\n\r\n") + 2);
  }
  const std::string answer = "HTTP/1.1 " + status +
                             "\r\nContent-Type: text/html; charset=utf-8\r\n"
                             "Cache-Control: no-store\r\n" +
                             set_cookies +
                             "Connection: close\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\n\r\n" + body;
  std::size_t sent = 0;
  while (sent < answer.size()) {
    const ssize_t n = send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace jorv::testing
