// How every browser the program steers reads an address the user typed: the text
// without the white space around it, read as the toolkit reads what a user types. An
// address without a scheme is a web address ("127.0.0.1:8080/a.html", "example.org"), an
// absolute path a local file; a full address stays as it is. Blank text is no address.
#pragma once

#include <QString>
#include <QUrl>

namespace jorv::qt {

// An empty address for blank text or text that reads as no address at all.
inline QUrl ReadTypedAddress(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  const QUrl address = QUrl::fromUserInput(trimmed);
  return address.isValid() ? address : QUrl();
}

}  // namespace jorv::qt
