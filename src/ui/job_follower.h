#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

class QThread;

namespace pomeki::ui {

// Follows the jobs CUPS took (print::followHandedJob), each on a worker thread so that the
// window stays responsive, and reports on the GUI thread what there is to tell of each: held,
// cancelled or aborted, or CUPS silent about it; for a job whose document CUPS never confirmed,
// its state once CUPS answers. It waits for its workers when it goes.
class JobFollower final : public QObject {
 public:
  // Called on the GUI thread with news of a job and the line of the message it replaces
  // (empty: none, the news is added).
  std::function<void(const std::u32string& replaced, const std::u32string& news)> onNews;

  using QObject::QObject;
  ~JobFollower() override;

  // `complete`, when given, is called on the GUI thread when CUPS reports the job complete; the
  // job is then followed for longer, as a printer may take minutes over it.
  // `failed`, when given, is called likewise when CUPS reports the job cancelled or aborted.
  void follow(const QString& queue, int jobId, bool unconfirmed,
              std::function<void()> complete = nullptr, std::function<void()> failed = nullptr);

 private:
  std::vector<QThread*> followers_;
  // Tells the workers to stop following and report nothing.
  std::atomic<bool> closing_{false};
};

}  // namespace pomeki::ui
