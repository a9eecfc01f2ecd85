#include "print/cups_client.h"

#include <cups/cups.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace pomeki::print::cups {

namespace {

// One exchange with the scheduler: its own connection, which gives up after the timeout
// whether the scheduler cannot be reached or does not answer once connected.
class Connection {
 public:
  explicit Connection(int timeoutMs) {
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         timeoutMs, nullptr);
    if (http_ != nullptr) httpSetTimeout(http_, timeoutMs / 1000.0, &Connection::giveUp, this);
  }
  ~Connection() {
    if (http_ != nullptr) httpClose(http_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  http_t* http() const { return http_; }
  // Why the last exchange failed as far as reaching the scheduler goes.
  Reach reach() const {
    if (http_ == nullptr) return Reach::Unreachable;
    return timedOut_ ? Reach::NoAnswer : Reach::Answered;
  }

 private:
  static int giveUp(http_t* /*http*/, void* self) {
    static_cast<Connection*>(self)->timedOut_ = true;
    return 0;  // stop waiting
  }

  http_t* http_ = nullptr;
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
  ipp_attribute_t* accepting = ippFindAttribute(response.get(), "printer-is-accepting-jobs",
                                                IPP_TAG_BOOLEAN);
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

Submission submitPdf(const std::string& queue, const std::string& pdfPath,
                     const std::string& title, const std::string& media, int timeoutMs) {
  Submission out;
  Connection connection(timeoutMs);
  if (connection.http() == nullptr) {
    out.reach = Reach::Unreachable;
    return out;
  }
  auto failed = [&](const char* fallback) {
    out.reach = connection.reach();
    const char* said = cupsLastErrorString();
    out.error = said != nullptr && *said != '\0' ? said : fallback;
    return out;
  };
  const Dest dest(cupsGetNamedDest(connection.http(), queue.c_str(), nullptr));
  if (dest == nullptr) return failed("no such queue");
  const Info info(cupsCopyDestInfo(connection.http(), dest.get()));
  if (info == nullptr) return failed("the queue did not describe itself");

  cups_option_t* options = nullptr;
  int count = 0;
  if (!media.empty()) count = cupsAddOption(CUPS_MEDIA, media.c_str(), count, &options);
  // Positions are exact on the card: the page must never be shrunk to fit the printable area.
  count = cupsAddOption("print-scaling", "none", count, &options);
  count = cupsAddOption("fit-to-page", "false", count, &options);

  int jobId = 0;
  const ipp_status_t created = cupsCreateDestJob(connection.http(), dest.get(), info.get(), &jobId,
                                                 title.c_str(), count, options);
  if (created > IPP_STATUS_OK_CONFLICTING || jobId <= 0) {
    cupsFreeOptions(count, options);
    return failed("the queue refused the job");
  }
  out.jobId = jobId;

  // "e": closed on exec, as every descriptor of ours.
  std::FILE* file = std::fopen(pdfPath.c_str(), "rbe");
  if (file == nullptr) {
    cupsFreeOptions(count, options);
    out.error = "the document to print could not be read";
    return out;
  }
  bool sent = cupsStartDestDocument(connection.http(), dest.get(), info.get(), jobId,
                                    title.c_str(), CUPS_FORMAT_PDF, count, options,
                                    1) == HTTP_STATUS_CONTINUE;
  char buffer[65536];
  std::size_t n = 0;
  while (sent && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    sent = cupsWriteRequestData(connection.http(), buffer, n) == HTTP_STATUS_CONTINUE;
  }
  std::fclose(file);
  cupsFreeOptions(count, options);
  const ipp_status_t finished = cupsFinishDestDocument(connection.http(), dest.get(), info.get());
  if (!sent || finished > IPP_STATUS_OK_CONFLICTING) return failed("the document was not sent");
  out.reach = connection.reach();
  return out;
}

JobState jobState(const std::string& queue, int jobId, int timeoutMs) {
  JobState out;
  Connection connection(timeoutMs);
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

JobState followJob(const std::string& queue, int jobId, int maxWaitMs,
                   const std::atomic<bool>* stop) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(maxWaitMs);
  JobState last;
  for (;;) {
    last = jobState(queue, jobId);
    const bool settled = last.reach != Reach::Answered ||
                         last.stage == JobState::Stage::Completed ||
                         last.stage == JobState::Stage::Aborted ||
                         last.stage == JobState::Stage::Canceled ||
                         last.stage == JobState::Stage::Held ||
                         last.stage == JobState::Stage::Stopped;
    if (settled) return last;
    if (last.stage == JobState::Stage::Pending) {
      // A job waiting in a stopped queue goes nowhere until someone resumes it.
      const QueueState state = queueState(queue, false);
      if (state.stopped) {
        last.stage = JobState::Stage::Stopped;
        if (!state.message.empty()) last.message = state.message;
        return last;
      }
    }
    if (Clock::now() >= deadline || (stop != nullptr && *stop)) return last;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace pomeki::print::cups
