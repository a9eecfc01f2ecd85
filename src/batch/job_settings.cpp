#include "batch/job_settings.h"

#include <array>

#include "card/window.h"

namespace pomeki::batch {

JobSettings jobSettings(const settings::StoredSettings& stored, const Options& options) {
  JobSettings job;
  if (stored.texts) {
    job.font.name = (*stored.texts)[0];
    job.right = (*stored.texts)[1];
    job.down = (*stored.texts)[2];
  }
  // The option buttons as the window leaves them after loading the file: selecting one clears
  // its partner, clearing one leaves the partner as it is.
  constexpr card::Option kFileOrder[] = {card::Option::SenderOn, card::Option::SenderOff,
                                         card::Option::ConvertOn, card::Option::ConvertOff};
  std::array<bool, 4> buttons{true, false, true, false};
  for (std::size_t i = 0; i < stored.options.size() && i < buttons.size(); ++i) {
    buttons[i] = stored.options[i];
    if (stored.options[i]) buttons[static_cast<std::size_t>(card::partner(kFileOrder[i]))] = false;
  }
  job.senderOn = buttons[0];
  job.convertOn = buttons[2];

  if (options.font) job.font.name = *options.font;
  if (options.size) job.font.size = *options.size;
  if (options.bold) job.font.bold = true;
  if (options.right) job.right = *options.right;
  if (options.down) job.down = *options.down;
  if (options.sender) job.senderOn = *options.sender;
  if (options.convert) job.convertOn = *options.convert;
  return job;
}

}  // namespace pomeki::batch
