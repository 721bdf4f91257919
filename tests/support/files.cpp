#include "tests/support/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace test {

QString builtPath(const QString& name) {
    // An isolated program runs from a link in its own home, so it is told where the build is.
    return QDir(qEnvironmentVariable("TESSALINE_BIN_DIR", QCoreApplication::applicationDirPath())).filePath(name);
}

QString dataPath(const QString& name) {
    return builtPath("test-data/" + name);
}

QString scratchPath(const QString& name) {
    return QDir::temp().filePath(name);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    QFileInfo(path).dir().mkpath(".");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

std::map<QString, QByteArray> treeOf(const QString& folder) {
    std::map<QString, QByteArray> tree;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        QByteArray& value = tree[QDir(folder).relativeFilePath(entry.filePath())];
        if (entry.isSymLink())
            value = "-> " + entry.symLinkTarget().toUtf8();
        else
            value = entry.isDir() ? "folder" : readFile(entry.filePath());
    }
    return tree;
}

QByteArray randomBytes(int size, unsigned seed) {
    std::mt19937 generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(generator()); });
    return bytes;
}

} // namespace test
