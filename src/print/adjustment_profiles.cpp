/*
 * Keeps named right and down adjustment profiles, and each queue's last chosen profile, in one
 * QSettings store under a fixed organization and application. Every change loads the whole list,
 * edits it in memory, and rewrites the array with storeAll. Order is therefore kept, and a
 * replaced profile keeps its place. The chosen profile of each queue lives under its own key,
 * apart from the array.
 */
#include "print/adjustment_profiles.h"

#include <QSettings>
#include <algorithm>

namespace pomeki::print {

namespace {

const QString kProfilesKey = QStringLiteral("adjustmentProfiles");
const QString kChosenKey = QStringLiteral("chosenAdjustmentProfile");

// The window's desktop settings, named here so that pomeki-print, which names no application,
// reads the same file.
const QString kOrganization = QStringLiteral("Pomeki");
const QString kApplication = QStringLiteral("Pomeki");

void storeAll(const std::vector<AdjustmentProfile>& profiles) {
  QSettings settings(kOrganization, kApplication);
  // The old array is removed first so that no entries beyond the new size remain in the settings.
  settings.remove(kProfilesKey);
  settings.beginWriteArray(kProfilesKey, static_cast<int>(profiles.size()));
  for (int i = 0; i < static_cast<int>(profiles.size()); ++i) {
    const AdjustmentProfile& p = profiles[static_cast<std::size_t>(i)];
    settings.setArrayIndex(i);
    settings.setValue(QStringLiteral("name"), p.name);
    settings.setValue(QStringLiteral("queue"), p.queue);
    settings.setValue(QStringLiteral("right"), p.right);
    settings.setValue(QStringLiteral("down"), p.down);
  }
  settings.endArray();
}

// A queue's key in the settings: its name, which may hold any character, kept as a value.
QString queueKey(const QString& queue) {
  // The queue name's UTF-8 bytes in hex follow "q". For example, queue "A/b" becomes
  // chosenAdjustmentProfile/q412f62, so a slash cannot split the key path. An empty queue, as for
  // a PDF file, gives just ".../q".
  return kChosenKey + QStringLiteral("/q") + QString::fromLatin1(queue.toUtf8().toHex());
}

}  // namespace

std::vector<AdjustmentProfile> loadProfiles() {
  QSettings settings(kOrganization, kApplication);
  std::vector<AdjustmentProfile> profiles;
  const int count = settings.beginReadArray(kProfilesKey);
  for (int i = 0; i < count; ++i) {
    settings.setArrayIndex(i);
    AdjustmentProfile p{settings.value(QStringLiteral("name")).toString(),
                        settings.value(QStringLiteral("queue")).toString(),
                        settings.value(QStringLiteral("right")).toString(),
                        settings.value(QStringLiteral("down")).toString()};
    // Entries without a name are dropped, so a nameless profile never survives a load-and-store
    // round.
    if (!p.name.isEmpty()) profiles.push_back(std::move(p));
  }
  settings.endArray();
  return profiles;
}

void saveProfile(const AdjustmentProfile& profile) {
  std::vector<AdjustmentProfile> profiles = loadProfiles();
  // Names match exactly and regardless of queue, so saving a name already used under another queue
  // replaces that profile in place.
  const auto same = std::find_if(profiles.begin(), profiles.end(), [&](const AdjustmentProfile& p) {
    return p.name == profile.name;
  });
  if (same != profiles.end()) {
    *same = profile;
  } else {
    profiles.push_back(profile);
  }
  storeAll(profiles);
}

bool removeProfile(const QString& name) {
  std::vector<AdjustmentProfile> profiles = loadProfiles();
  const auto removed =
      std::erase_if(profiles, [&](const AdjustmentProfile& p) { return p.name == name; });
  // Nothing is rewritten when no profile matched.
  if (removed == 0) return false;
  storeAll(profiles);
  return true;
}

std::optional<AdjustmentProfile> findProfile(const std::vector<AdjustmentProfile>& profiles,
                                             const QString& name) {
  for (const AdjustmentProfile& p : profiles) {
    // The first match wins; saveProfile keeps names unique.
    if (p.name == name) return p;
  }
  return std::nullopt;
}

QStringList profilesOf(const std::vector<AdjustmentProfile>& profiles, const QString& queue) {
  QStringList names;
  for (const AdjustmentProfile& p : profiles) {
    if (p.queue == queue) names.append(p.name);
  }
  return names;
}

QString chosenProfile(const QString& queue) {
  QSettings settings(kOrganization, kApplication);
  return settings.value(queueKey(queue)).toString();
}

void setChosenProfile(const QString& queue, const QString& name) {
  QSettings settings(kOrganization, kApplication);
  // An empty name removes the key, so chosenProfile then returns an empty string.
  if (name.isEmpty()) {
    settings.remove(queueKey(queue));
  } else {
    settings.setValue(queueKey(queue), name);
  }
}

}  // namespace pomeki::print
