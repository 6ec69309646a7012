// Conversions between the platform's values and Qt's.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <algorithm>
#include <string>

#include "platform/geometry.h"

namespace jorv::qt {

inline QString ToQ(const std::string& text) {
  return QString::fromStdString(text);
}

inline std::string FromQ(const QString& text) {
  return text.toStdString();
}

// Sizes below 1 point are drawn at 1 point.
inline QFont ToQFont(const platform::Font& font) {
  QFont result(ToQ(font.name));
  result.setPointSizeF(static_cast<double>(std::max(font.size, 1.0f)));
  result.setBold(font.bold);
  result.setItalic(font.italic);
  return result;
}

// 0x00BBGGRR.
inline QColor ToQColor(platform::Colour colour) {
  return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                static_cast<int>((colour >> 16) & 0xFFu));
}

}  // namespace jorv::qt
