/*
 * Turns the state of a named CUPS queue into a message for the user, or empty when nothing stands
 * in the way. When the lookup finds no queue, a separate connection attempt tells an unreachable
 * scheduler from a missing queue. Otherwise the queue's options are checked, and the destination
 * is freed before returning.
 */
#include "ui/cups_queue.h"

#include <cups/cups.h>

#include <cstring>

#include "ui/qt_text.h"

namespace pomeki::ui {

namespace {

std::u32string quoted(const QString& name) { return U"「" + fromQString(name) + U"」"; }

// Whether the scheduler answers at all (a missing queue and a stopped scheduler look alike to
// the queue lookup).
bool schedulerReachable() {
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 2000, nullptr);
  if (http == nullptr) return false;
  httpClose(http);
  return true;
}

}  // namespace

std::u32string cupsQueueProblem(const QString& name) {
  const QByteArray queue = name.toLocal8Bit();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
  if (dest == nullptr) {
    if (!schedulerReachable()) {
      return U"CUPSに接続できません。CUPSを起動するか「プリンタの設定」でPDFを選んでください";
    }
    return quoted(name) + U"が見つかりません。「プリンタの設定」で選び直してください";
  }
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  std::u32string problem;
  // Refusal is checked first, so a queue that refuses jobs and is stopped reports only the
  // refusal; an option CUPS does not give counts as no problem.
  if (accepting != nullptr && std::strcmp(accepting, "false") == 0) {
    problem = quoted(name) + U"は印刷を受け付けていません。プリンタを確かめてください";
  } else if (state != nullptr && std::strcmp(state, "5") == 0) {  // IPP_PSTATE_STOPPED
    problem = quoted(name) + U"は停止しています。プリンタを再開してください";
  }
  cupsFreeDests(1, dest);
  return problem;
}

}  // namespace pomeki::ui
