#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace pomeki::print::cups {

// Every call to the print system gives up once the scheduler has been silent this long in all,
// so a scheduler that does not answer (stopped, overloaded, or gone) never holds the caller for
// good.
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

// A PDF handed to a queue. Three outcomes: taken (a job, confirmed); not taken (no job: none
// was created, or the one created was cancelled); unknown (a job whose whole document went out
// but whose answer never came: it may still print, and only following it tells).
struct Submission {
  Reach reach = Reach::Answered;  // the first failure's, as far as reaching the scheduler goes
  int jobId = 0;                  // the job CUPS holds, or 0 when there is none
  bool confirmed = false;         // CUPS answered that it has the whole document
  std::string error;              // the first failure, or empty
};
// Sends the PDF file to the queue as one job with the given title, printed on the named media
// at its natural size (never scaled to fit). A job created and then not completed (the file
// unreadable, the upload broken, the document refused, printing stopped) is cancelled, keeping
// the first error. While the job is created and not confirmed it is this process's live job
// (print/live_job.h); nothing is created once printing is stopped.
Submission submitPdf(const std::string& queue, const std::string& pdfPath, const std::string& title,
                     const std::string& media, int timeoutMs = kAnswerTimeoutMs);

// Where a job stands.
struct JobState {
  enum class Stage { Pending, Held, Processing, Stopped, Canceled, Aborted, Completed, Unknown };
  Reach reach = Reach::Answered;
  Stage stage = Stage::Unknown;
  std::string reasons;  // job-state-reasons, comma-separated
  std::string message;  // the job's or its queue's state message
};
// *stop (when given) turning true gives the question up at once.
JobState jobState(const std::string& queue, int jobId, int timeoutMs = kAnswerTimeoutMs,
                  const std::atomic<bool>* stop = nullptr);

// Cancels a job; true when CUPS answered that it is cancelled (or had already ended).
bool cancelJob(const std::string& queue, int jobId, int timeoutMs = kAnswerTimeoutMs);

// How long and how to follow a job.
struct Follow {
  int maxWaitMs = 10000;
  // Keeps asking through a scheduler that does not answer or cannot be reached, each question
  // waiting as long as there is time left, for a job whose outcome is unknown; otherwise the
  // first silence ends the following.
  bool throughSilence = false;
  bool untilAnswered = false;               // gives the first answer, whatever the job's stage
  const std::atomic<bool>* stop = nullptr;  // ends the following when it turns true
};
// Follows a job until it is done, has failed or stopped, until the time is up, until *stop
// turns true or printing is stopped (print/live_job.h), and gives its last known state.
JobState followJob(const std::string& queue, int jobId, const Follow& how);

}  // namespace pomeki::print::cups
