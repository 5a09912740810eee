#include "shell/layout_file.h"

#include <QFile>
#include <QSaveFile>

bool ReadLayoutFile(const char* name, std::string& text) {
  QFile file(QString::fromLocal8Bit(name));
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  text.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  while (!text.empty() && text.back() == '\x1A') text.pop_back();
  return true;
}

bool WriteLayoutFile(const char* name, const std::string& text) {
  QSaveFile file(QString::fromLocal8Bit(name));
  if (!file.open(QIODevice::WriteOnly)) return false;
  std::string whole = text + '\x1A';
  file.write(whole.data(), static_cast<qint64>(whole.size()));
  return file.commit();  // false, and the new file dropped, after a write error
}
