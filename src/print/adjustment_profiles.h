#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pomeki::print {

// Right and down adjustments kept under a name for one printer queue and card stock
// ("家のプリンタ・ 年賀はがき2027"), in the user's desktop settings where the window and
// pomeki-print both find them. The settings file of the folder (wakuchosei.txt) keeps the
// adjustments in use, as ever.
struct AdjustmentProfile {
  QString name;
  QString queue;  // the CUPS queue; empty for a PDF file
  QString right;  // millimetres, as typed in the right and down boxes
  QString down;
};

// The profiles saved, in the order they were first saved.
std::vector<AdjustmentProfile> loadProfiles();

// Saves a profile, replacing the one of that name (names are unique, whatever the queue).
void saveProfile(const AdjustmentProfile& profile);

// Forgets the profile of that name; false when there was none.
bool removeProfile(const QString& name);

// The profile of that name among those given.
std::optional<AdjustmentProfile> findProfile(const std::vector<AdjustmentProfile>& profiles,
                                             const QString& name);

// The names of the profiles of a queue, in order.
QStringList profilesOf(const std::vector<AdjustmentProfile>& profiles, const QString& queue);

// The profile last chosen for a queue (empty: none), so that choosing the queue again brings it
// back.
QString chosenProfile(const QString& queue);
void setChosenProfile(const QString& queue, const QString& name);

}  // namespace pomeki::print
