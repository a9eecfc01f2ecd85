#include "print/cups_client.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "print/live_job.h"

namespace pomeki::print::cups {

namespace {

// One exchange with the scheduler: its own connection, which gives up once the scheduler has
// been silent for the timeout in all (whether it cannot be reached or does not answer once
// connected), or at once when *stop turns true.
class Connection {
 public:
  explicit Connection(int timeoutMs, const std::atomic<bool>* stop = nullptr)
      : silenceLeftMs_(timeoutMs), stop_(stop) {
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         timeoutMs, nullptr);
    connected_ = http_ != nullptr;
    // Asked after every tick of silence: the time left and the stop are checked that often.
    if (http_ != nullptr) httpSetTimeout(http_, kTickMs / 1000.0, &Connection::onSilence, this);
  }
  ~Connection() { close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  http_t* http() const { return http_; }
  // Why the last exchange failed as far as reaching the scheduler goes.
  Reach reach() const {
    if (!connected_) return Reach::Unreachable;
    return timedOut_ ? Reach::NoAnswer : Reach::Answered;
  }
  // Ends the connection before the object goes, so that the scheduler drops a request cut short.
  void close() {
    if (http_ != nullptr) httpClose(http_);
    http_ = nullptr;
  }

 private:
  static constexpr int kTickMs = 250;

  static int onSilence(http_t* /*http*/, void* self) {
    auto* connection = static_cast<Connection*>(self);
    connection->silenceLeftMs_ -= kTickMs;
    const bool stopped = connection->stop_ != nullptr && *connection->stop_;
    if (connection->silenceLeftMs_ > 0 && !stopped) return 1;  // wait one more tick
    connection->timedOut_ = true;
    return 0;  // stop waiting
  }

  http_t* http_ = nullptr;
  bool connected_ = false;
  int silenceLeftMs_;
  const std::atomic<bool>* stop_;
  bool timedOut_ = false;
};

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

struct DestDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestDeleter>;

struct InfoDeleter {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using Info = std::unique_ptr<cups_dinfo_t, InfoDeleter>;

std::string printerUri(const std::string& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  return uri;
}

std::string text(ipp_t* response, const char* name, ipp_tag_t tag) {
  ipp_attribute_t* attribute = ippFindAttribute(response, name, tag);
  std::string out;
  for (int i = 0; attribute != nullptr && i < ippGetCount(attribute); ++i) {
    if (i > 0) out += ',';
    const char* value = ippGetString(attribute, i, nullptr);
    if (value != nullptr) out += value;
  }
  return out;
}

double mm(int hundredths) { return hundredths / 100.0; }

}  // namespace

Queues listQueues(int timeoutMs) {
  Queues out;
  Connection connection(timeoutMs);
  if (connection.http() == nullptr) {
    out.reach = Reach::Unreachable;
    return out;
  }
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(connection.http(), &dests);
  out.reach = connection.reach();
  for (int i = 0; i < count; ++i) {
    if (dests[i].instance != nullptr) continue;
    out.names.emplace_back(dests[i].name);
    if (dests[i].is_default) out.defaultName = dests[i].name;
  }
  cupsFreeDests(count, dests);
  return out;
}

QueueState queueState(const std::string& queue, bool withMedia, int timeoutMs) {
  QueueState out;
  Connection connection(timeoutMs);
  if (connection.http() == nullptr) {
    out.reach = Reach::Unreachable;
    return out;
  }
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               printerUri(queue).c_str());
  static const char* const kWanted[] = {"printer-state", "printer-state-message",
                                        "printer-is-accepting-jobs"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  const Ipp response(cupsDoRequest(connection.http(), request, "/"));
  out.reach = connection.reach();
  if (response == nullptr || cupsLastError() > IPP_STATUS_OK_CONFLICTING) return out;

  out.exists = true;
  ipp_attribute_t* accepting =
      ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  out.accepting = accepting == nullptr || ippGetBoolean(accepting, 0) != 0;
  ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
  out.stopped = state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
  out.message = text(response.get(), "printer-state-message", IPP_TAG_TEXT);
  if (!withMedia) return out;

  const Dest dest(cupsGetNamedDest(connection.http(), queue.c_str(), nullptr));
  if (dest == nullptr) {
    out.reach = connection.reach();
    return out;
  }
  const Info info(cupsCopyDestInfo(connection.http(), dest.get()));
  if (info == nullptr) {
    out.reach = connection.reach();
    return out;
  }
  const int count =
      cupsGetDestMediaCount(connection.http(), dest.get(), info.get(), CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t size{};
    if (!cupsGetDestMediaByIndex(connection.http(), dest.get(), info.get(), i,
                                 CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
      continue;
    }
    out.media.push_back(Media{size.media, mm(size.width), mm(size.length), mm(size.left),
                              mm(size.top), mm(size.right), mm(size.bottom)});
  }
  cups_size_t defaultSize{};
  if (cupsGetDestMediaDefault(connection.http(), dest.get(), info.get(), CUPS_MEDIA_FLAGS_DEFAULT,
                              &defaultSize)) {
    out.defaultMedia = defaultSize.media;
  }
  out.reach = connection.reach();
  return out;
}

Submission submitPdf(const std::string& queue, const std::string& pdfPath, const std::string& title,
                     const std::string& media, int timeoutMs) {
  Submission out;
  if (printingStopped()) {
    out.error = "printing was stopped";
    return out;
  }
  Connection connection(timeoutMs, stopFlag());
  if (connection.http() == nullptr) {
    out.reach = Reach::Unreachable;
    return out;
  }
  // The first failure is the one the caller hears of; what follows it (a cancel) says nothing.
  auto failed = [&](const char* fallback) {
    if (!out.error.empty()) return;
    out.reach = connection.reach();
    const char* said = cupsLastErrorString();
    const bool cupsSaid = cupsLastError() > IPP_STATUS_OK_CONFLICTING && said != nullptr &&
                          *said != '\0' && out.reach == Reach::Answered;
    out.error = cupsSaid ? said : fallback;
  };
  const Dest dest(cupsGetNamedDest(connection.http(), queue.c_str(), nullptr));
  if (dest == nullptr) {
    failed("no such queue");
    return out;
  }
  const Info info(cupsCopyDestInfo(connection.http(), dest.get()));
  if (info == nullptr) {
    failed("the queue did not describe itself");
    return out;
  }

  cups_option_t* options = nullptr;
  int count = 0;
  if (!media.empty()) count = cupsAddOption(CUPS_MEDIA, media.c_str(), count, &options);
  // Positions are exact on the card: the page must never be shrunk to fit the printable area.
  count = cupsAddOption("print-scaling", "none", count, &options);
  count = cupsAddOption("fit-to-page", "false", count, &options);
  struct OptionsOwner {
    int& count;
    cups_option_t*& options;
    ~OptionsOwner() { cupsFreeOptions(count, options); }
  } const ownsOptions{count, options};

  int jobId = 0;
  const ipp_status_t created = cupsCreateDestJob(connection.http(), dest.get(), info.get(), &jobId,
                                                 title.c_str(), count, options);
  if (jobId > 0) {
    out.jobId = jobId;
    noteLiveJob(queue, jobId);
  }
  if (created > IPP_STATUS_OK_CONFLICTING || jobId <= 0) failed("the queue refused the job");

  // A job created and then not completed is cancelled, on a connection of its own: this one
  // may be in the middle of a request the scheduler still waits on.
  auto abandon = [&](const char* why) {
    failed(why);
    connection.close();
    if (out.jobId > 0 && cancelJob(queue, out.jobId, timeoutMs)) {
      forgetLiveJob(out.jobId);
      out.jobId = 0;
    }
    return out;
  };
  if (!out.error.empty() || printingStopped()) return abandon("printing was stopped");

  // "e": closed on exec, as every descriptor of ours.
  std::FILE* file = std::fopen(pdfPath.c_str(), "rbe");
  if (file == nullptr) return abandon("the document to print could not be read");
  bool sent = cupsStartDestDocument(connection.http(), dest.get(), info.get(), jobId, title.c_str(),
                                    CUPS_FORMAT_PDF, count, options, 1) == HTTP_STATUS_CONTINUE;
  char buffer[65536];
  std::size_t n = 0;
  while (sent && !printingStopped() && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    sent = cupsWriteRequestData(connection.http(), buffer, n) == HTTP_STATUS_CONTINUE;
  }
  const bool readWhole = std::feof(file) != 0 && std::ferror(file) == 0;
  std::fclose(file);
  if (!sent) return abandon("the document was not sent");
  if (!readWhole) {
    if (printingStopped()) return abandon("printing was stopped");
    return abandon("the document to print could not be read");
  }
  const ipp_status_t finished = cupsFinishDestDocument(connection.http(), dest.get(), info.get());
  // A lost answer can leave the status of the exchange before: the silence tells.
  if (finished > IPP_STATUS_OK_CONFLICTING || connection.reach() != Reach::Answered) {
    if (connection.reach() == Reach::NoAnswer && !printingStopped()) {
      // The whole document went out and the answer did not come: CUPS may well print it, so
      // the job is neither cancelled nor reported as failed; it stays live until known.
      failed("no answer to the document");
      return out;
    }
    return abandon(printingStopped() ? "printing was stopped" : "the document was not taken");
  }
  forgetLiveJob(jobId);
  out.confirmed = true;
  return out;
}

JobState jobState(const std::string& queue, int jobId, int timeoutMs,
                  const std::atomic<bool>* stop) {
  JobState out;
  Connection connection(timeoutMs, stop);
  if (connection.http() == nullptr) {
    out.reach = Reach::Unreachable;
    return out;
  }
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               printerUri(queue).c_str());
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
  static const char* const kWanted[] = {"job-state", "job-state-reasons",
                                        "job-printer-state-message", "job-state-message"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  const Ipp response(cupsDoRequest(connection.http(), request, "/"));
  out.reach = connection.reach();
  if (response == nullptr || cupsLastError() > IPP_STATUS_OK_CONFLICTING) return out;

  ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
  switch (state == nullptr ? 0 : ippGetInteger(state, 0)) {
    case IPP_JSTATE_PENDING:
      out.stage = JobState::Stage::Pending;
      break;
    case IPP_JSTATE_HELD:
      out.stage = JobState::Stage::Held;
      break;
    case IPP_JSTATE_PROCESSING:
      out.stage = JobState::Stage::Processing;
      break;
    case IPP_JSTATE_STOPPED:
      out.stage = JobState::Stage::Stopped;
      break;
    case IPP_JSTATE_CANCELED:
      out.stage = JobState::Stage::Canceled;
      break;
    case IPP_JSTATE_ABORTED:
      out.stage = JobState::Stage::Aborted;
      break;
    case IPP_JSTATE_COMPLETED:
      out.stage = JobState::Stage::Completed;
      break;
    default:
      out.stage = JobState::Stage::Unknown;
  }
  out.reasons = text(response.get(), "job-state-reasons", IPP_TAG_KEYWORD);
  out.message = text(response.get(), "job-state-message", IPP_TAG_TEXT);
  if (out.message.empty()) {
    out.message = text(response.get(), "job-printer-state-message", IPP_TAG_TEXT);
  }
  return out;
}

bool cancelJob(const std::string& queue, int jobId, int timeoutMs) {
  Connection connection(timeoutMs);
  if (connection.http() == nullptr) return false;
  const int status = cupsCancelJob2(connection.http(), queue.c_str(), jobId, 0);
  if (connection.reach() != Reach::Answered) return false;
  // A job that had already ended cannot be cancelled, and need not be.
  return status <= IPP_STATUS_OK_CONFLICTING || status == IPP_STATUS_ERROR_NOT_POSSIBLE;
}

JobState followJob(const std::string& queue, int jobId, const Follow& how) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(how.maxWaitMs);
  auto stopped = [&] { return printingStopped() || (how.stop != nullptr && *how.stop); };
  auto leftMs = [&] {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(left.count(), 1));
  };
  JobState last;
  for (;;) {
    // Through silence each question may take the time left; otherwise the usual timeout.
    last = jobState(queue, jobId, how.throughSilence ? leftMs() : kAnswerTimeoutMs, how.stop);
    const bool silent = last.reach != Reach::Answered;
    const bool settled =
        (silent && !how.throughSilence) || last.stage == JobState::Stage::Completed ||
        last.stage == JobState::Stage::Aborted || last.stage == JobState::Stage::Canceled ||
        last.stage == JobState::Stage::Stopped ||
        // Held while its document is still coming in is not held by anyone.
        (last.stage == JobState::Stage::Held &&
         last.reasons.find("job-incoming") == std::string::npos);
    if (settled || (how.untilAnswered && !silent)) return last;
    if (last.stage == JobState::Stage::Pending) {
      // A job waiting in a stopped queue goes nowhere until someone resumes it.
      const QueueState state = queueState(queue, false);
      if (state.stopped) {
        last.stage = JobState::Stage::Stopped;
        if (!state.message.empty()) last.message = state.message;
        return last;
      }
    }
    if (Clock::now() >= deadline || stopped()) return last;
    std::this_thread::sleep_for(std::chrono::milliseconds(silent ? 500 : 100));
  }
}

}  // namespace pomeki::print::cups
