// The peer's side of the comparison: Chromium driven over --remote-debugging-pipe (it
// reads NUL-terminated JSON commands on descriptor 3 and answers on descriptor 4). The
// page target is attached with flattened sessions; Target.getTargetInfo (answered by the
// browser process) and Runtime.evaluate of location.href (answered by the page) are timed
// back to back and at the poll's pace, then the memory of Chromium's process tree is
// counted as distinct resident pages.
//
//   devtools_calls CHROMIUM USER_DATA_DIR URL OUT_DIR [N] [N_PACED]
// Writes OUT_DIR/{target_info,evaluate,target_info_paced,evaluate_paced}.us and
// OUT_DIR/memory, as webshell_calls does.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "samples.h"
#include "tree_pages.h"

namespace {

using namespace std::chrono_literals;

// Runs one command at a time: Command blocks until the answer with its own id arrives. The
// descriptors are borrowed, so closing them is left to the caller.
class Pipe {
 public:
  Pipe(int to, int from) : to_(to), from_(from) {}

  // Sends one command and returns its answer; events and other answers met on the way
  // are dropped. An empty object when the pipe failed.
  QJsonObject Command(const QString& method, const QJsonObject& params = {},
                      const QString& session = {}) {
    // Ids start at 1, because an event has no id and toInt() then gives 0, which must not match a
    // command.
    const int id = ++last_id_;
    QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
    if (!session.isEmpty()) message.insert("sessionId", session);
    QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
    // Compact JSON escapes control characters, so the only zero byte in the message is this
    // terminator.
    bytes.append('\0');
    // A pipe may accept only part of the message, so each pass continues from the first unsent
    // byte.
    for (qsizetype sent = 0; sent < bytes.size();) {
      const ssize_t n =
          write(to_, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent));
      if (n <= 0) return {};
      sent += n;
    }
    // Reads do not line up with messages. If one read brings a whole answer and half of an event,
    // the answer is cut off at its NUL and the half stays in buffer_ until a later read, perhaps
    // in the next Command, completes it.
    for (;;) {
      const qsizetype end = buffer_.indexOf('\0');
      if (end < 0) {
        char chunk[65536];
        const ssize_t n = read(from_, chunk, sizeof chunk);
        if (n <= 0) return {};
        buffer_.append(chunk, n);
        continue;
      }
      const QJsonObject answer = QJsonDocument::fromJson(buffer_.left(end)).object();
      buffer_.remove(0, end + 1);
      if (answer.value("id").toInt() == id) return answer;
    }
  }

 private:
  int to_, from_;
  int last_id_ = 0;
  QByteArray buffer_;
};

// Writes one line: distinct pages, page size in bytes, processes counted, and 0 as the last field
// if some frame numbers were hidden. For example, "50000 4096 9 1" stands for 204,800,000 bytes
// over nine processes.
void WriteMemory(const std::string& path, pid_t root) {
  const bench::TreePages pages = bench::CountTreePages(root);
  if (FILE* f = std::fopen(path.c_str(), "w")) {
    std::fprintf(f, "%zu %ld %zu %d\n", pages.pages, sysconf(_SC_PAGESIZE), pages.processes,
                 pages.frames_known ? 1 : 0);
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fputs("usage: devtools_calls CHROMIUM USER_DATA_DIR URL OUT_DIR [N] [N_PACED]\n", stderr);
    return 2;
  }
  const std::string chromium = argv[1], profile = argv[2], url = argv[3], out = argv[4];
  const int n = argc > 5 ? std::atoi(argv[5]) : 2000;
  // At one call per 200 ms, 100 paced samples take about 20 seconds for each of the two calls.
  const int n_paced = argc > 6 ? std::atoi(argv[6]) : 100;

  int commands[2], answers[2];
  if (pipe(commands) != 0 || pipe(answers) != 0) return 1;
  const pid_t child = fork();
  if (child == 0) {
    // Descriptors 3 and 4 for the pipe, whatever numbers the pipes got.
    const int in = fcntl(commands[0], F_DUPFD, 10), out_fd = fcntl(answers[1], F_DUPFD, 10);
    // The copies made above are numbered 10 or higher, so filling 3 cannot overwrite the end still
    // to be copied to 4.
    dup2(in, 3);
    dup2(out_fd, 4);
    // Drops the inherited pipe ends and the high copies. If Chromium kept its own copy of the
    // command pipe's write end, it would not see end of file when this process closes its end.
    for (int fd = 5; fd < 64; ++fd)
      close(fd);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    const std::string data_dir = "--user-data-dir=" + profile;
    std::vector<const char*> args{chromium.c_str(),
                                  "--remote-debugging-pipe",
                                  data_dir.c_str(),
                                  "--no-first-run",
                                  "--no-default-browser-check",
                                  "--disable-background-networking",
                                  "--disable-component-update",
                                  "--disable-sync",
                                  "--password-store=basic",
                                  "--start-maximized",
                                  url.c_str(),
                                  nullptr};
    // Chromium refuses to start as root with its sandbox on. Inserting after the program name
    // keeps the null pointer last, as execv requires.
    if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
    execv(chromium.c_str(), const_cast<char* const*>(args.data()));
    // Reached only if execv fails. _exit skips the exit handlers and buffered output copied from
    // the parent.
    _exit(127);
  }
  // With the parent's copy of the answer pipe's write end closed, read returns 0 once Chromium's
  // side is gone, and Command gives up instead of blocking.
  close(commands[0]);
  close(answers[1]);
  Pipe devtools(commands[1], answers[0]);

  QString target;
  // The page may not exist yet when the pipe first answers, so this asks up to 500 times, 10 ms
  // apart. If several pages are listed, the last one is taken.
  for (int i = 0; i < 500 && target.isEmpty(); ++i) {
    const QJsonArray targets = devtools.Command("Target.getTargets")
                                   .value("result")
                                   .toObject()
                                   .value("targetInfos")
                                   .toArray();
    for (const auto& info : targets)
      if (info.toObject().value("type").toString() == "page")
        target = info.toObject().value("targetId").toString();
    if (target.isEmpty()) std::this_thread::sleep_for(10ms);
  }
  // Flattened sessions share this pipe and are told apart by the sessionId that Command adds. If
  // no target was found, the session stays empty, the load loop is skipped and the program cleans
  // up and returns 1.
  const QString session =
      devtools.Command("Target.attachToTarget", {{"targetId", target}, {"flatten", true}})
          .value("result")
          .toObject()
          .value("sessionId")
          .toString();
  const QJsonObject href{{"expression", "location.href"}, {"returnByValue", true}};
  // The outer result is the command's answer and the inner one describes the evaluated value. If a
  // level is missing, the outcome is an undefined value, which equals no string and fails
  // isString().
  const auto evaluate = [&](const QJsonObject& params) {
    return devtools.Command("Runtime.evaluate", params, session)
        .value("result")
        .toObject()
        .value("result")
        .toObject()
        .value("value");
  };
  bool loaded = false;
  for (int i = 0; i < 1000 && !loaded && !session.isEmpty(); ++i) {
    // A blank first page can also report "complete", so the address must match too. The comparison
    // is exact: the URL has to be given as the browser reports it, for example with the slash
    // after a bare host name.
    loaded = evaluate({{"expression", "document.readyState"}, {"returnByValue", true}}) ==
                 QJsonValue("complete") &&
             evaluate(href) == QJsonValue(QString::fromStdString(url));
    if (!loaded) std::this_thread::sleep_for(10ms);
  }
  if (!loaded) std::fputs("devtools_calls: the page did not load\n", stderr);
  std::this_thread::sleep_for(1s);

  if (loaded) {
    const QJsonObject info{{"targetId", target}};
    // An error answer has no "result", so this returns false and Sample stops early, leaving fewer
    // lines in the file.
    const auto target_info = [&] {
      return devtools.Command("Target.getTargetInfo", info).contains("result");
    };
    const auto location = [&] { return evaluate(href).isString(); };
    bench::Write(out + "/target_info.us", bench::Sample(n, 0ms, target_info));
    bench::Write(out + "/evaluate.us", bench::Sample(n, 0ms, location));
    bench::Write(out + "/target_info_paced.us", bench::Sample(n_paced, 200ms, target_info));
    bench::Write(out + "/evaluate_paced.us", bench::Sample(n_paced, 200ms, location));
    // Has to run while Chromium is alive, since the counts come from its /proc entries.
    WriteMemory(out + "/memory", child);
  }
  // A process may be forked between the scan and the kills, so the tree is scanned and killed
  // three times. The child is reaped only after the loop, which keeps its pid from being reused
  // while it is still the root of the scan.
  for (int round = 0; round < 3; ++round) {
    for (pid_t p : bench::ProcessTree(child))
      kill(p, SIGKILL);
    std::this_thread::sleep_for(20ms);
  }
  waitpid(child, nullptr, 0);
  return loaded ? 0 : 1;
}
