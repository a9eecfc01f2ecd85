#pragma once

#include <cups/cups.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "print/cups_client.h"

namespace pomeki::uitest {

// A scheduler that is slow to answer, or breaks off, once a document is sent: a proxy on a
// socket of its own that forwards every byte to the real CUPS scheduler at once and holds back,
// or cuts off, what comes back.
class SlowScheduler {
 public:
  enum class Mode {
    DocumentAnswerLate,  // the answer to a document comes after the delay
    SlowFromDocumentOn,  // from the first document on, every answer comes after the delay
    CutAtDocument,       // the connection that carries a document is closed as it starts
    // the document is answered at once; every answer on a later connection comes after the
    // delay (a scheduler that stops answering once it confirmed the upload)
    SilentAfterDocument
  };

  SlowScheduler(Mode mode, int delayMs) : mode_(mode), delay_(std::chrono::milliseconds(delayMs)) {
    realServer_ = cupsServer();
    socket_ = QFile::encodeName(folder_.filePath(QStringLiteral("cups.sock")));
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_.constData(), sizeof address.sun_path - 1);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0) {
      ::close(listener_);
      listener_ = -1;
      return;
    }
    worker_ = std::thread([this] { run(); });
  }
  ~SlowScheduler() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    for (const Pair& pair : pairs_) {
      if (pair.client >= 0) ::close(pair.client);
      if (pair.server >= 0) ::close(pair.server);
    }
    if (listener_ >= 0) ::close(listener_);
  }
  SlowScheduler(const SlowScheduler&) = delete;
  SlowScheduler& operator=(const SlowScheduler&) = delete;

  bool listening() const { return listener_ >= 0; }
  // The CUPS_SERVER value that reaches the scheduler through this proxy.
  const QByteArray& socket() const { return socket_; }
  // The real scheduler's address, as cupsServer() gave it when the proxy was made.
  const std::string& realServer() const { return realServer_; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Held {
    Clock::time_point due;
    std::string bytes;
  };
  struct Pair {
    int client = -1;
    int server = -1;
    bool document = false;
    bool acceptedAfterDocument = false;
    std::string tail;  // the last bytes from the client, to find "%PDF-" across reads
    std::deque<Held> toClient;
  };

  int connectToRealServer() const {
    if (!realServer_.empty() && realServer_.front() == '/') {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, realServer_.c_str(), sizeof address.sun_path - 1);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
      ::close(fd);
      return -1;
    }
    http_t* http = httpConnect2(realServer_.c_str(), ippPort(), nullptr, AF_UNSPEC,
                                HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (http == nullptr) return -1;
    const int fd = ::dup(httpGetFd(http));
    httpClose(http);
    return fd;
  }

  static bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  void run() {
    while (!stop_) {
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      for (const Pair& pair : pairs_) {
        fds.push_back({pair.client, static_cast<short>(pair.client >= 0 ? POLLIN : 0), 0});
        fds.push_back({pair.server, static_cast<short>(pair.server >= 0 ? POLLIN : 0), 0});
      }
      ::poll(fds.data(), fds.size(), 20);
      if ((fds[0].revents & POLLIN) != 0) {
        Pair pair;
        pair.client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        pair.server = connectToRealServer();
        pair.acceptedAfterDocument = documentSeen_;
        if (pair.client >= 0 && pair.server >= 0) {
          pairs_.push_back(std::move(pair));
        } else {
          if (pair.client >= 0) ::close(pair.client);
          if (pair.server >= 0) ::close(pair.server);
        }
        continue;  // the pairs changed: poll again
      }
      for (std::size_t i = 0; i < pairs_.size(); ++i) {
        Pair& pair = pairs_[i];
        if (pair.client >= 0 && (fds[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
          fromClient(pair);
        }
        if (pair.server >= 0 && (fds[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
          fromServer(pair);
        }
        release(pair);
      }
      std::erase_if(pairs_, [](const Pair& pair) { return pair.client < 0 && pair.server < 0; });
    }
  }

  void fromClient(Pair& pair) {
    char buffer[65536];
    const ssize_t n = ::recv(pair.client, buffer, sizeof buffer, 0);
    if (n <= 0) {
      // The client gave up: the scheduler keeps what it was sent and its answer goes nowhere.
      ::close(pair.client);
      pair.client = -1;
      if (pair.server >= 0) ::shutdown(pair.server, SHUT_WR);
      return;
    }
    pair.tail += std::string(buffer, static_cast<std::size_t>(n));
    if (!pair.document && pair.tail.find("%PDF-") != std::string::npos) {
      pair.document = true;
      documentSeen_ = true;
      if (mode_ == Mode::CutAtDocument) {
        ::close(pair.client);
        ::close(pair.server);
        pair.client = pair.server = -1;
        return;
      }
    }
    if (pair.tail.size() > 8) pair.tail.erase(0, pair.tail.size() - 8);
    if (!sendAll(pair.server, buffer, static_cast<std::size_t>(n))) {
      ::close(pair.server);
      pair.server = -1;
    }
  }

  void fromServer(Pair& pair) {
    char buffer[65536];
    const ssize_t n = ::recv(pair.server, buffer, sizeof buffer, 0);
    if (n <= 0) {
      ::close(pair.server);
      pair.server = -1;
      return;
    }
    const bool late = (mode_ == Mode::DocumentAnswerLate && pair.document) ||
                      (mode_ == Mode::SlowFromDocumentOn && documentSeen_) ||
                      (mode_ == Mode::SilentAfterDocument && pair.acceptedAfterDocument);
    Clock::time_point due = Clock::now() + (late ? delay_ : Clock::duration::zero());
    if (!pair.toClient.empty() && pair.toClient.back().due > due) due = pair.toClient.back().due;
    pair.toClient.push_back({due, std::string(buffer, static_cast<std::size_t>(n))});
  }

  // Passes on what is due; closes the client's side once the scheduler's is closed and all is
  // passed on.
  void release(Pair& pair) {
    while (!pair.toClient.empty() && pair.toClient.front().due <= Clock::now()) {
      const std::string& bytes = pair.toClient.front().bytes;
      if (pair.client >= 0 && !sendAll(pair.client, bytes.data(), bytes.size())) {
        ::close(pair.client);
        pair.client = -1;
      }
      pair.toClient.pop_front();
    }
    if (pair.server < 0 && pair.toClient.empty() && pair.client >= 0) {
      ::close(pair.client);
      pair.client = -1;
    }
  }

  Mode mode_;
  Clock::duration delay_;
  QTemporaryDir folder_;
  QByteArray socket_;
  std::string realServer_;
  int listener_ = -1;
  std::vector<Pair> pairs_;
  bool documentSeen_ = false;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

// Every CUPS call of this process, on every thread, goes to `server` while it lives.
class ServerSwitch {
 public:
  explicit ServerSwitch(const QByteArray& server) : before_(cupsServer()) {
    qputenv("CUPS_SERVER", server);  // read by the threads that start from now on
    cupsSetServer(server.constData());
  }
  ~ServerSwitch() {
    qputenv("CUPS_SERVER", before_);
    cupsSetServer(before_.constData());
  }
  ServerSwitch(const ServerSwitch&) = delete;
  ServerSwitch& operator=(const ServerSwitch&) = delete;

 private:
  QByteArray before_;
};

// The ids of the jobs a queue of the real scheduler has had, finished or not, whose title
// holds `titled`, asked on a connection of their own whatever server the calling thread uses.
// Other tests may print to the same queue meanwhile: their jobs have other titles.
inline std::vector<int> jobIdsOf(const std::string& server, const char* queue,
                                 const std::string& titled) {
  std::vector<int> ids;
  http_t* http = httpConnect2(server.c_str(), ippPort(), nullptr, AF_UNSPEC,
                              HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
  if (http == nullptr) return ids;
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(http, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
  for (int i = 0; i < count; ++i) {
    if (jobs[i].title != nullptr && std::strstr(jobs[i].title, titled.c_str()) != nullptr)
      ids.push_back(jobs[i].id);
  }
  cupsFreeJobs(count, jobs);
  httpClose(http);
  return ids;
}

// The jobs in `after` that are not in `before`.
inline std::vector<int> newJobs(const std::vector<int>& before, const std::vector<int>& after) {
  std::vector<int> added;
  for (int id : after) {
    if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
  }
  return added;
}

}  // namespace pomeki::uitest
