#include "platform/qt/ini_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cctype>

namespace jorv::qt {

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool Same(const std::string& a, const std::string& b) {
  return Lower(a) == Lower(b);
}

std::string Trim(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  const auto end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// Values are kept on one line: backslash, line breaks and NUL are escaped.
std::string Escape(const std::string& value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == '0' ? '\0' : next;
  }
  return out;
}

std::string SectionName(const std::string& application, const std::string& section) {
  return application + "/" + section;
}

}  // namespace

IniSettings::IniSettings(std::string path) : path_(std::move(path)) {
  Load();
}

std::string IniSettings::DefaultPath() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  return QDir(dir).filePath(QStringLiteral("settings.ini")).toStdString();
}

void IniSettings::Load() {
  sections_.clear();
  QFile file(QString::fromStdString(path_));
  if (!file.open(QIODevice::ReadOnly)) return;
  Section* current = nullptr;
  while (!file.atEnd()) {
    const std::string line = Trim(file.readLine().toStdString());
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      current = nullptr;
      if (line.back() != ']' || line.size() < 3) continue;  // damaged: its keys are lost
      const std::string name = line.substr(1, line.size() - 2);
      auto it = std::find_if(sections_.begin(), sections_.end(),
                             [&](const Section& s) { return Same(s.name, name); });
      if (it == sections_.end()) {
        sections_.push_back(Section{name, {}});
        current = &sections_.back();
      } else {
        current = &*it;
      }
      continue;
    }
    const auto equals = line.find('=');
    if (!current || equals == std::string::npos || equals == 0) continue;
    const std::string key = Trim(line.substr(0, equals));
    const std::string value = Unescape(line.substr(equals + 1));
    auto it = std::find_if(current->entries.begin(), current->entries.end(),
                           [&](const Entry& e) { return Same(e.key, key); });
    if (it == current->entries.end())
      current->entries.push_back(Entry{key, value});
    else
      it->value = value;
  }
}

std::optional<std::string> IniSettings::Read(const std::string& application,
                                             const std::string& section,
                                             const std::string& key) const {
  const std::string name = SectionName(application, section);
  for (const Section& s : sections_) {
    if (!Same(s.name, name)) continue;
    for (const Entry& e : s.entries)
      if (Same(e.key, key)) return e.value;
  }
  return std::nullopt;
}

std::string IniSettings::Serialise(const std::vector<Section>& sections) const {
  std::string text;
  for (const Section& s : sections) {
    if (!text.empty()) text += '\n';
    text += "[" + s.name + "]\n";
    for (const Entry& e : s.entries)
      text += e.key + "=" + Escape(e.value) + "\n";
  }
  return text;
}

platform::Status IniSettings::Write(const std::string& application, const std::string& section,
                                    const std::string& key, const std::string& value) {
  const std::string trimmed_key = Trim(key);
  if (trimmed_key.empty() || trimmed_key.find_first_of("=[\n\r") != std::string::npos)
    return platform::Fail("not a usable key: \"" + key + "\"");
  const std::string name = SectionName(application, section);
  if (name.find_first_of("]\n\r") != std::string::npos)
    return platform::Fail("not a usable section: \"" + name + "\"");

  std::vector<Section> next = sections_;
  auto s =
      std::find_if(next.begin(), next.end(), [&](const Section& x) { return Same(x.name, name); });
  if (s == next.end()) {
    next.push_back(Section{name, {}});
    s = next.end() - 1;
  }
  auto e = std::find_if(s->entries.begin(), s->entries.end(),
                        [&](const Entry& x) { return Same(x.key, trimmed_key); });
  if (e == s->entries.end())
    s->entries.push_back(Entry{trimmed_key, value});
  else
    e->value = value;

  const QString path = QString::fromStdString(path_);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  const QByteArray bytes = QByteArray::fromStdString(Serialise(next));
  // Unbuffered, so that a short write shows here and not in a flush that may not say.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
      file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return platform::Fail("cannot write " + path_ + ": " + file.errorString().toStdString());
  }
  if (!file.commit())
    return platform::Fail("cannot write " + path_ + ": " + file.errorString().toStdString());
  sections_ = std::move(next);
  return {};
}

}  // namespace jorv::qt
