// Where webshell keeps the user's browsing (cookies, logins, local storage under the XDG
// data folder, the cache under the XDG cache folder), private to the user, and the lock
// that gives the profile to one webshell at a time.
#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

namespace webshell {

struct ProfilePlaces {
  QString storage;  // cookies, logins, local storage
  QString cache;
  QString lock;  // the file that says which webshell has the profile

  // Under the application's per-user XDG data and cache folders.
  static ProfilePlaces Default();
};

// The profile, held by this process until the object goes.
class ProfileHold {
 public:
  // Makes the folders readable by the user alone and takes the lock, waiting up to
  // wait for a webshell that is ending to let it go. Nothing when another webshell
  // keeps it (why() of the failed hold is told through the out parameter) or the
  // folders cannot be made.
  static std::unique_ptr<ProfileHold> Take(const ProfilePlaces& places,
                                           std::chrono::milliseconds wait, QString* why);

  const ProfilePlaces& places() const { return places_; }

 private:
  ProfileHold(ProfilePlaces places, std::unique_ptr<QLockFile> lock)
      : places_(std::move(places)), lock_(std::move(lock)) {}

  ProfilePlaces places_;
  std::unique_ptr<QLockFile> lock_;
};

// Makes the folder and each missing one above it, and leaves the folder itself readable,
// writable and searchable by its owner alone. False when it cannot.
bool MakePrivateFolder(const QString& path);

// The Accept-Language list for the user's languages in order of preference, as the
// toolkit's locale gives them (BCP 47 names, "de-DE"): each language after its regional
// forms, each once, with falling weights after the first; the script and region the
// toolkit adds of its own are left out. English when there is none (the C locale).
QString AcceptLanguage(const QStringList& languages);

}  // namespace webshell
