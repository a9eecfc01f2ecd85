/*
 * Builds a job's print settings in layers, each overriding the one before: the design defaults,
 * the settings file's texts and option buttons, a profile's adjustments, then each command-line
 * option that was given.
 */
#include "batch/job_settings.h"

#include "card/design_defaults.h"
#include "session/window.h"

namespace pomeki::batch {

JobSettings jobSettings(const settings::StoredSettings& stored, const Options& options,
                        const std::optional<ProfileAdjustments>& profile) {
  JobSettings job;
  if (stored.texts) {
    // The stored texts hold the font name, then the right and down adjustments.
    job.font.name = (*stored.texts)[0];
    job.right = (*stored.texts)[1];
    job.down = (*stored.texts)[2];
  }
  // The option buttons as the window leaves them after loading the file.
  card::OptionStates buttons = card::kDesignOptions;
  // Replays the stored buttons in file order through `withOption`; extra stored values are ignored
  // and missing ones keep their design defaults.
  for (std::size_t i = 0; i < stored.options.size() && i < buttons.size(); ++i) {
    buttons = card::withOption(buttons, card::kOptionsInFileOrder[i], stored.options[i]);
  }
  job.senderOn = buttons[static_cast<std::size_t>(card::Option::SenderOn)];
  job.convertOn = buttons[static_cast<std::size_t>(card::Option::ConvertOn)];

  if (profile) {
    job.right = profile->right;
    job.down = profile->down;
  }
  if (options.font) job.font.name = *options.font;
  if (options.size) job.font.size = *options.size;
  // The command line can only turn bold on, never off.
  if (options.bold) job.font.bold = true;
  if (options.right) job.right = *options.right;
  if (options.down) job.down = *options.down;
  if (options.sender) job.senderOn = *options.sender;
  if (options.convert) job.convertOn = *options.convert;
  // Left unset, the zero style stays as the earlier layers gave it.
  if (options.kanjiZero) job.zero = *options.kanjiZero ? layout::Zero::Kanji : layout::Zero::Circle;
  return job;
}

}  // namespace pomeki::batch
