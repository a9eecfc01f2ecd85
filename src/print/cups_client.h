#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace pomeki::print::cups {

// Every call to the print system gives up after this long, so a scheduler that does not answer
// (stopped, overloaded, or gone) never holds the caller for good.
inline constexpr int kAnswerTimeoutMs = 3000;

// Whether the print system answered at all.
enum class Reach { Answered, Unreachable, NoAnswer };

// A paper size a queue offers, with the printable area its driver reports. Millimetres.
struct Media {
  std::string name;  // the name the queue knows it by, for the job's "media" option
  double widthMm = 0;
  double heightMm = 0;
  double leftMm = 0;
  double topMm = 0;
  double rightMm = 0;
  double bottomMm = 0;
};

// The queues of the print system, and which one is the default.
struct Queues {
  Reach reach = Reach::Answered;
  std::vector<std::string> names;
  std::string defaultName;
};
Queues listQueues(int timeoutMs = kAnswerTimeoutMs);

// What a queue is like now.
struct QueueState {
  Reach reach = Reach::Answered;
  bool exists = false;
  bool accepting = false;
  bool stopped = false;
  std::string message;  // the queue's own state message, if any
  std::vector<Media> media;
  std::string defaultMedia;
};
// withMedia also asks for the paper sizes and their printable areas (a longer exchange).
QueueState queueState(const std::string& queue, bool withMedia, int timeoutMs = kAnswerTimeoutMs);

// A PDF handed to a queue: the job's id, or why it was not taken.
struct Submission {
  Reach reach = Reach::Answered;
  int jobId = 0;
  std::string error;
};
// Sends the PDF file to the queue as one job with the given title, printed on the named media
// at its natural size (never scaled to fit).
Submission submitPdf(const std::string& queue, const std::string& pdfPath,
                     const std::string& title, const std::string& media,
                     int timeoutMs = kAnswerTimeoutMs);

// Where a job stands.
struct JobState {
  enum class Stage { Pending, Held, Processing, Stopped, Canceled, Aborted, Completed, Unknown };
  Reach reach = Reach::Answered;
  Stage stage = Stage::Unknown;
  std::string reasons;  // job-state-reasons, comma-separated
  std::string message;  // the job's or its queue's state message
};
JobState jobState(const std::string& queue, int jobId, int timeoutMs = kAnswerTimeoutMs);

// Follows a job until it is done, has failed or stopped, until maxWaitMs has passed or until
// *stop turns true, and gives its last known state.
JobState followJob(const std::string& queue, int jobId, int maxWaitMs,
                   const std::atomic<bool>* stop = nullptr);

}  // namespace pomeki::print::cups
